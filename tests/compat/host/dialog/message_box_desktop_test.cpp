// The message box as the SDL host shows it on a real X screen (CTest runs this under xvfb-run as
// MessageBoxUnderXvfb, on a large and on a small screen): the game's window stands in several places,
// the box is shown as the game shows its notices, and its window's geometry is read from the X server
// while it waits for an answer. It lies on the screen and, where the screen leaves room, is centred on
// the game's window; Enter answers its default button. Skipped without an X display.
#include "compat/host/Host.h"
#include "compat/host/dialog/NativePresenter.h"
#include "compat/host/window/SdlHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using compat::host::MessageBox;

struct Seen {
    bool found = false;
    int x = 0, y = 0, width = 0, height = 0;
};

// A stand-in presenter: while it stands in, the host cannot use the desktop toolkit and falls back on
// SDL's own box.
class NoToolkit final : public compat::host::NativePresenter {
public:
    bool shows() const override { return false; }
    void update(const compat::host::NativeState&) override {}
    void destroyed(std::uintptr_t) override {}
    void pump(std::vector<compat::host::NativeInput>&) override {}
    void wait(int) override {}
    void release() override {}
};

class MessageBoxUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr || std::getenv("QUARRYTIDE_BOX_DESKTOP") == nullptr)
            GTEST_SKIP() << "runs as MessageBoxUnderXvfb under xvfb-run";
        ASSERT_TRUE(compat::testing::openDesktopHooks()) << "no X display";
        std::string why;
        host = compat::host::SdlHost::start(why);
        ASSERT_NE(host, nullptr) << why;
        host->desktopSize(screenWidth, screenHeight);
    }
    void TearDown() override
    {
        compat::testing::presentWith(nullptr);
        host.reset();
    }

    // The game's window with its client area at (x, y), shown and placed before the box comes.
    void openGame(int x, int y)
    {
        ASSERT_TRUE(host->openWindow("Quarrytide", x, y, 640, 480, false));
        host->showWindow(compat::host::Show::Normal);
        host->placeWindow(x, y, 640, 480);
        settle();
    }
    void settle()
    {
        std::vector<compat::host::Message> ignored;
        for (int i = 0; i < 20; ++i) {
            host->synchronize();
            host->pumpEvents(ignored);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Shows the notice as the game shows it; a second hand finds the box on the X screen, notes where
    // it is, and presses Enter over it.
    int showAndAnswer(Seen& seen)
    {
        MessageBox box;
        box.caption = "Quarrytide - full screen";
        box.text = "Quarrytide now fills the whole screen.\n\nTo play in a window again, press Alt+Enter. The same "
                   "keys bring you back to full screen.";
        box.icon = MessageBox::Icon::Information;
        box.buttons = {{1, "OK"}};
        box.defaultButton = 0;
        box.escapeButton = 0;
        std::atomic<bool> done{false};
        enterIgnored = false;
        std::thread hand([&] {
            // The hooks and SDL's fork of its own box exclude each other, and the hooks' connection is
            // open before the toolkit starts, so this hand may look for the box at once.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!done && std::chrono::steady_clock::now() < end) {
                Seen now;
                if (compat::testing::desktopWindowTitled(box.caption, now.x, now.y, now.width, now.height)) {
                    // Mapped; give it a moment to settle where it stays, then look again and answer.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    now.found = compat::testing::desktopWindowTitled(box.caption, now.x, now.y, now.width, now.height);
                    seen = now;
                    compat::testing::moveDesktopPointer(now.x + now.width / 2, now.y + now.height / 2);
                    compat::testing::pressDesktopKey("Return", false);
                    // Enter took it away; else the box is closed, so the test ends and says so.
                    const auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    while (!done && std::chrono::steady_clock::now() < wait)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    if (!done) {
                        enterIgnored = true;
                        compat::testing::closeDesktopWindowTitled(box.caption);
                    }
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const int answer = host->showMessageBox(box);
        done = true;
        hand.join();
        return answer;
    }

    void expectOnScreen(const Seen& seen)
    {
        ASSERT_TRUE(seen.found) << "no box showed";
        EXPECT_GE(seen.x, 0);
        EXPECT_GE(seen.y, 0);
        EXPECT_LE(seen.x + seen.width, screenWidth) << "the box's right edge is past the screen's";
        EXPECT_LE(seen.y + seen.height, screenHeight) << "the box's bottom edge is past the screen's";
    }

    std::unique_ptr<compat::host::Host> host;
    std::atomic<bool> enterIgnored{false};
    int screenWidth = 0, screenHeight = 0;
};

TEST_F(MessageBoxUnderXvfb, LiesOnTheScreenCentredOnTheGameWindow)
{
    struct Place {
        const char* what;
        int x, y;
    };
    // The client area's corner; a window never stands past the screen's far edges here.
    const int right = std::max(0, screenWidth - 640), bottom = std::max(0, screenHeight - 480);
    const Place places[] = {
        {"centred", right / 2, bottom / 2},
        {"top left", 0, 0},
        {"bottom right", right, bottom},
        {"right, half way down", right, bottom / 2},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        ASSERT_NO_FATAL_FAILURE(openGame(place.x, place.y));
        Seen seen;
        EXPECT_EQ(showAndAnswer(seen), 1);
        EXPECT_FALSE(enterIgnored) << "Enter did not answer the box";
        ASSERT_NO_FATAL_FAILURE(expectOnScreen(seen));
        // Centred on the game's middle, but for where the screen's edge pushed it.
        const int acrossOff = (2 * seen.x + seen.width) - (2 * place.x + 640);
        const int downOff = (2 * seen.y + seen.height) - (2 * place.y + 480);
        if (seen.x > 0 && seen.x + seen.width < screenWidth) {
            EXPECT_LE(std::abs(acrossOff), 2) << seen.x << " " << seen.width;
        }
        if (seen.y > 0 && seen.y + seen.height < screenHeight) {
            EXPECT_LE(std::abs(downOff), 2) << seen.y << " " << seen.height;
        }
        host->closeWindow();
    }
}

TEST_F(MessageBoxUnderXvfb, WithoutTheToolkitSdlsOwnBoxStillLiesOnTheScreen)
{
    NoToolkit none;
    compat::testing::presentWith(&none);
    ASSERT_NO_FATAL_FAILURE(openGame(std::max(0, screenWidth - 640), std::max(0, screenHeight - 480) / 2));
    Seen seen;
    const int answer = showAndAnswer(seen);
    ASSERT_TRUE(seen.found) << "no box showed";
    // SDL centres it on the screen; one wider than a small screen cannot lie on it whole.
    EXPECT_LE(std::abs((2 * seen.x + seen.width) - screenWidth), 2) << seen.x << " " << seen.width;
    if (seen.width <= screenWidth && seen.height <= screenHeight)
        expectOnScreen(seen);
    // SDL's own box does not take the keyboard where no window manager hands it over, so Enter may not
    // reach it; the box is closed then, which SDL answers with no button.
    EXPECT_TRUE(answer == 1 || (enterIgnored && answer == -1)) << answer;
}

} // namespace
