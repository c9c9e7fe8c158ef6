// Test hooks of the SDL host: events pushed into SDL's own queue as a player's hands would make them,
// the window resized, and what it shows read back. Each does nothing (or answers false) when another
// host serves.
#include "compat/host/window/SdlBoxProcess.h"
#include "compat/host/window/SdlHost.h"

#include <SDL.h>

#include <csignal>
#include <cstring>

namespace compat::testing {

namespace {

compat::host::SdlHost* sdlHost()
{
    return dynamic_cast<compat::host::SdlHost*>(&compat::host::current());
}

// Pushes an event of the type for the game's window, filled in by `fill`; nothing without an SDL host.
template <typename Fill> void pushToWindow(Uint32 type, Fill fill)
{
    auto* host = sdlHost();
    if (host == nullptr)
        return;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    fill(*host, event);
    SDL_PushEvent(&event);
}

} // namespace

void pushSdlKey(int virtualKey, bool down)
{
    pushToWindow(down ? SDL_KEYDOWN : SDL_KEYUP, [&](compat::host::SdlHost& host, SDL_Event& event) {
        event.key.windowID = host.windowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = compat::host::sdlKeyOf(virtualKey);
        event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    });
}

void pushSdlMouseButton(int x, int y, int button, bool down, int clicks)
{
    pushToWindow(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, [&](compat::host::SdlHost& host, SDL_Event& event) {
        event.button.windowID = host.windowId();
        event.button.button = static_cast<Uint8>(button);
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = static_cast<Uint8>(clicks);
        host.toWindow(x, y, event.button.x, event.button.y);
    });
}

void pushSdlMouseMotion(int x, int y)
{
    pushToWindow(SDL_MOUSEMOTION, [&](compat::host::SdlHost& host, SDL_Event& event) {
        event.motion.windowID = host.windowId();
        host.toWindow(x, y, event.motion.x, event.motion.y);
    });
}

void resizeSdlWindow(int width, int height)
{
    if (auto* host = sdlHost())
        host->resize(width, height);
}

bool readWindowPixels(int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    auto* host = sdlHost();
    return host != nullptr && host->readBack(width, height, pixels);
}

bool endSdlMessageBox()
{
    const pid_t group = compat::host::hooks::boxProcess.load();
    return group > 0 && ::kill(-group, SIGKILL) == 0;
}

} // namespace compat::testing
