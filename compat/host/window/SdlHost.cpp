// The SDL host's start: whether SDL reaches a display here, and the host that then serves. Its jobs
// are done in files of their own (see SdlWindowHost.h).
#include "compat/host/window/SdlWindowHost.h"

namespace compat::host {

namespace {

// The display SDL's driver connected to, named as its client library found it: X's and Wayland's read
// their variable (Wayland's socket is "wayland-0" without it); any other driver shows on the one
// display it drives.
std::string connectedDisplay(const std::string& video)
{
    const char* variable = video == "x11" ? "DISPLAY" : video == "wayland" ? "WAYLAND_DISPLAY" : nullptr;
    const char* named = variable != nullptr ? SDL_getenv(variable) : nullptr;
    if (named != nullptr && named[0] != '\0')
        return named;
    return video == "wayland" ? "wayland-0" : video;
}

} // namespace

SdlWindowHost::~SdlWindowHost()
{
    // Everything SDL made goes before its video subsystem does; a window destroyed from outside is
    // left to the process's end, and so is the subsystem, which would destroy it.
    closeWindow();
    SDL_SetEventFilter(nullptr, nullptr);
    shadow.reset();
    cursors.clear();
    if (!abandoned)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Capabilities SdlWindowHost::capabilities() const
{
    Capabilities caps;
    caps.window = true;
    caps.fullScreen = true;
    return caps;
}

void SdlWindowHost::desktopSize(int& width, int& height) const
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    } else {
        width = 1024;
        height = 768;
    }
}

std::unique_ptr<Host> SdlHost::start(std::string& why)
{
    // Termination signals are the program's own (they close its window); SDL must not take them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A display server that is still starting, or too busy to take a client at once, refuses now and
    // accepts a moment later: a few tries over about a second before the display counts as absent.
    int tries = 0;
    while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (++tries == 5 || SDL_getenv("DISPLAY") == nullptr) {
            why = std::string("no display (") + SDL_GetError() + ")";
            return nullptr;
        }
        SDL_Delay(250);
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string video = driver != nullptr ? driver : "";
    // SDL's stand-in drivers open no window anybody could see.
    if (SDL_GetNumVideoDisplays() < 1 || video == "offscreen" || video == "dummy") {
        why = "no display (SDL offers only its \"" + video + "\" video driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // On X the window's own pixels go to the server as they are, not through a renderer that SDL
    // would otherwise put behind them; and only X lets a client reach other programs' windows.
    const bool onX = video == "x11";
    if (onX)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return std::make_unique<SdlWindowHost>(onX, connectedDisplay(video));
}

} // namespace compat::host
