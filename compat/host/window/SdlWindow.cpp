// The SDL host's window: opened, placed, shown, made full screen and closed as the game asks, its
// cursor, and the window system watched for what other programs do to it.
#include "compat/host/window/RunningCopy.h"
#include "compat/host/window/SdlWindowHost.h"
#include "compat/host/x11/LostDisplay.h"

#include <SDL_syswm.h>

namespace compat::host {

bool SdlWindowHost::openWindow(const std::string& title, int x, int y, int width, int height, bool fullScreen)
{
    closeWindow();
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window.reset(SDL_CreateWindow(title.c_str(), x, y, width, height, flags));
    if (window == nullptr)
        return false;
    // A graphics card scales and shows a texture for next to nothing. Without one, a renderer only
    // adds a full-window software pass to every present, so the frame goes straight into the
    // window's own pixels instead, and only the part that changed is sent to the desktop.
    if (gpu != Gpu::Absent) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
        if (renderer != nullptr && !drawsOnGraphicsCard(renderer.get()))
            renderer.reset();
        gpu = renderer != nullptr ? Gpu::Present : Gpu::Absent;
    }
    // A video driver without pixels of its own for the window shows it through a renderer after all.
    if (renderer == nullptr && SDL_GetWindowSurface(window.get()) == nullptr) {
        renderer.reset(SDL_CreateRenderer(window.get(), -1, 0));
        if (renderer == nullptr)
            renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
        if (renderer == nullptr) {
            window.reset();
            return false;
        }
    }
    logicalWidth = width;
    logicalHeight = height;
    windowThread = std::this_thread::get_id();
    watchWindowSystem();
    return true;
}

// The X connection's failures are the host's to handle (a lost display saves and ends the game, a
// failed request about a destroyed window changes nothing), and the destruction of the window by
// another program is watched for.
void SdlWindowHost::watchWindowSystem()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window.get(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    xDisplay = info.info.x11.display;
    detail::watchDisplay(xDisplay);
    sdl::destroyedOutside = false;
    sdl::watchedWindow = info.info.x11.window;
    SDL_SetEventFilter(sdl::noteWindowDestroyed, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

// A window destroyed from outside, or on a display that has gone, is let go of without a call to
// SDL, which would reach for it; the process's end takes what SDL made.
void SdlWindowHost::abandonWindow()
{
    texture.release();
    renderer.release();
    window.release();
    abandoned = true;
    textureWidth = textureHeight = textureBits = 0;
    painted = nullptr;
}

void SdlWindowHost::closeWindow()
{
    if (window != nullptr && (sdl::destroyedOutside.load() || displayLost())) {
        abandonWindow();
        return;
    }
    // The texture belongs to the renderer, the renderer to the window.
    texture.reset();
    renderer.reset();
    window.reset();
    textureWidth = textureHeight = textureBits = 0;
    painted = nullptr;
}

void SdlWindowHost::setTitle(const std::string& title)
{
    if (window != nullptr)
        SDL_SetWindowTitle(window.get(), title.c_str());
}

void SdlWindowHost::placeWindow(int x, int y, int width, int height)
{
    if (window == nullptr)
        return;
    if ((SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        SDL_SetWindowPosition(window.get(), x, y);
        SDL_SetWindowSize(window.get(), width, height);
    }
}

void SdlWindowHost::showWindow(Show how)
{
    if (window == nullptr)
        return;
    switch (how) {
    case Show::Hidden: SDL_HideWindow(window.get()); break;
    case Show::Normal:
        SDL_ShowWindow(window.get());
        SDL_RestoreWindow(window.get());
        break;
    case Show::Minimized: SDL_MinimizeWindow(window.get()); break;
    case Show::Maximized:
        SDL_ShowWindow(window.get());
        SDL_MaximizeWindow(window.get());
        break;
    }
}

void SdlWindowHost::setFullScreen(bool on)
{
    if (window != nullptr)
        SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindowHost::raiseWindow()
{
    if (window != nullptr)
        SDL_RaiseWindow(window.get());
}

void SdlWindowHost::setCursor(int systemCursor)
{
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (systemCursor) {
    case cursor::kIBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
    case cursor::kWait: id = SDL_SYSTEM_CURSOR_WAIT; break;
    case cursor::kCross: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    case cursor::kHand: id = SDL_SYSTEM_CURSOR_HAND; break;
    case cursor::kAppStarting: id = SDL_SYSTEM_CURSOR_WAITARROW; break;
    default: break;
    }
    sdl::CursorOwner& cursor = cursors[id];
    if (cursor == nullptr)
        cursor.reset(SDL_CreateSystemCursor(id));
    if (cursor != nullptr)
        SDL_SetCursor(cursor.get());
}

// Another program's window is reached through the window system itself, on a connection of its own:
// this process needs no window of its own for it.
bool SdlWindowHost::bringBackRunningCopy(const std::string& title)
{
    return reachesOtherWindows() && detail::bringBackRunningCopy(title);
}

bool SdlWindowHost::windowShows(const std::string& title)
{
    return reachesOtherWindows() && detail::windowTitledShows(title);
}

bool SdlWindowHost::reachesOtherWindows() const
{
    return onX && !displayLost();
}

std::uint32_t SdlWindowHost::windowId() const
{
    return window != nullptr ? SDL_GetWindowID(window.get()) : 0;
}

void SdlWindowHost::resize(int width, int height)
{
    if (window != nullptr)
        SDL_SetWindowSize(window.get(), width, height);
}

} // namespace compat::host
