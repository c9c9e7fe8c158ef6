#include "compat/host/x11/XConnection.h"

#include <atomic>
#include <mutex>

namespace compat::host::x {

namespace {

// The connections of this kind open now, each in a slot of its own; null where none is. Plain atomics,
// so the handler may look from any thread, and a child forked while another thread opens or closes one
// inherits no lock. More than a process ever holds at once: the test hooks keep one, and a look or a
// watch holds one while it runs.
constexpr int kSlots = 32;
std::atomic<Display*> openNow[kSlots];
std::atomic<XErrorHandler> handlerBefore{nullptr};

bool ours(Display* display)
{
    for (const std::atomic<Display*>& slot : openNow)
        if (slot.load() == display)
            return true;
    return false;
}

int onRequestFailed(Display* display, XErrorEvent* error)
{
    if (ours(display))
        return 0;
    thread_local bool handing = false;
    return passOn(handlerBefore.load(), handing, display, error);
}

void putHandlerInFront()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const XErrorHandler current = XSetErrorHandler(onRequestFailed);
        if (current != onRequestFailed)
            handlerBefore = current;
    });
}

int takeSlot(Display* display)
{
    for (int i = 0; i < kSlots; ++i) {
        Display* empty = nullptr;
        if (openNow[i].compare_exchange_strong(empty, display))
            return i;
    }
    return -1;
}

} // namespace

int passOn(XErrorHandler earlier, bool& handing, Display* display, XErrorEvent* error)
{
    if (handing || earlier == nullptr)
        return 0;
    handing = true;
    const int result = earlier(display, error);
    handing = false;
    return result;
}

Connection::Connection()
{
    putHandlerInFront();
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    slot = takeSlot(display);
    if (slot < 0) {
        // Not one of ours for the handler: its failures would end the program. None it is, then.
        XCloseDisplay(display);
        display = nullptr;
    }
}

Connection::~Connection()
{
    if (display == nullptr)
        return;
    // The failures of the last requests arrive while the handler still counts the connection as ours.
    XSync(display, False);
    openNow[slot] = nullptr;
    XCloseDisplay(display);
}

} // namespace compat::host::x
