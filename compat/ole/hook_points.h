// Where a test program takes over from the platform (see compat/win32/hook_points.h): null in the game.
// Private to compat/ole.
#pragma once

#include "compat/win32/base.h"

#include <atomic>

namespace compat::ole {

// What the DxDiag provider reports: the DirectX release the game was written against, 9.0c.
struct DxDiagAnswer {
    bool available = true;
    DWORD major = 9;
    DWORD minor = 0;
    wchar_t letter = L'c';
};

namespace hooks {

// Another answer of the DxDiag provider (true: `answer` holds it).
extern bool (*dxDiagAnswer)(DxDiagAnswer& answer);

} // namespace hooks

// How many COM objects that hold a LiveComObject (live_objects.h) are alive; the test hooks read it.
extern std::atomic<int> liveComObjectCount;

} // namespace compat::ole
