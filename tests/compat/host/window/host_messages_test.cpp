// The numbers the host's messages carry are the window layer's: the host names them itself, so that it
// needs nothing of the layer above it, and the two lists must never drift apart.
#include "compat/host/Host.h"
#include "compat/win32/window/messages.h"
#include "compat/win32/window/window.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// One row of the comparison: a value the host names for itself, beside the window layer's value of
// the same name. Both are widened to std::uintptr_t so that message numbers, size kinds,
// held-button flags, key codes and cursor identifiers all compare in one type.
struct SameNumber {
    // The window layer's spelling of the constant, printed with a failing row so the report says
    // which pair drifted.
    const char* name;
    // The host's own number, written without the window layer's headers.
    std::uintptr_t host;
    // The window layer's number for the same name, which the host's number must equal.
    std::uintptr_t win32;
};

// Both headers are included here only, so this test is the one place where the two lists meet.
TEST(HostMessages, CarryTheWindowLayersNumbers)
{
    namespace host = compat::host;
    // For each mouse button the host names only the down message, so its up and double-click rows
    // are written as that number plus 1 and plus 2. This holds the window layer's order of down,
    // up, double-click: if kLeftButtonDown equals WM_LBUTTONDOWN but WM_LBUTTONUP is not one more,
    // the WM_LBUTTONUP row fails. Of the numbered keys, only VK_NUMPAD0 and VK_F1 are compared.
    // The cursor names go through reinterpret_cast to reach the shared integer type.
    const SameNumber numbers[] = {
        {"WM_MOVE", host::msg::kMove, WM_MOVE},
        {"WM_SIZE", host::msg::kSize, WM_SIZE},
        {"WM_SETFOCUS", host::msg::kSetFocus, WM_SETFOCUS},
        {"WM_KILLFOCUS", host::msg::kKillFocus, WM_KILLFOCUS},
        {"WM_PAINT", host::msg::kPaint, WM_PAINT},
        {"WM_CLOSE", host::msg::kClose, WM_CLOSE},
        {"WM_KEYDOWN", host::msg::kKeyDown, WM_KEYDOWN},
        {"WM_KEYUP", host::msg::kKeyUp, WM_KEYUP},
        {"WM_CHAR", host::msg::kChar, WM_CHAR},
        {"WM_SYSKEYDOWN", host::msg::kSysKeyDown, WM_SYSKEYDOWN},
        {"WM_SYSKEYUP", host::msg::kSysKeyUp, WM_SYSKEYUP},
        {"WM_MOUSEMOVE", host::msg::kMouseMove, WM_MOUSEMOVE},
        {"WM_LBUTTONDOWN", host::msg::kLeftButtonDown, WM_LBUTTONDOWN},
        {"WM_LBUTTONUP", host::msg::kLeftButtonDown + 1, WM_LBUTTONUP},
        {"WM_LBUTTONDBLCLK", host::msg::kLeftButtonDown + 2, WM_LBUTTONDBLCLK},
        {"WM_RBUTTONDOWN", host::msg::kRightButtonDown, WM_RBUTTONDOWN},
        {"WM_RBUTTONUP", host::msg::kRightButtonDown + 1, WM_RBUTTONUP},
        {"WM_RBUTTONDBLCLK", host::msg::kRightButtonDown + 2, WM_RBUTTONDBLCLK},
        {"WM_MBUTTONDOWN", host::msg::kMiddleButtonDown, WM_MBUTTONDOWN},
        {"WM_MBUTTONUP", host::msg::kMiddleButtonDown + 1, WM_MBUTTONUP},
        {"WM_MBUTTONDBLCLK", host::msg::kMiddleButtonDown + 2, WM_MBUTTONDBLCLK},
        {"SIZE_RESTORED", host::msg::kSizeRestored, SIZE_RESTORED},
        {"SIZE_MINIMIZED", host::msg::kSizeMinimized, SIZE_MINIMIZED},
        {"SIZE_MAXIMIZED", host::msg::kSizeMaximized, SIZE_MAXIMIZED},
        {"MK_LBUTTON", host::msg::kLeftButtonHeld, MK_LBUTTON},
        {"MK_RBUTTON", host::msg::kRightButtonHeld, MK_RBUTTON},
        {"MK_SHIFT", host::msg::kShiftHeld, MK_SHIFT},
        {"MK_CONTROL", host::msg::kControlHeld, MK_CONTROL},
        {"MK_MBUTTON", host::msg::kMiddleButtonHeld, MK_MBUTTON},
        {"VK_BACK", host::vk::kBack, VK_BACK},
        {"VK_TAB", host::vk::kTab, VK_TAB},
        {"VK_RETURN", host::vk::kReturn, VK_RETURN},
        {"VK_SHIFT", host::vk::kShift, VK_SHIFT},
        {"VK_CONTROL", host::vk::kControl, VK_CONTROL},
        {"VK_MENU", host::vk::kMenu, VK_MENU},
        {"VK_PAUSE", host::vk::kPause, VK_PAUSE},
        {"VK_CAPITAL", host::vk::kCapital, VK_CAPITAL},
        {"VK_ESCAPE", host::vk::kEscape, VK_ESCAPE},
        {"VK_SPACE", host::vk::kSpace, VK_SPACE},
        {"VK_PRIOR", host::vk::kPrior, VK_PRIOR},
        {"VK_NEXT", host::vk::kNext, VK_NEXT},
        {"VK_END", host::vk::kEnd, VK_END},
        {"VK_HOME", host::vk::kHome, VK_HOME},
        {"VK_LEFT", host::vk::kLeft, VK_LEFT},
        {"VK_UP", host::vk::kUp, VK_UP},
        {"VK_RIGHT", host::vk::kRight, VK_RIGHT},
        {"VK_DOWN", host::vk::kDown, VK_DOWN},
        {"VK_INSERT", host::vk::kInsert, VK_INSERT},
        {"VK_DELETE", host::vk::kDelete, VK_DELETE},
        {"VK_NUMPAD0", host::vk::kNumpad0, VK_NUMPAD0},
        {"VK_MULTIPLY", host::vk::kMultiply, VK_MULTIPLY},
        {"VK_ADD", host::vk::kAdd, VK_ADD},
        {"VK_SUBTRACT", host::vk::kSubtract, VK_SUBTRACT},
        {"VK_DECIMAL", host::vk::kDecimal, VK_DECIMAL},
        {"VK_DIVIDE", host::vk::kDivide, VK_DIVIDE},
        {"VK_F1", host::vk::kF1, VK_F1},
        {"VK_OEM_1", host::vk::kOem1, VK_OEM_1},
        {"VK_OEM_PLUS", host::vk::kOemPlus, VK_OEM_PLUS},
        {"VK_OEM_COMMA", host::vk::kOemComma, VK_OEM_COMMA},
        {"VK_OEM_MINUS", host::vk::kOemMinus, VK_OEM_MINUS},
        {"VK_OEM_PERIOD", host::vk::kOemPeriod, VK_OEM_PERIOD},
        {"VK_OEM_2", host::vk::kOem2, VK_OEM_2},
        {"VK_OEM_3", host::vk::kOem3, VK_OEM_3},
        {"VK_OEM_4", host::vk::kOem4, VK_OEM_4},
        {"VK_OEM_5", host::vk::kOem5, VK_OEM_5},
        {"VK_OEM_6", host::vk::kOem6, VK_OEM_6},
        {"VK_OEM_7", host::vk::kOem7, VK_OEM_7},
        {"IDC_ARROW", host::cursor::kArrow, reinterpret_cast<std::uintptr_t>(IDC_ARROW)},
        {"IDC_IBEAM", host::cursor::kIBeam, reinterpret_cast<std::uintptr_t>(IDC_IBEAM)},
        {"IDC_WAIT", host::cursor::kWait, reinterpret_cast<std::uintptr_t>(IDC_WAIT)},
        {"IDC_CROSS", host::cursor::kCross, reinterpret_cast<std::uintptr_t>(IDC_CROSS)},
        {"IDC_HAND", host::cursor::kHand, reinterpret_cast<std::uintptr_t>(IDC_HAND)},
        {"IDC_APPSTARTING", host::cursor::kAppStarting, reinterpret_cast<std::uintptr_t>(IDC_APPSTARTING)},
    };
    // EXPECT_EQ rather than ASSERT_EQ lets the loop go on past a mismatch, so one run reports
    // every drifted pair by name instead of stopping at the first.
    for (const SameNumber& number : numbers)
        EXPECT_EQ(number.host, number.win32) << number.name;
}

} // namespace
