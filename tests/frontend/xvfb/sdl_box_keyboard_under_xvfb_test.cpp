// SDL's own box on a desktop without a window manager, as a player meets it: the real program runs full
// screen on a 640x480 virtual X screen, and a second start, where GTK cannot start, tells in SDL's own
// box that a game runs already. Nothing hands a new window the keyboard there; the notice must take it
// itself, so that Return answers it wherever the player's pointer rests, and give it back to the game
// once it goes. CTest starts it under xvfb-run as SdlBoxKeyboardUnderXvfb.
#include "compat/host/dialog/NativePresenter.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kTitle = "Quarrytide";
const std::string kNotice = "\u6CE8\u610F";

std::vector<std::string> gameSettings()
{
    return {"QUARRYTIDE_HOST=sdl", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
}

TEST(SdlBoxKeyboardUnderXvfb, TheSecondCopysNoticeTakesTheKeyboardAndGivesItBack)
{
    if (std::getenv("QUARRYTIDE_SDL_BOX_KEYBOARD") == nullptr || std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "runs as SdlBoxKeyboardUnderXvfb under xvfb-run";
    ASSERT_TRUE(compat::testing::openDesktopHooks()) << "no display";
    ASSERT_FALSE(compat::testing::desktopHasWindowManager()) << "runs on a desktop without a window manager";
    testsupport::TempDir home;
    testsupport::RunningProgram game(QUARRY_PROGRAM, home, gameSettings());
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(testsupport::waitFor([] { return compat::testing::desktopKeyboardWindowTitle() == kTitle; }, 120))
        << "the game's window never had the keyboard; it said: " << testsupport::programOutput(home);
    // The player's pointer rests on the game, away from the notice in the screen's middle.
    compat::testing::moveDesktopPointer(8, 8);

    std::vector<std::string> settings = gameSettings();
    settings.push_back("GDK_BACKEND=wayland"); // a backend that is not there: SDL's own box
    testsupport::RunningProgram second(QUARRY_PROGRAM, home, settings);
    ASSERT_TRUE(second.started);
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(
        testsupport::waitFor([&] { return compat::testing::desktopWindowTitled(kNotice, x, y, width, height); }, 60))
        << "no notice came; the second copy said: " << testsupport::programOutput(home);
    EXPECT_TRUE(testsupport::waitFor([] { return compat::testing::desktopKeyboardWindowTitle() == kNotice; }, 10))
        << "the notice never had the keyboard; \"" << compat::testing::desktopKeyboardWindowTitle() << "\" has it";

    compat::testing::pressDesktopKey("Return", false);
    int status = second.waitForExit(20);
    if (status == -1) {
        ADD_FAILURE() << "Return did not answer the notice; the test closes it";
        compat::testing::closeDesktopWindowTitled(kNotice);
        status = second.waitForExit(20);
    }
    EXPECT_EQ(status, 255);
    EXPECT_TRUE(testsupport::waitFor([] { return compat::testing::desktopKeyboardWindowTitle() == kTitle; }, 10))
        << "the game did not have the keyboard back; \"" << compat::testing::desktopKeyboardWindowTitle()
        << "\" has it";

    ::kill(game.pid, SIGTERM); // ends as a close does
    EXPECT_EQ(game.waitForExit(30), 0) << "the game said: " << testsupport::programOutput(home);
}

} // namespace
