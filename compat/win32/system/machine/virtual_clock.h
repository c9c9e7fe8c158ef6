// The virtual clock behind timeGetTime and Sleep: the program's lock-step mode runs on it, and the test
// hooks drive it. Private to compat/win32.
#pragma once

#include "compat/win32/base.h"

#include <atomic>
#include <thread>

namespace compat::win32::detail {

struct VirtualClock {
    std::atomic<bool> on{false};
    std::atomic<DWORD> now{0};
    // Milliseconds passed to Sleep since the clock was switched on.
    std::atomic<DWORD> slept{0};
    // The one thread whose Sleep moves the clock; none: every thread's does.
    std::atomic<std::thread::id> stepper{std::thread::id()};
};

extern VirtualClock virtualClock;

// Switches the virtual clock on at startMs, moved by the Sleep calls of `stepper` only (none: of every
// thread), or back off to the wall clock.
void setVirtualClock(bool on, DWORD startMs, std::thread::id stepper);

} // namespace compat::win32::detail
