// The message box as the SDL host shows it on a real X screen (CTest runs this under xvfb-run as
// MessageBoxUnderXvfb, on a large and on a small screen): the game's window stands in several places,
// the box is shown as the game shows its notices, and its window's geometry is read from the X server
// while it waits for an answer. It lies on the screen and, where the screen leaves room, is centred on
// the game's window; Enter answers its default button. SDL's own box, the fallback without the
// toolkit, comes and answers a click even while another thread holds Xlib's lock, breaks a long message
// into lines that fit, has the keyboard with no window manager, answers as its close box when it is
// closed or taken away, and goes with a game killed while it shows. A box that does not come is ended by
// the test, which says so. Skipped without an X display.
#include "compat/host/Host.h"
#include "compat/host/dialog/NativePresenter.h"
#include "compat/host/window/SdlHost.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/program/TestsAgain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
// Last: its macros (None, Bool, Status) would rewrite the test framework's own names.
#include <X11/Xlib.h>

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

// Another thread of the program opening a display whose server has not answered yet. Xlib holds its
// global lock all that time, so a child forked meanwhile starts with that lock held for ever and can
// never open a display of its own.
class DisplayOpenerWaiting {
public:
    DisplayOpenerWaiting()
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int display = 100; // X display n listens on TCP port 6000 + n
        for (; display < 400; ++display) {
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + display));
            if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                break;
        }
        if (display == 400 || ::listen(listener, 1) != 0)
            return;
        const std::string name = "127.0.0.1:" + std::to_string(display);
        opener = std::thread([name] {
            if (Display* opened = XOpenDisplay(name.c_str()))
                XCloseDisplay(opened);
        });
        // It holds the lock once its first request has come.
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) != 1)
            return;
        client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        pollfd request{client, POLLIN, 0};
        holding = client >= 0 && ::poll(&request, 1, 10000) == 1;
    }
    ~DisplayOpenerWaiting()
    {
        release();
        ::close(listener);
        testsupport::Deadline deadline("the display opener to give up on its server", 20);
        if (opener.joinable())
            opener.join();
    }
    // The server hangs up: the opener gets no display and lets go of the lock.
    void release()
    {
        if (client >= 0)
            ::close(client);
        client = -1;
    }

    bool holding = false;

private:
    int listener = -1, client = -1;
    std::thread opener;
};

// Whether this program has a child process now.
bool hasChild()
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream children(task.path() / "children");
        std::string pid;
        if (children >> pid)
            return true;
    }
    return false;
}

// The middle of the first button SDL's own box draws, found by its default face colour on the screen.
bool sdlButtonCentre(const Seen& box, int& x, int& y)
{
    constexpr std::uint32_t kButtonFace = 0x696663; // SDL's default button background, 105 102 99
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    if (!compat::testing::captureDesktop(width, height, pixels))
        return false;
    int left = width, right = -1, top = height, bottom = -1;
    for (int py = std::max(0, box.y); py < std::min(height, box.y + box.height); ++py)
        for (int px = std::max(0, box.x); px < std::min(width, box.x + box.width); ++px)
            if ((pixels[static_cast<std::size_t>(py) * width + px] & 0xFFFFFFu) == kButtonFace) {
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            }
    x = (left + right) / 2;
    y = (top + bottom) / 2;
    return right >= 0;
}

// The processes of a group that still live (a zombie has ended; only its parent has not looked yet).
int livingInGroup(pid_t group)
{
    int living = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text))
            continue;
        // After the name in parentheses: state, parent, group.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0, itsGroup = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %ld %ld", &state, &parent, &itsGroup) == 3 &&
            itsGroup == group && state != 'Z' && state != 'X')
            ++living;
    }
    return living;
}

// The children of a process, from every one of its threads.
std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(parent) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        long pid = 0;
        while (children >> pid)
            found.push_back(static_cast<pid_t>(pid));
    }
    return found;
}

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

    // Shows the notice (or another text) as the game shows it; a second hand finds the box on the X
    // screen, notes where it is, and presses Enter over it.
    int showAndAnswer(Seen& seen,
                      const std::string& text = "Once you close this message, Quarrytide fills the whole screen.\n\n"
                                                "To play in a window again, press Alt+Enter. The same keys bring "
                                                "you back to full screen.")
    {
        MessageBox box;
        box.caption = "Quarrytide - full screen";
        box.text = text;
        box.icon = MessageBox::Icon::Information;
        box.buttons = {{1, "OK"}};
        box.defaultButton = 0;
        box.escapeButton = 0;
        std::atomic<bool> done{false};
        enterIgnored = false;
        std::thread hand([&] {
            if (beforeLooking)
                beforeLooking();
            // SDL's own box comes from a process of its own, and the hooks' connection is open before the
            // toolkit starts, so this hand may look for the box at once.
            Seen now;
            const bool mapped = testsupport::waitFor(
                [&] {
                    return done ||
                           compat::testing::desktopWindowTitled(box.caption, now.x, now.y, now.width, now.height);
                },
                20);
            if (done)
                return; // the box went without being shown; the caller sees no box
            if (mapped) {
                // Mapped; give it a moment to settle where it stays, then look again and answer.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                now.found = compat::testing::desktopWindowTitled(box.caption, now.x, now.y, now.width, now.height);
                seen = now;
                if (clickSdlButton) {
                    // SDL's own box is answered with the mouse here; Return is tried on it below.
                    int x = 0, y = 0;
                    if (sdlButtonCentre(now, x, y))
                        compat::testing::clickDesktopAt(x, y);
                    else
                        ADD_FAILURE() << "SDL's box showed no button";
                } else {
                    compat::testing::moveDesktopPointer(now.x + now.width / 2, now.y + now.height / 2);
                    compat::testing::pressDesktopKey("Return", false);
                }
                if (testsupport::waitFor([&] { return done.load(); }, 10))
                    return;
                // Enter or the click did not take it away: its close box does.
                enterIgnored = true;
                compat::testing::closeDesktopWindowTitled(box.caption);
                if (testsupport::waitFor([&] { return done.load(); }, 10))
                    return;
                ADD_FAILURE() << "the box stayed after Enter and its close box; the test ends it";
            } else {
                ADD_FAILURE() << "no box titled \"" << box.caption << "\" mapped within 20 s; the test ends it";
            }
            // A box that never mapped, or stayed when closed: ended as a player would kill it, so the
            // game's wait for it ends.
            compat::testing::closeDesktopWindowTitled(box.caption);
            compat::testing::endSdlMessageBox();
        });
        int answer = -1;
        {
            testsupport::Deadline deadline("the message box's wait to end, after the test answered, closed or ended it",
                                           60);
            answer = host->showMessageBox(box);
        }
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
    std::function<void()> beforeLooking; // the hand's first step, while the box is on its way
    bool clickSdlButton = false;         // the hand answers with a click on SDL's button, not Enter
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
    clickSdlButton = true;
    ASSERT_NO_FATAL_FAILURE(openGame(std::max(0, screenWidth - 640), std::max(0, screenHeight - 480) / 2));
    Seen seen;
    const int answer = showAndAnswer(seen);
    ASSERT_TRUE(seen.found) << "no box showed";
    // SDL centres it on the screen.
    EXPECT_LE(std::abs((2 * seen.x + seen.width) - screenWidth), 2) << seen.x << " " << seen.width;
    expectOnScreen(seen);
    EXPECT_EQ(answer, 1) << "the click on OK did not come back as the box's answer";
}

// SDL's own box breaks no line and grows as wide as its longest: given the damaged configuration's
// message in one line, it stood wider than a large screen, cut off at both ends. Broken into lines, it
// fits the game's window (and the screen, where that is smaller), and uses the room it has: measured
// with another font than the box's, it would stand far narrower or still too wide.
TEST_F(MessageBoxUnderXvfb, SdlsOwnBoxBreaksALongMessageToFitTheGameWindow)
{
    NoToolkit none;
    compat::testing::presentWith(&none);
    clickSdlButton = true;
    ASSERT_NO_FATAL_FAILURE(openGame(std::max(0, screenWidth - 640) / 2, std::max(0, screenHeight - 480) / 2));
    const std::string text =
        "Your players and highscores could not all be read: the file is damaged or not the game's. It is kept as "
        "/home/a-player/.local/share/Quarrytide/a-folder-whose-name-is-longer-than-any-line-of-the-box-could-hold-"
        "on-its-own-even-on-the-largest-screen/Quarrytide.cfg.damaged, and the game goes on with what it could read "
        "from it.";
    Seen seen;
    const int answer = showAndAnswer(seen, text);
    ASSERT_TRUE(seen.found) << "no box showed";
    const int room = std::min(640, screenWidth);
    EXPECT_LE(seen.width, room) << "the box is wider than the game's window";
    EXPECT_GE(seen.width, room * 3 / 4) << "the box's lines are far shorter than the room they have";
    expectOnScreen(seen);
    EXPECT_EQ(answer, 1) << "the click on OK did not come back as the box's answer";
}

// SDL forks the process that shows its box. Forked while another thread held Xlib's global lock, that
// process waited for the lock for ever and the game for it, behind a box that never came.
TEST_F(MessageBoxUnderXvfb, SdlsOwnBoxComesWhileAnotherThreadWaitsForADisplay)
{
    NoToolkit none;
    compat::testing::presentWith(&none);
    clickSdlButton = true;
    ASSERT_NO_FATAL_FAILURE(openGame(0, 0));
    DisplayOpenerWaiting opener;
    ASSERT_TRUE(opener.holding) << "no display opener came to wait on the test's silent server";
    // The box's process is started with the lock held; the lock is let go before anything else here
    // needs it (the hand's own connection does).
    beforeLooking = [&] {
        EXPECT_TRUE(testsupport::waitFor(hasChild, 20)) << "no process was started to show the box";
        opener.release();
    };
    Seen seen;
    const int answer = showAndAnswer(seen);
    EXPECT_TRUE(seen.found) << "no box showed";
    EXPECT_EQ(answer, 1) << "the click on OK did not come back as the box's answer";
}

// What this program writes on standard error while it lives: a file takes it in the meantime.
class StandardErrorKept {
public:
    StandardErrorKept()
    {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        const int kept = ::open(folder.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(kept, STDERR_FILENO);
        ::close(kept);
    }
    ~StandardErrorKept() { restore(); }
    StandardErrorKept(const StandardErrorKept&) = delete;
    StandardErrorKept& operator=(const StandardErrorKept&) = delete;

    std::string text()
    {
        restore();
        return testsupport::readFile(folder.file("stderr"));
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }

    testsupport::TempDir folder;
    int saved = -1;
};

// Another program destroys the box's window while it waits (xdotool windowkill, a desktop's "destroy"):
// the box answers as its close box does, and nothing of it is said on the terminal.
TEST_F(MessageBoxUnderXvfb, ABoxDestroyedByAnotherProgramAnswersAsItsCloseBox)
{
    ASSERT_NO_FATAL_FAILURE(openGame(0, 0));
    MessageBox box;
    box.caption = "Quarrytide - destroyed from outside";
    box.text = "Another program destroys this box.";
    box.buttons = {{1, "OK"}, {2, "Cancel"}};
    box.defaultButton = 0;
    box.escapeButton = 1;
    std::thread hand([&] {
        Seen seen;
        if (testsupport::waitFor(
                [&] {
                    return compat::testing::desktopWindowTitled(box.caption, seen.x, seen.y, seen.width, seen.height);
                },
                20)) {
            compat::testing::destroyDesktopWindowTitled(box.caption);
            return;
        }
        ADD_FAILURE() << "no box titled \"" << box.caption << "\" mapped within 20 s; the test closes it";
        compat::testing::closeDesktopWindowTitled(box.caption);
    });
    StandardErrorKept said;
    int answer = 0;
    {
        testsupport::Deadline deadline("the box's wait to end after its window was destroyed", 60);
        answer = host->showMessageBox(box);
    }
    hand.join();
    EXPECT_EQ(answer, 2) << "the box did not answer as its close box";
    EXPECT_EQ(said.text(), "");
}

// SDL's own box mapped its window and never asked for the keyboard: with no window manager to hand it
// over, the keyboard stayed with the game's window under the box, Return went to the game, and only a
// click answered the box. The box has the keyboard while it is up, wherever the pointer rests, and the
// game hears nothing of the key that answers it.
TEST_F(MessageBoxUnderXvfb, SdlsOwnBoxHasTheKeyboardWithoutAWindowManager)
{
    NoToolkit none;
    compat::testing::presentWith(&none);
    ASSERT_FALSE(compat::testing::desktopHasWindowManager()) << "runs on a desktop without a window manager";
    const int gameX = std::max(0, screenWidth - 640) / 2, gameY = std::max(0, screenHeight - 480) / 2;
    ASSERT_NO_FATAL_FAILURE(openGame(gameX, gameY));
    // The pointer rests on the game's window beside the box, as a player's hand leaves it.
    compat::testing::moveDesktopPointer(gameX + 8, gameY + 8);
    host->raiseWindow();
    settle();

    MessageBox box;
    box.caption = "Quarrytide - a file could not be read";
    box.text = "The box answers Return.";
    box.buttons = {{6, "Yes"}, {7, "No"}};
    box.defaultButton = 0;
    std::atomic<bool> done{false};
    std::thread hand([&] {
        const auto keyboardTitle = compat::testing::desktopKeyboardWindowTitle;
        const bool keyboard = testsupport::waitFor([&] { return done || keyboardTitle() == box.caption; }, 20);
        if (done)
            return;
        EXPECT_TRUE(keyboard) << "the box never had the keyboard; \"" << keyboardTitle() << "\" has it";
        compat::testing::pressDesktopKey("Return", false);
        if (testsupport::waitFor([&] { return done.load(); }, 10))
            return;
        ADD_FAILURE() << "Return did not answer the box; the test closes it";
        compat::testing::closeDesktopWindowTitled(box.caption);
        if (!testsupport::waitFor([&] { return done.load(); }, 10))
            compat::testing::endSdlMessageBox();
    });
    int answer = 0;
    {
        testsupport::Deadline deadline("the box's wait to end after Return, its close box or its end", 60);
        answer = host->showMessageBox(box);
    }
    done = true;
    hand.join();
    EXPECT_EQ(answer, 6) << "Return did not choose the box's default button";

    // Whatever the key sent the game's window is waiting for it by now.
    std::vector<compat::host::Message> heard;
    for (int i = 0; i < 10; ++i) {
        host->synchronize();
        host->pumpEvents(heard);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const compat::host::Message& message : heard) {
        const bool key = message.message == compat::host::msg::kKeyDown ||
                         message.message == compat::host::msg::kKeyUp || message.message == compat::host::msg::kChar;
        EXPECT_FALSE(key) << "the game heard a key (message " << message.message << ", " << message.wParam
                          << ") while the box had it";
    }
}

// SDL's own box that goes without a button: closed by its close box (the window manager's
// WM_DELETE_WINDOW), its window destroyed by another program, or that program's kill of its connection
// (xkill). SDL's -1 read as a box nobody saw, so its text was told again on the terminal, and Xlib
// printed the failed drawing of the destroyed window (BadDrawable) or the lost connection. Each answers
// as its close box: kBoxClosedUnanswered for a box that must be answered, its Esc button's id for one
// with an Esc button; and nothing reaches the terminal.
TEST_F(MessageBoxUnderXvfb, SdlsOwnBoxTakenAwayAnswersAsItsCloseBoxAndPrintsNothing)
{
    NoToolkit none;
    compat::testing::presentWith(&none);
    ASSERT_NO_FATAL_FAILURE(openGame(0, 0));
    struct Ending {
        const char* what;
        int escapeButton;
        int expected;
        std::function<void(const std::string&)> end;
    };
    const Ending endings[] = {
        {"closed by its close box", -1, compat::host::kBoxClosedUnanswered,
         [](const std::string& title) { compat::testing::closeDesktopWindowTitled(title); }},
        {"closed by its close box, with an Esc button", 1, 7,
         [](const std::string& title) { compat::testing::closeDesktopWindowTitled(title); }},
        {"destroyed by another program", -1, compat::host::kBoxClosedUnanswered,
         [](const std::string& title) { compat::testing::destroyDesktopWindowTitled(title); }},
        {"its connection killed by another program", -1, compat::host::kBoxClosedUnanswered,
         [](const std::string& title) { compat::testing::killDesktopClientTitled(title); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        MessageBox box;
        box.caption = std::string("Quarrytide - ") + ending.what;
        box.text = "Another hand than the player's takes this box away.";
        box.buttons = {{6, "Yes"}, {7, "No"}};
        box.defaultButton = 0;
        box.escapeButton = ending.escapeButton;
        std::atomic<bool> done{false};
        std::thread hand([&] {
            Seen seen;
            if (testsupport::waitFor(
                    [&] {
                        return done || compat::testing::desktopWindowTitled(box.caption, seen.x, seen.y, seen.width,
                                                                            seen.height);
                    },
                    20) &&
                !done) {
                ending.end(box.caption);
                if (testsupport::waitFor([&] { return done.load(); }, 20))
                    return;
                ADD_FAILURE() << "the box stayed; the test ends it";
            } else if (!done) {
                ADD_FAILURE() << "no box titled \"" << box.caption << "\" mapped within 20 s; the test ends it";
            }
            compat::testing::endSdlMessageBox();
        });
        StandardErrorKept said;
        int answer = 0;
        {
            testsupport::Deadline deadline("the box's wait to end after it was taken away", 60);
            answer = host->showMessageBox(box);
        }
        done = true;
        hand.join();
        EXPECT_EQ(answer, ending.expected);
        EXPECT_EQ(said.text(), "");
    }
}

// The game of the test below: this program again, started with the box's title, showing SDL's own box
// until it is killed. Skipped in every other run.
TEST(SdlBoxOfAKilledGame, GameShowsTheBoxUntilKilled)
{
    const char* title = std::getenv("QUARRYTIDE_BOX_GAME_TITLE");
    if (title == nullptr)
        GTEST_SKIP() << "the game of SdlsOwnBoxGoesWithAGameKilledWhileItShows";
    NoToolkit none;
    compat::testing::presentWith(&none);
    std::string why;
    std::unique_ptr<compat::host::Host> host = compat::host::SdlHost::start(why);
    ASSERT_NE(host, nullptr) << why;
    MessageBox box;
    box.caption = title;
    box.text = "The game that shows this box is killed while it shows.";
    box.buttons = {{1, "OK"}};
    host->showMessageBox(box);
    // Answered or ended: the test never does either, and kills this process first.
    std::_Exit(0);
}

// A game killed while SDL's own box shows (a crash, kill -9) takes the box with it: the process that
// shows the box, and SDL's child in its group, end with the game, and the box leaves the screen. Left
// behind, the box would stay up answering nothing.
TEST_F(MessageBoxUnderXvfb, SdlsOwnBoxGoesWithAGameKilledWhileItShows)
{
    const std::string title = "Quarrytide - left behind " + std::to_string(::getpid());
    const pid_t game = testsupport::startTestsAgain("/proc/self/exe", "SdlBoxOfAKilledGame.GameShowsTheBoxUntilKilled",
                                                    {"QUARRYTIDE_BOX_GAME_TITLE=" + title}, false, "quarrytide-game");
    ASSERT_GT(game, 0) << "the game did not start";

    Seen seen;
    const bool shown = testsupport::waitFor(
        [&] { return compat::testing::desktopWindowTitled(title, seen.x, seen.y, seen.width, seen.height); }, 30);
    const std::vector<pid_t> boxes = childrenOf(game);
    ::kill(game, SIGKILL);
    int status = 0;
    ::waitpid(game, &status, 0);
    ASSERT_TRUE(shown) << "the game showed no box within 30 s";
    ASSERT_EQ(boxes.size(), 1u) << "the game has no box process of its own";
    const pid_t group = boxes[0]; // the box process leads a group of its own

    const bool gone = testsupport::waitFor(
        [&] {
            return livingInGroup(group) == 0 &&
                   !compat::testing::desktopWindowTitled(title, seen.x, seen.y, seen.width, seen.height);
        },
        20);
    EXPECT_TRUE(gone) << livingInGroup(group) << " process(es) of the box still live 20 s after the game was killed";
    // Whatever stayed is ended here, so that nothing of the test is left behind.
    ::kill(-group, SIGKILL);
}

} // namespace
