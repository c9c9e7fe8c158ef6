// The window taken away from the game, as a player's desktop can: the real program on an X server of
// the test's own (Xvfb, 640x480, so the game takes the whole screen), a new player named on the first
// start, the settings that only an orderly end writes still pending, then the window destroyed by
// another program or the X server killed. The game must end within a bound, its player kept and its
// settings saved: as a close does (status 0) when the window goes, with status 1 when the display goes. A
// termination signal while a box waits for its answer closes the box, and the game saves and ends as a
// close does, also when several signals come together. A window destroyed while a box waits ends the game as a
// close does once the box is answered. CTest starts each on its own, as WindowTakenAway_*,
// WindowTakenAwayWhileABoxWaits_* and SignalWhileABoxWaits_*.
#include "../../playthrough/Screen.h"

#include "compat/host/CloseSignals.h"
#include "compat/host/dialog/NativePresenter.h"
#include "runtime/properties/Properties.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/desktop/OwnXServer.h"
#include "support/files/StreamFile.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kTitle = "Quarrytide";
const std::vector<playthrough::Area> kTitleAnimations = {{200, 300, 140, 160}, {460, 280, 180, 150}};
const std::vector<playthrough::Area> kLoadBar = {{100, 400, 440, 60}};

// The players of a configuration file, as any reader of its stream form takes them.
bool holdsPlayer(const std::string& file, const std::string& name)
{
    Properties config;
    if (!testsupport::readStreamFile(file, config))
        return false;
    const Properties* players = config.getChild("players");
    if (players == nullptr)
        return false;
    for (const auto& entry : players->entries())
        if (entry.first == name)
            return true;
    return false;
}

class WindowTakenAway : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("QUARRYTIDE_WINDOW_TAKEN_AWAY") == nullptr)
            GTEST_SKIP() << "runs as WindowTakenAway.* with a server of its own";
        ASSERT_TRUE(std::filesystem::exists(testsupport::OwnXServer::kProgram))
            << testsupport::OwnXServer::kProgram << " is missing (scripts/install-deps installs xvfb)";
        ASSERT_FALSE(server.display.empty()) << "the test's X server did not start";
        // The game and the test's hands use the test's own server.
        ::setenv("DISPLAY", server.display.c_str(), 1);
        ASSERT_TRUE(compat::testing::openDesktopHooks()) << "no display";
    }

    std::string configFile() const { return home.file("quarrytide/Quarrytide.cfg"); }

    // The first start as far as the title, a new player named there: the player is in the game, not yet
    // in its file.
    void nameANewPlayer(const std::string& name)
    {
        ASSERT_TRUE(testsupport::waitFor(
            [] {
                int x = 0, y = 0, width = 0, height = 0;
                return compat::testing::desktopWindowTitled(kTitle, x, y, width, height) || !playthrough::runFrames(5);
            },
            120))
            << "the game's window never showed; it said: " << testsupport::programOutput(home);
        playthrough::movePointer(620, 470);
        for (int looks = 1;
             looks < 400 && playthrough::gameAnswers() && !playthrough::showsGolden("name-entry", kTitleAnimations);
             ++looks) {
            playthrough::runFrames(playthrough::framesOf(0.5));
            if (looks % 20 == 0)
                playthrough::click(620, 470); // a load screen that waits goes on
        }
        ASSERT_TRUE(playthrough::showsGolden("name-entry", kTitleAnimations)) << "the name entry never showed";
        playthrough::type(name);
        playthrough::click(320, 277);
        ASSERT_TRUE(playthrough::expectScreen("title", kTitleAnimations, 30)) << "the title never greeted the player";
        // What only an orderly end writes is pending: the settings' mark of a clean end.
        ASSERT_NE(testsupport::readFile(home.file("registry")).find(kRunning), std::string::npos)
            << testsupport::readFile(home.file("registry"));
    }

    // The settings say whether the game ended cleanly: not while it runs, yes once it has saved at its end.
    static constexpr const char* kRunning = "\"shutdowncorrect\"=dword:00000000";
    static constexpr const char* kEndedCleanly = "\"shutdowncorrect\"=dword:00000001";

    testsupport::OwnXServer server{"640x480"};
    testsupport::TempDir home;
};

TEST_F(WindowTakenAway, DestroyedByAnotherProgramTheGameSavesAndEndsAsAClose)
{
    playthrough::SteppedGame game(QUARRY_PROGRAM, home, playthrough::gameSettings());
    ASSERT_TRUE(game.started());
    ASSERT_NO_FATAL_FAILURE(nameANewPlayer("Mia Stone"));

    ASSERT_TRUE(compat::testing::destroyDesktopWindowTitled(kTitle)) << "no window to destroy";
    EXPECT_EQ(game.endWithin(30), 0) << "the game said: " << testsupport::programOutput(home);
    EXPECT_TRUE(holdsPlayer(configFile(), "Mia Stone")) << "the new player was lost";
    EXPECT_NE(testsupport::readFile(home.file("registry")).find(kEndedCleanly), std::string::npos)
        << "the settings were not saved at the end";
}

TEST_F(WindowTakenAway, TheServerGoneTheGameSavesAndEnds)
{
    playthrough::SteppedGame game(QUARRY_PROGRAM, home, playthrough::gameSettings());
    ASSERT_TRUE(game.started());
    ASSERT_NO_FATAL_FAILURE(nameANewPlayer("Mia Stone"));

    // From here on the test asks nothing of the display: its own connection went with the server.
    server.kill();
    EXPECT_EQ(game.endWithin(30), 1) << "the game said: " << testsupport::programOutput(home);
    EXPECT_TRUE(holdsPlayer(configFile(), "Mia Stone")) << "the new player was lost";
    EXPECT_NE(testsupport::readFile(home.file("registry")).find(kEndedCleanly), std::string::npos)
        << "the settings were not saved at the end";
    EXPECT_NE(testsupport::programOutput(home).find("lost its display"), std::string::npos)
        << testsupport::programOutput(home);
}

// A box stops the game where no window is looked at: here the damaged configuration's, before the first
// frame, told by the toolkit's box or, where the toolkit cannot start, by SDL's own. The game's settings
// are pending: only its orderly end writes them.
class SignalWhileABoxWaits : public WindowTakenAway {
protected:
    static constexpr const char* kBox = "Quarrytide - a file could not be read";

    static std::unique_ptr<testsupport::RunningProgram> startWithADamagedFile(const testsupport::TempDir& in,
                                                                              bool sdlsOwnBox)
    {
        std::filesystem::create_directories(in.file("quarrytide"));
        std::ofstream(in.file("quarrytide/Quarrytide.cfg"), std::ios::binary)
            << "QTCFG not a configuration of the game's at all";
        std::vector<std::string> settings = playthrough::gameSettings();
        if (sdlsOwnBox)
            settings.push_back("GDK_BACKEND=wayland"); // a backend that is not there
        return std::make_unique<testsupport::RunningProgram>(QUARRY_PROGRAM, in, settings);
    }

    static bool boxShows()
    {
        int x = 0, y = 0, width = 0, height = 0;
        return compat::testing::desktopWindowTitled(kBox, x, y, width, height);
    }

    // What the game says on standard error when the bound, not its own end, ended it.
    static constexpr const char* kBoundReached = "did not end within its time";
};

// The signal closes the box as its close box would: the game's orderly end runs, saves and ends with
// status 0, and the bound that ends a game held up is not reached.
TEST_F(SignalWhileABoxWaits, TheBoxClosesAndTheGameSavesAndEndsAsAClose)
{
    for (const bool sdlsOwnBox : {false, true}) {
        SCOPED_TRACE(sdlsOwnBox ? "SDL's own box" : "the toolkit's box");
        testsupport::TempDir in;
        const auto game = startWithADamagedFile(in, sdlsOwnBox);
        ASSERT_TRUE(game->started);
        ASSERT_TRUE(testsupport::waitFor(boxShows, 60))
            << "the box never came; the game said: " << testsupport::programOutput(in);
        ASSERT_EQ(0, ::kill(game->pid, SIGTERM));
        EXPECT_EQ(game->waitForExit(compat::host::kOrderlyEndSeconds + 20), 0)
            << "the game said: " << testsupport::programOutput(in);
        EXPECT_NE(testsupport::readFile(in.file("registry")).find(kEndedCleanly), std::string::npos)
            << "the settings were not saved at the end: " << testsupport::readFile(in.file("registry"));
        EXPECT_EQ(testsupport::programOutput(in).find(kBoundReached), std::string::npos)
            << testsupport::programOutput(in);
        EXPECT_FALSE(boxShows()) << "the box stayed";
    }
}

// The game's window destroyed by another program while the toolkit's box waits, on a display without a
// window manager: once the box is answered nothing waits on the window that is gone, and the game saves
// and ends as a close does.
class WindowTakenAwayWhileABoxWaits : public SignalWhileABoxWaits {};

TEST_F(WindowTakenAwayWhileABoxWaits, DestroyedTheGameSavesAndEndsAsAClose)
{
    const auto game = startWithADamagedFile(home, false);
    ASSERT_TRUE(game->started);
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return boxShows() && compat::testing::desktopWindowTitled(kTitle, x, y, width, height); }, 60))
        << "the box and the game's window never both showed; the game said: " << testsupport::programOutput(home);
    ASSERT_TRUE(compat::testing::destroyDesktopWindowTitled(kTitle)) << "no window to destroy";
    ASSERT_TRUE(compat::testing::closeDesktopWindowTitled(kBox)) << "the box went";
    EXPECT_EQ(game->waitForExit(compat::host::kOrderlyEndSeconds + 20), 0)
        << "the game said: " << testsupport::programOutput(home);
    EXPECT_NE(testsupport::readFile(home.file("registry")).find(kEndedCleanly), std::string::npos)
        << "the settings were not saved at the end: " << testsupport::readFile(home.file("registry"));
    EXPECT_EQ(testsupport::programOutput(home).find(kBoundReached), std::string::npos)
        << testsupport::programOutput(home);
}

// Signals that come together while the box waits (a logout's SIGTERM and SIGHUP, a closed terminal's
// two hang-ups) are one request: the box closes and the game saves and ends with status 0, not killed
// by the second. The game is held still until all have come, so they are taken one right after the
// other whatever the machine's load.
TEST_F(SignalWhileABoxWaits, SignalsThatComeTogetherAreOneRequest)
{
    const auto game = startWithADamagedFile(home, false);
    ASSERT_TRUE(game->started);
    ASSERT_TRUE(testsupport::waitFor(boxShows, 60))
        << "the box never came; the game said: " << testsupport::programOutput(home);
    const auto state = [&] {
        std::ifstream stat("/proc/" + std::to_string(game->pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
    };
    ASSERT_EQ(0, ::kill(game->pid, SIGSTOP));
    ASSERT_TRUE(testsupport::waitFor([&] { return state() == 'T'; }, 30)) << "the game did not stop";
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ASSERT_EQ(0, ::kill(game->pid, signalNumber));
    ASSERT_EQ(0, ::kill(game->pid, SIGCONT));
    EXPECT_EQ(game->waitForExit(compat::host::kOrderlyEndSeconds + 20), 0)
        << "the game said: " << testsupport::programOutput(home);
    EXPECT_NE(testsupport::readFile(home.file("registry")).find(kEndedCleanly), std::string::npos)
        << "the settings were not saved at the end: " << testsupport::readFile(home.file("registry"));
    EXPECT_EQ(testsupport::programOutput(home).find(kBoundReached), std::string::npos)
        << testsupport::programOutput(home);
    EXPECT_FALSE(boxShows()) << "the box stayed";
}

} // namespace
