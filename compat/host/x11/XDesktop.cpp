#include "compat/host/x11/XDesktop.h"

#include "compat/host/x11/XConnection.h"

#include <string>
#include <vector>
// Last: its macros (None, Bool, Status) would rewrite names above.
#include <X11/Xatom.h>

namespace compat::host::x {

namespace {

// One read of a property: its items, `format` bits each, with the type they came as.
struct Read {
    XOwned<unsigned char> data;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
};

Read read(Display* display, Window window, Atom name, Atom type)
{
    Read got;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 1L << 16, False, type, &got.type, &got.format, &got.count, &after,
                           &data) != Success)
        return {};
    got.data.reset(data);
    if (data == nullptr || got.count == 0 || (type != AnyPropertyType && got.type != type))
        return {};
    return got;
}

// A window's place in the window tree: its parent (None when it is gone), and its children into `below`
// when asked for.
Window placeInTree(Display* display, Window window, std::vector<Window>* below)
{
    Window root = None, parent = None;
    Window* items = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &items, &count) == 0)
        return None;
    const XOwned<Window> owned(items);
    if (below != nullptr && items != nullptr)
        below->assign(items, items + count);
    return parent;
}

} // namespace

std::vector<unsigned long> numbers(Display* display, Window window, Atom name, Atom type)
{
    const Read got = read(display, window, name, type);
    if (got.format != 32)
        return {};
    // Xlib hands 32-bit items as longs, whatever their size on the wire.
    const auto* longs = reinterpret_cast<const unsigned long*>(got.data.get());
    return std::vector<unsigned long>(longs, longs + got.count);
}

std::string text(Display* display, Window window, Atom name)
{
    const Read got = read(display, window, name, AnyPropertyType);
    if (got.format != 8)
        return {};
    return std::string(reinterpret_cast<const char*>(got.data.get()), got.count);
}

std::string titleOf(Display* display, Window window)
{
    std::string title = text(display, window, XInternAtom(display, "_NET_WM_NAME", False));
    return !title.empty() ? title : text(display, window, XA_WM_NAME);
}

std::vector<Window> children(Display* display, Window window)
{
    std::vector<Window> below;
    placeInTree(display, window, &below);
    return below;
}

Window parentOf(Display* display, Window window)
{
    return placeInTree(display, window, nullptr);
}

// The root's word alone is not enough: a window manager that ended (killed, crashed, replaced by none)
// leaves it there, naming a window that has gone with it. Both askers would then ask nobody to activate
// a window, and the game or the box would never get the keyboard; the check window naming itself is the
// desktop standard's own proof that the manager that made it is still there.
bool windowManagerRuns(Display* display, Window root)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const std::vector<unsigned long> named = numbers(display, root, check, XA_WINDOW);
    if (named.size() != 1 || named[0] == None)
        return false;
    const std::vector<unsigned long> itself = numbers(display, named[0], check, XA_WINDOW);
    return itself.size() == 1 && itself[0] == named[0];
}

void askToActivate(Display* display, Window root, Window window)
{
    // Made as a pager or a taskbar makes it for the player, which a window manager grants where it
    // would refuse a program's own request to take the keyboard.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager: the player's own act
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace compat::host::x
