#include "compat/host/x11/LostDisplay.h"

#include "compat/host/x11/XConnection.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace compat::host {

namespace {

// The program's watch of its display, filled when the SDL host opens its window and kept for the
// process: the rescue the program entry installs (onDisplayLost), whether the display was lost or the
// game is ending for it, the connection watched, the game's thread and the X error handler found before
// ours.
std::atomic<void (*)()> rescue{nullptr};
std::atomic<bool> lost{false};
std::atomic<bool> ending{false};
std::atomic<Display*> watched{nullptr};
// The thread that shows the game's window.
std::atomic<std::thread::id> gameThread;
std::atomic<XErrorHandler> earlierHandler{nullptr};

// How long another thread that met the loss gives the game's thread to find it, save and end.
constexpr auto kWaitForTheGame = std::chrono::seconds(10);

// Xlib ends the process when this returns, so it never does. On the game's thread the rescue runs
// here; another thread (a native window's, on its own connection) leaves that to the game's thread,
// which finds the loss at its next look at the display, and ends the process itself only when nothing
// came of it within the bound.
int onConnectionLost(Display*)
{
    lost = true;
    if (std::this_thread::get_id() == gameThread.load())
        detail::endForLostDisplay();
    std::this_thread::sleep_for(kWaitForTheGame);
    if (ending.load())
        std::this_thread::sleep_for(kWaitForTheGame); // saving now: it gets its time
    std::_Exit(1);
}

// A window that another program destroyed, and its pixels, are gone before the game has heard: what is
// asked about them meanwhile fails and changes nothing. Any other failure goes where it went before
// (SDL's handler, and Xlib's after it, end the program).
int onRequestFailed(Display* display, XErrorEvent* error)
{
    if (display == watched.load() && (error->error_code == BadWindow || error->error_code == BadDrawable))
        return 0;
    thread_local bool handing = false;
    return x::passOn(earlierHandler.load(), handing, display, error);
}

} // namespace

void onDisplayLost(void (*handler)())
{
    rescue = handler;
}

bool displayLost()
{
    return lost.load();
}

namespace detail {

void watchDisplay(_XDisplay* display)
{
    gameThread = std::this_thread::get_id();
    // The failed requests' handler goes in front once per connection: a toolkit that puts its own in
    // front later leaves the game's connection's failures alone.
    if (watched.exchange(display) != display) {
        const XErrorHandler before = XSetErrorHandler(onRequestFailed);
        if (before != onRequestFailed)
            earlierHandler = before;
    }
    XSetIOErrorHandler(onConnectionLost);
}

void watchDisplayAgain()
{
    if (watched.load() != nullptr)
        XSetIOErrorHandler(onConnectionLost);
}

void endForLostDisplay()
{
    lost = true;
    // A second loss met while saving (the rescue reached for the display after all) ends at once.
    if (!ending.exchange(true))
        if (void (*handler)() = rescue.load())
            handler();
    std::_Exit(1);
}

} // namespace detail

} // namespace compat::host
