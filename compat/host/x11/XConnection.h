// A connection of this process's own to the X display, for a look at the desktop or a watch on it, and
// the owner of the memory X hands back. Internal to the host layer.
//
// Other programs' windows come and go while such a connection asks about them: a window listed a moment
// ago is destroyed or unmapped before the next request about it, and that request fails. On a connection
// of this kind the failure is harmless: the call finds nothing there. One error handler, put in front the
// first time any such connection opens and kept for the process, ignores the failures of every connection
// of this kind open then and hands every other connection's to the handler that was there before it (SDL's,
// GTK's or Xlib's own, which ends the program). Kept, not put back when a connection closes: put back, it
// would take the place of whatever a toolkit put in front meanwhile (GDK's, while a trap of GDK's is held
// on another thread). The game's own connection is SDL's, with a rule of its own (LostDisplay.h).
//
// Its users: a second copy's look for the running game (window/RunningCopy.cpp), the keyboard hand of
// SDL's box and the box process's measure of its font (window/SdlBoxKeyboard.cpp, window/SdlBoxProcess.cpp),
// and the test hooks that act on the desktop (DesktopTesting.cpp), which keep theirs for the process;
// beside them, the desktop test of copies started together (tests/frontend/xvfb/full_screen_box_under_xvfb_test.cpp).
#pragma once

#include <memory>
// Last: its macros (None, Bool, Status) would rewrite names above.
#include <X11/Xlib.h>

namespace compat::host::x {

// Frees what Xlib hands back to free with XFree: a property's items, a window's children, a class
// hint's names.
struct XFreer {
    void operator()(void* data) const
    {
        if (data != nullptr)
            XFree(data);
    }
};
template <class T> using XOwned = std::unique_ptr<T, XFreer>;

// Hands a failure on to the handler that was in front before one of ours (`earlier`; with none the
// failure is dropped). Handlers put in front of each other may lead back to ours: `handing`, the calling
// handler's own flag for this thread, lets a failure through once.
int passOn(XErrorHandler earlier, bool& handing, Display* display, XErrorEvent* error);

class Connection {
public:
    // Opens the display DISPLAY names; empty when there is none.
    Connection();
    // Waits until every request made on it has been answered, and every failure handled as harmless, and
    // closes it.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return display; }
    explicit operator bool() const { return display != nullptr; }

private:
    Display* display = nullptr;
    int slot = -1; // where the error handler finds it among the connections open now
};

} // namespace compat::host::x
