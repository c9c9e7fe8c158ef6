/*
 * Checks where per-user files go. The folder is XDG_DATA_HOME plus the program's folder name when
 * that variable is set and not empty, else HOME plus .local/share, else the home directory from
 * the password database. A backslashed program path is mapped below that folder. ScopedEnv changes
 * both variables for one case and restores them when the loop body ends, so the cases do not leak
 * into each other or into later tests.
 */
#include "compat/win32/path.h"
#include "compat/win32/window/userdata.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace {

// Sets or clears an environment variable for the test's lifetime.
class ScopedEnv {
public:
    // Remembers whether the variable existed, and its old text, before changing it. A null value
    // unsets the variable instead of setting it empty, which the table needs to tell unset from
    // empty.
    ScopedEnv(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name)) {
            previous = old;
            had = true;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back the state seen at construction: the saved text if there was one, otherwise the
    // variable is removed again.
    ~ScopedEnv()
    {
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Points at the caller's string, so the name must outlive this object; the tests pass
    // literals.
    const char* name;
    std::string previous;
    bool had = false;
};

TEST(UserData, PlayerFilesLiveBelowTheDataHome)
{
    struct Case {
        const char* dataHome;
        const char* home;
        const char* folder;
    };
    // Neither variable: the password database's home, never the folder the program runs in.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // The expected folder when neither variable is set. It is built from the current user's entry,
    // so the case holds on any machine.
    const std::string database = std::string(user->pw_dir) + "/.local/share/quarrytide";
    const Case cases[] = {
        {"/tmp/xdg", "/home/anna", "/tmp/xdg/quarrytide"},
        {"", "/home/anna", "/home/anna/.local/share/quarrytide"},
        {nullptr, "/home/anna", "/home/anna/.local/share/quarrytide"},
        {nullptr, nullptr, database.c_str()},
    };
    for (const Case& c : cases) {
        ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(compat::userDataFolder(), c.folder);
        // The backslash must come out as a slash below the folder. In the first case the file
        // lands in /tmp/xdg/quarrytide/data/.
        EXPECT_EQ(compat::hostPath(compat::userDataPath("data\\Anna.cfg")), std::string(c.folder) + "/data/Anna.cfg");
    }
}

} // namespace
