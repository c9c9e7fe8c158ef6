// The host on SDL2: a real window whose client area shows the game's frame through a streaming
// texture, scaled (keeping its shape) when the window is full screen or maximised; SDL events become
// the window messages the game expects.
#pragma once

#include "compat/host/Host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace compat::host {

class SdlHost : public Host {
public:
    // null, with the reason in `why`, when SDL cannot open a display here.
    static std::unique_ptr<Host> start(std::string& why);

    // SDL's number for the game's window, 0 while none is open.
    virtual std::uint32_t windowId() const = 0;
    // A point of the game's 640x480 client area in the window's own pixels, scaling included.
    virtual void toWindow(int x, int y, int& wx, int& wy) const = 0;
    // What the window shows now, as 0x00RRGGBB pixels: its own pixels, or what the renderer draws.
    virtual bool readBack(int& width, int& height, std::vector<std::uint32_t>& pixels) = 0;
    // Resizes the window, as a player dragging its border would.
    virtual void resize(int width, int height) = 0;
};

// SDL's key code (SDL_Keycode) for a Windows virtual-key code; 0 (SDLK_UNKNOWN) for keys it lacks.
std::int32_t sdlKeyOf(int virtualKey);

} // namespace compat::host

// Test hooks, defined only in the test programs (SdlTesting.cpp).
namespace compat::testing {

// Events pushed into SDL's own queue, as a player's hands would make them (SDL host only): a key by
// its Windows virtual-key code, and a mouse button (1 left, 2 middle, 3 right) at a point of the
// game's 640x480 client area.
void pushSdlKey(int virtualKey, bool down);
void pushSdlMouseButton(int x, int y, int button, bool down, int clicks);
void pushSdlMouseMotion(int x, int y);
// Resizes the window as a player dragging its border would (SDL host only).
void resizeSdlWindow(int width, int height);
// What the window shows now: its own pixels, or what the renderer draws (SDL host only; false
// elsewhere).
bool readWindowPixels(int& width, int& height, std::vector<std::uint32_t>& pixels);
// Ends SDL's own message box while it shows, as if its window were killed: the game's wait for it
// ends without an answer. False when none shows. Safe from any thread.
bool endSdlMessageBox();

} // namespace compat::testing
