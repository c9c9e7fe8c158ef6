#include "compat/host/window/RunningCopy.h"

#include "compat/host/x11/XConnection.h"
#include "compat/host/x11/XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace compat::host::detail {

namespace {

// The window is another process's of this user on this machine: the lock that told of a running copy
// is this user's, and so is the copy that holds it. Another user's game on a shared display is theirs.
bool ownedByAnotherOfOurs(Display* display, Window window)
{
    const std::vector<unsigned long> pid =
        x::numbers(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL);
    if (pid.size() != 1 || pid[0] == 0 || pid[0] > INT_MAX || static_cast<pid_t>(pid[0]) == ::getpid())
        return false;
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return false;
    if (x::text(display, window, XA_WM_CLIENT_MACHINE) != host)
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
    const x::XOwned<char> name(hint.res_name), kind(hint.res_class);
    return name != nullptr && kind != nullptr && wanted == name.get() && wanted == kind.get();
}

// The top-level windows: the window manager's list of the windows it manages, else the root's children.
std::vector<Window> topLevelWindows(Display* display, Window root)
{
    std::vector<Window> listed = x::numbers(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW);
    return !listed.empty() ? listed : x::children(display, root);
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
    // The player started the game again to have it: the request is made on the player's behalf.
    if (managed) {
        x::askToActivate(display, root, window);
        return;
    }
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
}

} // namespace

bool bringBackRunningCopy(const std::string& title)
{
    const x::Connection display;
    if (display.get() == nullptr)
        return false;
    const Window root = DefaultRootWindow(display.get());
    const bool managed = x::windowManagerRuns(display.get(), root);
    const std::string wantedClass = ourWindowClass();
    for (const Window window : topLevelWindows(display.get(), root))
        if ((managed || shown(display.get(), window)) && x::titleOf(display.get(), window) == title &&
            ofOurClass(display.get(), window, wantedClass) && ownedByAnotherOfOurs(display.get(), window)) {
            activate(display.get(), root, window, managed);
            return true;
        }
    return false;
}

bool windowTitledShows(const std::string& title)
{
    const x::Connection display;
    if (display.get() == nullptr)
        return false;
    for (const Window window : topLevelWindows(display.get(), DefaultRootWindow(display.get())))
        if (shown(display.get(), window) && x::titleOf(display.get(), window) == title)
            return true;
    return false;
}

} // namespace compat::host::detail
