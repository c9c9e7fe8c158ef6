#include "compat/host/window/SdlBoxKeyboard.h"

#include "compat/host/x11/XConnection.h"
#include "compat/host/x11/XDesktop.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace compat::host {

namespace {

// How long the hand waits for the watch to begin, and, once the box has gone, for it to leave the
// screen: the X server answers within moments, or is not there to answer.
constexpr int kWatchBeginsMilliseconds = 5000;
constexpr std::chrono::milliseconds kBoxLeaves{2000};

// The display gone: the box is gone with it.
int endQuietly(Display*)
{
    ::_exit(0);
}

class Hand {
public:
    Hand(Display* display, std::string title)
        : display(display), root(DefaultRootWindow(display)), title(std::move(title))
    {
    }

    // What an event says of the box: a new top-level window is watched; one that shows with the
    // box's title is the box, and gets the keyboard. True once the box has left the screen.
    bool take(const XEvent& event)
    {
        switch (event.type) {
        case CreateNotify:
            if (box == None && event.xcreatewindow.parent == root && event.xcreatewindow.override_redirect == False) {
                // A window manager takes it into a frame of its own: its showing is told to itself only.
                XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask);
                created.push_back(event.xcreatewindow.window);
                consider(event.xcreatewindow.window); // it may have shown before the watch on it began
            }
            return false;
        case MapNotify: consider(event.xmap.window); return false;
        case PropertyNotify: consider(event.xproperty.window); return false;
        case UnmapNotify: return left(event.xunmap.window);
        case DestroyNotify: return left(event.xdestroywindow.window);
        default: return false;
        }
    }

    bool sawBox() const { return box != None; }

private:
    void consider(Window window)
    {
        if (box != None || !watched(window))
            return;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return;
        if (x::titleOf(display, window) != title)
            return;
        box = window;
        giveKeyboard();
    }

    bool watched(Window window) const
    {
        for (Window w : created)
            if (w == window)
                return true;
        return false;
    }

    // A window manager is asked, as a pager asks for the player; without one the hand sets the focus
    // itself, and it falls back to wherever the pointer is when the box goes.
    void giveKeyboard()
    {
        if (x::windowManagerRuns(display, root)) {
            x::askToActivate(display, root, box);
        } else {
            int revert = 0;
            XGetInputFocus(display, &before, &revert);
            XSetInputFocus(display, box, RevertToPointerRoot, CurrentTime);
        }
        XSync(display, False);
    }

    // The box has left the screen: the window that had the keyboard before it has it again, unless
    // something else has taken it meanwhile (a window manager, or the player).
    bool left(Window window)
    {
        if (box == None || window != box)
            return false;
        Window now = None;
        int revert = 0;
        XGetInputFocus(display, &now, &revert);
        XWindowAttributes attributes;
        if (before != None && before != PointerRoot && before != root &&
            (now == None || now == PointerRoot || now == root) &&
            XGetWindowAttributes(display, before, &attributes) != 0 && attributes.map_state == IsViewable)
            XSetInputFocus(display, before, RevertToParent, CurrentTime);
        XSync(display, False);
        return true;
    }

    Display* display;
    Window root;
    std::string title;
    std::vector<Window> created; // the top-level windows made since the watch began
    Window box = None;
    Window before = None; // where the keyboard was when the hand gave it to the box, without a manager
};

// Watches the display until the box has left the screen and the keyboard is back, the box never
// showed, or the wait for it to leave has run out. A window gone between the hand's requests about it
// leaves nothing to do for it: the connection takes such failures as harmless.
void watch(const std::string& title, int ready, int boxGone)
{
    const x::Connection connection;
    Display* display = connection.get();
    if (display == nullptr)
        return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    ::close(ready); // the watch is on: the box may come
    Hand hand(display, title);
    // Once the box has gone, the wait for it to leave the screen ends at a time fixed then: on a busy
    // desktop other programs' windows come and go all the while, and each would start a wait anew.
    std::optional<std::chrono::steady_clock::time_point> leaveBy;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (hand.take(event))
                return;
        }
        int timeout = -1;
        if (leaveBy) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*leaveBy - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return;
            timeout = static_cast<int>(left.count());
        }
        pollfd waiting[2] = {{ConnectionNumber(display), POLLIN, 0}, {boxGone, POLLIN, 0}};
        const int woke = ::poll(waiting, leaveBy ? 1 : 2, timeout);
        if (woke < 0 && errno == EINTR)
            continue;
        if (woke <= 0 || (waiting[0].revents & (POLLERR | POLLHUP)) != 0)
            return;
        if (!leaveBy && waiting[1].revents != 0) {
            if (!hand.sawBox())
                return; // it never showed: there is no keyboard to give back
            leaveBy = std::chrono::steady_clock::now() + kBoxLeaves;
        }
    }
}

// The hand's process: it holds nothing of the game's, and ends quietly when the display goes.
[[noreturn]] void handProcess(const std::string& title, int ready, int boxGone)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The socket to the game is not the hand's to hold: the game waits for its last holder to let go.
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(nothing, STDOUT_FILENO);
    ::close(nothing);
    XSetIOErrorHandler(endQuietly);
    watch(title, ready, boxGone);
    ::_exit(0);
}

} // namespace

SdlBoxKeyboard::SdlBoxKeyboard(const std::string& title)
{
    int ready[2], gone[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    if (::pipe2(gone, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    hand = ::fork();
    if (hand == 0) {
        ::close(ready[0]);
        ::close(gone[1]);
        handProcess(title, ready[1], gone[0]);
    }
    ::close(ready[1]);
    ::close(gone[0]);
    if (hand < 0) {
        ::close(ready[0]);
        ::close(gone[1]);
        return;
    }
    boxGone = gone[1];
    pollfd begun{ready[0], POLLIN, 0};
    while (::poll(&begun, 1, kWatchBeginsMilliseconds) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
}

SdlBoxKeyboard::~SdlBoxKeyboard()
{
    finish();
}

void SdlBoxKeyboard::boxHasGone()
{
    if (boxGone >= 0)
        ::close(boxGone);
    boxGone = -1;
}

void SdlBoxKeyboard::finish()
{
    boxHasGone();
    if (hand > 0) {
        int status = 0;
        while (::waitpid(hand, &status, 0) < 0 && errno == EINTR) {
        }
    }
    hand = -1;
}

} // namespace compat::host
