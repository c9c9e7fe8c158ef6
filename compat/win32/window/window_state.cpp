// Where a window is and how it shows: its rectangles, placement, show state, enabling, foreground and
// keyboard focus, and the placement calls built on them.
#include "compat/win32/window/window_internal.h"

#include "compat/host/Host.h"
#include "compat/win32/window/controls.h"

#include <algorithm>

using namespace compat::win32::detail;

namespace compat::win32::detail {

// Any change of state also makes the window visible. The size is read and the host is told while
// the table is locked. WM_SIZE goes out only after the lock's scope ends, so the window procedure
// runs without the table held. Only a change the program asked for, on the hosted window, is
// passed to the host: a change the host reports is not sent back to it.
void setShowState(HWND handle, ShowState state, AskedBy asker)
{
    const bool minimize = state == ShowState::Minimized;
    const bool maximize = state == ShowState::Maximized;
    UINT sizeType;
    LPARAM sizeParam;
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        Window* w = find(handle);
        if (w == nullptr)
            return;
        // An unchanged state returns here, so there is no WM_SIZE and the visibility is left as it
        // is.
        if (w->minimized == minimize && w->maximized == maximize)
            return;
        w->minimized = minimize;
        w->maximized = maximize;
        w->visible = true;
        const SIZE size = clientSize(*w);
        sizeType = minimize ? SIZE_MINIMIZED : maximize ? SIZE_MAXIMIZED : SIZE_RESTORED;
        // For a restored or maximised window, the client size is packed with the width in the low
        // word. For example, 640 by 480 gives 0x01E00280. A minimised window reports 0.
        sizeParam = minimize ? 0 : MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
        if (asker == AskedBy::Program && handle == hosted)
            compat::host::current().showWindow(minimize   ? compat::host::Show::Minimized
                                               : maximize ? compat::host::Show::Maximized
                                                          : compat::host::Show::Normal);
    }
    sendDirect(handle, WM_SIZE, sizeType, sizeParam);
}

namespace {
// These are process-wide counters shared by all windows and read under the table lock. Raising
// hands out 1, 2, 3…, and lowering hands out -1, -2…, so the latest raised sibling is above every
// other and the latest lowered one is below every other.
std::int64_t highestOrder = 0;
std::int64_t lowestOrder = 0;

// This intersects r with bounds in place. Disjoint rectangles leave r empty (left >= right or top
// >= bottom), which shownChildren then drops.
void clip(RECT& r, const RECT& bounds)
{
    r.left = std::max(r.left, bounds.left);
    r.top = std::max(r.top, bounds.top);
    r.right = std::min(r.right, bounds.right);
    r.bottom = std::min(r.bottom, bounds.bottom);
}
} // namespace

std::int64_t raisedOrder()
{
    return ++highestOrder;
}
std::int64_t loweredOrder()
{
    return --lowestOrder;
}

// For each non-destroyed WS_CHILD window, this climbs the parent chain. At each step it prepends
// the window's zOrder and clips to the parent's client area, until it reaches topLevel. Every
// window on the way, below the top level, must be visible, not dying and WS_CHILD. The top level's
// own visibility is not checked.
std::vector<ShownChild> shownChildren(HWND topLevel)
{
    std::vector<ShownChild> out;
    const Window* top = find(topLevel);
    if (top == nullptr)
        return out;
    const POINT base = clientOrigin(*top);
    // This gives a window's client area in topLevel's client coordinates. For example, a top
    // client origin of (100,50) and a child client origin of (130,70) with size 40x20 give
    // {30,20,70,40}.
    auto clientArea = [&base](const Window& w) {
        const POINT origin = clientOrigin(w);
        const SIZE size = clientSize(w);
        return RECT{origin.x - base.x, origin.y - base.y, origin.x - base.x + size.cx, origin.y - base.y + size.cy};
    };
    for (const auto& entry : windows) {
        const Window& w = entry.second;
        if (w.handle == topLevel || (w.style & WS_CHILD) == 0 || w.destroying)
            continue;
        // The visible part starts as the child's whole client area, and its corner becomes the
        // origin before any clipping.
        ShownChild child{w.handle, {}, clientArea(w), {}};
        child.origin = POINT{child.visible.left, child.visible.top};
        bool shown = false;
        for (const Window* a = &w; a != nullptr && a->visible && !a->dying && (a->style & WS_CHILD) != 0;) {
            child.order.insert(child.order.begin(), a->zOrder);
            // A parent missing from the table ends the climb with shown still false, so that chain
            // is left out.
            const Window* parent = find(a->parent);
            if (parent == nullptr)
                break;
            clip(child.visible, clientArea(*parent));
            if (parent == top) {
                shown = true;
                break;
            }
            a = parent;
        }
        // A child whose area is clipped away entirely by some parent is not listed.
        if (shown && child.visible.left < child.visible.right && child.visible.top < child.visible.bottom)
            out.push_back(std::move(child));
    }
    // A parent's orders begin its children's, so a child lies over its parent.
    std::stable_sort(out.begin(), out.end(),
                     [](const ShownChild& a, const ShownChild& b) { return a.order < b.order; });
    return out;
}

} // namespace compat::win32::detail

// The size comes from clientSize, which is the window rectangle less the frame.
BOOL GetClientRect(HWND window, RECT* rect)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    if (w == nullptr || rect == nullptr)
        return FALSE;
    const SIZE size = clientSize(*w);
    *rect = RECT{0, 0, size.cx, size.cy};
    return TRUE;
}

// A child's stored rectangle is in its parent's client coordinates. Here it is moved into desktop
// coordinates. For example, with a parent client origin of (100,50), {10,10,60,40} becomes
// {110,60,160,90}. If the parent is gone, the rectangle stays in parent coordinates.
BOOL GetWindowRect(HWND window, RECT* rect)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    if (w == nullptr || rect == nullptr)
        return FALSE;
    *rect = w->rect;
    if ((w->style & WS_CHILD) != 0 && w->parent != nullptr) {
        if (Window* parent = find(w->parent)) {
            const POINT origin = clientOrigin(*parent);
            rect->left += origin.x;
            rect->right += origin.x;
            rect->top += origin.y;
            rect->bottom += origin.y;
        }
    }
    return TRUE;
}

namespace {

// Moves a point by the window's client origin: +1 from client to screen, -1 back.
BOOL shiftByClientOrigin(HWND window, POINT* point, int direction)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    if (w == nullptr || point == nullptr)
        return FALSE;
    // The origin is in desktop coordinates. With (100,50), client point (5,5) maps to screen
    // (105,55), and screen (105,55) maps back to (5,5).
    const POINT origin = clientOrigin(*w);
    point->x += direction * origin.x;
    point->y += direction * origin.y;
    return TRUE;
}

} // namespace

BOOL ClientToScreen(HWND window, POINT* point)
{
    return shiftByClientOrigin(window, point, +1);
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    return shiftByClientOrigin(window, point, -1);
}

// The client rectangle grows outward by the frame on each side, and a menu adds a fixed 20 pixels
// at the top. For example, with insets {3,22,3,3}, {0,0,640,480} becomes {-3,-22,643,483}.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (rect == nullptr)
        return FALSE;
    const RECT insets = frameInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top + (menu ? 20 : 0);
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// The new rectangle is built from the flags. A move keeps the size, and a size keeps the corner,
// with negative sizes taken as 0. SWP_FRAMECHANGED counts as a resize even when the size is the
// same. The messages go out after the lock is released, in this order: WM_NCCALCSIZE, WM_MOVE,
// WM_SIZE, then the overlay notice, then showing or hiding.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    bool moved = false, sized = false, overlayChange = false;
    LPARAM moveParam = 0, sizeParam = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        Window* w = find(window);
        if (w == nullptr)
            return FALSE;
        RECT next = w->rect;
        if ((flags & SWP_NOMOVE) == 0) {
            next.right = x + (next.right - next.left);
            next.bottom = y + (next.bottom - next.top);
            next.left = x;
            next.top = y;
        }
        if ((flags & SWP_NOSIZE) == 0) {
            next.right = next.left + std::max(0, width);
            next.bottom = next.top + std::max(0, height);
        }
        moved = next.left != w->rect.left || next.top != w->rect.top;
        sized = (next.right - next.left) != (w->rect.right - w->rect.left) ||
                (next.bottom - next.top) != (w->rect.bottom - w->rect.top) || (flags & SWP_FRAMECHANGED) != 0;
        bool restacked = false;
        // HWND_TOPMOST and HWND_NOTOPMOST set and clear WS_EX_TOPMOST. Only HWND_TOP, HWND_TOPMOST
        // and HWND_BOTTOM change the stacking. HWND_NOTOPMOST, or a sibling handle, leaves zOrder
        // as it was.
        if ((flags & SWP_NOZORDER) == 0) {
            if (insertAfter == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else if (insertAfter == HWND_NOTOPMOST)
                w->exStyle &= ~WS_EX_TOPMOST;
            if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
                w->zOrder = raisedOrder();
                restacked = true;
            } else if (insertAfter == HWND_BOTTOM) {
                w->zOrder = loweredOrder();
                restacked = true;
            }
        }
        w->rect = next;
        // WM_MOVE carries the rectangle's corner in parent client coordinates for a child. For a
        // top-level window it carries the client origin on the desktop.
        const POINT origin = (w->style & WS_CHILD) != 0 ? POINT{next.left, next.top} : clientOrigin(*w);
        const SIZE size = clientSize(*w);
        moveParam = MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y));
        sizeParam = MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
        if (moved || sized)
            placeOnHost(*w);
        // This is asked while the table is still locked, as touchesOverlays requires.
        // overlaysChanged is called later, after the lock is released.
        overlayChange = (moved || sized || restacked) && touchesOverlays(window);
    }
    if (sized)
        sendDirect(window, WM_NCCALCSIZE, FALSE, 0);
    if (moved)
        sendDirect(window, WM_MOVE, 0, moveParam);
    if (sized)
        sendDirect(window, WM_SIZE, SIZE_RESTORED, sizeParam);
    if (overlayChange)
        overlaysChanged();
    // When both flags are given, SWP_SHOWWINDOW wins.
    if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(window, SW_SHOWNA);
    else if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(window, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    // A null insertAfter together with SWP_NOZORDER leaves the stacking untouched.
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// This returns whether the window was visible before the call. The lock is dropped after reading
// that, because setShowState sends WM_SIZE to the window procedure.
BOOL ShowWindow(HWND window, int command)
{
    bool wasVisible;
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        Window* w = find(window);
        if (w == nullptr)
            return FALSE;
        wasVisible = w->visible;
    }
    bool overlayChange = false;
    switch (command) {
    // Hiding keeps the minimised and maximised flags. The overlays are touched only if the window
    // had been showing.
    case SW_HIDE: {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        find(window)->visible = false;
        if (window == hosted)
            compat::host::current().showWindow(compat::host::Show::Hidden);
        overlayChange = wasVisible && touchesOverlays(window);
        break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED: setShowState(window, ShowState::Minimized, AskedBy::Program); break;
    case SW_MAXIMIZE: setShowState(window, ShowState::Maximized, AskedBy::Program); break;
    case SW_RESTORE:
    // A restore first returns the window to its placed state, then falls through to showing it.
    case SW_SHOWNORMAL: setShowState(window, ShowState::Restored, AskedBy::Program); [[fallthrough]];
    // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE and any unlisted command only make the window visible.
    // A window that was hidden is marked for WM_PAINT, and the host shows the hosted window in its
    // current state.
    default: {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        Window* w = find(window);
        if (w != nullptr && !w->visible) {
            w->visible = true;
            w->needsPaint = true;
            if (window == hosted)
                compat::host::current().showWindow(w->minimized   ? compat::host::Show::Minimized
                                                   : w->maximized ? compat::host::Show::Maximized
                                                                  : compat::host::Show::Normal);
            overlayChange = touchesOverlays(window);
        }
        break;
    }
    }
    if (overlayChange)
        overlaysChanged();
    return wasVisible ? TRUE : FALSE;
}

namespace {
// One state flag of a window, read under the table's lock; FALSE for a window that does not exist.
BOOL windowFlag(HWND window, bool Window::*flag)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    // The pointer to member lets this one helper read visible, minimized, maximized or enabled.
    return w != nullptr && w->*flag ? TRUE : FALSE;
}
} // namespace

BOOL IsWindowVisible(HWND window)
{
    return windowFlag(window, &Window::visible);
}

BOOL IsIconic(HWND window)
{
    return windowFlag(window, &Window::minimized);
}

BOOL IsZoomed(HWND window)
{
    return windowFlag(window, &Window::maximized);
}

// This returns TRUE when the window was disabled before the call, whatever the new state is. No
// message is sent.
BOOL EnableWindow(HWND window, BOOL enable)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    if (w == nullptr)
        return FALSE;
    const bool wasDisabled = !w->enabled;
    w->enabled = enable != FALSE;
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    return windowFlag(window, &Window::enabled);
}

BOOL SetForegroundWindow(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    if (find(window) == nullptr)
        return FALSE;
    // Any live window can become the foreground. Only the hosted one makes the host raise its
    // window.
    foreground = window;
    if (window == hosted)
        compat::host::current().raiseWindow();
    return TRUE;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    const std::string wantedClass = lower(className);
    // The scan goes in handle order, and the first match is returned. Windows that are still being
    // destroyed are skipped, and so are children.
    for (const auto& entry : windows) {
        const Window& w = entry.second;
        if (w.destroying || !isTopLevel(w.style, w.parent))
            continue;
        if (className != nullptr && lower(w.className.c_str()) != wantedClass)
            continue;
        if (windowName != nullptr && w.text != windowName)
            continue;
        return w.handle;
    }
    return nullptr;
}

HWND GetForegroundWindow()
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    return foreground;
}

// A null handle clears the focus. A handle not in the table leaves the focus unchanged, but the
// old focus is still returned. No focus messages are sent.
HWND SetFocus(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    const HWND old = focus;
    if (window == nullptr || find(window) != nullptr)
        focus = window;
    return old;
}

HWND GetFocus()
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    return focus;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    if (placement == nullptr)
        return FALSE;
    RECT rect{};
    // GetWindowRect gives desktop coordinates. For a child, the conversion back through the
    // parent's client origin below gives its stored rectangle again.
    if (!GetWindowRect(window, &rect))
        return FALSE;
    // A child's placement is in its parent's client coordinates.
    HWND parent = GetParent(window);
    if (parent != nullptr && (static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)) & WS_CHILD) != 0) {
        POINT topLeft{rect.left, rect.top};
        POINT bottomRight{rect.right, rect.bottom};
        ScreenToClient(parent, &topLeft);
        ScreenToClient(parent, &bottomRight);
        rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    *placement = WINDOWPLACEMENT{};
    placement->length = sizeof(WINDOWPLACEMENT);
    // Only minimised is told apart from other visible states, so a maximised window reads as
    // SW_SHOWNORMAL.
    placement->showCmd = IsWindowVisible(window) ? (IsIconic(window) ? SW_SHOWMINIMIZED : SW_SHOWNORMAL) : SW_HIDE;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement)
{
    // The length must equal the size of this build's WINDOWPLACEMENT, or nothing is changed.
    if (placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT) || !IsWindow(window))
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    // The window is moved before it is shown, so a minimised placement still records the restored
    // rectangle first.
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    ShowWindow(window, static_cast<int>(placement->showCmd));
    return TRUE;
}

BOOL BringWindowToTop(HWND window)
{
    // This only reports whether the window exists; the stacking is not changed.
    return IsWindow(window);
}

HWND SetActiveWindow(HWND window)
{
    const HWND old = GetForegroundWindow();
    // Only a window without a parent becomes the foreground. The previous foreground window is
    // returned either way.
    if (GetParent(window) == nullptr)
        SetForegroundWindow(window);
    return old;
}

BOOL CloseWindow(HWND window)
{
    // ShowWindow returns the earlier visibility, which may be FALSE. IsWindow makes the call
    // succeed for any existing window.
    return ShowWindow(window, SW_MINIMIZE) || IsWindow(window);
}

BOOL IsChild(HWND parent, HWND window)
{
    if (parent == nullptr || window == nullptr)
        return FALSE;
    // This walks up through GetParent, so deeper descendants count too. A window is not its own
    // child.
    for (HWND h = GetParent(window); h != nullptr; h = GetParent(h))
        if (h == parent)
            return TRUE;
    return FALSE;
}
