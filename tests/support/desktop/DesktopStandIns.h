// What a test puts on an X server of its own (OwnXServer.h) to stand in for other programs: a window
// bearing a title, and a window manager, which says on the root what a window manager says there (its
// check window, the windows it lists) and hears the requests made of it, such as one to activate a
// window. Include it last: Xlib's macros (None, Bool, Status) would rewrite the test framework's own
// names.
#pragma once

#include "support/desktop/OwnXServer.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {

// An X server of the test's own that this process shows on: DISPLAY names it for as long as it lives
// and is put back as it was after, and `display` is a connection of the test's own to it (null when the
// server did not start or could not be reached; `server.display` is then empty, or names what failed).
class OwnDesktop {
public:
    explicit OwnDesktop(const std::string& size) : server(size)
    {
        if (server.display.empty())
            return;
        if (const char* value = std::getenv("DISPLAY"))
            savedDisplay = value;
        ::setenv("DISPLAY", server.display.c_str(), 1);
        display = XOpenDisplay(nullptr);
        if (display != nullptr)
            root = DefaultRootWindow(display);
    }
    ~OwnDesktop()
    {
        if (display != nullptr)
            XCloseDisplay(display);
        if (server.display.empty())
            return;
        if (savedDisplay)
            ::setenv("DISPLAY", savedDisplay->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
    OwnDesktop(const OwnDesktop&) = delete;
    OwnDesktop& operator=(const OwnDesktop&) = delete;

    OwnXServer server; // killed last, once the connection is closed
    Display* display = nullptr;
    Window root = None;

private:
    std::optional<std::string> savedDisplay;
};

// A window of `parent` (the root: a top-level window) bearing the title as toolkits name a window: the
// desktop standard's UTF-8 name and the older WM_NAME alike. Not yet mapped.
inline Window titledWindow(Display* display, Window parent, const std::string& title, int x, int y, int width,
                           int height)
{
    const Window window = XCreateSimpleWindow(display, parent, x, y, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    XStoreName(display, window, title.c_str());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    return window;
}

// Says on the root that a window manager runs and lists `listed` (none: lists nothing), and hears the
// requests made of it. One that has `gone` left its words on the root and hears nothing: the check
// window it named is gone with it.
inline void standInForWindowManager(Display* display, const std::vector<Window>& listed, bool gone = false)
{
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window checkWindow = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    // A manager names its check window on the root, and on the window itself.
    for (const Window named : {root, checkWindow})
        XChangeProperty(display, named, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&checkWindow), 1);
    if (!listed.empty()) {
        const std::vector<long> ids(listed.begin(), listed.end());
        XChangeProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(ids.data()), static_cast<int>(ids.size()));
    }
    if (gone)
        XDestroyWindow(display, checkWindow);
    else
        XSelectInput(display, root, SubstructureRedirectMask);
    XSync(display, False);
}

// The window the stand-in was asked to activate (_NET_ACTIVE_WINDOW), once every request made so far
// has reached it; None when nothing was asked.
inline Window askedToActivate(Display* display)
{
    XSync(display, False);
    const Atom activate = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    XEvent event{};
    while (XCheckTypedEvent(display, ClientMessage, &event))
        if (event.xclient.message_type == activate)
            return event.xclient.window;
    return None;
}

} // namespace testsupport
