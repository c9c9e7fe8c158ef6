// A DirectDraw device for tests, benchmarks and fuzz targets, opened as the game opens its own: the first
// interface DirectDrawCreate hands out, asked for IDirectDraw4 and then let go. Only compat is needed, so a
// test of any layer may use it.
#pragma once

#include "compat/ddraw/ddraw.h"
#include "compat/win32/com_ref.h"

namespace testsupport {

// A new device held with one count, or an empty owner when either step fails.
inline compat::ComRef<IDirectDraw4> openDirectDraw()
{
    compat::ComRef<IDirectDraw> first;
    if (DirectDrawCreate(nullptr, first.put(), nullptr) != DD_OK || !first)
        return {};
    compat::ComRef<IDirectDraw4> device;
    if (first->QueryInterface(IID_IDirectDraw4, device.putVoid()) != S_OK)
        return {};
    return device;
}

// One device for the whole run, for a benchmark or a fuzz target that draws on it until it ends. Its owner
// is never destroyed, as the program's catalogue does with its own: a last release at exit would reach for
// the display's state, which may be gone by then.
inline IDirectDraw4* wholeRunDirectDraw()
{
    static auto* held = new compat::ComRef<IDirectDraw4>(openDirectDraw());
    return held->get();
}

} // namespace testsupport
