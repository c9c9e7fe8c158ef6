// Test hooks of the window system: a desktop of a chosen size, a clean slate between tests, and a look
// at the cursor, the keyboard and the GDI objects alive.
#include "compat/host/Host.h"
#include "compat/win32/hook_points.h"
#include "compat/win32/window/gdi_objects.h"
#include "compat/win32/window/window_internal.h"

using namespace compat::win32::detail;

namespace {

// Zero in either dimension means no size was chosen, and givenDesktopSize then answers false; for
// example, setDesktopSize(800, 0) leaves the hook falling back.
int desktopWidth = 0; // guarded by tableMutex
int desktopHeight = 0;

// Hands out the chosen size only when both sides are positive; otherwise width and height are left
// as the caller passed them.
bool givenDesktopSize(int& width, int& height)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    if (desktopWidth <= 0 || desktopHeight <= 0)
        return false;
    width = desktopWidth;
    height = desktopHeight;
    return true;
}

// The comma expression stores the hook during static initialisation, so the hook is already in
// place before any test runs.
[[maybe_unused]] const bool installed = (compat::win32::hooks::desktopSize = givenDesktopSize, true);

} // namespace

namespace compat::testing {

void setDesktopSize(int width, int height)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    desktopWidth = width;
    desktopHeight = height;
}

int currentCursorId()
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    // The id is the cursor handle's pointer value cut to int, so no cursor gives 0.
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(currentCursor));
}

void resetWindows()
{
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        // The host window is closed while the table lock is held, before hosted is forgotten.
        if (hosted != nullptr)
            compat::host::current().closeWindow();
        windows.clear();
        classes.clear();
        hosted = nullptr;
        foreground = nullptr;
        focus = nullptr;
        currentCursor = nullptr;
    }
    // Key states and the queue are cleared outside the table lock, and only the queue that
    // ownQueue returns is emptied.
    for (auto& key : keyStates)
        key.store(0);
    auto& queue = ownQueue();
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->posted.clear();
    queue->sent.clear();
    queue->quit = false;
}

void setKeyState(int virtualKey, bool down)
{
    // Keys outside 0 to 0xFF are ignored. Other keys become a key message, so the state changes
    // through the same noteKey path as real input.
    if (virtualKey < 0 || virtualKey > 0xFF)
        return;
    MSG m{nullptr, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), 0, 0, {0, 0}};
    noteKey(m);
}

int liveGdiObjects()
{
    std::lock_guard<std::mutex> lock(gdiMutex);
    return static_cast<int>(liveObjects.size());
}

} // namespace compat::testing
