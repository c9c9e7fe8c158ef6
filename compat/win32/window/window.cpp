// Window classes and window objects: registering classes, making and destroying windows (children
// go with their parent), the default procedure, and what a window stores (longs, text, class name).
#include "compat/win32/window/window_internal.h"

#include "compat/host/Host.h"
#include "compat/host/dialog/NativePresenter.h"

#include <algorithm>
#include <cstring>

using namespace compat::win32::detail;

namespace compat::win32::detail {

// Never destroyed either, for the same reason: a late thread may still destroy its windows.
std::recursive_mutex& tableMutex = *new std::recursive_mutex;
// WindowClass::name keeps the spelling used at registration, which GetClassNameA hands back, while
// the map key is only for case-blind lookup.
std::map<std::string, WindowClass>& classes = *new std::map<std::string, WindowClass>; // by lower-case name
// Holds every window, including those marked destroying that DestroyWindow has not yet swept out;
// find() hides those, findAny() does not.
std::map<HWND, Window>& windows = *new std::map<HWND, Window>;
// Lower-case class names whose top-level windows never get the host window; CreateWindowExA also
// uses this set to decide native presentation.
std::set<std::string>& offHostClasses = *new std::set<std::string>;
// The single top-level window that owns the host window: set by CreateWindowExA for the first
// eligible top-level window, cleared by DestroyWindow after it closes the host window.
HWND hosted = nullptr;
// DestroyWindow resets this and focus to null when the window they name is swept from the table.
HWND foreground = nullptr;
HWND focus = nullptr;

// Lower-cases ASCII letters only; a null name becomes the empty string, so a null class name looks
// up the empty key.
std::string lower(const char* text)
{
    std::string s = text != nullptr ? text : "";
    for (char& c : s)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// A WS_CHILD window without a parent counts as top-level here, though CreateWindowExA rejects that
// pair.
bool isTopLevel(DWORD style, HWND parent)
{
    return (style & WS_CHILD) == 0 || parent == nullptr;
}

// What the frame around a client area takes on each side.
RECT frameInsets(DWORD style, DWORD exStyle)
{
    // A child has a one-pixel border or none; exStyle plays no part in any branch.
    if ((style & WS_CHILD) != 0)
        return (style & WS_BORDER) != 0 ? RECT{1, 1, 1, 1} : RECT{0, 0, 0, 0};
    // WS_CAPTION is two bits, so both must be set; the caption adds 20 on top of the side width,
    // e.g. a thick frame gives 4 on three sides and 24 on top.
    if ((style & WS_CAPTION) == WS_CAPTION)
        return (style & WS_THICKFRAME) != 0 ? RECT{4, 24, 4, 4} : RECT{3, 23, 3, 3};
    // Without a full caption, any frame bit gives an even border, four pixels only with
    // WS_THICKFRAME.
    if ((style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0)
        return (style & WS_THICKFRAME) != 0 ? RECT{4, 4, 4, 4} : RECT{1, 1, 1, 1};
    return RECT{0, 0, 0, 0};
}

// A window marked destroying reads as gone, so every call that looks windows up this way fails on
// it once teardown has marked it.
Window* find(HWND handle)
{
    auto found = windows.find(handle);
    return found != windows.end() && !found->second.destroying ? &found->second : nullptr;
}

// Also returns windows marked destroying, for teardown and for geometry that must still reach a
// parent being swept.
Window* findAny(HWND handle)
{
    auto found = windows.find(handle);
    return found != windows.end() ? &found->second : nullptr;
}

// The client area's top-left corner in desktop coordinates.
POINT clientOrigin(const Window& w)
{
    // A child's rect is relative to its parent's client area and a top-level window's to the
    // desktop; the insets move the corner inside the frame.
    const RECT insets = frameInsets(w.style, w.exStyle);
    POINT origin = {w.rect.left + insets.left, w.rect.top + insets.top};
    // Children add their parent's client origin recursively, e.g. a borderless child at (10,10) in
    // a captioned top-level window at (32,32) with a thin frame lands at (32+3+10, 32+23+10) =
    // (45,65).
    if ((w.style & WS_CHILD) != 0 && w.parent != nullptr) {
        // An unknown parent is skipped, leaving the origin relative to it.
        if (Window* parent = findAny(w.parent)) {
            const POINT parentOrigin = clientOrigin(*parent);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    return origin;
}

// Clamped at zero so a window smaller than its frame reports an empty client area instead of a
// negative one.
SIZE clientSize(const Window& w)
{
    const RECT insets = frameInsets(w.style, w.exStyle);
    return SIZE{std::max<LONG>(0, w.rect.right - w.rect.left - insets.left - insets.right),
                std::max<LONG>(0, w.rect.bottom - w.rect.top - insets.top - insets.bottom)};
}

// Holds the lock only to read the procedure; callers invoke it after the lock is released.
WNDPROC procedureOf(HWND handle)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(handle);
    return w != nullptr ? w->procedure : nullptr;
}

// Uses findAny so a window mid-teardown still reports its thread; 0 for an unknown handle.
DWORD threadOf(HWND handle)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = findAny(handle);
    return w != nullptr ? w->thread : 0;
}

// Calls the procedure at once on the calling thread, with no queue and no table lock held, so the
// procedure may call back into these functions; 0 when the window is gone or destroying.
LRESULT sendDirect(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC procedure = procedureOf(window);
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

} // namespace compat::win32::detail

namespace {

// Handles start here and grow by four without reuse, so the table's order is the order of making.
std::uintptr_t nextHandle = 0x10000;

// Tears down in order: mark dying and hidden, send WM_DESTROY, recurse into WS_CHILD children,
// send WM_NCDESTROY, then mark destroying; the entry itself stays for DestroyWindow to erase.
void destroyTree(HWND handle)
{
    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        // An unknown or already destroying window ends the recursion here.
        Window* w = find(handle);
        if (w == nullptr)
            return;
        w->dying = true;
        w->visible = false;
    }
    // Sent without the lock; the window is still found here, so its procedure can still read its
    // own state.
    sendDirect(handle, WM_DESTROY, 0, 0);
    {
        // Children are gathered only after WM_DESTROY, so those the procedure made or destroyed
        // meanwhile are counted as they are now.
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        for (auto& entry : windows)
            if (entry.second.parent == handle && (entry.second.style & WS_CHILD) != 0)
                children.push_back(entry.first);
    }
    for (HWND child : children)
        destroyTree(child);
    // A parent gets WM_NCDESTROY only after each of its children has finished its own teardown.
    sendDirect(handle, WM_NCDESTROY, 0, 0);
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    // Marking destroying last hides the window from find() while its entry waits for the sweep.
    if (Window* w = findAny(handle))
        w->destroying = true;
}

} // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* c)
{
    // A class without a name or a procedure is refused with 0.
    if (c == nullptr || c->lpszClassName == nullptr || c->lpfnWndProc == nullptr)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    const std::string key = lower(c->lpszClassName);
    // A class that no window uses any more may be registered anew: the display registers its
    // window class again every time it is rebuilt.
    if (classes.count(key) != 0) {
        // Any live window of the class blocks re-registration; otherwise the existing entry is
        // overwritten in place.
        for (auto& entry : windows)
            if (!entry.second.destroying && entry.second.className == key)
                return 0;
    }
    // Only the fields assigned below are kept; the class extra bytes, background brush and menu
    // name are not stored.
    WindowClass& wc = classes[key];
    wc.style = c->style;
    wc.procedure = c->lpfnWndProc;
    // A negative extra size is clamped to zero.
    wc.extraBytes = std::max(0, c->cbWndExtra);
    wc.instance = c->hInstance;
    wc.icon = c->hIcon;
    wc.cursor = c->hCursor;
    wc.name = c->lpszClassName;
    // The atom comes from the number of classes, not the name, e.g. 0xC003 when three classes are
    // registered.
    return static_cast<ATOM>(0xC000 + (classes.size() & 0x3FFF));
}

// Copies the classic structure into the extended one and registers that, leaving the small icon
// null.
ATOM RegisterClassA(const WNDCLASSA* c)
{
    if (c == nullptr)
        return 0;
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    ex.style = c->style;
    ex.lpfnWndProc = c->lpfnWndProc;
    ex.cbClsExtra = c->cbClsExtra;
    ex.cbWndExtra = c->cbWndExtra;
    ex.hInstance = c->hInstance;
    ex.hIcon = c->hIcon;
    ex.hCursor = c->hCursor;
    ex.hbrBackground = c->hbrBackground;
    ex.lpszMenuName = c->lpszMenuName;
    ex.lpszClassName = c->lpszClassName;
    return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    const std::string key = lower(className);
    // Refuses while any live window uses the class; also FALSE when the name was never registered.
    for (auto& entry : windows)
        if (!entry.second.destroying && entry.second.className == key)
            return FALSE;
    return classes.erase(key) != 0 ? TRUE : FALSE;
}

// Validates, fills the table entry and opens the host window under the lock, then sends
// WM_NCCREATE and WM_CREATE without it, then WM_SIZE and WM_MOVE, and shows the window only if
// WS_VISIBLE was asked for.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    HWND handle;
    bool host = false;
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        auto found = classes.find(lower(className));
        if (found == classes.end())
            return nullptr;
        // A given parent must be live, and a child must have one.
        if (parent != nullptr && find(parent) == nullptr)
            return nullptr;
        if ((style & WS_CHILD) != 0 && parent == nullptr)
            return nullptr;
        const WindowClass& wc = found->second;
        int deskW, deskH;
        desktop(deskW, deskH);
        // A default width sets both size fields to 800x600 clipped to the desktop, ignoring the
        // given height; a default x likewise sets both coordinates to 32.
        if (width == CW_USEDEFAULT) {
            width = std::min(800, deskW);
            height = std::min(600, deskH);
        }
        if (x == CW_USEDEFAULT) {
            x = 32;
            y = 32;
        }
        handle = reinterpret_cast<HWND>(nextHandle);
        nextHandle += 4;
        Window& w = windows[handle];
        w.handle = handle;
        w.className = found->first;
        w.procedure = wc.procedure;
        // Visibility, minimized and maximized live in their own flags, so the stored style keeps
        // those bits cleared; GetWindowLongPtrA folds them back in.
        w.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        w.exStyle = exStyle;
        w.parent = parent;
        w.instance = instance;
        // Only a child takes the menu handle as its control id.
        w.id = (style & WS_CHILD) != 0 ? reinterpret_cast<LONG_PTR>(menu) : 0;
        w.text = windowName != nullptr ? windowName : "";
        w.rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        w.extra.assign(static_cast<std::size_t>(wc.extraBytes), 0);
        // The creating thread owns the window: DestroyWindow and the paint search act only on that
        // thread.
        w.thread = ownQueue()->id;
        w.zOrder = raisedOrder();
        // A top-level window of an off-host class is presented natively when the presenter shows;
        // a child is presented only under a presented parent on the same thread.
        if (isTopLevel(style, parent)) {
            w.presented = offHostClasses.count(w.className) != 0 && compat::host::nativePresenter().shows();
        } else {
            const Window* p = find(parent);
            w.presented = p != nullptr && p->presented && p->thread == w.thread;
        }
        // Once set, DestroyWindow calls presentWindows(false) after every destruction.
        if (w.presented)
            presentingHere = true;
        // Only the first top-level window of an on-host class, while none is hosted, opens the
        // host window; later top-level windows open none.
        if (isTopLevel(style, parent) && hosted == nullptr && offHostClasses.count(w.className) == 0) {
            try {
                compat::host::Host& h = compat::host::current();
                const POINT origin = clientOrigin(w);
                const SIZE size = clientSize(w);
                // A popup at or left of and above the desktop origin and at least the desktop's
                // size asks for a covering window, e.g. a WS_POPUP at (0,0) sized 1024x768 on a
                // 1024x768 desktop.
                const bool coversDesktop =
                    (style & WS_POPUP) != 0 && x <= 0 && y <= 0 && width >= deskW && height >= deskH;
                host = h.openWindow(w.text, origin.x, origin.y, size.cx, size.cy, coversDesktop);
            } catch (const std::exception&) {
                host = false;
            }
            // Without a host window the entry is erased and creation fails before any message is
            // sent.
            if (!host) {
                windows.erase(handle);
                return nullptr;
            }
            hosted = handle;
        }
    }
    // Fields follow CREATESTRUCTA's order, from the creation parameter down to the extended style.
    CREATESTRUCTA create{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    // WM_NCCREATE returning 0 or WM_CREATE returning -1 aborts; DestroyWindow then runs the full
    // teardown on the half-made window.
    if (sendDirect(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0 ||
        sendDirect(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // A new window learns its size and place at once, as a window hosting a control expects.
    LPARAM sizeParam, moveParam;
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        // The procedure may have destroyed the window during creation, which then reads as
        // failure.
        Window* w = find(handle);
        if (w == nullptr)
            return nullptr;
        const SIZE size = clientSize(*w);
        // A child reports its place relative to the parent's client area, a top-level window its
        // client origin on the desktop.
        const POINT place = (w->style & WS_CHILD) != 0 ? POINT{w->rect.left, w->rect.top} : clientOrigin(*w);
        // Each coordinate is cut to 16 bits, so an x of -5 is sent as 0xFFFB.
        sizeParam = MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
        moveParam = MAKELPARAM(static_cast<WORD>(place.x), static_cast<WORD>(place.y));
    }
    sendDirect(handle, WM_SIZE, SIZE_RESTORED, sizeParam);
    sendDirect(handle, WM_MOVE, 0, moveParam);
    // Tests the requested style, since the stored one has these bits cleared; minimized wins over
    // maximized.
    if ((style & WS_VISIBLE) != 0)
        ShowWindow(handle, (style & WS_MINIMIZE) != 0   ? SW_MINIMIZE
                           : (style & WS_MAXIMIZE) != 0 ? SW_MAXIMIZE
                                                        : SW_SHOW);
    return handle;
}

BOOL DestroyWindow(HWND window)
{
    bool overlayChange;
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        Window* w = find(window);
        // Fails for another thread's window or one already being torn down, so calling
        // DestroyWindow again from its WM_DESTROY returns FALSE.
        if (w == nullptr || w->dying || w->thread != ownQueue()->id)
            return FALSE;
        // Decided before teardown, while the window's pictures still count in touchesOverlays.
        overlayChange = w->visible && touchesOverlays(window);
        // The host window closes before any procedure sees WM_DESTROY.
        if (window == hosted) {
            compat::host::current().closeWindow();
            hosted = nullptr;
        }
        w->visible = false;
    }
    destroyTree(window);
    {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        // Sweeps every entry marked destroying, children included; entries are erased only here,
        // not in destroyTree.
        for (auto it = windows.begin(); it != windows.end();) {
            if (it->second.destroying) {
                if (foreground == it->first)
                    foreground = nullptr;
                if (focus == it->first)
                    focus = nullptr;
                it = windows.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Listeners hear of the change only after the lock is released.
    if (overlayChange)
        overlaysChanged();
    // The toolkit takes the window down now: the thread may end without looking at its queue again.
    if (presentingHere)
        presentWindows(false);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    return find(window) != nullptr ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handles only the messages listed; every other message returns 0.
    switch (message) {
    // Returning TRUE lets CreateWindowExA go on to WM_CREATE.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(window); return 0;
    // Clearing the paint mark stops windowToPaint from returning this window again.
    case WM_PAINT: ValidateRect(window, nullptr); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off before matching.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        case SC_CLOSE: SendMessageA(window, WM_CLOSE, 0, 0); break;
        default: break;
        }
        return 0;
    case WM_SETCURSOR: {
        // A child lets its parent choose first, then shows its class's cursor over its client area.
        HWND parent = nullptr;
        HCURSOR cursor = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(tableMutex);
            Window* w = find(window);
            // A top-level window sets no cursor and returns FALSE.
            if (w == nullptr || (w->style & WS_CHILD) == 0)
                return FALSE;
            parent = w->parent;
            auto found = classes.find(w->className);
            if (found != classes.end())
                cursor = found->second.cursor;
        }
        // A parent that returns nonzero has chosen the cursor, so the child stops there.
        if (parent != nullptr && SendMessageA(parent, WM_SETCURSOR, wParam, lParam) != 0)
            return TRUE;
        // The hit-test code is the low word of lParam; only the client area gets the class cursor.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) != HTCLIENT || cursor == nullptr)
            return FALSE;
        SetCursor(cursor);
        return TRUE;
    }
    case WM_SETTEXT: return SetWindowTextA(window, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return GetWindowTextA(window, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    default: return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    if (w == nullptr)
        return 0;
    // Negative indexes name stored values; a non-negative one reads pointer-sized bytes from the
    // window's extra bytes, e.g. with 16 extra bytes on a 64-bit build valid offsets run 0 to 8.
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent);
    case GWL_ID: return w->id;
    case GWL_STYLE:
        // The visible and size-state bits come from their own flags and are folded in here.
        return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0) | (w->minimized ? WS_MINIMIZE : 0) |
                                     (w->maximized ? WS_MAXIMIZE : 0));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: break;
    }
    // An unnamed negative index, or a read past the extra bytes, returns 0.
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
        return 0;
    LONG_PTR value;
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    if (w == nullptr)
        return 0;
    // Reading through the getter gives GWL_STYLE back with the state bits folded in; the recursive
    // mutex allows the second lock.
    const LONG_PTR old = GetWindowLongPtrA(window, index);
    // GWL_HINSTANCE and GWL_HWNDPARENT have no setter case, so they fall through to the bounds
    // check and return 0.
    switch (index) {
    case GWL_WNDPROC: w->procedure = reinterpret_cast<WNDPROC>(value); return old;
    case GWL_ID: w->id = value; return old;
    // The state bits are stripped as at creation, so this cannot change visibility.
    case GWL_STYLE: w->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE); return old;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); return old;
    case GWL_USERDATA: w->userData = value; return old;
    default: break;
    }
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
        return 0;
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

LONG GetWindowLongA(HWND window, int index)
{
    // A non-negative index reads a LONG, so the last valid offset is four bytes from the end, e.g.
    // 12 with 16 extra bytes.
    if (index >= 0) {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        Window* w = find(window);
        if (w == nullptr || static_cast<std::size_t>(index) + sizeof(LONG) > w->extra.size())
            return 0;
        LONG value;
        std::memcpy(&value, w->extra.data() + index, sizeof value);
        return value;
    }
    // Named indexes go through the pointer-sized getter and are truncated to LONG.
    return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    if (index >= 0) {
        std::lock_guard<std::recursive_mutex> lock(tableMutex);
        Window* w = find(window);
        if (w == nullptr || static_cast<std::size_t>(index) + sizeof(LONG) > w->extra.size())
            return 0;
        LONG old;
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    // Styles are widened as unsigned so a negative LONG such as WS_POPUP does not sign-extend into
    // the upper bits.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return static_cast<LONG>(SetWindowLongPtrA(window, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
    return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

HWND GetParent(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    return w != nullptr ? w->parent : nullptr;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId)
{
    // Every window reports the same process id, 1.
    if (processId != nullptr)
        *processId = 1;
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    return w != nullptr ? w->thread : 0;
}

int GetClassNameA(HWND window, LPSTR className, int size)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    if (w == nullptr || className == nullptr || size <= 0)
        return 0;
    auto found = classes.find(w->className);
    // Falls back to the lower-case key when the class entry is missing.
    const std::string& name = found != classes.end() ? found->second.name : w->className;
    // Copies at most size-1 characters and terminates, e.g. size 4 with "Frame" writes "Fra" and
    // returns 3.
    const int n = static_cast<int>(std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1)));
    std::memcpy(className, name.data(), static_cast<std::size_t>(n));
    className[n] = '\0';
    return n;
}

int GetWindowTextA(HWND window, LPSTR text, int size)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    if (w == nullptr || text == nullptr || size <= 0)
        return 0;
    // Returns the copied length without the terminator; a null buffer or a size below 1 writes
    // nothing and returns 0.
    const int n = static_cast<int>(std::min<std::size_t>(w->text.size(), static_cast<std::size_t>(size - 1)));
    std::memcpy(text, w->text.data(), static_cast<std::size_t>(n));
    text[n] = '\0';
    return n;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    Window* w = find(window);
    if (w == nullptr)
        return FALSE;
    w->text = text != nullptr ? text : "";
    // Only the hosted window's text reaches the host window's title.
    if (window == hosted)
        compat::host::current().setTitle(w->text);
    return TRUE;
}

namespace compat::win32 {

std::vector<HWND> childWindows(HWND parent)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    std::vector<HWND> children;
    // Handles only grow, so the table's order is the order of making.
    for (auto& entry : windows)
        if (!entry.second.destroying && entry.second.parent == parent && (entry.second.style & WS_CHILD) != 0)
            children.push_back(entry.first);
    return children;
}

} // namespace compat::win32
