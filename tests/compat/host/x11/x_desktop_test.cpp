// The host's X helpers on an X server of the test's own: a connection of the host's own, on which a
// request about a window gone meanwhile fails harmlessly while every other connection's failures go where
// they went before; the helper's reading of titles and properties; and the request that has a window
// manager activate a window, made as a pager makes it for the player, which a window manager that guards
// against programs stealing the keyboard still grants.
#include "support/BoundedWait.h"
#include "support/desktop/OwnXServer.h"
#include "support/program/TestsAgain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
// Last: Xlib's macros (None, Bool, Status) would rewrite the test framework's own names.
#include "compat/host/x11/XConnection.h"
#include "compat/host/x11/XDesktop.h"
#include "support/desktop/DesktopStandIns.h"

namespace {

namespace x = compat::host::x;

// Set in the environment of the fresh copy of this program that checks the connection's error rule: the
// rule's handler goes in front once per process, so only a process that has opened no connection yet
// shows where it goes.
constexpr const char* kFreshProcess = "QUARRYTIDE_X_CONNECTION_FRESH";

class XHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv(kFreshProcess) != nullptr)
            return; // the display is the test's that started this copy
        if (!std::filesystem::exists(testsupport::OwnXServer::kProgram))
            GTEST_SKIP() << testsupport::OwnXServer::kProgram << " is missing (scripts/install-deps installs xvfb)";
        desktop = std::make_unique<testsupport::OwnDesktop>("640x480");
        ASSERT_FALSE(desktop->server.display.empty()) << "the test's X server did not start";
        ASSERT_NE(desktop->display, nullptr) << "cannot open " << desktop->server.display;
        display = desktop->display;
        root = desktop->root;
    }
    void TearDown() override { desktop.reset(); }

    // A window made and destroyed at once: every request about it fails.
    Window goneWindow()
    {
        const Window window = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(display, window);
        XSync(display, False);
        return window;
    }

    std::unique_ptr<testsupport::OwnDesktop> desktop;
    Display* display = nullptr;
    Window root = None;
};

// The failures that reached the handler in front before any connection of the host's opened, and the
// display of the last; and those that reached a toolkit's handler put in front after one had opened.
int passedOn = 0;
Display* passedOnFrom = nullptr;
int toolkitHeard = 0;
XErrorHandler beforeToolkit = nullptr;

int recordFailure(Display* display, XErrorEvent*)
{
    ++passedOn;
    passedOnFrom = display;
    return 0;
}

// As GDK's does, it hears every failure and hands on those of connections not its own.
int toolkitsHandler(Display* display, XErrorEvent* error)
{
    ++toolkitHeard;
    return beforeToolkit(display, error);
}

TEST_F(XHelpers, AFailureIsHarmlessOnTheHostsConnectionsAndGoesOnFromAnyOther)
{
    if (std::getenv(kFreshProcess) == nullptr) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const pid_t fresh = testsupport::startTestsAgain(std::filesystem::read_symlink("/proc/self/exe").string(),
                                                         std::string(test->test_suite_name()) + "." + test->name(),
                                                         {std::string(kFreshProcess) + "=1"});
        ASSERT_GT(fresh, 0) << "the fresh copy did not start";
        EXPECT_EQ(testsupport::waitForChild(fresh, 60), 0) << "the fresh copy found a fault (its report is above)";
        return;
    }

    // The fresh copy: Xlib's own handler would end it at the first failure; this one counts instead.
    XSetErrorHandler(recordFailure);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "cannot open the test's display";
    root = DefaultRootWindow(display);
    const Window gone = goneWindow();
    // How many failures of the requests `ask` makes reached the handler that was there before.
    const auto passedOnBy = [](auto ask) {
        const int before = passedOn;
        ask();
        return passedOn - before;
    };
    const auto failOn = [gone](Display* on) {
        XMapWindow(on, gone);
        XSync(on, False);
    };
    const x::Connection first;
    const x::Connection second;
    ASSERT_TRUE(first && second) << "no connection of the host's own opened";
    EXPECT_EQ(passedOnBy([&] { failOn(first.get()); }), 0)
        << "a failure on the host's connection went on to the handler before";
    EXPECT_EQ(passedOnBy([&] {
                  const x::Connection closing;
                  XMapWindow(closing.get(), gone); // answered only as the connection closes
              }),
              0)
        << "the failure of a connection's last request, answered as it closed, went on";
    EXPECT_EQ(passedOnBy([&] { failOn(second.get()); }), 0)
        << "once another closed, a failure on a connection still open went on";
    EXPECT_EQ(passedOnBy([&] { failOn(display); }), 1)
        << "a failure on another connection did not reach the handler before";
    EXPECT_EQ(passedOnFrom, display);

    // A toolkit puts its handler in front while the host's connections come and go: a connection opened
    // later leaves it there.
    beforeToolkit = XSetErrorHandler(toolkitsHandler);
    const x::Connection later;
    EXPECT_EQ(passedOnBy([&] { failOn(later.get()); }), 0);
    EXPECT_EQ(toolkitHeard, 1) << "a connection opened later took the toolkit's place in front";
    EXPECT_EQ(passedOnBy([&] { failOn(display); }), 1) << "the toolkit's handler did not hand on as before";
}

TEST_F(XHelpers, TitlesAndPropertiesAreReadAsTheWindowGivesThem)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto name = [&](Window window, Atom property, Atom type, const std::string& text) {
        XChangeProperty(display, window, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    };
    struct Case {
        const char* what;
        const char* older;    // WM_NAME; null for none
        const char* standard; // _NET_WM_NAME in UTF-8; null for none
        std::string title;
    };
    const Case cases[] = {
        {"both names: the standard's", "Quarrytide", "Quarrytide \u6CE8\u610F", "Quarrytide \u6CE8\u610F"},
        {"the older name alone", "Quarrytide", nullptr, "Quarrytide"},
        {"the standard's name alone", nullptr, "\u6CE8\u610F", "\u6CE8\u610F"},
        {"no name", nullptr, nullptr, ""},
    };
    const x::Connection connection;
    ASSERT_TRUE(connection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Window window = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
        if (c.older != nullptr)
            name(window, XA_WM_NAME, XA_STRING, c.older);
        if (c.standard != nullptr)
            name(window, netName, utf8, c.standard);
        XSync(display, False);
        EXPECT_EQ(x::titleOf(connection.get(), window), c.title);
        XDestroyWindow(display, window);
    }

    // Items are read only as the size and type asked for.
    const Window window = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    const Atom numbers = XInternAtom(display, "QUARRYTIDE_NUMBERS", False);
    const long items[] = {7, 11};
    XChangeProperty(display, window, numbers, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items), 2);
    XSync(display, False);
    EXPECT_EQ(x::numbers(connection.get(), window, numbers, XA_CARDINAL), (std::vector<unsigned long>{7, 11}));
    EXPECT_TRUE(x::numbers(connection.get(), window, numbers, XA_WINDOW).empty()) << "read as another type";
    EXPECT_TRUE(x::text(connection.get(), window, numbers).empty()) << "32-bit items read as text";
    EXPECT_TRUE(x::numbers(connection.get(), window, XA_WM_NAME, XA_STRING).empty()) << "no such property";
    EXPECT_EQ(x::parentOf(connection.get(), window), root);

    // A window gone meanwhile answers nothing, and the look goes on.
    const Window gone = goneWindow();
    EXPECT_EQ(x::titleOf(connection.get(), gone), "");
    EXPECT_TRUE(x::numbers(connection.get(), gone, numbers, XA_CARDINAL).empty());
    EXPECT_TRUE(x::children(connection.get(), gone).empty());
    EXPECT_EQ(x::parentOf(connection.get(), gone), None);
}

// The request goes to the root, where only a window manager hears it, and says it comes from a pager:
// one from an application (1) is what a window manager that prevents focus stealing may refuse.
TEST_F(XHelpers, TheActivationRequestIsMadeOnThePlayersBehalf)
{
    testsupport::standInForWindowManager(display, {});
    const Window window = testsupport::titledWindow(display, root, "Quarrytide", 10, 10, 100, 100);
    XMapWindow(display, window);
    XSync(display, False);
    {
        const x::Connection connection;
        ASSERT_TRUE(connection);
        x::askToActivate(connection.get(), DefaultRootWindow(connection.get()), window);
    }
    XSync(display, False);
    XEvent event{};
    ASSERT_TRUE(XCheckTypedEvent(display, ClientMessage, &event)) << "the window manager heard no request";
    const XClientMessageEvent& request = event.xclient;
    EXPECT_EQ(request.message_type, XInternAtom(display, "_NET_ACTIVE_WINDOW", False));
    EXPECT_EQ(request.window, window);
    EXPECT_EQ(request.format, 32);
    EXPECT_EQ(request.data.l[0], 2) << "the source: 2 a pager's on the player's behalf, 1 an application's own";
    EXPECT_EQ(request.data.l[1], static_cast<long>(CurrentTime)) << "the time of the player's act";
}

} // namespace
