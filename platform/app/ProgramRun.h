// The platform's half of a program's run, shared by the game's entry, the tests that drive an
// application and the benchmarks that measure one: the start (sound, input, screen, active display)
// and one turn of the message loop. The entry adds its own looks at the messages and its frame gate
// through the turn's hooks; a test or a benchmark runs the same turn without them.
#pragma once

#include "compat/win32/window/window.h"

#include <cstdint>

class Application;

// The sound, the input, the screen (in a window when `windowed`, else the whole screen) and the active
// display. Returns the screen's failure, the display then left as it was; whatever the screen throws
// (a host that cannot open a window) reaches the caller.
HRESULT startPlatform(Application& app, WNDPROC windowProcedure, bool windowed);

// What a program adds to a turn of the loop. Every hook may be left out.
struct LoopTurnHooks {
    // Each message taken, before it is translated and dispatched, with the application's window.
    void (*look)(const MSG& msg, HWND gameWindow) = nullptr;
    // Asked before the frame: false holds it back this turn.
    bool (*frameAllowed)() = nullptr;
    // Told after each frame ran, with the application's frame counter.
    void (*frameRan)(std::uint32_t frameCounter) = nullptr;
};

// One turn of the message loop: every waiting message taken, looked at, translated and dispatched, then
// one frame when the application is not quitting. False once the quit message came, its wParam in
// `status`.
bool runMessageTurn(Application& app, int& status, const LoopTurnHooks& hooks = {});
