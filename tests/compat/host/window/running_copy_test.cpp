// A second copy brings back only the running game's own window: on an X server of the test's own, the
// game's window is a real one the SDL host opens in a child process of this user, and before it in the
// list of windows lies a decoy the second copy must leave alone: a window of this user titled
// "Quarrytide notes", a window of this user with the game's exact title but another program's class,
// and a window with the game's title and class shown by a process of another user. Each is met as a
// window manager lists the windows it manages (_NET_CLIENT_LIST, the test standing in for the manager
// and catching the request to activate) and as the bare server lists them (the root's children, bottom
// first, where the window is raised and given the keyboard); and the game is found, and given the
// keyboard, where a window manager that has gone left its word on the root, and where the player chose
// the game's window class (SDL_VIDEO_X11_WMCLASS). Whether a notice shows counts only a window on the
// screen.
#include "compat/host/window/RunningCopy.h"
#include "compat/host/window/SdlHost.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/desktop/OwnXServer.h"
#include "support/program/TestsAgain.h"

#include <gtest/gtest.h>

#include "support/desktop/DesktopStandIns.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kTitle = "Quarrytide";
// Names the program file a second copy started by a case removes before it looks for the game.
constexpr const char* kReplacedCopy = "QUARRYTIDE_RUNNING_COPY_REPLACED";

// A child process that waits until the test ends it; `body` runs in it first.
template <class Body> pid_t startChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        for (;;)
            ::pause();
    }
    return child;
}

void endChild(pid_t child)
{
    if (child > 0) {
        ::kill(child, SIGKILL);
        testsupport::waitForChild(child, 30);
    }
}

// What the decoy before the game is.
enum class Decoy { Nothing, NotesWindow, OtherProgram, OtherUser };

// Who keeps the windows: nobody, a window manager that lists them, or one that has gone and left its
// words on the root (the check window it named is gone with it).
enum class Desktop { Bare, Managed, ManagerGone };

struct Case {
    const char* name;
    Decoy decoy;
    Desktop desktop;
    const char* windowClass = nullptr; // SDL_VIDEO_X11_WMCLASS, for the game and the second copy alike
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class RunningCopyWindow : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (std::getenv(kReplacedCopy) != nullptr)
            return; // the second copy's side of a case: the display is the test's
        if (!std::filesystem::exists(testsupport::OwnXServer::kProgram))
            GTEST_SKIP() << testsupport::OwnXServer::kProgram << " is missing (scripts/install-deps installs xvfb)";
        server = std::make_unique<testsupport::OwnXServer>("800x600");
        ASSERT_FALSE(server->display.empty()) << "the test's X server did not start";
        for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER", "SDL_VIDEO_X11_WMCLASS"})
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
        ::unsetenv("SDL_VIDEO_X11_WMCLASS");
        ::setenv("DISPLAY", server->display.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "cannot open " << server->display;
        root = DefaultRootWindow(display);
    }
    void TearDown() override
    {
        if (server == nullptr)
            return;
        endChild(game);
        endChild(ours);
        endChild(theirs);
        if (display != nullptr)
            XCloseDisplay(display);
        ::unsetenv("DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_VIDEO_X11_WMCLASS");
        for (const auto& [name, value] : saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    Atom atom(const char* name) { return XInternAtom(display, name, False); }

    std::optional<unsigned long> pidOf(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, atom("_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) != Success)
            return std::nullopt;
        std::optional<unsigned long> pid;
        if (data != nullptr && type == XA_CARDINAL && format == 32 && count == 1)
            pid = *reinterpret_cast<unsigned long*>(data);
        if (data != nullptr)
            XFree(data);
        return pid;
    }

    // The game's window as the SDL host opens it, in a process of this user: it bears the title and the
    // class SDL gives this program's windows.
    Window openGame()
    {
        game = startChild([] {
            std::string why;
            std::unique_ptr<compat::host::Host> host = compat::host::SdlHost::start(why);
            if (host == nullptr || !host->openWindow(kTitle, 40, 40, 320, 240, false))
                ::_exit(1);
            host->showWindow(compat::host::Show::Normal);
            std::vector<compat::host::Message> ignored;
            for (;;) {
                host->pumpEvents(ignored);
                host->waitEvents(100);
            }
        });
        Window found = None;
        testsupport::waitFor(
            [&] {
                Window rootReturn = None, parent = None, *children = nullptr;
                unsigned count = 0;
                if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0)
                    return false;
                for (unsigned i = 0; i < count && found == None; ++i) {
                    XWindowAttributes attributes{};
                    if (pidOf(children[i]) == static_cast<unsigned long>(game) &&
                        XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                        attributes.map_state == IsViewable)
                        found = children[i];
                }
                if (children != nullptr)
                    XFree(children);
                return found != None;
            },
            60);
        return found;
    }

    // A top-level window as another program makes it, shown, at the bottom of the stack.
    Window decoy(const std::string& title, const std::string& name, const std::string& kind, pid_t pid)
    {
        const Window window = testsupport::titledWindow(display, root, title, 10, 10, 200, 100);
        XClassHint hint{const_cast<char*>(name.c_str()), const_cast<char*>(kind.c_str())};
        XSetClassHint(display, window, &hint);
        const unsigned long number = static_cast<unsigned long>(pid);
        XChangeProperty(display, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&number), 1);
        char host[HOST_NAME_MAX + 1] = {};
        ::gethostname(host, sizeof host - 1);
        XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(host), static_cast<int>(std::string(host).size()));
        XMapWindow(display, window);
        XLowerWindow(display, window);
        XSync(display, False);
        return window;
    }

    // A live process of another user: a child that has become the unprivileged user, when the test may
    // make one; else the first process, which is root's.
    pid_t anotherUsersProcess()
    {
        if (::geteuid() != 0)
            return 1;
        theirs = startChild([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
        });
        // Counted only once it runs as that user.
        testsupport::waitFor(
            [&] {
                struct stat ignored {};
                return ::stat(("/proc/" + std::to_string(theirs)).c_str(), &ignored) == 0 && usersOf(theirs);
            },
            30);
        return theirs;
    }
    static bool usersOf(pid_t pid)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("Uid:", 0) == 0)
                return line.find("65534") != std::string::npos;
        return false;
    }

    // The window the second copy asked to activate, as a window manager hears it, or the one holding
    // the keyboard on a bare server; None when nothing was asked.
    Window activated(bool managed)
    {
        if (!managed) {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            return focus == PointerRoot ? None : focus;
        }
        return testsupport::askedToActivate(display);
    }

    std::unique_ptr<testsupport::OwnXServer> server;
    std::vector<std::pair<std::string, std::string>> saved;
    Display* display = nullptr;
    Window root = None;
    pid_t game = -1, ours = -1, theirs = -1;
};

TEST_P(RunningCopyWindow, OnlyTheGamesOwnWindowIsBroughtBack)
{
    const Case c = GetParam();
    if (c.windowClass != nullptr)
        ::setenv("SDL_VIDEO_X11_WMCLASS", c.windowClass, 1);
    const Window gameWindow = openGame();
    ASSERT_NE(gameWindow, None) << "the SDL host's window never showed";
    XClassHint gameClass{};
    ASSERT_NE(XGetClassHint(display, gameWindow, &gameClass), 0) << "the game's window has no class";
    const std::string name = gameClass.res_name, kind = gameClass.res_class;
    XFree(gameClass.res_name);
    XFree(gameClass.res_class);
    ours = startChild([] {});

    std::vector<Window> listed;
    switch (c.decoy) {
    case Decoy::Nothing: break;
    case Decoy::NotesWindow: listed.push_back(decoy("Quarrytide notes", name, kind, ours)); break;
    case Decoy::OtherProgram: listed.push_back(decoy(kTitle, "xterm", "XTerm", ours)); break;
    case Decoy::OtherUser: {
        const pid_t other = anotherUsersProcess();
        ASSERT_TRUE(other == 1 || usersOf(other)) << "the stand-in never became another user";
        listed.push_back(decoy(kTitle, name, kind, other));
        break;
    }
    }
    listed.push_back(gameWindow);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    if (c.desktop != Desktop::Bare)
        testsupport::standInForWindowManager(display, listed, c.desktop == Desktop::ManagerGone);
    XSync(display, False);

    EXPECT_TRUE(compat::host::detail::bringBackRunningCopy(kTitle));
    const Window asked = activated(c.desktop == Desktop::Managed);
    EXPECT_EQ(asked, gameWindow) << (asked == None ? "nothing was brought back" : "another window was brought back");
}

INSTANTIATE_TEST_SUITE_P(
    Decoys, RunningCopyWindow,
    ::testing::Values(Case{"GameAloneManaged", Decoy::Nothing, Desktop::Managed},
                      Case{"GameAloneBare", Decoy::Nothing, Desktop::Bare},
                      Case{"GameAloneManagerGone", Decoy::Nothing, Desktop::ManagerGone},
                      Case{"NotesWindowManaged", Decoy::NotesWindow, Desktop::Managed},
                      Case{"NotesWindowBare", Decoy::NotesWindow, Desktop::Bare},
                      Case{"OtherProgramManaged", Decoy::OtherProgram, Desktop::Managed},
                      Case{"OtherProgramBare", Decoy::OtherProgram, Desktop::Bare},
                      Case{"OtherUserManaged", Decoy::OtherUser, Desktop::Managed},
                      Case{"OtherUserBare", Decoy::OtherUser, Desktop::Bare},
                      Case{"ClassChosenManaged", Decoy::OtherProgram, Desktop::Managed, "QuarrytideChosen"},
                      Case{"ClassChosenBare", Decoy::OtherProgram, Desktop::Bare, "QuarrytideChosen"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// An update installed while a second copy waits replaces the program's file under it: the copy still
// finds the game, whose window was named when its own file was in place. The copy is this program, from
// a file of the same name that it removes before it looks.
class RunningCopyFileReplaced : public RunningCopyWindow {};

TEST_F(RunningCopyFileReplaced, TheCopyStillFindsTheGame)
{
    if (const char* file = std::getenv(kReplacedCopy)) {
        ASSERT_EQ(::unlink(file), 0) << "cannot remove " << file;
        EXPECT_TRUE(compat::host::detail::bringBackRunningCopy(kTitle)) << "the game was not found";
        return;
    }
    const Window gameWindow = openGame();
    ASSERT_NE(gameWindow, None) << "the SDL host's window never showed";
    testsupport::TempDir folder;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string copy = folder.file(self.filename().string());
    std::filesystem::copy_file(self, copy);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);

    const pid_t second = testsupport::startTestsAgain(copy, "RunningCopyFileReplaced.*",
                                                      {std::string(kReplacedCopy) + "=" + copy}, true);
    ASSERT_GT(second, 0) << "the second copy did not start";
    EXPECT_EQ(testsupport::waitForChild(second, 60), 0) << "the second copy did not find the game";
    EXPECT_EQ(activated(false), gameWindow) << "the game was not brought back";
}

// A second copy waits behind a notice only while the player can see it: one that is not on the screen (not
// mapped, or in a frame the window manager has taken off the screen, as it minimises a window) cannot be
// answered, and a copy waiting behind it would wait for nothing. The notice is met as the bare server
// lists it (among the root's children) and as a window manager lists it (in a frame of its own).
class NoticeShows : public RunningCopyWindow {};

TEST_F(NoticeShows, OnlyANoticeOnTheScreenCounts)
{
    const std::string notice = "\u6CE8\u610F";
    struct Shown {
        const char* what;
        bool framed;      // a window manager keeps it in a frame and lists it
        bool mapped;      // the notice's own window
        bool frameMapped; // its frame
        bool shows;
    };
    const Shown cases[] = {
        {"on the screen", false, true, false, true},
        {"off the screen", false, false, false, false},
        {"in a frame on the screen", true, true, true, true},
        {"in a frame off the screen (minimised)", true, true, false, false},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.what);
        const Window frame = c.framed ? XCreateSimpleWindow(display, root, 40, 40, 220, 120, 0, 0, 0) : None;
        const Window window = testsupport::titledWindow(display, c.framed ? frame : root, notice, 0, 0, 200, 100);
        if (c.mapped)
            XMapWindow(display, window);
        if (c.frameMapped)
            XMapWindow(display, frame);
        if (c.framed)
            testsupport::standInForWindowManager(display, {window});
        XSync(display, False);

        EXPECT_EQ(compat::host::detail::windowTitledShows(notice), c.shows);
        EXPECT_FALSE(compat::host::detail::windowTitledShows("Quarrytide notes")) << "another title counted";

        XSelectInput(display, root, NoEventMask);
        XDeleteProperty(display, root, atom("_NET_CLIENT_LIST"));
        XDeleteProperty(display, root, atom("_NET_SUPPORTING_WM_CHECK"));
        XDestroyWindow(display, c.framed ? frame : window);
        XSync(display, False);
    }
}

} // namespace
