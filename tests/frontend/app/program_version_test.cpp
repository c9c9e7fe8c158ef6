// The version the program names is the project's whole version as CMake knows it (project() in the top
// CMakeLists.txt, kept in the build's cache), every part of it: a package, an update check and a
// player's bug report all go by it.
#include "support/TempDir.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The project's version from the cache of the build the program was made in; empty when none is found.
std::string projectVersionOfTheBuild()
{
    const std::string key = "CMAKE_PROJECT_VERSION:STATIC=";
    for (std::filesystem::path folder = std::filesystem::path(QUARRY_PROGRAM).parent_path();
         !folder.empty() && folder != folder.root_path(); folder = folder.parent_path()) {
        std::ifstream cache(folder / "CMakeCache.txt");
        for (std::string line; std::getline(cache, line);)
            if (line.compare(0, key.size(), key) == 0)
                return line.substr(key.size());
    }
    return {};
}

TEST(ProgramVersion, TheProgramNamesTheProjectsWholeVersion)
{
    const std::string version = projectVersionOfTheBuild();
    ASSERT_FALSE(version.empty()) << "no project version in the cache of the build of " << QUARRY_PROGRAM;
    testsupport::TempDir home;
    testsupport::RunningProgram program(QUARRY_PROGRAM, home, {"QUARRYTIDE_HOST=headless"}, "--version");
    ASSERT_TRUE(program.started);
    ASSERT_EQ(program.waitForExit(30), 0) << testsupport::programOutput(home);
    EXPECT_EQ(testsupport::readFile(home.file("stdout")), "quarrytide " + version + "\n");
}

} // namespace
