// The program, started as a player starts it, when its start-up cannot go on: a host that does not
// exist or cannot start, a single-instance lock that cannot be had (for any reason but a running copy),
// a layout document that is missing, no place at all for the player's files. Each time it says why in
// one message (a box; with nobody to see one, on standard error) and ends with status 1: never in
// silence, never with a crash report's question, never going on to a broken game.
#include "support/TempDir.h"
#include "support/files/Unprivileged.h"
#include "support/program/OwnRunDirectory.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::readFile;
using testsupport::waitFor;

// How a case starts the program: variables set and unset, and the user it runs as (0: the test's own).
struct Launch {
    explicit Launch(std::string program, std::vector<std::string> settings = {}, std::vector<std::string> unset = {},
                    uid_t user = 0)
        : program(std::move(program)), settings(std::move(settings)), unset(std::move(unset)), user(user)
    {
    }
    std::string program;
    std::vector<std::string> settings;
    std::vector<std::string> unset;
    uid_t user;
};

// The program started through a script that sets and unsets variables and drops to another user first,
// which the runner cannot do itself; the script moves into the run directory, as a player's start does.
std::string startScript(const testsupport::TempDir& home, const Launch& launch)
{
    const std::string script = home.file("start.sh");
    std::string command =
        "#!/bin/sh\ncd \"" + std::filesystem::path(launch.program).parent_path().string() + "\" || exit 97\nexec env";
    for (const std::string& name : launch.unset)
        command += " -u " + name;
    // Set here, they win over the runner's own (which point the runtime folder at the home).
    for (const std::string& setting : launch.settings)
        command += " '" + setting + "'";
    if (launch.user != 0) {
        const std::string id = std::to_string(launch.user);
        command += " setpriv --reuid=" + id + " --regid=" + id + " --clear-groups";
    }
    command += " \"" + launch.program + "\" \"$@\"\n";
    testsupport::writeFile(script, command);
    ::chmod(script.c_str(), 0755);
    return script;
}

void makeFolder(const std::filesystem::path& folder, mode_t mode, uid_t owner)
{
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), mode);
    if (owner != geteuid())
        ::chown(folder.c_str(), owner, owner);
}

struct Case {
    const char* name;
    bool needsRoot;
    // Prepares the home (and run directory) for the case and says how to start the program.
    std::function<Launch(const testsupport::TempDir& home)> prepare;
    // What the one message says, in parts; the part that names the trouble first.
    std::vector<std::string> told;
    // The messages that say it: a plain one, or the box of a data file the game cannot do without.
    const char* caption;
};

// Cases print as their names in test listings.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class StartUpRefused : public ::testing::TestWithParam<Case> {};

TEST_P(StartUpRefused, SaysWhyOnceAndEndsWithStatusOne)
{
    const Case& c = GetParam();
    if (c.needsRoot && !testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to make another user's files or to run as another user";
    testsupport::TempDir home;
    ::chmod(home.path().c_str(), 0755);
    const Launch launch = c.prepare(home);
    testsupport::RunningProgram game(startScript(home, launch), home, {});
    ASSERT_TRUE(game.started);
    EXPECT_EQ(game.waitForExit(60), 1) << readFile(home.file("stderr"));

    const std::string said = readFile(home.file("stderr"));
    const std::string box = std::string("Message box \"") + c.caption + "\": ";
    EXPECT_EQ(said.find("Message box \""), said.rfind("Message box \"")) << "told more than once: " << said;
    const std::size_t at = said.find(box);
    ASSERT_NE(at, std::string::npos) << said;
    const std::string line = said.substr(at, said.find('\n', at) - at);
    for (const std::string& part : c.told)
        EXPECT_NE(line.find(part), std::string::npos) << "\"" << part << "\" is not in: " << line;
    EXPECT_EQ(said.find("Send the report"), std::string::npos) << said;
    EXPECT_EQ(readFile(home.file("stdout")), "");
}

// Both guards are taken before anything else, so each case finds the first one's lock in trouble.
const Case kCases[] = {
    {"UnknownHost",
     false,
     [](const testsupport::TempDir&) {
         return Launch{QUARRY_PROGRAM, {"QUARRYTIDE_HOST=vga"}};
     },
     {"QUARRYTIDE_HOST=vga names no host; known hosts: headless, sdl"},
     "Quarrytide"},
    {"HostThatCannotStart",
     false,
     [](const testsupport::TempDir&) {
         return Launch{QUARRY_PROGRAM, {"QUARRYTIDE_HOST=sdl", "SDL_VIDEODRIVER=quarrytide-no-such-driver"}};
     },
     {"cannot open its window", "tried sdl"},
     "Quarrytide"},
    {"MissingRuntimeFolder",
     false,
     [](const testsupport::TempDir& home) {
         return Launch{QUARRY_PROGRAM, {"XDG_RUNTIME_DIR=" + home.file("gone")}};
     },
     {"cannot make sure that only one copy runs", "gone cannot be opened"},
     "Quarrytide"},
    {"LockFolderOfAnotherUser",
     true,
     [](const testsupport::TempDir& home) {
         makeFolder(home.path() / "tmp", 01777, 0);
         makeFolder(home.path() / "tmp" / ("quarrytide-runtime-" + std::to_string(geteuid())), 0700,
                    testsupport::kUnprivilegedUser);
         return Launch{QUARRY_PROGRAM, {"TMPDIR=" + home.file("tmp")}, {"XDG_RUNTIME_DIR"}};
     },
     {"only one copy runs", "quarrytide-runtime-", "belongs to another user"},
     "Quarrytide"},
    {"LockFolderOpenToOthers",
     false,
     [](const testsupport::TempDir& home) {
         makeFolder(home.path() / "tmp", 01777, geteuid());
         makeFolder(home.path() / "tmp" / ("quarrytide-runtime-" + std::to_string(geteuid())), 0755, geteuid());
         return Launch{QUARRY_PROGRAM, {"TMPDIR=" + home.file("tmp")}, {"XDG_RUNTIME_DIR"}};
     },
     {"only one copy runs", "is open to other users (mode 0755)"},
     "Quarrytide"},
    // A folder every user shares, where another user's game left its lock (mode 0600): that lock is not a
    // running copy, and not this user's to take.
    {"LockFileAnotherUserLeft",
     true,
     [](const testsupport::TempDir& home) {
         makeFolder(home.path() / "shared", 01777, 0);
         const std::string left = home.file("shared/CORVEL_CHINA_GAME.lock");
         testsupport::writeFile(left, "");
         ::chmod(left.c_str(), 0600);
         ::chown(home.path().c_str(), testsupport::kUnprivilegedUser, testsupport::kUnprivilegedUser);
         return Launch{QUARRY_PROGRAM, {"XDG_RUNTIME_DIR=" + home.file("shared")}, {}, testsupport::kUnprivilegedUser};
     },
     {"only one copy runs", "CORVEL_CHINA_GAME.lock belongs to another user"},
     "Quarrytide"},
    {"MissingBaseLayout",
     false,
     [](const testsupport::TempDir& home) {
         testsupport::OwnRunDirectory run(QUARRY_PROGRAM, home.path() / "run", {{"layout/base.xml", std::nullopt}});
         return Launch{run.program()};
     },
     {"Error reading main XML file: /", "/run/layout/base.xml"},
     "Quarrytide - a file could not be read"},
    {"MissingLanguageLayout",
     false,
     [](const testsupport::TempDir& home) {
         testsupport::OwnRunDirectory run(QUARRY_PROGRAM, home.path() / "run", {{"layout/lang_en.xml", std::nullopt}});
         return Launch{run.program()};
     },
     {"Error reading main XML file: /", "/run/layout/lang_en.xml"},
     "Quarrytide - a file could not be read"},
    {"MissingDefaultProperties",
     false,
     [](const testsupport::TempDir& home) {
         testsupport::OwnRunDirectory run(
             QUARRY_PROGRAM, home.path() / "run",
             {{"properties/default.uprop", std::nullopt}, {"properties/default.uprop.!", std::nullopt}});
         return Launch{run.program()};
     },
     {"property files could not be read: /", "/run/properties/default.uprop."},
     "Quarrytide"},
    // No HOME, no XDG folders and a user the password database does not know, in a run directory that
    // user may write to: no place for the player's files, and none is made there.
    {"NoHomeAnywhere",
     true,
     [](const testsupport::TempDir& home) {
         const uid_t stranger = testsupport::userTheDatabaseDoesNotKnow();
         testsupport::OwnRunDirectory run(QUARRY_PROGRAM, home.path() / "run");
         ::chown(run.folder().c_str(), stranger, stranger);
         makeFolder(home.path() / "tmp", 01777, 0);
         return Launch{run.program(),
                       {"TMPDIR=" + home.file("tmp")},
                       {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QUARRYTIDE_REGISTRY"},
                       stranger};
     },
     {"no place for your files", "HOME is not set", "uid "},
     "Quarrytide"},
    // The same with a relative HOME: what the player set is named, and why it was not taken.
    {"RelativeHomeAnywhere",
     true,
     [](const testsupport::TempDir& home) {
         const uid_t stranger = testsupport::userTheDatabaseDoesNotKnow();
         testsupport::OwnRunDirectory run(QUARRY_PROGRAM, home.path() / "run");
         ::chown(run.folder().c_str(), stranger, stranger);
         makeFolder(home.path() / "tmp", 01777, 0);
         return Launch{run.program(),
                       {"TMPDIR=" + home.file("tmp"), "HOME=relhome"},
                       {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QUARRYTIDE_REGISTRY"},
                       stranger};
     },
     {"no place for your files", "HOME (relhome) is not an absolute path", "uid "},
     "Quarrytide"},
    // A HOME holding a terminal's control bytes is named without them, as a server's texts are shown.
    {"RelativeHomeWithControlBytes",
     true,
     [](const testsupport::TempDir& home) {
         const uid_t stranger = testsupport::userTheDatabaseDoesNotKnow();
         testsupport::OwnRunDirectory run(QUARRY_PROGRAM, home.path() / "run");
         ::chown(run.folder().c_str(), stranger, stranger);
         makeFolder(home.path() / "tmp", 01777, 0);
         return Launch{run.program(),
                       {"TMPDIR=" + home.file("tmp"), "HOME=rel\x1b[2Jhome\x9b\a"},
                       {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QUARRYTIDE_REGISTRY"},
                       stranger};
     },
     {"no place for your files", "HOME (rel [2Jhome\\x9B ) is not an absolute path"},
     "Quarrytide"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartUpRefused, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Something in the place of the data folder's lock file that the game cannot open: it cannot tell
// whether another copy holds that lock, so it does not start, says why, and writes nothing (no log, no
// settings) into a data folder another copy may be using.
class DataFolderLockRefused : public ::testing::TestWithParam<Case> {};

TEST_P(DataFolderLockRefused, SaysWhyAndWritesNothing)
{
    const Case& c = GetParam();
    if (c.needsRoot && !testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to make another user's files or to run as another user";
    testsupport::TempDir home;
    ::chmod(home.path().c_str(), 0755);
    std::filesystem::create_directories(home.path() / "quarrytide");
    const Launch launch = c.prepare(home);
    testsupport::RunningProgram game(startScript(home, launch), home, {"QUARRYTIDE_HOST=headless"});
    ASSERT_TRUE(game.started);
    EXPECT_EQ(game.waitForExit(60), 1) << readFile(home.file("stderr"));
    const std::string said = readFile(home.file("stderr"));
    for (const std::string& part : c.told)
        EXPECT_NE(said.find(part), std::string::npos) << "\"" << part << "\" is not in: " << said;
    EXPECT_FALSE(std::filesystem::exists(home.path() / "quarrytide" / "game.log"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "registry"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "gone")) << "made through the link";
}

// The lock file's place in the data folder (XDG_DATA_HOME is the home, so the folder is quarrytide/).
std::filesystem::path lockPlace(const testsupport::TempDir& home)
{
    return home.path() / "quarrytide" / "Quarrytide.lock";
}

const Case kDataFolderLocks[] = {
    {"AFolder",
     false,
     [](const testsupport::TempDir& home) {
         std::filesystem::create_directory(lockPlace(home));
         return Launch{QUARRY_PROGRAM};
     },
     {"only one copy runs", "quarrytide/Quarrytide.lock cannot be made or opened"},
     "Quarrytide"},
    {"ADanglingLink",
     false,
     [](const testsupport::TempDir& home) {
         std::filesystem::create_symlink(home.path() / "gone", lockPlace(home));
         return Launch{QUARRY_PROGRAM};
     },
     {"only one copy runs", "quarrytide/Quarrytide.lock cannot be made or opened"},
     "Quarrytide"},
    // Root's lock file in the player's own data folder.
    {"AnotherUsersFile",
     true,
     [](const testsupport::TempDir& home) {
         testsupport::giveToCaseUser(home.path());
         testsupport::writeFile(lockPlace(home).string(), "");
         return Launch{QUARRY_PROGRAM, {}, {}, testsupport::kUnprivilegedUser};
     },
     {"only one copy runs", "quarrytide/Quarrytide.lock belongs to another user"},
     "Quarrytide"},
    {"AFileOfModeZero",
     true,
     [](const testsupport::TempDir& home) {
         testsupport::writeFile(lockPlace(home).string(), "");
         ::chmod(lockPlace(home).c_str(), 0);
         testsupport::giveToCaseUser(home.path());
         return Launch{QUARRY_PROGRAM, {}, {}, testsupport::kUnprivilegedUser};
     },
     {"only one copy runs", "quarrytide/Quarrytide.lock cannot be made or opened: Permission denied"},
     "Quarrytide"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataFolderLockRefused, ::testing::ValuesIn(kDataFolderLocks),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The refused start without a home wrote nothing into the run directory it could write to.
TEST(StartUpWithoutAHome, WritesNothingBesideTheProgram)
{
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to run as another user";
    testsupport::TempDir home;
    ::chmod(home.path().c_str(), 0755);
    const Case& c = kCases[std::size(kCases) - 1];
    const Launch launch = c.prepare(home);
    std::vector<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(home.path() / "run"))
        before.push_back(entry.path().filename().string());
    testsupport::RunningProgram game(startScript(home, launch), home, {});
    ASSERT_TRUE(game.started);
    EXPECT_EQ(game.waitForExit(60), 1) << readFile(home.file("stderr"));
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(home.path() / "run"))
        after.push_back(entry.path().filename().string());
    EXPECT_EQ(after.size(), before.size());
}

// Without XDG_RUNTIME_DIR the game makes its lock folder below TMPDIR, the user's alone, and runs; a
// second copy still gives way to it as before.
TEST(StartUpLocks, WithoutARuntimeFolderTheUsersOwnFolderHoldsThem)
{
    testsupport::TempDir home;
    makeFolder(home.path() / "tmp", 01777, geteuid());
    const Launch launch{QUARRY_PROGRAM,
                        {"TMPDIR=" + home.file("tmp"), "QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"},
                        {"XDG_RUNTIME_DIR"}};
    testsupport::RunningProgram first(startScript(home, launch), home, {});
    ASSERT_TRUE(first.started);
    const std::string registry = home.file("registry");
    ASSERT_TRUE(waitFor([&] { return readFile(registry).find("shutdowncorrect") != std::string::npos; }, 60))
        << readFile(home.file("stderr"));
    const std::filesystem::path folder = home.path() / "tmp" / ("quarrytide-runtime-" + std::to_string(geteuid()));
    struct stat status {};
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(folder / "CORVEL_CHINA_GAME.lock"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Quarrytide.lock"));

    testsupport::TempDir other;
    testsupport::RunningProgram second(startScript(other, launch), other, {});
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.waitForExit(60), 255);
    EXPECT_NE(readFile(other.file("stderr")).find("CorvelGame"), std::string::npos);
    EXPECT_EQ(first.waitForExit(0), -1) << "still running";
}

// Two copies of one user's game on one data folder, started from two sessions whose runtime folders
// differ (a desktop's and a shell's without one): the second gives way as a second copy does, so neither
// writes over what the other saved.
TEST(StartUpLocks, OneGamePerDataFolderWhereverItsRuntimeFolderIs)
{
    testsupport::TempDir home;
    const std::vector<std::string> player = {"XDG_DATA_HOME=" + home.path().string(),
                                             "QUARRYTIDE_REGISTRY=" + home.file("registry"), "QUARRYTIDE_HOST=headless",
                                             "SDL_AUDIODRIVER=dummy"};
    std::vector<std::string> firstSettings = player;
    firstSettings.push_back("XDG_RUNTIME_DIR=" + home.path().string());
    testsupport::RunningProgram first(startScript(home, Launch{QUARRY_PROGRAM, firstSettings}), home, {});
    ASSERT_TRUE(first.started);
    ASSERT_TRUE(
        waitFor([&] { return readFile(home.file("registry")).find("shutdowncorrect") != std::string::npos; }, 60))
        << readFile(home.file("stderr"));

    testsupport::TempDir other;
    makeFolder(other.path() / "tmp", 01777, geteuid());
    std::vector<std::string> secondSettings = player;
    secondSettings.push_back("TMPDIR=" + other.file("tmp"));
    testsupport::RunningProgram second(startScript(other, Launch{QUARRY_PROGRAM, secondSettings, {"XDG_RUNTIME_DIR"}}),
                                       other, {});
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.waitForExit(60), 255) << readFile(other.file("stderr"));
    EXPECT_NE(readFile(other.file("stderr")).find("CorvelGame"), std::string::npos);
    EXPECT_EQ(first.waitForExit(0), -1) << "still running";
}

// In a runtime folder two users share, one user's running game is not a running copy of the other's:
// the second user's game does not start, with status 1 and the reason, rather than as a second copy.
TEST(StartUpLocks, AnotherUsersRunningGameInASharedRuntimeFolderIsNoCopyOfOurs)
{
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to run as another user";
    testsupport::TempDir shared;
    ::chmod(shared.path().c_str(), 0755);
    makeFolder(shared.path() / "run", 01777, 0);
    const std::string runtime = "XDG_RUNTIME_DIR=" + shared.file("run");
    const std::vector<std::string> headless = {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy", runtime};

    testsupport::TempDir theirs;
    ::chmod(theirs.path().c_str(), 0755);
    testsupport::giveToCaseUser(theirs.path());
    testsupport::RunningProgram first(
        startScript(theirs, Launch{QUARRY_PROGRAM, headless, {}, testsupport::kUnprivilegedUser}), theirs, {});
    ASSERT_TRUE(first.started);
    ASSERT_TRUE(
        waitFor([&] { return readFile(theirs.file("registry")).find("shutdowncorrect") != std::string::npos; }, 60))
        << readFile(theirs.file("stderr"));

    testsupport::TempDir ours;
    testsupport::RunningProgram second(startScript(ours, Launch{QUARRY_PROGRAM, headless}), ours, {});
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.waitForExit(60), 1) << readFile(ours.file("stderr"));
    const std::string said = readFile(ours.file("stderr"));
    EXPECT_NE(said.find("only one copy runs"), std::string::npos) << said;
    EXPECT_NE(said.find("belongs to another user"), std::string::npos) << said;
    EXPECT_EQ(first.waitForExit(0), -1) << "still running";
}

} // namespace
