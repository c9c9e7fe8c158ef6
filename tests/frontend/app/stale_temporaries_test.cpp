// A write of the settings killed half-way leaves its temporary beside the registry file, in the settings
// folder rather than the player's data folder: the next start removes it there too.
// First: the registry's declarations clash with a name ACE's headers define as a macro.
#include "compat/win32/atomic_file.h"
#include "compat/win32/registry/registry.h"
#include "frontend/app/StaleTemporaries.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StaleTemporaries, ASettingsWriteKilledHalfWayIsClearedAtTheNextStart)
{
    testsupport::TempDir home;
    // The data folder and the registry file are put back however the test ends, for the tests after it.
    struct PutBack {
        std::string kept;
        ~PutBack()
        {
            compat::testing::setRegistryFile("");
            if (kept.empty())
                unsetenv("XDG_DATA_HOME");
            else
                setenv("XDG_DATA_HOME", kept.c_str(), 1);
        }
    };
    const char* previous = std::getenv("XDG_DATA_HOME");
    const PutBack putBack{previous ? previous : ""};
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    std::filesystem::create_directories(home.path() / "data" / "quarrytide");
    const std::filesystem::path settings = home.path() / "config" / "quarrytide";
    std::filesystem::create_directories(settings);
    compat::testing::setRegistryFile((settings / "registry").string());
    testsupport::writeFile((settings / "registry").string(), "the settings as they were\n");

    // The writer dies with its temporary written but not yet renamed over the registry file.
    const pid_t writer = fork();
    ASSERT_NE(writer, -1);
    if (writer == 0) {
        compat::ReplacingFile file;
        if (file.open(compat::registryFilePath(), "wb")) {
            std::fputs("half of the new sett", file.handle());
            std::fflush(file.handle());
            raise(SIGKILL);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer could not open its temporary";
    ASSERT_EQ(namesIn(settings).size(), 2u);

    EXPECT_EQ(removeStaleTemporaries(), 1);
    EXPECT_EQ(namesIn(settings), std::vector<std::string>{"registry"});
    EXPECT_EQ(testsupport::readFile((settings / "registry").string()), "the settings as they were\n");
}

} // namespace
