#include "compat/host/Host.h"

#include "compat/host/HostChoice.h"
#include "compat/host/window/HeadlessHost.h"
#include "compat/host/window/SdlHost.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace compat::host {

namespace detail {

std::mutex choiceMutex;
// The host chosen at the first current(); dropped by the test hook resetHost, destroyed at exit.
std::unique_ptr<Host> chosen;

} // namespace detail

namespace {

using detail::choiceMutex;
using detail::chosen;

// How the host was chosen: what was tried and why it failed, for a failure to name.
std::string report;

std::string wantedHost()
{
    const char* asked = std::getenv("QUARRYTIDE_HOST");
    return asked != nullptr ? asked : "";
}

bool environmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Nothing tells SDL where a window could go: no X display, no Wayland display, no video driver asked
// for by name. Probing its drivers then finds none, and some of them complain on the terminal on the
// way (the Wayland client library, without XDG_RUNTIME_DIR) in words that are not the game's.
bool noDisplayNamed()
{
    return !environmentSet("DISPLAY") && !environmentSet("WAYLAND_DISPLAY") && !environmentSet("SDL_VIDEODRIVER");
}

std::unique_ptr<Host> choose()
{
    report.clear();
    const std::string wanted = wantedHost();
    if (wanted == "headless") {
        report = "headless: started";
        return std::make_unique<HeadlessHost>();
    }
    if (std::string problem = unknownHostProblem(); !problem.empty())
        throw HostUnavailable(problem);
    if (wanted.empty() && noDisplayNamed()) {
        report = "sdl: not tried, no display is named (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset); "
                 "headless: started";
        return std::make_unique<HeadlessHost>();
    }

    std::string why;
    std::unique_ptr<Host> sdl = SdlHost::start(why);
    if (sdl) {
        report = "sdl: started";
        return sdl;
    }
    report = "sdl: " + why;
    if (wanted == "sdl")
        throw HostUnavailable("no host could start (tried " + report + ")");
    report += "; headless: started";
    return std::make_unique<HeadlessHost>();
}

} // namespace

Area changedArea(const Frame& frame)
{
    Area area;
    if (frame.width <= 0 || frame.height <= 0)
        return area;
    if (frame.changedWidth < 0 || frame.changedHeight < 0) {
        area.width = frame.width;
        area.height = frame.height;
        return area;
    }
    area.x = std::clamp(frame.changedX, 0, frame.width);
    area.y = std::clamp(frame.changedY, 0, frame.height);
    area.width = std::clamp(frame.changedX + frame.changedWidth, area.x, frame.width) - area.x;
    area.height = std::clamp(frame.changedY + frame.changedHeight, area.y, frame.height) - area.y;
    return area;
}

Host& current()
{
    // A host that cannot start is thrown past the lock, not under it: the handler that ends the program
    // reports the failure in a message box, which asks for the host again on this same thread.
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> lock(choiceMutex);
        if (chosen)
            return *chosen;
        try {
            chosen = choose();
            return *chosen;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    std::rethrow_exception(failure);
}

std::string unknownHostProblem()
{
    const std::string wanted = wantedHost();
    if (wanted.empty() || wanted == "headless" || wanted == "sdl")
        return {};
    return "QUARRYTIDE_HOST=" + wanted + " names no host; known hosts: headless, sdl";
}

const std::string& selectionReport()
{
    std::lock_guard<std::mutex> lock(choiceMutex);
    return report;
}

bool desktopChosen()
{
    try {
        return current().capabilities().window;
    } catch (const HostUnavailable&) {
        return false;
    }
}

} // namespace compat::host
