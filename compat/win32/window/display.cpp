// The desktop as the program measures it: its size and metrics, the display's device context, cursors
// and icons.
#include "compat/win32/window/window_internal.h"

#include "compat/host/Host.h"
#include "compat/win32/hook_points.h"

using namespace compat::win32::detail;

// When set and answering true, the width and height it writes replace the host's desktop size.
bool (*compat::win32::hooks::desktopSize)(int&, int&) = nullptr;

namespace compat::win32::detail {

// The cursor last given to SetCursor, read and written under tableMutex; null before any.
HCURSOR currentCursor = nullptr;

// The hook is asked first; a hook that answers false falls through to the host. The callers in
// this file hold tableMutex.
void desktop(int& width, int& height)
{
    if (compat::win32::hooks::desktopSize != nullptr && compat::win32::hooks::desktopSize(width, height))
        return;
    compat::host::current().desktopSize(width, height);
}

} // namespace compat::win32::detail

namespace {

// A system cursor's handle is its numeric id, so LoadCursorA needs no table.
HCURSOR systemCursor(WORD id)
{
    return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id));
}

// The accepted cursor ids; any other id loads nothing.
bool isSystemCursorId(std::uintptr_t id)
{
    switch (id) {
    case 32512:
    case 32513:
    case 32514:
    case 32515:
    case 32649:
    case 32650:
    case 32651: return true;
    default: return false;
    }
}

// The desktop's and the windows' device contexts: measures only, no pixels.
struct DisplayDC final : HDC__ {
    int stretchDIBits(int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD) override
    {
        return 0;
    }
    int setDIBitsToDevice(int, int, DWORD, DWORD, int, int, UINT, UINT, const void*, const BITMAPINFO*, UINT) override
    {
        return 0;
    }
};

// One shared context for the desktop and for any window without one of its own; ReleaseDC never
// frees it.
DisplayDC displayDC;

} // namespace

int GetSystemMetrics(int index)
{
    int width, height;
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        desktop(width, height);
    }
    switch (index) {
    case SM_CXSCREEN: return width;
    case SM_CYSCREEN: return height;
    // The frame and caption that frameInsets gives a captioned window without a sizing border.
    case SM_CYCAPTION: return 20;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    default: return 0;
    }
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    // Only system cursors load: any instance handle, or an id outside the list, answers null.
    if (instance != nullptr || !isSystemCursorId(id))
        return nullptr;
    return systemCursor(static_cast<WORD>(id));
}

HCURSOR SetCursor(HCURSOR cursor)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    const HCURSOR old = currentCursor;
    currentCursor = cursor;
    // A null cursor is only recorded; the host is not called.
    if (cursor != nullptr) {
        try {
            compat::host::current().setCursor(static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor)));
        } catch (const compat::host::HostUnavailable&) {
            // No host, no pointer to shape: a program that failed to start still takes its scenes down.
        }
    }
    return old;
}

HCURSOR GetCursor()
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    return currentCursor;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    // An id from 1 to 0xFFFF becomes the icon handle as it is; 0 or a larger value, such as a
    // string's address, gives null.
    if (id == 0 || id > 0xFFFF)
        return nullptr;
    return reinterpret_cast<HICON>(id);
}

HDC GetDC(HWND window)
{
    // A handle that is not a live window gets null; a null window, or one with no context of its
    // own, gets displayDC.
    if (window != nullptr && !IsWindow(window))
        return nullptr;
    if (HDC own = window != nullptr ? windowDC(window) : nullptr)
        return own;
    return &displayDC;
}

int ReleaseDC(HWND window, HDC dc)
{
    // A window's own context is released first; displayDC answers 1 and is kept; any other context
    // answers 0.
    if (releaseWindowDC(dc))
        return 1;
    return dc == &displayDC ? 1 : 0;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (dc == nullptr)
        return 0;
    int width, height;
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        desktop(width, height);
    }
    switch (index) {
    case HORZRES: return width;
    case VERTRES: return height;
    // The depth and the 96 dpi are fixed, whatever the host's display.
    case BITSPIXEL: return 32;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}
