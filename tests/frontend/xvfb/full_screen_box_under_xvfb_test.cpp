// A full-screen game stays up behind its own boxes, as a player sees it: the real program on a 640x480
// virtual X screen (so it takes the whole screen) under a window manager (openbox), driven in lock-step
// with real pointer and key events (XTest). "Scores" on the title, where no browser can be opened (no
// desktop opener on the game's PATH), brings the box that names the address; it takes the keyboard from
// the game, and the player answers it with Enter. The game's window must then still be shown, not
// iconic, full screen, and drawing: the title looks as before, "Scores" not lit.
// CTest starts it under xvfb-run as FullScreenBoxUnderXvfb.
//
// When the title after the box differs, what the screen showed with the box up and after it is left in
// the screenshot folder.
#include "../playthrough/Screen.h"

#include "compat/host/dialog/NativePresenter.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include "compat/host/x11/XConnection.h"
#include "compat/host/x11/XDesktop.h"
#include <X11/Xatom.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using compat::host::Picture;
using playthrough::Area;

constexpr int kWidth = 640, kHeight = 480;
constexpr const char* kTitle = "Quarrytide";
constexpr const char* kWindowManager = "/usr/bin/openbox";
// The title of a second copy's notice that the game runs already.
constexpr const char* kNotice = "\u6CE8\u610F";
// The title's "Scores" button, and a resting place of the pointer over no button.
constexpr int kScoresX = 198, kScoresY = 175;
constexpr int kRestX = 620, kRestY = 470;
// The miner and the glowing chest move by themselves on the title.
const std::vector<Area> kTitleAnimations = {{200, 300, 140, 160}, {460, 280, 180, 150}};

class FullScreenBoxUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("QUARRYTIDE_FULL_SCREEN_BOX") == nullptr || std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "runs as FullScreenBoxUnderXvfb under xvfb-run";
        ASSERT_TRUE(std::filesystem::exists(kWindowManager))
            << kWindowManager << " is missing (scripts/install-deps installs openbox)";
        ASSERT_TRUE(compat::testing::openDesktopHooks()) << "no display";
        const Picture desktop = playthrough::capture();
        screenWidth = desktop.width;
        screenHeight = desktop.height;
        if (!managed) {
            ASSERT_FALSE(compat::testing::desktopHasWindowManager()) << "runs on a desktop without a window manager";
            return;
        }
        windowManager =
            std::make_unique<testsupport::RunningProgram>(kWindowManager, managerHome, std::vector<std::string>{});
        ASSERT_TRUE(windowManager->started) << "openbox did not start";
        ASSERT_TRUE(testsupport::waitFor([] { return compat::testing::desktopHasWindowManager(); }, 30))
            << "openbox never took the display";
        ASSERT_TRUE(testsupport::waitFor([] { return compat::testing::desktopManagesWindows(); }, 30))
            << "openbox never framed a window";
    }

    // The game's settings: no desktop opener on its PATH, so no browser can be started.
    std::vector<std::string> gameSettings()
    {
        const std::string noOpener = home.file("no-opener");
        std::filesystem::create_directories(noOpener);
        std::vector<std::string> settings = playthrough::gameSettings();
        settings.push_back("PATH=" + noOpener);
        return settings;
    }

    // The game's window as the window manager keeps it: shown, not iconic, covering the whole screen.
    ::testing::AssertionResult fullScreenAndShown()
    {
        bool shown = false, iconic = false, fullScreen = false;
        if (!compat::testing::desktopWindowStateTitled(kTitle, shown, iconic, fullScreen))
            return ::testing::AssertionFailure() << "the game's window is gone";
        int x = 0, y = 0, width = 0, height = 0;
        const bool placed = compat::testing::desktopWindowTitled(kTitle, x, y, width, height);
        // Without a window manager nobody keeps the window's state: covering the screen is full screen.
        if (!managed)
            fullScreen = true;
        if (!shown || iconic || !fullScreen || !placed || x != 0 || y != 0 || width != screenWidth ||
            height != screenHeight)
            return ::testing::AssertionFailure()
                   << "the game's window is " << (shown ? "shown" : "not shown") << (iconic ? ", iconic" : "")
                   << (fullScreen ? ", full screen" : ", not full screen") << ", at " << x << "," << y << " " << width
                   << "x" << height;
        return ::testing::AssertionSuccess();
    }

    // From the first start to the title with a player named: the load screen, then the name entry.
    // The game starts full screen, or in a window as the options say.
    void reachTitle(bool fullScreen)
    {
        ASSERT_TRUE(testsupport::waitFor(
            [] {
                int x = 0, y = 0, width = 0, height = 0;
                return compat::testing::desktopWindowTitled(kTitle, x, y, width, height) || !playthrough::runFrames(5);
            },
            120))
            << "the game's window never showed; it said: " << testsupport::programOutput(home);
        ASSERT_TRUE(playthrough::gameAnswers()) << "the game ended; it said: " << testsupport::programOutput(home);
        // The window manager takes the new window and places it (full screen: gives it the whole
        // screen); only then do the player's clicks land where the game draws its buttons.
        int width = 0, height = 0;
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                if (fullScreen ? !fullScreenAndShown() : !windowShown())
                    return !playthrough::runFrames(1);
                return compat::testing::desktopWindowTitled(kTitle, originX, originY, width, height);
            },
            60))
            << fullScreenAndShown();
        playthrough::movePointer(originX + kRestX, originY + kRestY);
        for (int second = 0; second < 20; ++second) {
            ASSERT_TRUE(playthrough::runFrames(playthrough::framesOf(1)));
            if (second % 5 == 4)
                playthrough::click(originX + kRestX, originY + kRestY); // a load screen that waits goes on
        }
        playthrough::type("Mia Stone");
        playthrough::click(originX + 320, originY + 277);
        playthrough::movePointer(originX + kRestX, originY + kRestY);
        // The window manager may hand the clicks on late: the game runs until the title greets the player.
        const Picture title = keptTitle();
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                return playthrough::differingShare(game(fullScreen), title, kTitleAnimations) <= 0.02 ||
                       !playthrough::runFrames(5);
            },
            60))
            << "the title never greeted the player";
        ASSERT_TRUE(playthrough::gameAnswers()) << "the game ended; it said: " << testsupport::programOutput(home);
        playthrough::pause(1);
    }

    // The title as the play-through keeps it, greeting the same player.
    static Picture keptTitle()
    {
        Picture kept;
        compat::host::readPng(std::string(QUARRY_TESTS_DIR) + "/frontend/playthrough/golden/title.png", kept);
        return kept;
    }

    // The game's picture as the screen shows it: the client area of its window, or, full screen, every
    // n-th pixel of a screen n times its size.
    Picture game(bool fullScreen)
    {
        const Picture desktop = playthrough::capture();
        const int step = fullScreen ? std::max(screenWidth / kWidth, 1) : 1;
        Picture out{kWidth, kHeight, std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight, 0)};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int dx = fullScreen ? step * x : originX + x, dy = fullScreen ? step * y : originY + y;
                if (dx < desktop.width && dy < desktop.height)
                    out.pixels[static_cast<std::size_t>(y) * kWidth + x] = desktop.at(dx, dy);
            }
        return out;
    }

    // The game's window in a window of its own size, shown and managed (framed) by the window manager.
    bool windowShown()
    {
        bool shown = false, iconic = false, fullScreen = false;
        int x = 0, y = 0, width = 0, height = 0;
        return compat::testing::desktopWindowStateTitled(kTitle, shown, iconic, fullScreen) && shown && !iconic &&
               !fullScreen && compat::testing::desktopWindowTitled(kTitle, x, y, width, height) && width == kWidth &&
               height == kHeight && compat::testing::desktopHasWindowManager() && (x != 0 || y != 0);
    }

    // Runs the game in real time too, a few frames at a time, for that long or until `stop` is set: the
    // window manager passes a click on to the game when it is ready, not within a count of frames.
    static bool playFor(double seconds, const std::atomic<bool>& stop)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!stop && std::chrono::steady_clock::now() < end) {
            if (!playthrough::runFrames(5))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The player's action that brings a box with that caption; a second hand waits for the box while the
    // game runs, and answers it with Enter, as a player would. False when no box came, or it did not go.
    template <class Action> bool answerBoxOf(const std::string& caption, Action action)
    {
        std::atomic<bool> stop{false}, ok{false};
        std::thread frames([&] {
            action();
            ok = playFor(60, stop);
        });
        int x = 0, y = 0, width = 0, height = 0;
        const bool boxShown = testsupport::waitFor(
            [&] { return compat::testing::desktopWindowTitled(caption, x, y, width, height); }, 60);
        if (boxShown) {
            // The player reads it first; the window manager has handed it the keyboard by then.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (whileTheBoxShows)
                whileTheBoxShows();
            withBox = playthrough::capture();
            compat::testing::pressDesktopKey("Return", false);
        }
        const bool gone =
            boxShown && testsupport::waitFor(
                            [&] { return !compat::testing::desktopWindowTitled(caption, x, y, width, height); }, 30);
        stop = true;
        frames.join();
        if (!boxShown || !gone)
            keep("full-screen-box-missing", playthrough::capture());
        EXPECT_TRUE(ok) << "the game stopped answering";
        EXPECT_TRUE(boxShown) << "no box \"" << caption
                              << "\" came; the game said: " << testsupport::programOutput(home);
        EXPECT_TRUE(!boxShown || gone) << "Enter did not answer the box";
        return boxShown && gone;
    }

    // After the box: the game runs a while, in real time too, for the window system tells it of the
    // keyboard it lost and got back when it next looks; the pointer rests on no button.
    void afterTheBox()
    {
        playthrough::movePointer(kRestX, kRestY);
        const std::atomic<bool> goOn{false};
        ASSERT_TRUE(playFor(1.5, goOn)) << "the game stopped answering";
        playthrough::pause(1);
    }

    // A second start while the game runs, as a player who double-clicks the game twice does: the second
    // copy's notice that a game runs already (the toolkit's box, or SDL's own where the toolkit cannot
    // start) comes, the player answers it with Enter, and the copy ends with 255; then afterTheBox.
    void answerASecondCopy(bool sdlsOwnBox)
    {
        std::unique_ptr<testsupport::RunningProgram> second;
        ASSERT_TRUE(answerBoxOf(kNotice, [&] {
            std::vector<std::string> settings = gameSettings();
            if (sdlsOwnBox)
                settings.push_back("GDK_BACKEND=wayland"); // a backend that is not there
            second = std::make_unique<testsupport::RunningProgram>(QUARRY_PROGRAM, home, settings);
        }));
        EXPECT_EQ(second->waitForExit(30), 255) << "the second copy said: " << testsupport::programOutput(home);
        ASSERT_NO_FATAL_FAILURE(afterTheBox());
    }

    // A picture for a person to look at, in the screenshot folder under a name of this run's own.
    static void keep(const std::string& name, const Picture& picture)
    {
        compat::host::writePng(picture,
                               playthrough::outputFolder() + "/" + name + "-" + std::to_string(getpid()) + ".png");
    }

    bool managed = true; // openbox runs on the desktop
    testsupport::TempDir home, managerHome;
    std::unique_ptr<testsupport::RunningProgram> windowManager;
    std::function<void()> whileTheBoxShows; // what the player does before answering the box
    Picture withBox;
    int originX = 0, originY = 0; // the game's client area on the screen
    int screenWidth = 0, screenHeight = 0;
};

TEST_F(FullScreenBoxUnderXvfb, TheNoBrowserBoxLeavesTheGameFullScreenAndDrawing)
{
    playthrough::SteppedGame game(QUARRY_PROGRAM, home, gameSettings());
    ASSERT_TRUE(game.started());
    ASSERT_NO_FATAL_FAILURE(reachTitle(true));
    ASSERT_TRUE(fullScreenAndShown()) << "on the title, before the box";
    const Picture before = playthrough::capture();

    ASSERT_TRUE(answerBoxOf("No web browser", [] { playthrough::click(kScoresX, kScoresY); }));
    ASSERT_NO_FATAL_FAILURE(afterTheBox());

    EXPECT_TRUE(fullScreenAndShown()) << "after the box";
    const Picture after = playthrough::capture();
    const double share = playthrough::differingShare(after, before, kTitleAnimations);
    EXPECT_LE(share, 0.01) << "the title after the box differs from the title before it";
    if (share > 0.01) {
        keep("full-screen-box", withBox);
        keep("full-screen-box-after", after);
    }
    EXPECT_EQ(0, game.close(kTitle));
}

// Alt+Enter in a window, on a screen twice the game's size each way: the notice box comes while the game
// is still in its window, and the switch follows its answer; the keyboard the box took does not send the
// game that is now full screen away. Full screen shows the game's picture at twice its size.
// CTest starts it under xvfb-run as FullScreenNoticeUnderXvfb.
class FullScreenNoticeUnderXvfb : public FullScreenBoxUnderXvfb {};

TEST_F(FullScreenNoticeUnderXvfb, TheNoticeLeavesTheGameFullScreenAndDrawing)
{
    ASSERT_EQ(screenWidth, 2 * kWidth);
    ASSERT_EQ(screenHeight, 2 * kHeight);
    {
        std::ofstream registry(home.file("registry"));
        registry << "; Quarrytide registry. Edit only while the game is not running.\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Vantrel\\Quarrytide]\n\"fullscreen\"=dword:00000000\n";
    }
    playthrough::SteppedGame game(QUARRY_PROGRAM, home, gameSettings());
    ASSERT_TRUE(game.started());
    ASSERT_NO_FATAL_FAILURE(reachTitle(false));
    const Picture before = this->game(false);

    ASSERT_TRUE(answerBoxOf("Quarrytide - full screen",
                            [] { EXPECT_TRUE(compat::testing::pressDesktopChord("Alt_L", "Return")); }));
    ASSERT_NO_FATAL_FAILURE(afterTheBox());

    EXPECT_TRUE(fullScreenAndShown()) << "after the notice";
    const Picture after = this->game(true);
    const double share = playthrough::differingShare(after, before, kTitleAnimations);
    EXPECT_LE(share, 0.02) << "the title full screen differs from the title in its window";
    if (share > 0.02) {
        keep("full-screen-notice", withBox);
        keep("full-screen-notice-before", before);
        keep("full-screen-notice-after", after);
    }
    EXPECT_EQ(0, game.close(kTitle));
}

// The boxes that come before the game's first frame, full screen, on a screen twice the game's size each
// way: the configuration the game cannot read (a folder in its place) or finds damaged, told by the
// toolkit's box or, where the toolkit cannot start, by SDL's own. The game's window is mapped while the
// box waits for the player, who may minimise it meanwhile, as "show desktop" does (SDL's own box is no
// window of the game's, and stays); once the box is answered, the game must be up: shown, not iconic,
// full screen, holding the keyboard, and drawing its load screen and then the name entry at twice their
// size.
// CTest starts it under xvfb-run as FullScreenStartBoxUnderXvfb.
struct StartBox {
    const char* name;
    bool folderInPlace; // a folder where the configuration file belongs: it cannot be read
    bool sdlsOwnBox;    // the toolkit cannot start (GDK_BACKEND names a backend that is not there)
    bool minimised;     // the player minimises the game while the box waits
};

void PrintTo(const StartBox& box, std::ostream* out)
{
    *out << box.name;
}

class FullScreenStartBoxUnderXvfb : public FullScreenBoxUnderXvfb, public ::testing::WithParamInterface<StartBox> {
protected:
    // The name entry of a first start, as the play-through keeps it.
    static Picture keptNameEntry()
    {
        Picture kept;
        compat::host::readPng(std::string(QUARRY_TESTS_DIR) + "/frontend/playthrough/golden/name-entry.png", kept);
        return kept;
    }
};

TEST_P(FullScreenStartBoxUnderXvfb, AfterTheBoxTheGameIsUpWithTheKeyboardAndDraws)
{
    const StartBox box = GetParam();
    ASSERT_EQ(screenWidth, 2 * kWidth);
    ASSERT_EQ(screenHeight, 2 * kHeight);
    {
        std::ofstream registry(home.file("registry"));
        registry << "; Quarrytide registry. Edit only while the game is not running.\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Vantrel\\Quarrytide]\n\"fullscreen\"=dword:00000001\n";
    }
    const std::string config = home.file("quarrytide/Quarrytide.cfg");
    std::filesystem::create_directories(std::filesystem::path(config).parent_path());
    if (box.folderInPlace) {
        std::filesystem::create_directories(config);
    } else {
        std::ofstream(config, std::ios::binary) << "QTCFG not a configuration of the game's at all";
    }
    std::vector<std::string> settings = gameSettings();
    if (box.sdlsOwnBox)
        settings.push_back("GDK_BACKEND=wayland");
    playthrough::SteppedGame game(QUARRY_PROGRAM, home, settings);
    ASSERT_TRUE(game.started());
    if (box.minimised)
        whileTheBoxShows = [] {
            ASSERT_TRUE(compat::testing::iconifyDesktopWindowTitled(kTitle)) << "the game's window is gone";
            bool shown = false, iconic = false, fullScreen = false;
            EXPECT_TRUE(testsupport::waitFor(
                [&] { return compat::testing::desktopWindowStateTitled(kTitle, shown, iconic, fullScreen) && iconic; },
                30))
                << "the window manager did not minimise the game";
        };

    // The box stops the start before the game's first frame: it is answered with no frame run.
    ASSERT_TRUE(answerBoxOf("Quarrytide - a file could not be read", [] {}));
    ASSERT_NO_FATAL_FAILURE(afterTheBox());
    playthrough::movePointer(2 * kRestX, 2 * kRestY);
    EXPECT_TRUE(fullScreenAndShown()) << "after the box";
    EXPECT_EQ(compat::testing::desktopActiveWindowTitle(), kTitle) << "the game does not have the keyboard";

    // It draws: the load screen goes on to ask the first player's name.
    const Picture nameEntry = keptNameEntry();
    const long end = playthrough::framesPlayed() + playthrough::framesOf(120);
    double share = 1;
    for (int looks = 1; playthrough::framesPlayed() < end && playthrough::gameAnswers(); ++looks) {
        share = playthrough::differingShare(this->game(true), nameEntry, kTitleAnimations);
        if (share <= 0.02)
            break;
        playthrough::runFrames(playthrough::framesOf(0.5));
        if (looks % 20 == 0)
            playthrough::click(2 * kRestX, 2 * kRestY); // a load screen that waits goes on
    }
    EXPECT_LE(share, 0.02) << "the name entry never showed full screen";
    if (share > 0.02) {
        keep(std::string("start-box-") + box.name, withBox);
        keep(std::string("start-box-after-") + box.name, playthrough::capture());
    }
    EXPECT_TRUE(fullScreenAndShown()) << "on the name entry";
}

INSTANTIATE_TEST_SUITE_P(Boxes, FullScreenStartBoxUnderXvfb,
                         ::testing::Values(StartBox{"DamagedToolkitBox", false, false, false},
                                           StartBox{"DamagedSdlsOwnBox", false, true, false},
                                           StartBox{"UnreadableToolkitBox", true, false, false},
                                           StartBox{"DamagedSdlsOwnBoxGameMinimised", false, true, true}),
                         [](const ::testing::TestParamInfo<StartBox>& info) { return info.param.name; });

// A notice's case by the box that shows it: the toolkit's, or SDL's own.
std::string noticeBoxName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "SdlsOwnBox" : "ToolkitBox";
}

// A second start while the full-screen game runs, as a player who double-clicks the game twice does: the
// second copy's notice that a game runs already (the toolkit's box, or SDL's own where the toolkit cannot
// start) takes the keyboard, and the running game steps aside for it. Once the notice is answered the
// second copy ends with 255, and the running game is back as it was: shown, full screen, holding the
// keyboard and drawing the title as before.
// CTest starts it under xvfb-run as SecondCopyUnderXvfb.
class SecondCopyUnderXvfb : public FullScreenBoxUnderXvfb, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondCopyUnderXvfb, OnceTheNoticeIsAnsweredTheRunningGameIsBackWithTheKeyboard)
{
    const bool sdlsOwnBox = GetParam();
    playthrough::SteppedGame game(QUARRY_PROGRAM, home, gameSettings());
    ASSERT_TRUE(game.started());
    ASSERT_NO_FATAL_FAILURE(reachTitle(true));
    ASSERT_TRUE(fullScreenAndShown()) << "on the title, before the second start";
    const Picture before = playthrough::capture();

    whileTheBoxShows = [&] {
        bool shown = false, iconic = false, fullScreen = false;
        EXPECT_TRUE(compat::testing::desktopWindowStateTitled(kNotice, shown, iconic, fullScreen) && shown && !iconic)
            << "the notice does not show";
    };
    ASSERT_NO_FATAL_FAILURE(answerASecondCopy(sdlsOwnBox));

    EXPECT_TRUE(fullScreenAndShown()) << "after the notice";
    EXPECT_EQ(compat::testing::desktopActiveWindowTitle(), kTitle) << "the game does not have the keyboard";
    const Picture after = playthrough::capture();
    const double share = playthrough::differingShare(after, before, kTitleAnimations);
    EXPECT_LE(share, 0.01) << "the title after the notice differs from the title before it";
    if (share > 0.01) {
        keep("second-copy", withBox);
        keep("second-copy-after", after);
    }
    EXPECT_EQ(0, game.close(kTitle));
}

INSTANTIATE_TEST_SUITE_P(Notices, SecondCopyUnderXvfb, ::testing::Values(false, true), noticeBoxName);

// The same on a desktop without a window manager: nobody minimises the game when it steps aside for
// the notice, nor tells it that it is restored. Once the notice is answered the game has the keyboard
// again, and must draw and answer as before: the title as it was, and a click on "Change name" opens the
// name box.
// CTest starts it under xvfb-run as SecondCopyOnABareDesktopUnderXvfb.
class SecondCopyOnABareDesktopUnderXvfb : public FullScreenBoxUnderXvfb, public ::testing::WithParamInterface<bool> {
protected:
    SecondCopyOnABareDesktopUnderXvfb() { managed = false; }
};

TEST_P(SecondCopyOnABareDesktopUnderXvfb, OnceTheNoticeIsAnsweredTheGameDrawsAndAnswers)
{
    constexpr int kChangeNameX = 420, kChangeNameY = 405;
    const bool sdlsOwnBox = GetParam();
    playthrough::SteppedGame game(QUARRY_PROGRAM, home, gameSettings());
    ASSERT_TRUE(game.started());
    ASSERT_NO_FATAL_FAILURE(reachTitle(true));
    const Picture before = playthrough::capture();

    ASSERT_NO_FATAL_FAILURE(answerASecondCopy(sdlsOwnBox));
    const Picture after = playthrough::capture();
    EXPECT_LE(playthrough::differingShare(after, before, kTitleAnimations), 0.01)
        << "the title after the notice differs from the title before it";

    playthrough::click(kChangeNameX, kChangeNameY);
    playthrough::movePointer(kRestX, kRestY);
    playthrough::pause(2);
    const Picture nameBox = playthrough::capture();
    const double changed = playthrough::differingShare(nameBox, after, kTitleAnimations);
    EXPECT_GE(changed, 0.2) << "\"Change name\" changed a share of " << changed << " of the screen";
    if (changed < 0.2) {
        keep("bare-desktop-second-copy", withBox);
        keep("bare-desktop-second-copy-after", nameBox);
    }
    EXPECT_EQ(0, game.close(kTitle));
}

INSTANTIATE_TEST_SUITE_P(Notices, SecondCopyOnABareDesktopUnderXvfb, ::testing::Values(false, true), noticeBoxName);

// Two more starts at once while the full-screen game runs, as an impatient double-click does: each copy
// shows its notice in turn, never two at once, and each notice shows with the keyboard while the game
// stays aside, none left behind the game. Return pressed once for each copy ends it with 255, and after
// the last the running game is back as it was: shown, full screen, holding the keyboard and drawing the
// title as before. CTest starts it with the second copy's test, as SecondCopyUnderXvfb.
class ImpatientSecondCopyUnderXvfb : public FullScreenBoxUnderXvfb, public ::testing::WithParamInterface<bool> {
protected:
    // How many top-level windows of that title show now (mapped and viewable), as the window manager
    // lists them, and whether the one with the keyboard (_NET_ACTIVE_WINDOW) is one of them. A window
    // listed a moment ago may be gone when it is asked about: then it shows no more.
    static int windowsShownTitled(const std::string& title, bool& active)
    {
        namespace x = compat::host::x;
        active = false;
        const x::Connection connection;
        Display* display = connection.get();
        if (display == nullptr)
            return 0;
        const auto windowsOf = [display](const char* property) {
            return x::numbers(display, DefaultRootWindow(display), XInternAtom(display, property, False), XA_WINDOW);
        };
        int shown = 0;
        for (const Window window : windowsOf("_NET_CLIENT_LIST")) {
            XWindowAttributes attributes{};
            if (x::titleOf(display, window) == title && XGetWindowAttributes(display, window, &attributes) != 0 &&
                attributes.map_state == IsViewable)
                ++shown;
        }
        const std::vector<unsigned long> activeWindow = windowsOf("_NET_ACTIVE_WINDOW");
        active = !activeWindow.empty() && activeWindow[0] != None && x::titleOf(display, activeWindow[0]) == title;
        return shown;
    }
};

TEST_P(ImpatientSecondCopyUnderXvfb, EachNoticeShowsInTurnAndTheGameComesBackAfterTheLast)
{
    const bool sdlsOwnBox = GetParam();
    playthrough::SteppedGame game(QUARRY_PROGRAM, home, gameSettings());
    ASSERT_TRUE(game.started());
    ASSERT_NO_FATAL_FAILURE(reachTitle(true));
    ASSERT_TRUE(fullScreenAndShown()) << "on the title, before the second starts";
    const Picture before = playthrough::capture();

    std::atomic<bool> stop{false}, ok{false};
    std::thread frames([&] { ok = playFor(240, stop); });
    struct Joined {
        std::atomic<bool>& stop;
        std::thread& frames;
        ~Joined()
        {
            stop = true;
            if (frames.joinable())
                frames.join();
        }
    } joined{stop, frames};
    std::vector<std::string> settings = gameSettings();
    if (sdlsOwnBox)
        settings.push_back("GDK_BACKEND=wayland"); // a backend that is not there
    std::vector<std::unique_ptr<testsupport::RunningProgram>> copies;
    for (int i = 0; i < 2; ++i)
        copies.push_back(std::make_unique<testsupport::RunningProgram>(QUARRY_PROGRAM, home, settings));
    const auto ended = [&] {
        return static_cast<int>(
            std::count_if(copies.begin(), copies.end(), [](const auto& copy) { return !copy->running(); }));
    };

    int mostAtOnce = 0;
    bool noticeActive = false;
    const auto seen = [&] {
        const int shown = windowsShownTitled(kNotice, noticeActive);
        mostAtOnce = std::max(mostAtOnce, shown);
        return shown;
    };
    for (int answered = 0; answered < 2; ++answered) {
        // The next notice shows and has the keyboard; the player reads it first, and meanwhile no other
        // notice comes over it, nor does the game.
        const bool up = testsupport::waitFor([&] { return seen() > 0 && noticeActive; }, 60);
        if (up)
            testsupport::waitFor([&] { return seen() > 1 || !noticeActive; }, 1.5);
        bool shown = false, iconic = false, fullScreen = false;
        const bool gameAside = compat::testing::desktopWindowStateTitled(kTitle, shown, iconic, fullScreen) &&
                               (iconic || !shown) && noticeActive;
        if (!up || !gameAside)
            keep("impatient-notice-" + std::to_string(answered + 1), playthrough::capture());
        ASSERT_TRUE(up) << "notice " << answered + 1 << " never showed with the keyboard";
        EXPECT_TRUE(gameAside) << "the game is over notice " << answered + 1;
        EXPECT_EQ(mostAtOnce, 1) << "notices shown at once";
        compat::testing::pressDesktopKey("Return", false);
        // One copy ends with its answer.
        ASSERT_TRUE(testsupport::waitFor([&] { return ended() > answered; }, 30))
            << "Return did not end copy " << answered + 1;
    }
    stop = true;
    frames.join();
    EXPECT_TRUE(ok) << "the game stopped answering";
    for (const auto& copy : copies)
        EXPECT_EQ(copy->waitForExit(30), 255) << "a copy said: " << testsupport::programOutput(home);
    ASSERT_NO_FATAL_FAILURE(afterTheBox());

    EXPECT_TRUE(fullScreenAndShown()) << "after the last notice";
    EXPECT_EQ(compat::testing::desktopActiveWindowTitle(), kTitle) << "the game does not have the keyboard";
    const Picture after = playthrough::capture();
    const double share = playthrough::differingShare(after, before, kTitleAnimations);
    EXPECT_LE(share, 0.01) << "the title after the notices differs from the title before them";
    if (share > 0.01)
        keep("impatient-after", after);
    EXPECT_EQ(0, game.close(kTitle));
}

INSTANTIATE_TEST_SUITE_P(Notices, ImpatientSecondCopyUnderXvfb, ::testing::Values(false, true), noticeBoxName);

} // namespace
