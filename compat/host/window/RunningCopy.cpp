#include "compat/host/window/RunningCopy.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace compat::host::detail {

namespace {

// A window listed a moment ago may be gone by the time it is asked about: such a failure on this
// connection means only "not this one". Any other goes where it went before.
std::atomic<Display*> ownConnection{nullptr};
std::atomic<XErrorHandler> handlerBefore{nullptr};

int onRequestFailed(Display* display, XErrorEvent* error)
{
    if (display == ownConnection.load())
        return 0;
    const XErrorHandler before = handlerBefore.load();
    return before != nullptr ? before(display, error) : 0;
}

struct ConnectionCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct XFreer {
    void operator()(void* data) const { XFree(data); }
};

// A property of a window: its items, `format` bits each; empty when the window has none of that type.
template <class Item> std::vector<Item> property(Display* display, Window window, Atom name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 1L << 16, False, type, &actualType, &format, &count, &after,
                           &data) != Success)
        return {};
    const std::unique_ptr<unsigned char, XFreer> owned(data);
    if (data == nullptr || actualType != type || count == 0 || (format != 8 && format != 32))
        return {};
    if (format == 8)
        return std::vector<Item>(data, data + count);
    std::vector<Item> items;
    // Xlib hands 32-bit items as longs, whatever their size on the wire.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i)
        items.push_back(static_cast<Item>(longs[i]));
    return items;
}

std::string titleOf(Display* display, Window window)
{
    const std::vector<char> name = property<char>(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                                                  XInternAtom(display, "UTF8_STRING", False));
    if (!name.empty())
        return std::string(name.begin(), name.end());
    const std::vector<char> plain = property<char>(display, window, XA_WM_NAME, XA_STRING);
    return std::string(plain.begin(), plain.end());
}

// The window is another process's of this user on this machine: the lock that told of a running copy
// is this user's, and so is the copy that holds it. Another user's game on a shared display is theirs.
bool ownedByAnotherOfOurs(Display* display, Window window)
{
    const std::vector<unsigned long> pid =
        property<unsigned long>(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL);
    if (pid.size() != 1 || pid[0] == 0 || pid[0] > INT_MAX || static_cast<pid_t>(pid[0]) == ::getpid())
        return false;
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return false;
    const std::vector<char> machine = property<char>(display, window, XA_WM_CLIENT_MACHINE, XA_STRING);
    if (std::string(machine.begin(), machine.end()) != host)
        return false;
    struct stat process {};
    return ::stat(("/proc/" + std::to_string(pid[0])).c_str(), &process) == 0 && process.st_uid == ::getuid();
}

// The class SDL gives a window of this program: SDL_VIDEO_X11_WMCLASS when set, else the name of the
// program's file, else SDL's own default; it is both the class hint's name and its class. The running
// copy is this same program, so its window bears the same class. A program file replaced since this
// copy started (an update installed meanwhile) is named with " (deleted)" after it, which the running
// copy's window, named when its file was still in place, does not bear.
std::string ourWindowClass()
{
    if (const char* chosen = std::getenv("SDL_VIDEO_X11_WMCLASS"); chosen != nullptr)
        return chosen;
    char program[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return "SDL_App";
    std::string name(program, static_cast<std::size_t>(length));
    name.erase(0, name.rfind('/') + 1);
    const std::string replaced = " (deleted)";
    if (name.size() > replaced.size() && name.compare(name.size() - replaced.size(), replaced.size(), replaced) == 0)
        name.resize(name.size() - replaced.size());
    return name;
}

// A window of another program that happens to bear the game's title is not the game.
bool ofOurClass(Display* display, Window window, const std::string& wanted)
{
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0)
        return false;
    const std::unique_ptr<char, XFreer> name(hint.res_name), kind(hint.res_class);
    return name != nullptr && kind != nullptr && wanted == name.get() && wanted == kind.get();
}

// The top-level windows: the window manager's list of the windows it manages, else the root's children.
std::vector<Window> topLevelWindows(Display* display, Window root)
{
    std::vector<Window> listed =
        property<Window>(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW);
    if (!listed.empty())
        return listed;
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0)
        return {};
    const std::unique_ptr<Window, XFreer> owned(children);
    return children != nullptr ? std::vector<Window>(children, children + count) : std::vector<Window>{};
}

bool windowManagerRuns(Display* display, Window root)
{
    const std::vector<Window> check =
        property<Window>(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW);
    return !check.empty() && check[0] != None;
}

// Mapped and on the screen. Without a window manager the root's children are every top-level window
// of every program, a toolkit's hidden helpers that bear the program's name among them; nothing
// minimises a window there, so the game's is one that shows.
bool shown(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void activate(Display* display, Window root, Window window, bool managed)
{
    if (managed) {
        // The player started the game again to have it: the request is made on the player's behalf (as
        // a taskbar makes it), which a window manager grants where it would refuse a program's own.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: the player's own act
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        return;
    }
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
}

// A connection of this process's own for one look at the display, on which a window gone meanwhile
// is no failure; empty when there is no display.
class OwnConnection {
public:
    OwnConnection() : display(XOpenDisplay(nullptr))
    {
        if (display == nullptr)
            return;
        ownConnection = display.get();
        before = XSetErrorHandler(onRequestFailed);
        handlerBefore = before;
    }
    ~OwnConnection()
    {
        if (display == nullptr)
            return;
        // Every request has been answered, and every failure handled, before the handler goes.
        XSync(display.get(), False);
        XSetErrorHandler(before);
        ownConnection = nullptr;
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    Display* get() const { return display.get(); }

private:
    std::unique_ptr<Display, ConnectionCloser> display;
    XErrorHandler before = nullptr;
};

} // namespace

bool bringBackRunningCopy(const std::string& title)
{
    const OwnConnection display;
    if (display.get() == nullptr)
        return false;
    const Window root = DefaultRootWindow(display.get());
    const bool managed = windowManagerRuns(display.get(), root);
    const std::string wantedClass = ourWindowClass();
    for (const Window window : topLevelWindows(display.get(), root))
        if ((managed || shown(display.get(), window)) && titleOf(display.get(), window) == title &&
            ofOurClass(display.get(), window, wantedClass) && ownedByAnotherOfOurs(display.get(), window)) {
            activate(display.get(), root, window, managed);
            return true;
        }
    return false;
}

bool windowTitledShows(const std::string& title)
{
    const OwnConnection display;
    if (display.get() == nullptr)
        return false;
    for (const Window window : topLevelWindows(display.get(), DefaultRootWindow(display.get())))
        if (shown(display.get(), window) && titleOf(display.get(), window) == title)
            return true;
    return false;
}

} // namespace compat::host::detail
