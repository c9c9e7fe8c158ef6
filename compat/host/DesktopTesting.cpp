// Test hooks that act on the X desktop as a person would: a real pointer click and real key presses
// through the XTest extension, and a picture of the whole screen. Any thread may use them while another
// drives GTK or SDL.
//
// They share one connection, opened once and kept. Opening a connection holds Xlib's global lock while
// it waits for the server, and a toolkit starting on another thread holds the server (GTK grabs it while
// it reads its settings) and then waits for that lock: a test opens the hooks before any toolkit starts
// (openDesktopHooks), and no hook waits for the server with that lock held again. A hook's calls and
// fork() exclude each other: a child forked while a hook held one of Xlib's locks would wait for it for
// ever, and SDL shows its own message box from a forked child.
#include "compat/host/dialog/GtkPresenter.h"
#include "compat/host/dialog/NativePresenter.h"
#include "compat/host/window/XDesktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace compat::testing {

namespace {

// Held through every hook's calls, and by fork() while it forks. Never destroyed, so a thread that ends
// after main may still use the hooks.
std::mutex& hookMutex = *new std::mutex;
std::atomic<Display*> hookDisplay{nullptr};
// Windows of other programs come and go while a hook walks the window tree: a request about one that
// has just gone fails. Such failures on the hooks' connection are ignored (the call then finds nothing
// there); every other connection's go to the handler that was there before (SDL's, GTK's or the
// library's, which ends the program).
std::atomic<XErrorHandler> earlierHandler{nullptr};

int tolerateHookErrors(Display* display, XErrorEvent* error)
{
    if (display == hookDisplay.load())
        return 0;
    const XErrorHandler earlier = earlierHandler.load();
    return earlier != nullptr ? earlier(display, error) : 0;
}

void lockForFork()
{
    hookMutex.lock();
}
void unlockAfterFork()
{
    hookMutex.unlock();
}

// The hooks' connection while a hook uses it; null without a display.
class Connection {
public:
    Connection()
    {
        static std::once_flag forkGuard;
        std::call_once(forkGuard, [] { pthread_atfork(lockForFork, unlockAfterFork, unlockAfterFork); });
        lock = std::unique_lock<std::mutex>(hookMutex);
        if (hookDisplay.load() == nullptr)
            hookDisplay = XOpenDisplay(nullptr);
        display = hookDisplay.load();
        if (display == nullptr)
            return;
        // Put in front once. Whatever goes in front later passes the hooks' failures on to it, or ignores
        // them: GDK's handler ignores those of a connection not its own. Put back each time, it would
        // take the place of GDK's while a trap of GDK's is held on another thread, which GDK warns of on
        // the terminal.
        static std::once_flag inFront;
        std::call_once(inFront, [] {
            const XErrorHandler current = XSetErrorHandler(tolerateHookErrors);
            if (current != tolerateHookErrors)
                earlierHandler = current;
        });
    }
    ~Connection()
    {
        if (display != nullptr)
            XSync(display, False); // the errors of this hook's requests arrive while it is ours
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display = nullptr;

private:
    std::unique_lock<std::mutex> lock;
};

bool hasXTest(Display* display)
{
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &event, &error, &major, &minor) != False;
}

bool clickButtonAt(int x, int y, unsigned button)
{
    Connection c;
    if (c.display == nullptr || !hasXTest(c.display))
        return false;
    XTestFakeMotionEvent(c.display, DefaultScreen(c.display), x, y, CurrentTime);
    XSync(c.display, False);
    XTestFakeButtonEvent(c.display, button, True, 20);
    XTestFakeButtonEvent(c.display, button, False, 60);
    XSync(c.display, False);
    return true;
}

// Whether a window is on the screen or kept by the window manager (iconic ones are unmapped): not a
// toolkit's hidden helper that bears the program's name.
bool managedOrShown(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable)
        return true;
    const Atom wmState = XInternAtom(display, "WM_STATE", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool kept = wmState != None &&
                      XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count, &after,
                                         &data) == Success &&
                      type == wmState && count > 0;
    if (data != nullptr)
        XFree(data);
    return kept;
}

// A window's name as _NET_WM_NAME gives it, in UTF-8; empty when it has none.
std::string utf8Name(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string name;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False, utf8, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && type == utf8 && format == 8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return name;
}

// Depth first through the window tree for a window whose name is the title; with `managed`, only one
// that shows or that the window manager keeps.
Window findTitled(Display* display, Window window, const std::string& title, int depth, bool managed)
{
    // The name's bytes as they are: a title of ASCII reads the same in every encoding a window may give
    // it (SDL's own message box names itself in UTF-8, which XFetchName does not read).
    XTextProperty name{};
    bool same = false;
    if (XGetWMName(display, window, &name) != 0 && name.value != nullptr) {
        same = name.format == 8 && title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
        XFree(name.value);
    }
    // A toolkit gives a title beyond Latin-1 only in UTF-8, as _NET_WM_NAME.
    if (!same && !title.empty())
        same = title == utf8Name(display, window);
    if (same && (!managed || managedOrShown(display, window)))
        return window;
    if (depth > 8)
        return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
        found = findTitled(display, children[i], title, depth + 1, managed);
    if (children != nullptr)
        XFree(children);
    return found;
}

// The window of that title, a shown or managed one before any other (GTK's hidden leader window bears
// the program's name too).
Window findTitled(Display* display, const std::string& title)
{
    const Window root = DefaultRootWindow(display);
    const Window managed = findTitled(display, root, title, 0, true);
    return managed != 0 ? managed : findTitled(display, root, title, 0, false);
}

// Presses and releases a key, with Shift held around it when asked.
void tapKey(Display* display, KeyCode code, KeyCode shiftCode, bool shift)
{
    if (shift)
        XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, 20);
    XTestFakeKeyEvent(display, code, False, 20);
    if (shift)
        XTestFakeKeyEvent(display, shiftCode, False, 20);
    XSync(display, False);
}

void sendClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

// Does something to the window of that title on the hooks' connection; false without a display or such
// a window.
template <class Action> bool withWindowTitled(const std::string& title, Action action)
{
    Connection c;
    if (c.display == nullptr)
        return false;
    const Window window = findTitled(c.display, title);
    if (window == 0)
        return false;
    action(c.display, window);
    return true;
}

// The 32-bit items of a window's property (atoms, windows, cardinals); empty when it has none.
std::vector<unsigned long> longProperty(Display* display, Window window, const char* name, Atom type)
{
    const Atom property = XInternAtom(display, name, True);
    return property != None ? compat::host::x::numbers(display, window, property, type) : std::vector<unsigned long>{};
}

bool holdsAtom(Display* display, const std::vector<unsigned long>& atoms, const char* name)
{
    const Atom wanted = XInternAtom(display, name, True);
    return wanted != None && std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

} // namespace

bool desktopWindowStateTitled(const std::string& title, bool& shown, bool& iconic, bool& fullScreen)
{
    Connection c;
    if (c.display == nullptr)
        return false;
    const Window window = findTitled(c.display, title);
    XWindowAttributes attributes{};
    if (window == 0 || XGetWindowAttributes(c.display, window, &attributes) == 0)
        return false;
    shown = attributes.map_state == IsViewable;
    constexpr unsigned long kIconicState = 3;
    const Atom wmState = XInternAtom(c.display, "WM_STATE", True);
    const std::vector<unsigned long> state =
        wmState != None ? longProperty(c.display, window, "WM_STATE", wmState) : std::vector<unsigned long>{};
    const std::vector<unsigned long> netState = longProperty(c.display, window, "_NET_WM_STATE", XA_ATOM);
    iconic = (!state.empty() && state[0] == kIconicState) || holdsAtom(c.display, netState, "_NET_WM_STATE_HIDDEN");
    fullScreen = holdsAtom(c.display, netState, "_NET_WM_STATE_FULLSCREEN");
    return true;
}

bool desktopHasWindowManager()
{
    Connection c;
    if (c.display == nullptr)
        return false;
    return compat::host::x::windowManagerRuns(c.display, DefaultRootWindow(c.display));
}

bool desktopManagesWindows()
{
    Connection c;
    if (c.display == nullptr)
        return false;
    const Window root = DefaultRootWindow(c.display);
    const Window probe = XCreateSimpleWindow(c.display, root, 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(c.display, probe);
    XSync(c.display, False);
    bool managed = false;
    for (int look = 0; look < 50 && !managed; ++look) {
        Window top = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(c.display, probe, &top, &parent, &children, &count) != 0) {
            if (children != nullptr)
                XFree(children);
            managed = parent != root; // framed by the window manager
        }
        if (!managed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDestroyWindow(c.display, probe);
    return managed;
}

std::string desktopActiveWindowTitle()
{
    Connection c;
    if (c.display == nullptr)
        return "";
    const std::vector<unsigned long> active =
        longProperty(c.display, DefaultRootWindow(c.display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    XTextProperty name{};
    if (active.empty() || active[0] == 0 || XGetWMName(c.display, active[0], &name) == 0 || name.value == nullptr)
        return "";
    const std::string title =
        name.format == 8 ? std::string(reinterpret_cast<const char*>(name.value), name.nitems) : "";
    XFree(name.value);
    return title;
}

bool destroyDesktopWindowTitled(const std::string& title)
{
    return withWindowTitled(title, [](Display* display, Window window) {
        XDestroyWindow(display, window);
        XSync(display, False);
    });
}

bool iconifyDesktopWindowTitled(const std::string& title)
{
    return withWindowTitled(title, [](Display* display, Window window) {
        XIconifyWindow(display, window, DefaultScreen(display));
        XSync(display, False);
    });
}

bool openDesktopHooks()
{
    Connection c;
    return c.display != nullptr;
}

bool clickDesktopAt(int x, int y)
{
    return clickButtonAt(x, y, 1);
}

bool rightClickDesktopAt(int x, int y)
{
    return clickButtonAt(x, y, 3);
}

bool moveDesktopPointer(int x, int y)
{
    Connection c;
    if (c.display == nullptr || !hasXTest(c.display))
        return false;
    XTestFakeMotionEvent(c.display, DefaultScreen(c.display), x, y, CurrentTime);
    XSync(c.display, False);
    return true;
}

bool pressDesktopButton(unsigned button, bool down)
{
    Connection c;
    if (c.display == nullptr || !hasXTest(c.display))
        return false;
    XTestFakeButtonEvent(c.display, button, down ? True : False, CurrentTime);
    XSync(c.display, False);
    return true;
}

bool typeDesktopText(const std::string& text)
{
    Connection c;
    if (c.display == nullptr || !hasXTest(c.display))
        return false;
    const KeyCode shiftCode = XKeysymToKeycode(c.display, XK_Shift_L);
    for (const char ch : text) {
        // Printable ASCII characters are their own keysyms.
        const auto symbol = static_cast<KeySym>(static_cast<unsigned char>(ch));
        const KeyCode code = XKeysymToKeycode(c.display, symbol);
        if (code == 0 || shiftCode == 0)
            return false;
        tapKey(c.display, code, shiftCode, XkbKeycodeToKeysym(c.display, code, 0, 0) != symbol);
    }
    return true;
}

bool closeDesktopWindowTitled(const std::string& title)
{
    return withWindowTitled(title, [](Display* display, Window window) { sendClose(display, window); });
}

bool pressDesktopChord(const char* modifierName, const char* keysymName)
{
    Connection c;
    if (c.display == nullptr || modifierName == nullptr || keysymName == nullptr || !hasXTest(c.display))
        return false;
    const KeySym modifier = XStringToKeysym(modifierName), key = XStringToKeysym(keysymName);
    const KeyCode modifierCode = modifier != NoSymbol ? XKeysymToKeycode(c.display, modifier) : 0;
    const KeyCode code = key != NoSymbol ? XKeysymToKeycode(c.display, key) : 0;
    if (modifierCode == 0 || code == 0)
        return false;
    XTestFakeKeyEvent(c.display, modifierCode, True, CurrentTime);
    XTestFakeKeyEvent(c.display, code, True, 20);
    XTestFakeKeyEvent(c.display, code, False, 20);
    XTestFakeKeyEvent(c.display, modifierCode, False, 20);
    XSync(c.display, False);
    return true;
}

bool desktopWindowTitled(const std::string& title, int& x, int& y, int& width, int& height)
{
    Connection c;
    if (c.display == nullptr)
        return false;
    const Window root = DefaultRootWindow(c.display);
    const Window window = findTitled(c.display, title);
    XWindowAttributes attributes{};
    if (window == 0 || XGetWindowAttributes(c.display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    Window child = 0;
    if (XTranslateCoordinates(c.display, window, root, 0, 0, &x, &y, &child) == 0)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool pressDesktopKey(const char* keysymName, bool shift)
{
    Connection c;
    if (c.display == nullptr || keysymName == nullptr || !hasXTest(c.display))
        return false;
    const KeySym symbol = XStringToKeysym(keysymName);
    const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode(c.display, symbol) : 0;
    const KeyCode shiftCode = XKeysymToKeycode(c.display, XK_Shift_L);
    if (code == 0 || (shift && shiftCode == 0))
        return false;
    tapKey(c.display, code, shiftCode, shift);
    return true;
}

bool focusDesktopWindow(std::uintptr_t handle)
{
    const unsigned long id = compat::host::desktopWindowId(handle);
    Connection c;
    if (c.display == nullptr || id == 0)
        return false;
    XSetInputFocus(c.display, id, RevertToParent, CurrentTime);
    XSync(c.display, False);
    return true;
}

bool closeDesktopWindow(std::uintptr_t handle)
{
    const unsigned long id = compat::host::desktopWindowId(handle);
    Connection c;
    if (c.display == nullptr || id == 0)
        return false;
    sendClose(c.display, id);
    return true;
}

bool captureDesktop(int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    Connection c;
    if (c.display == nullptr)
        return false;
    const Window root = DefaultRootWindow(c.display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(c.display, root, &attributes) == 0)
        return false;
    XImage* image = XGetImage(c.display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    width = attributes.width;
    height = attributes.height;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint32_t {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const unsigned long top = mask >> shift;
        return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / top);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            pixels[static_cast<std::size_t>(y) * width + x] =
                channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 | channel(p, image->blue_mask);
        }
    XDestroyImage(image);
    return true;
}

} // namespace compat::testing
