// The standard controls (button, edit, static, animation, status bar) and their window procedures, the
// shell module the animation clip comes from, and moving between a dialog's controls.
#include "compat/win32/window/controls.h"

#include "compat/win32/gdi/text.h"
#include "compat/win32/window/gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

using namespace compat::win32::detail;

namespace {

// ---- control state ------------------------------------------------------------------------------

struct ControlState {
    // The handle last given by WM_SETFONT, answered unchanged by WM_GETFONT; null until a font is
    // set.
    HGDIOBJ font = nullptr;
    // The edit control's limit as EM_GETLIMITTEXT answers it; a window never sent EM_LIMITTEXT
    // answers 30000.
    DWORD textLimit = 30000;
    // Set only by an ACM_OPENA that named the shell clip; ACM_PLAY copies it into playing, so a
    // control with no clip open never plays.
    bool clipOpen = false;
    bool playing = false;
};

// controlMutex guards controlStates: every read, write and erase of the map goes through it, from
// withState or the WM_NCDESTROY case.
std::mutex& controlMutex = *new std::mutex; // never destroyed, like the window table
// One entry per control window, keyed by handle; withState makes it on first use and WM_NCDESTROY
// removes it.
std::map<HWND, ControlState>& controlStates = *new std::map<HWND, ControlState>;

// The handle LoadLibraryExA gives for the shell library, recognised by identity in FreeLibrary and
// ACM_OPENA; no module is mapped.
const HMODULE shellModule = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x5E110000));
// The shell's animation clip that the update check shows.
constexpr LPARAM shellClip = 150;

// Runs f on the window's state under controlMutex and returns what f returns. operator[] makes a
// default entry for an unseen window, so a read before any set answers the defaults. f must not
// lock controlMutex again, as std::mutex is not recursive.
template <typename F> auto withState(HWND window, F&& f)
{
    std::lock_guard<std::mutex> lock(controlMutex);
    return f(controlStates[window]);
}

int controlId(HWND window)
{
    return static_cast<int>(GetWindowLongPtrA(window, GWL_ID));
}

// Lower-cases ASCII letters so that class names compare without regard to case; a count of zero or
// less from GetClassNameA gives an empty string.
std::string classOf(HWND window)
{
    char name[64];
    const int n = GetClassNameA(window, name, sizeof name);
    std::string s(name, static_cast<std::size_t>(std::max(0, n)));
    for (char& c : s)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// What every control does: keep its font, forget its state when it goes.
bool commonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_SETFONT: {
        // The handle is stored under controlMutex, then the font is read under gdiMutex in its own
        // block, so the two locks are never held together.
        withState(window, [&](ControlState& s) {
            s.font = reinterpret_cast<HGDIOBJ>(wParam);
            return 0;
        });
        // Zeroed so that a null, unknown or stock font leaves height 0 and a normal weight.
        LOGFONTA font{};
        {
            std::lock_guard<std::mutex> lock(gdiMutex);
            if (const GdiObject* o = lookup(reinterpret_cast<const void*>(wParam)); o != nullptr && !isStock(o))
                font = o->font;
        }
        // The size is the absolute height, as a LOGFONT height may be negative; a weight of
        // FW_BOLD or more is bold. Example: lfHeight -12, lfWeight 700 gives size 12, bold.
        compat::win32::setWindowFont(window, font.lfHeight < 0 ? -font.lfHeight : font.lfHeight,
                                     font.lfWeight >= FW_BOLD);
        if (lParam != 0)
            InvalidateRect(window, nullptr, TRUE);
        result = 0;
        return true;
    }
    case WM_GETFONT:
        result = withState(window, [](ControlState& s) { return reinterpret_cast<LRESULT>(s.font); });
        return true;
    // The state goes with the window's final message; a later message would make a fresh default
    // entry through withState.
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> lock(controlMutex);
        controlStates.erase(window);
        result = 0;
        return true;
    }
    default: return false;
    }
}

LRESULT CALLBACK_Button(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Font and destruction messages are taken first; only the others reach the class's own switch.
    if (commonMessage(window, message, wParam, lParam, result))
        return result;
    switch (message) {
    case BM_SETSTYLE: {
        const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
        // Only the four type bits change; the other style bits stay. Example: style 0x50010000
        // with wParam BS_DEFPUSHBUTTON gives 0x50010001.
        SetWindowLongPtrA(window, GWL_STYLE, (style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK));
        if (lParam != 0)
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        // A disabled button ignores BM_CLICK; an enabled one sends its parent WM_COMMAND with its
        // id in the low word, BN_CLICKED in the high word and its own handle in lParam.
        if (IsWindowEnabled(window))
            SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(controlId(window)), BN_CLICKED),
                         reinterpret_cast<LPARAM>(window));
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK_Edit(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (commonMessage(window, message, wParam, lParam, result))
        return result;
    switch (message) {
    case EM_LIMITTEXT:
        withState(window, [&](ControlState& s) {
            // Zero is stored as 0x7FFFFFFE, so EM_GETLIMITTEXT never answers zero after an
            // EM_LIMITTEXT.
            s.textLimit = wParam != 0 ? static_cast<DWORD>(wParam) : 0x7FFFFFFE;
            return 0;
        });
        return 0;
    case EM_GETLIMITTEXT: return withState(window, [](ControlState& s) { return static_cast<LRESULT>(s.textLimit); });
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK_Static(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (commonMessage(window, message, wParam, lParam, result))
        return result;
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK_Animate(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (commonMessage(window, message, wParam, lParam, result))
        return result;
    switch (message) {
    case ACM_OPENA: {
        // Only shellModule together with clip 150 opens; any other module or resource leaves no
        // clip open and answers FALSE.
        const bool open = reinterpret_cast<HMODULE>(wParam) == shellModule && lParam == shellClip;
        withState(window, [&](ControlState& s) {
            s.clipOpen = open;
            s.playing = false;
            return 0;
        });
        // Any open, failed or not, stops playback, so the window is marked inactive.
        compat::win32::setWindowActive(window, false);
        return open ? TRUE : FALSE;
    }
    case ACM_PLAY: {
        const LRESULT playing = withState(window, [](ControlState& s) {
            // Without an open clip, ACM_PLAY sets playing to false and answers FALSE; the window's
            // active flag then follows the answer.
            s.playing = s.clipOpen;
            return static_cast<LRESULT>(s.playing ? TRUE : FALSE);
        });
        compat::win32::setWindowActive(window, playing != FALSE);
        return playing;
    }
    case ACM_STOP:
        withState(window, [](ControlState& s) {
            s.playing = false;
            return 0;
        });
        compat::win32::setWindowActive(window, false);
        // Answers TRUE even when nothing was playing.
        return TRUE;
    case ACM_ISPLAYING:
        return withState(window, [](ControlState& s) { return static_cast<LRESULT>(s.playing ? TRUE : FALSE); });
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

constexpr int statusBarHeight = 20;

// Docks the bar along the bottom of the parent's client area, at full width: a 640x480 client puts
// it at (0, 460) sized 640x20. When the client rectangle cannot be read, the bar stays where it
// is.
void layOutStatusBar(HWND bar)
{
    RECT client{};
    if (!GetClientRect(GetParent(bar), &client))
        return;
    MoveWindow(bar, 0, client.bottom - statusBarHeight, client.right, statusBarHeight, TRUE);
}

LRESULT CALLBACK_StatusBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (commonMessage(window, message, wParam, lParam, result))
        return result;
    // Any WM_SIZE lays the bar out again from the parent's client rectangle; the size in lParam is
    // not used.
    if (message == WM_SIZE) {
        layOutStatusBar(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool isPushButton(HWND window)
{
    if (classOf(window) != "button")
        return false;
    // The type is the low four style bits; BS_PUSHBUTTON is 0, so a button with no type bits
    // counts as a push button.
    const auto type = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool isTabStop(HWND window)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    // Only the window's own WS_VISIBLE bit is tested, not its parents'.
    return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && IsWindowEnabled(window);
}

} // namespace

HMODULE LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags)
{
    // Only data-file loads are served; a normal load or a null name answers null.
    if (name == nullptr || (flags & LOAD_LIBRARY_AS_DATAFILE) == 0)
        return nullptr;
    // Drops any directory, up to the last slash or backslash, and lower-cases the rest, so
    // "C:\Windows\System32\SHELL32.DLL" and "shell32" both give shellModule.
    std::string base = name;
    const auto slash = base.find_last_of("\\/");
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    for (char& c : base)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return base == "shell32.dll" || base == "shell32" ? shellModule : nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    // shellModule holds nothing to free, so freeing it succeeds any number of times; any other
    // handle fails.
    return module == shellModule ? TRUE : FALSE;
}

// ---- controls -----------------------------------------------------------------------------------

HWND CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id)
{
    // Registering here makes the status bar class exist before CreateWindowExA looks it up.
    compat::win32::registerControlClasses();
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWL_HINSTANCE));
    // Made with zero size; layOutStatusBar then places it from the parent's client rectangle.
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, text, static_cast<DWORD>(style), 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), instance, nullptr);
    if (bar != nullptr)
        layOutStatusBar(bar);
    return bar;
}

HWND GetDlgItem(HWND dialog, int id)
{
    // The first child with the id, in childWindows order, wins when ids repeat; null when none
    // matches.
    for (HWND child : compat::win32::childWindows(dialog))
        if (controlId(child) == id)
            return child;
    return nullptr;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    // Answers 0 both when no item has the id and when the item itself answers 0.
    return item != nullptr ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG message)
{
    // A message for a window outside this dialog is left to the caller.
    if (message == nullptr || dialog == nullptr || !IsWindow(dialog))
        return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd))
        return FALSE;
    const auto key = static_cast<int>(message->wParam);
    const bool dialogKey = key == VK_TAB || key == VK_ESCAPE || key == VK_RETURN;
    // Taking the WM_CHAR and WM_KEYUP of these keys keeps the focused control from also seeing a
    // key whose key-down was acted on.
    if (message->message == WM_CHAR || message->message == WM_KEYUP)
        return dialogKey ? TRUE : FALSE; // the key's other halves are taken with it
    if (message->message != WM_KEYDOWN || !dialogKey)
        return FALSE;

    if (key == VK_TAB) {
        std::vector<HWND> stops;
        for (HWND child : compat::win32::childWindows(dialog))
            if (isTabStop(child))
                stops.push_back(child);
        if (!stops.empty()) {
            // With the focus on no stop, Tab goes to the first stop and Shift+Tab to the last; at
            // the ends it wraps. Example: stops A, B, C with the focus on C: Tab gives A,
            // Shift+Tab gives B.
            auto at = std::find(stops.begin(), stops.end(), GetFocus());
            if (GetKeyState(VK_SHIFT) < 0)
                SetFocus(at == stops.end() || at == stops.begin() ? stops.back() : *(at - 1));
            else
                SetFocus(at == stops.end() || at + 1 == stops.end() ? stops.front() : *(at + 1));
        }
        // Tab is taken even when the dialog has no tab stops.
        return TRUE;
    }
    if (key == VK_ESCAPE) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    // Enter presses a focused, visible, enabled push button of this dialog; otherwise the dialog
    // gets IDOK with a zero lParam.
    HWND focused = GetFocus();
    if (focused != nullptr && IsChild(dialog, focused) && isPushButton(focused) && IsWindowVisible(focused) &&
        IsWindowEnabled(focused)) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(controlId(focused)), BN_CLICKED),
                     reinterpret_cast<LPARAM>(focused));
    } else {
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

namespace compat::win32 {

void registerControlClasses()
{
    struct Entry {
        const char* name;
        WNDPROC procedure;
    };
    static const Entry entries[] = {{"button", CALLBACK_Button},
                                    {"edit", CALLBACK_Edit},
                                    {"static", CALLBACK_Static},
                                    {ANIMATE_CLASSA, CALLBACK_Animate},
                                    {STATUSCLASSNAMEA, CALLBACK_StatusBar}};
    // Each class gets only its procedure and name; the other WNDCLASSA fields stay zero.
    for (const Entry& e : entries) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = e.procedure;
        wc.lpszClassName = e.name;
        // Registering again while windows of the class live fails and changes nothing.
        RegisterClassA(&wc);
    }
}

} // namespace compat::win32
