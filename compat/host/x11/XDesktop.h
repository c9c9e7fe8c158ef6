// What the host asks of the X desktop beyond its own window, each question answered once: a window's
// properties, title and place in the window tree, whether a window manager runs, and the request that has
// it activate a window. Internal to the host layer.
//
// Its users, each on a connection of its own (XConnection.h), where a request about a window gone
// meanwhile fails harmlessly and the answer is then empty: a second copy's search for the running game
// (window/RunningCopy.cpp), the keyboard hand of SDL's box (window/SdlBoxKeyboard.cpp), and the test
// hooks that find windows by their titles and read their state (DesktopTesting.cpp); beside them, the
// desktop test of copies started together, which looks at the desktop as a window manager's pager does
// (tests/frontend/xvfb/full_screen_box_under_xvfb_test.cpp).
#pragma once

#include <string>
#include <vector>
// Last: its macros (None, Bool, Status) would rewrite names above.
#include <X11/Xlib.h>

namespace compat::host::x {

// A window's property of that type as 32-bit items (windows, atoms, numbers); empty when the window
// has none of that type, or is gone.
std::vector<unsigned long> numbers(Display* display, Window window, Atom name, Atom type);
// A window's property of 8-bit items, whatever its type; empty when it has none, or is gone.
std::string text(Display* display, Window window, Atom name);
// The title a window bears: its name as the desktop standard says (_NET_WM_NAME, UTF-8), else the one
// of the older convention (WM_NAME); empty when it has neither.
std::string titleOf(Display* display, Window window);

// A window's children, bottom first; empty when it has none, or is gone.
std::vector<Window> children(Display* display, Window window);
// A window's parent: the root for a top-level window, a window manager's frame for one it manages; None
// when the window is gone.
Window parentOf(Display* display, Window window);

// Whether a window manager runs on the display: it names a check window on the root, and that window
// names itself.
bool windowManagerRuns(Display* display, Window root);

// Asks the window manager to activate the window (show it, un-minimise it, give it the keyboard), on
// the player's behalf.
void askToActivate(Display* display, Window root, Window window);

} // namespace compat::host::x
