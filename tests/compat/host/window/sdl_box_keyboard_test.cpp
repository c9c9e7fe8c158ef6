// The keyboard hand of SDL's own box, on an X server of the test's own where the test shows the game's
// window and the box itself. Without a window manager, or where one that has gone left its word on the
// root, the hand gives the box the keyboard and gives it back to the game once the box goes: the game
// here is in a window, with the pointer resting elsewhere, so the keyboard does not follow the pointer
// back to it, whether the box's window leaves the screen before SDL's call returns or just after. Where a
// window manager runs, the hand asks it to activate the box instead. Once the box has gone, the hand's
// wait for it to leave the screen ends within its bound however busy the desktop.
#include "compat/host/window/SdlBoxKeyboard.h"
#include "support/BoundedWait.h"
#include "support/desktop/OwnXServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
// Last: its macros (None, Bool, Status) would rewrite the test framework's own names.
#include "support/desktop/DesktopStandIns.h"

namespace {

constexpr const char* kBoxTitle = "Quarrytide - a notice";

class SdlBoxKeyboardHand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(testsupport::OwnXServer::kProgram))
            GTEST_SKIP() << testsupport::OwnXServer::kProgram << " is missing (scripts/install-deps installs xvfb)";
        desktop = std::make_unique<testsupport::OwnDesktop>("800x600");
        ASSERT_FALSE(desktop->server.display.empty()) << "the test's X server did not start";
        ASSERT_NE(desktop->display, nullptr) << "cannot open " << desktop->server.display;
        display = desktop->display;
        root = desktop->root;
        // The game in a window at the top left, with the keyboard; the player's pointer rests at the
        // bottom right, on neither the game nor the box.
        game = XCreateSimpleWindow(display, root, 20, 20, 320, 240, 0, 0, 0);
        XMapWindow(display, game);
        XSync(display, False);
        XSetInputFocus(display, game, RevertToPointerRoot, CurrentTime);
        XWarpPointer(display, None, root, 0, 0, 0, 0, 790, 590);
        XSync(display, False);
    }
    void TearDown() override
    {
        if (noise > 0) {
            ::kill(noise, SIGKILL);
            testsupport::waitForChild(noise, 30);
        }
        desktop.reset();
    }

    Window keyboard()
    {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus;
    }

    // The box as SDL shows it: a top-level window bearing its title, mapped in the screen's middle.
    Window showBox()
    {
        const Window box = testsupport::titledWindow(display, root, kBoxTitle, 300, 250, 200, 100);
        XMapWindow(display, box);
        XSync(display, False);
        return box;
    }

    // Another program's windows come and go on the display, one every few milliseconds, for `seconds`.
    void busyDesktop(int seconds)
    {
        noise = ::fork();
        if (noise != 0)
            return;
        Display* other = XOpenDisplay(nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (other != nullptr && std::chrono::steady_clock::now() < end) {
            const Window passing = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
            XDestroyWindow(other, passing);
            XSync(other, False);
            ::usleep(20000);
        }
        ::_exit(0);
    }

    std::unique_ptr<testsupport::OwnDesktop> desktop;
    Display* display = nullptr;
    Window root = None;
    Window game = None;
    pid_t noise = -1;
};

TEST_F(SdlBoxKeyboardHand, WithoutAWindowManagerTheBoxHasTheKeyboardAndTheGameHasItBack)
{
    struct Case {
        const char* what;
        bool managerGone;
        // The box's window is still on the screen when SDL's call returns, and leaves within the hand's
        // bound after it: the hand waits for it, rather than ending with the keyboard on a box going.
        bool leavesAfterTheCall;
    };
    // The manager's words stay on the root once left there: the cases without them come first.
    const Case cases[] = {
        {"no window manager", false, false},
        {"no window manager, the box leaving after SDL's call", false, true},
        {"a window manager gone, its word left", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.managerGone)
            testsupport::standInForWindowManager(display, {}, true);
        ASSERT_EQ(keyboard(), game) << "the game did not have the keyboard to begin with";
        compat::host::SdlBoxKeyboard hand(kBoxTitle);
        const Window box = showBox();
        EXPECT_TRUE(testsupport::waitFor([&] { return keyboard() == box; }, 10)) << "the box never had the keyboard";

        if (c.leavesAfterTheCall)
            hand.boxHasGone();
        XDestroyWindow(display, box);
        XSync(display, False);
        {
            testsupport::Deadline deadline("the hand's end once the box went", 30);
            hand.finish();
        }
        EXPECT_EQ(keyboard(), game) << "the game did not have the keyboard back";
        XSetInputFocus(display, game, RevertToPointerRoot, CurrentTime);
    }
}

TEST_F(SdlBoxKeyboardHand, AWindowManagerIsAskedToActivateTheBox)
{
    testsupport::standInForWindowManager(display, {});
    compat::host::SdlBoxKeyboard hand(kBoxTitle);
    const Window box = showBox();
    Window asked = None;
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            asked = testsupport::askedToActivate(display);
            return asked != None;
        },
        10))
        << "the window manager was never asked to activate the box";
    EXPECT_EQ(asked, box);
    EXPECT_EQ(keyboard(), game) << "the hand took the keyboard itself, past the window manager";
    XDestroyWindow(display, box);
    XSync(display, False);
    testsupport::Deadline deadline("the hand's end once the box went", 30);
    hand.finish();
}

// SDL's call has returned, yet the box's window stays (its process is slow to take it down) while other
// programs' windows keep coming and going: the hand ends within its bound, not once the desktop is quiet.
TEST_F(SdlBoxKeyboardHand, TheWaitForTheBoxToLeaveEndsOnABusyDesktop)
{
    constexpr int kBusySeconds = 40;
    // Started first, so that it holds nothing of the hand's: the hand hears the box go when the last
    // holder of its pipe lets go.
    busyDesktop(kBusySeconds);
    ASSERT_GT(noise, 0) << "no other program could start";
    compat::host::SdlBoxKeyboard hand(kBoxTitle);
    const Window box = showBox();
    ASSERT_TRUE(testsupport::waitFor([&] { return keyboard() == box; }, 10)) << "the box never had the keyboard";

    const auto start = std::chrono::steady_clock::now();
    {
        testsupport::Deadline deadline("the hand's end once the box went", kBusySeconds + 30);
        hand.finish();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kBusySeconds / 2))
        << "the hand waited for the desktop to be quiet";
}

} // namespace
