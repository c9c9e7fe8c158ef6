// The names of a player's files: asking for one touches nothing on disk, and the folder is made only by
// the explicit step before a write.
#include "runtime/streams/PlayerFile.h"

#include "compat/win32/path.h"
#include "compat/win32/window/userdata.h"
#include "runtime/DebugLog.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using testsupport::writeFile;

// Each row pairs a name the code produced with the path expected for it. Unsafe characters such as
// ':', '?', '*', '/' and blanks become '_'. An embedded 0 byte ends the name or the mode, so
// "Ann\0/x" becomes "Ann". savedGameFile gives the bare file name without the folder. Expected
// paths join the user data folder with backslashes.
TEST(PlayerFile, NamesOfAPlayersFiles)
{
    const std::string folder = compat::userDataFolder();
    const struct {
        const char* what;
        std::string name;
        std::string expected;
    } cases[] = {
        {"saved game", savedGameName("Anna Lee", "CLASSIC"), folder + "\\savegames\\Anna_Lee_CLASSIC.sav"},
        {"unsafe name", savedGameName("a:b?*", "ENDLESS"), folder + "\\savegames\\a_b___ENDLESS.sav"},
        {"name cut at a 0 byte", savedGameName(std::string("Ann\0/x", 6), "CLASSIC"),
         folder + "\\savegames\\Ann_CLASSIC.sav"},
        {"mode cut at a 0 byte", savedGameName("Ann", std::string("CLASSIC\0x", 9)),
         folder + "\\savegames\\Ann_CLASSIC.sav"},
        {"saved game's file", savedGameFile("a:b c", "ENDLESS"), "a_b_c_ENDLESS.sav"},
        {"saved games' folder", savedGameFolder(), folder + "\\savegames"},
        {"statistics' folder", statisticsFolder(), folder + "\\data"},
        {"statistics", statisticsName("Anna Lee"), folder + "\\data\\Anna_Lee.cfg"},
        {"statistics of an unsafe name", statisticsName("x/y"), folder + "\\data\\x_y.cfg"},
        {"statistics cut at a 0 byte", statisticsName(std::string("Ann\0.sav", 8)), folder + "\\data\\Ann.cfg"},
        {"stored twin", storedTwin("data\\Anna.cfg"), "data\\Anna.cfg.!"},
        {"damaged twin", damagedName(storedTwin("data\\Anna.cfg")), "data\\Anna.cfg.!.damaged"},
        {"damaged plain file", damagedName("data\\Anna.cfg"), "data\\Anna.cfg.damaged"},
    };
    // Checking row by row, with the row's label attached, makes a failure name its case.
    for (const auto& c : cases)
        EXPECT_EQ(c.name, c.expected) << c.what;
}

TEST(PlayerFile, NamingAFileMakesNoFolder)
{
    testsupport::TempDir dir;
    // The pointer from getenv is copied into a std::string before setenv, because setenv may
    // overwrite the string that getenv returned.
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string previous = before != nullptr ? before : "";
    // Points XDG_DATA_HOME at an empty temporary folder, so anything the calls below create
    // beneath that variable's folder shows up there.
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    savedGameName("Anna", "CLASSIC");
    // Asking whether a saved game exists must not create its folder either.
    EXPECT_FALSE(savedGameExists("Anna", "CLASSIC"));
    statisticsName("Anna");
    savedGameFolder();
    statisticsFolder();
    // The temporary folder must still be empty after every naming call above.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "naming made a folder";
    // Restores the variable, or unsets it if it was absent, so later tests see the environment
    // they started with.
    if (before != nullptr)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(PlayerFile, TheFolderIsMadeBeforeAWriteAndBothFormsGoTogether)
{
    testsupport::TempDir dir;
    // The path is built in the game's backslash form; the checks on disk go through
    // compat::hostPath or the host folder.
    const std::string path = dir.path().string() + "\\savegames\\Anna_CLASSIC.sav";
    createFolderOf(path);
    // A second call must not fail on a folder that already exists.
    createFolderOf(path); // one that exists is fine
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "savegames"));

    writeFile(compat::hostPath(path), "plain");
    writeFile(compat::hostPath(storedTwin(path)), "scrambled");
    // One call removes both the plain file and its ".!" twin.
    removeStoredForms(path);
    EXPECT_FALSE(std::filesystem::exists(compat::hostPath(path)));
    EXPECT_FALSE(std::filesystem::exists(compat::hostPath(storedTwin(path))));
}

TEST(PlayerFile, AFileDamagedAgainIsKeptBesideWhatWasKeptBefore)
{
    // Whatever already holds the damaged name stays as it is, and the file goes to the next free name.
    const struct {
        const char* inTheWay;
        // Creates the obstacle at the first damaged name.
        void (*make)(const std::filesystem::path& at);
    } cases[] = {
        {"an earlier damaged copy", [](const std::filesystem::path& at) { writeFile(at.string(), "kept before"); }},
        {"a folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
        {"a dangling link", [](const std::filesystem::path& at) { std::filesystem::create_symlink("nowhere", at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inTheWay);
        testsupport::TempDir dir;
        const std::string path = dir.path().string() + "\\Anna.cfg";
        const std::filesystem::path host = compat::hostPath(path);
        const std::filesystem::path first = compat::hostPath(damagedName(path));
        c.make(first);
        writeFile(host.string(), "damaged again");
        // symlink_status describes a dangling link itself, where status would follow it and report
        // not_found.
        const auto before = std::filesystem::symlink_status(first).type();

        std::string keptAs;
        ASSERT_TRUE(keepDamagedFile(path, &keptAs));
        EXPECT_EQ(keptAs, damagedName(path) + ".2");
        EXPECT_FALSE(std::filesystem::exists(host));
        EXPECT_EQ(testsupport::readFile(compat::hostPath(keptAs)), "damaged again");
        EXPECT_EQ(std::filesystem::symlink_status(first).type(), before) << "what was in the way changed";
        // Only a regular file has contents to compare.
        if (before == std::filesystem::file_type::regular) {
            EXPECT_EQ(testsupport::readFile(first.string()), "kept before");
        }

        // And a third time, past both.
        writeFile(host.string(), "a third time");
        // The third damage skips both ".damaged" and ".2" and lands on ".3".
        ASSERT_TRUE(keepDamagedFile(path, &keptAs));
        EXPECT_EQ(keptAs, damagedName(path) + ".3");
        EXPECT_EQ(testsupport::readFile(compat::hostPath(damagedName(path) + ".2")), "damaged again");
    }
}

TEST(PlayerFile, TheLogNamesAFileByItsPathOnThisSystem)
{
    // The game names its files with the separator its stored data uses; a person reading the log looks
    // for them on this system, so each path the log gives is the one the file has here.
    testsupport::TempDir dir;
    const std::string path = dir.path().string() + "\\data\\Anna.cfg";
    const std::string host = compat::hostPath(path);
    // A folder at the file's path is what makes the document unreadable, so removeXMLDocument
    // returns false and logs the refusal.
    std::filesystem::create_directories(host); // where the file should be, something that cannot be read

    DebugLog& log = DebugLog::instance();
    log.setDebuggerOutput(false);
    // The log's current length marks where this test's output begins, so only new text is checked.
    const std::size_t before = log.getText().size();
    EXPECT_FALSE(removeXMLDocument(path));
    // Fills every candidate name with a folder, so keepDamagedFile finds no free name and must
    // fail. Copy 1 makes host + ".damaged"; copy 2 makes host + ".damaged.2", and so on up to
    // ".damaged.1000".
    for (int copy = 1; copy <= 1000; ++copy)
        std::filesystem::create_directories(host + ".damaged" + (copy == 1 ? "" : "." + std::to_string(copy)));
    // Replaces the blocking folder with a real file to be kept aside.
    std::filesystem::remove(host);
    writeFile(host, "damaged");
    EXPECT_FALSE(keepDamagedFile(path));
    log.setDebuggerOutput(true);

    const std::string said = log.getText().substr(before);
    EXPECT_NE(said.find("Not deleted, since it cannot be read: " + host + "\n"), std::string::npos) << said;
    EXPECT_NE(said.find("A damaged file could not be kept aside: " + host + "\n"), std::string::npos) << said;
    // Any backslash in the new log text would mean a path was logged in the game's form rather
    // than the host's.
    EXPECT_EQ(said.find('\\'), std::string::npos) << said;
}
