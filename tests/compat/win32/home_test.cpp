// Where the player's files and settings go when the environment does not say: below the home the
// password database gives, never into the folder the program was started from.
#include "compat/win32/home.h"
#include "compat/win32/registry/registry.h"
#include "compat/win32/window/userdata.h"

#include "support/files/Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <pwd.h>

namespace {

const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "QUARRYTIDE_REGISTRY"};

class HomeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (saved[i])
                setenv(kVariables[i], saved[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }
    std::vector<std::optional<std::string>> saved;
};

std::string passwordHome()
{
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

TEST_F(HomeFolder, TheVariablesThenThePasswordDatabaseDecide)
{
    const std::string database = passwordHome();
    ASSERT_FALSE(database.empty()) << "this user has no entry in the password database";
    struct Case {
        const char* home;
        const char* data;
        const char* config;
        std::string dataFolder;
        std::string registry;
    } cases[] = {
        {"/h", nullptr, nullptr, "/h/.local/share/quarrytide", "/h/.config/quarrytide/registry"},
        {"/h", "/d", "/c", "/d/quarrytide", "/c/quarrytide/registry"},
        {nullptr, "/d", "/c", "/d/quarrytide", "/c/quarrytide/registry"},
        // Neither HOME nor the XDG folders: the database's home, not the working directory.
        {nullptr, nullptr, nullptr, database + "/.local/share/quarrytide", database + "/.config/quarrytide/registry"},
        {"", "", "", database + "/.local/share/quarrytide", database + "/.config/quarrytide/registry"},
        // A relative XDG folder would be relative to wherever the program runs: it is ignored.
        {"/h", "data", "config", "/h/.local/share/quarrytide", "/h/.config/quarrytide/registry"},
        // So is a relative HOME: the database's home serves, and a relative XDG folder beside it too.
        {"relhome", nullptr, nullptr, database + "/.local/share/quarrytide", database + "/.config/quarrytide/registry"},
        {"relhome", "data", "/c", database + "/.local/share/quarrytide", "/c/quarrytide/registry"},
    };
    for (const Case& c : cases) {
        const auto set = [](const char* name, const char* value) {
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        set("HOME", c.home);
        set("XDG_DATA_HOME", c.data);
        set("XDG_CONFIG_HOME", c.config);
        const std::string where =
            std::string("HOME=") + (c.home ? c.home : "(unset)") + " XDG_DATA_HOME=" + (c.data ? c.data : "(unset)");
        EXPECT_EQ(compat::userDataFolder(), c.dataFolder) << where;
        EXPECT_EQ(compat::registryFilePath(), c.registry) << where;
    }
}

// A user the password database does not know, without HOME and the XDG folders, has no place for the
// files at all: every answer is empty (the program then says so and ends).
TEST_F(HomeFolder, AUserTheDatabaseDoesNotKnowHasNone)
{
    const uid_t stranger = testsupport::userTheDatabaseDoesNotKnow();
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to run as a user the database does not know";
    const int result = testsupport::runUnprivileged(
        [] {
            EXPECT_EQ(compat::homeFolder(), "") << "a home";
            EXPECT_EQ(compat::userDataFolder(), "") << "a data folder";
            EXPECT_EQ(compat::registryFilePath(), "") << "a registry";
        },
        stranger, stranger);
    ASSERT_NE(result, testsupport::kCannotDrop) << "the child could not drop to " << stranger;
    EXPECT_EQ(result, 0) << "the case failed as the unknown user (see above)";
}

} // namespace
