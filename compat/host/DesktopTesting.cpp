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
#include "compat/host/x11/XConnection.h"
#include "compat/host/x11/XDesktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace compat::testing {

namespace {

// Held through every hook's calls, and by fork() while it forks. Never destroyed, so a thread that ends
// after main may still use the hooks.
std::mutex& hookMutex = *new std::mutex;
// The hooks' connection, kept for the process once it opened: windows of other programs come and go
// while a hook walks the window tree, and a request about one that has just gone fails harmlessly there
// (the call then finds nothing). Null while there is no display.
compat::host::x::Connection* hookConnection = nullptr;

void lockForFork()
{
    hookMutex.lock();
}
void unlockAfterFork()
{
    hookMutex.unlock();
}

// One hook's hold on the hooks' connection; its display is null without one.
class HookCall {
public:
    HookCall()
    {
        static std::once_flag forkGuard;
        std::call_once(forkGuard, [] { pthread_atfork(lockForFork, unlockAfterFork, unlockAfterFork); });
        lock = std::unique_lock<std::mutex>(hookMutex);
        if (hookConnection == nullptr) {
            auto* opened = new compat::host::x::Connection;
            if (*opened)
                hookConnection = opened; // never closed: a thread that ends after main may still use it
            else
                delete opened;
        }
        display = hookConnection != nullptr ? hookConnection->get() : nullptr;
    }
    ~HookCall()
    {
        if (display != nullptr)
            XSync(display, False); // the errors of this hook's requests arrive while it is ours
    }
    HookCall(const HookCall&) = delete;
    HookCall& operator=(const HookCall&) = delete;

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
    HookCall c;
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
    return wmState != None && !compat::host::x::numbers(display, window, wmState, wmState).empty();
}

// Depth first through the window tree for a window whose title is that one; with `managed`, only one
// that shows or that the window manager keeps. A title is compared as the window gives it: a title of
// ASCII reads the same in every encoding, and one beyond Latin-1 a toolkit gives only in UTF-8.
Window findTitled(Display* display, Window window, const std::string& title, int depth, bool managed)
{
    if (compat::host::x::titleOf(display, window) == title && (!managed || managedOrShown(display, window)))
        return window;
    if (depth > 8)
        return 0;
    for (const Window child : compat::host::x::children(display, window))
        if (const Window found = findTitled(display, child, title, depth + 1, managed); found != 0)
            return found;
    return 0;
}

// The window of that title, a shown or managed one before any other (GTK's hidden leader window bears
// the program's name too); none for an empty title, which every window without a name would bear.
Window findTitled(Display* display, const std::string& title)
{
    if (title.empty())
        return 0;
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
    HookCall c;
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
    HookCall c;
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
    HookCall c;
    if (c.display == nullptr)
        return false;
    return compat::host::x::windowManagerRuns(c.display, DefaultRootWindow(c.display));
}

bool desktopManagesWindows()
{
    HookCall c;
    if (c.display == nullptr)
        return false;
    const Window root = DefaultRootWindow(c.display);
    const Window probe = XCreateSimpleWindow(c.display, root, 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(c.display, probe);
    XSync(c.display, False);
    bool managed = false;
    for (int look = 0; look < 50 && !managed; ++look) {
        const Window parent = compat::host::x::parentOf(c.display, probe);
        managed = parent != None && parent != root; // framed by the window manager
        if (!managed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDestroyWindow(c.display, probe);
    return managed;
}

std::string desktopActiveWindowTitle()
{
    HookCall c;
    if (c.display == nullptr)
        return "";
    const std::vector<unsigned long> active =
        longProperty(c.display, DefaultRootWindow(c.display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return !active.empty() && active[0] != None ? compat::host::x::titleOf(c.display, active[0]) : "";
}

std::string desktopKeyboardWindowTitle()
{
    HookCall c;
    if (c.display == nullptr)
        return "";
    Window focus = None;
    int revert = 0;
    XGetInputFocus(c.display, &focus, &revert);
    return focus != None && focus != PointerRoot ? compat::host::x::titleOf(c.display, focus) : "";
}

bool destroyDesktopWindowTitled(const std::string& title)
{
    return withWindowTitled(title, [](Display* display, Window window) {
        XDestroyWindow(display, window);
        XSync(display, False);
    });
}

bool killDesktopClientTitled(const std::string& title)
{
    return withWindowTitled(title, [](Display* display, Window window) {
        XKillClient(display, window);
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
    HookCall c;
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
    HookCall c;
    if (c.display == nullptr || !hasXTest(c.display))
        return false;
    XTestFakeMotionEvent(c.display, DefaultScreen(c.display), x, y, CurrentTime);
    XSync(c.display, False);
    return true;
}

bool pressDesktopButton(unsigned button, bool down)
{
    HookCall c;
    if (c.display == nullptr || !hasXTest(c.display))
        return false;
    XTestFakeButtonEvent(c.display, button, down ? True : False, CurrentTime);
    XSync(c.display, False);
    return true;
}

bool typeDesktopText(const std::string& text)
{
    HookCall c;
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
    HookCall c;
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
    HookCall c;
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
    HookCall c;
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
    HookCall c;
    if (c.display == nullptr || id == 0)
        return false;
    XSetInputFocus(c.display, id, RevertToParent, CurrentTime);
    XSync(c.display, False);
    return true;
}

bool closeDesktopWindow(std::uintptr_t handle)
{
    const unsigned long id = compat::host::desktopWindowId(handle);
    HookCall c;
    if (c.display == nullptr || id == 0)
        return false;
    sendClose(c.display, id);
    return true;
}

bool captureDesktop(int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    HookCall c;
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
