/*
 * Tests the emulated dialog controls inside an off-host dialog whose procedure logs each
 * WM_COMMAND wParam. The tests cover IsDialogMessageA's handling of Escape, Return and Tab, and a
 * Shift state taken from dequeued key messages. They also cover button clicks and styles, the
 * animation control, status bar layout, window placement and GDI object lifetimes. Each test
 * starts from resetWindows and a newly registered dialog class. The command log is cleared after
 * creation, so it counts only what the test body causes.
 */
#include "compat/win32/window/controls.h"
#include "compat/win32/window/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A function-local static lets the free window procedure log into it, and the fixture clears it
// for each test.
std::vector<WPARAM>& commands()
{
    static std::vector<WPARAM> seen;
    return seen;
}

// Logs and swallows WM_COMMAND, whose wParam carries the control id in the low word and the
// notification in the high word; every other message goes to default handling.
LRESULT CALLBACK_Dialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        commands().push_back(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        compat::testing::resetWindows();
        compat::win32::keepClassOffHost("ControlsTestDialog");
        // The child helper creates button, static, edit and animation windows, so their classes
        // must be registered before any test body runs.
        compat::win32::registerControlClasses();
        WNDCLASSA wc{};
        wc.lpfnWndProc = CALLBACK_Dialog;
        wc.lpszClassName = "ControlsTestDialog";
        ASSERT_NE(RegisterClassA(&wc), 0);
        dialog = CreateWindowExA(0, "ControlsTestDialog", "dialog", WS_CAPTION | WS_SYSMENU, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        // Cleared after the dialog is created so the expected command lists hold only what the
        // test body causes.
        commands().clear();
    }
    void TearDown() override { compat::testing::resetWindows(); }

    HWND child(const char* className, int id, DWORD style, bool visible = true)
    {
        // The id travels in the HMENU argument, as it does for Win32 child windows. That id
        // becomes the low word of the BN_CLICKED command and the key for GetDlgItem.
        HWND h = CreateWindowExA(0, className, "", WS_CHILD | style | (visible ? WS_VISIBLE : 0), 0, 0, 50, 20, dialog,
                                 reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        return h;
    }
    bool key(int vk)
    {
        // Builds the key message addressed to the dialog itself and hands it straight to
        // IsDialogMessageA; the result says whether the dialog keyboard consumed it.
        MSG m{dialog, WM_KEYDOWN, static_cast<WPARAM>(vk), 0, 0, {0, 0}};
        return IsDialogMessageA(dialog, &m) != FALSE;
    }

    HWND dialog = nullptr;
};

TEST_F(ControlsTest, DialogKeysBecomeCommandsAndTabSkipsHiddenAndDisabledStops)
{
    HWND first = child("button", 10, WS_TABSTOP);
    child("button", 11, WS_TABSTOP, false); // hidden
    HWND disabled = child("button", 12, WS_TABSTOP);
    EnableWindow(disabled, FALSE);
    child("static", 13, 0); // no tab stop
    HWND edit = child("edit", 14, WS_TABSTOP);

    SetFocus(nullptr);
    // With no focus, Escape and Return map to IDCANCEL and IDOK rather than to any button's own
    // command.
    EXPECT_TRUE(key(VK_ESCAPE));
    EXPECT_TRUE(key(VK_RETURN)); // no button has the focus
    EXPECT_EQ(commands(), (std::vector<WPARAM>{IDCANCEL, IDOK}));

    // Tab walks the children in creation order and skips the hidden button, the disabled one and
    // the static without WS_TABSTOP. From no focus it therefore lands on the first button, then
    // the edit, then wraps.
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), first);
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), first);

    commands().clear();
    // Return on a focused push button sends that button's BN_CLICKED with id 10, and from the edit
    // it falls back to IDOK.
    EXPECT_TRUE(key(VK_RETURN)); // the focused push button's own command
    SetFocus(edit);
    EXPECT_TRUE(key(VK_RETURN));
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(10, BN_CLICKED), IDOK}));

    // Keys the dialog keyboard does not handle return false, so a message loop dispatches them
    // instead.
    EXPECT_FALSE(key('A'));
    MSG other{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageA(dialog, &other)); // not for this dialog
}

TEST_F(ControlsTest, ShiftTabMovesTheFocusBackwardsAndWraps)
{
    HWND first = child("button", 10, WS_TABSTOP);
    HWND hidden = child("button", 11, WS_TABSTOP, false);
    HWND second = child("edit", 12, WS_TABSTOP);
    HWND third = child("button", 13, WS_TABSTOP);
    ASSERT_NE(hidden, nullptr);

    // setKeyState makes GetKeyState report Shift as down, which reverses the Tab order.
    compat::testing::setKeyState(VK_SHIFT, true);
    SetFocus(nullptr);
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), third); // no focus yet: the last stop
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), second);
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), first); // the hidden stop is skipped
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), third); // wraps round

    compat::testing::setKeyState(VK_SHIFT, false);
    // With Shift released, Tab from the last stop wraps forward to the first.
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), first);
}

// Shift is down for the dialog keyboard once its key message has been taken from the queue, as a
// message loop takes it, and up again after its release; either Shift key counts.
TEST_F(ControlsTest, KeyStateFollowsTheKeyMessagesTakenFromTheQueue)
{
    HWND first = child("button", 10, WS_TABSTOP);
    HWND second = child("button", 11, WS_TABSTOP);
    SetFocus(first);
    // Removes each queued message for the dialog and offers it to the dialog keyboard first,
    // dispatching only what it declines, as an application's loop does.
    auto runLoop = [&] {
        MSG m;
        while (PeekMessageA(&m, dialog, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(dialog, &m))
                DispatchMessageA(&m);
    };

    PostMessageA(first, WM_KEYDOWN, VK_SHIFT, 1);
    MSG peeked;
    // PM_NOREMOVE leaves the Shift press in the queue, so the key state must not change yet.
    ASSERT_TRUE(PeekMessageA(&peeked, dialog, 0, 0, PM_NOREMOVE));
    EXPECT_GE(GetKeyState(VK_SHIFT), 0); // only looked at, not taken
    PostMessageA(first, WM_KEYDOWN, VK_TAB, 1);
    runLoop();
    // The sign of GetKeyState's SHORT, which is its high bit, marks the key as down.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetFocus(), second); // backwards from the first stop wraps to the last

    PostMessageA(second, WM_KEYUP, VK_SHIFT, 0);
    PostMessageA(second, WM_KEYDOWN, VK_TAB, 1);
    runLoop();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetFocus(), first);

    // The low bit of GetKeyState is the toggle state, which each press of either Shift key flips.
    const SHORT before = GetKeyState(VK_SHIFT);
    PostMessageA(first, WM_KEYDOWN, 0xA1 /* right Shift */, 1);
    runLoop();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_NE(GetKeyState(VK_SHIFT) & 1, before & 1); // a press toggles
    PostMessageA(first, WM_KEYUP, 0xA1, 0);
    runLoop();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(ControlsTest, ButtonsClickAndChangeTheirStyle)
{
    HWND button = child("button", 42, WS_TABSTOP);
    // BM_CLICK makes the button notify its parent with MAKEWPARAM(42, BN_CLICKED).
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(42, BN_CLICKED)}));
    // BM_SETSTYLE returns 0 and replaces only the button-type bits under BS_TYPEMASK, so
    // WS_TABSTOP stays set.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 42, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE), 0);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(button, GWL_STYLE));
    EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_NE(style & WS_TABSTOP, 0u);
    EXPECT_EQ(GetDlgItem(dialog, 42), button);
    EXPECT_EQ(GetDlgItem(dialog, 43), nullptr);
    // A disabled button ignores BM_CLICK, so no command is logged.
    EnableWindow(button, FALSE);
    commands().clear();
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(commands().empty());
}

TEST_F(ControlsTest, AnimationPlaysOnlyAnOpenClip)
{
    HWND clip = child(ANIMATE_CLASSA, 5, ACS_CENTER | ACS_TRANSPARENT);
    // Playing before any clip is open fails. A wParam of -1 asks for endless repeats, and
    // MAKELONG(0, 0xFFFF) asks for the first through the last frame.
    EXPECT_FALSE(SendMessageA(clip, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, 0xFFFF)));
    // As a data file, an unknown module name gives null but SHELL32.DLL gives a handle, which
    // ACM_OPENA uses as its resource source.
    EXPECT_EQ(LoadLibraryExA("missing.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    HMODULE shell = LoadLibraryExA("SHELL32.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(shell, nullptr);
    // Opening a resource id the module lacks fails, while the id on the next line opens.
    EXPECT_FALSE(SendMessageA(clip, ACM_OPENA, reinterpret_cast<WPARAM>(shell), 9999));
    EXPECT_TRUE(SendMessageA(clip, ACM_OPENA, reinterpret_cast<WPARAM>(shell), 150));
    EXPECT_TRUE(SendMessageA(clip, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, 0xFFFF)));
    EXPECT_TRUE(SendMessageA(clip, ACM_ISPLAYING, 0, 0));
    SendMessageA(clip, ACM_STOP, 0, 0);
    EXPECT_FALSE(SendMessageA(clip, ACM_ISPLAYING, 0, 0));
    SendMessageA(clip, ACM_OPENA, 0, 0); // closes the clip
    // With no clip left open, play fails as it did at the start.
    EXPECT_FALSE(SendMessageA(clip, ACM_PLAY, 1, MAKELONG(0, 0xFFFF)));
}

TEST_F(ControlsTest, StatusBarLiesAlongTheBottomOfItsParent)
{
    // CreateStatusWindowA takes the parent and the control id directly and sizes the bar itself,
    // so no position is passed.
    HWND bar = CreateStatusWindowA(static_cast<LONG>(WS_CHILD), "ready", dialog, 106);
    ASSERT_NE(bar, nullptr);
    RECT client{}, rect{};
    GetClientRect(dialog, &client);
    GetWindowRect(bar, &rect);
    // The window rectangle is in screen coordinates. Converting its corner to dialog client
    // coordinates lets the checks require the bar to span the full client width and end at the
    // client bottom.
    POINT topLeft{rect.left, rect.top};
    ScreenToClient(dialog, &topLeft);
    EXPECT_EQ(topLeft.x, 0);
    EXPECT_EQ(rect.right - rect.left, client.right);
    EXPECT_EQ(topLeft.y + (rect.bottom - rect.top), client.bottom);
    EXPECT_EQ(GetDlgItem(dialog, 106), bar);
    char text[16];
    // GetWindowTextA returns the copied length, which is 5 for "ready".
    EXPECT_EQ(GetWindowTextA(bar, text, sizeof text), 5);
}

TEST_F(ControlsTest, PlacementRoundTripsAndKeepsAHiddenWindowHidden)
{
    HWND label = child("static", 7, 0, false);
    WINDOWPLACEMENT placement{};
    ASSERT_TRUE(GetWindowPlacement(label, &placement));
    // 44 is sizeof(WINDOWPLACEMENT): three UINTs, two POINTs and a RECT make 11 four-byte fields.
    EXPECT_EQ(placement.length, 44u);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_HIDE));
    placement.rcNormalPosition = RECT{10, 20, 110, 70};
    // The placement still carries SW_HIDE, so it moves the window but leaves it hidden.
    ASSERT_TRUE(SetWindowPlacement(label, &placement));
    EXPECT_FALSE(IsWindowVisible(label));
    WINDOWPLACEMENT back{};
    ASSERT_TRUE(GetWindowPlacement(label, &back));
    EXPECT_EQ(back.rcNormalPosition.left, 10);
    EXPECT_EQ(back.rcNormalPosition.bottom, 70);
    // Any length other than 44 is refused.
    placement.length = 40;
    EXPECT_FALSE(SetWindowPlacement(label, &placement));
}

TEST_F(ControlsTest, FontsAndBitmapsAreObjectsUntilDeleted)
{
    // Measured against the count on entry, so only this test's creations and deletions matter.
    const int before = compat::testing::liveGdiObjects();
    LOGFONTA font{};
    font.lfHeight = -12;
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "Arial");
    HFONT made = CreateFontIndirectA(&font);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_EQ(compat::testing::liveGdiObjects(), before + 2);
    LOGFONTA back{};
    // GetObjectA returns the number of bytes written, the whole LOGFONTA, and gives back the
    // height and face name set at creation.
    ASSERT_EQ(GetObjectA(made, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(back.lfHeight, -12);
    EXPECT_STREQ(back.lfFaceName, "Arial");

    HDC dc = GetDC(dialog);
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 0, 0, 0, 0, DST_BITMAP));
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    EXPECT_GT(metrics.tmHeight, 0);
    EXPECT_GT(metrics.tmAveCharWidth, 0);
    SIZE one{}, two{};
    ASSERT_TRUE(GetTextExtentPointA(dc, "W", 1, &one));
    ASSERT_TRUE(GetTextExtentPointA(dc, "WW", 2, &two));
    // The measured widths add up per character: two W's must be exactly twice one.
    EXPECT_EQ(two.cx, 2 * one.cx);
    ReleaseDC(dialog, dc);

    EXPECT_TRUE(DeleteObject(made));
    EXPECT_TRUE(DeleteObject(bitmap));
    // A second delete of the same bitmap fails, because the handle is no longer live.
    EXPECT_FALSE(DeleteObject(bitmap));
    // Deleting a stock object reports success, yet GetObjectA with a null buffer still reports a
    // nonzero size for it.
    EXPECT_TRUE(DeleteObject(GetStockObject(DEFAULT_GUI_FONT))); // stock objects stay
    EXPECT_NE(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), 0, nullptr), 0);
    // The count returns to its entry value, so deleting the stock font took nothing off it.
    EXPECT_EQ(compat::testing::liveGdiObjects(), before);
    // After the bitmap is deleted and the DC released, DrawStateA fails.
    EXPECT_FALSE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 0, 0, 0, 0, DST_BITMAP));
}

} // namespace
