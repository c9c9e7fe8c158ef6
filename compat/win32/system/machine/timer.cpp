/*
 * Provides the millisecond clock and Sleep, backed either by a steady clock or by the shared
 * virtual clock. While the virtual clock is on, timeGetTime returns its stored count, and Sleep on
 * the stepping thread adds to it instead of waiting. That stepping thread may be any thread when
 * no stepper is set. setVirtualClock stores `on` last, so a thread that sees it on also sees the
 * new start and stepper.
 */
#include "compat/win32/system/machine/timer.h"

#include "compat/win32/system/machine/virtual_clock.h"

#include <chrono>

namespace compat::win32::detail {

VirtualClock virtualClock;

void setVirtualClock(bool on, DWORD startMs, std::thread::id stepper)
{
    virtualClock.now = startMs;
    virtualClock.slept = 0;
    virtualClock.stepper = stepper;
    virtualClock.on = on;
}

} // namespace compat::win32::detail

namespace {

using compat::win32::detail::virtualClock;

bool movesClock()
{
    const std::thread::id only = virtualClock.stepper.load();
    // A default-constructed id means no stepper was named, so every thread's Sleep moves the
    // clock.
    return only == std::thread::id() || only == std::this_thread::get_id();
}

DWORD wallClock()
{
    using namespace std::chrono;
    // Fixed on the first call: that call returns 1000, one 250 ms later 1250, and the DWORD cast
    // wraps the count after about 49.7 days.
    static const auto start = steady_clock::now();
    // The real counter starts at the machine's boot; any non-zero start will do, and the wrap
    // arithmetic of the callers is exercised either way.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1000u;
}

} // namespace

DWORD timeGetTime()
{
    return virtualClock.on ? virtualClock.now.load() : wallClock();
}

UINT timeBeginPeriod(UINT)
{
    return TIMERR_NOERROR;
}
UINT timeEndPeriod(UINT)
{
    return TIMERR_NOERROR;
}

void Sleep(DWORD milliseconds)
{
    // On the stepping thread Sleep(0) neither moves the clock nor yields.
    if (virtualClock.on && movesClock()) {
        virtualClock.now += milliseconds;
        virtualClock.slept += milliseconds;
        return;
    }
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void compat::useSteppedClock(DWORD startMs)
{
    compat::win32::detail::setVirtualClock(true, startMs, std::this_thread::get_id());
}
