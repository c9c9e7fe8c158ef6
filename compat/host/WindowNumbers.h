// The Win32 numbers a host's messages and calls carry: the window messages, their parameters, the
// virtual-key codes and the system cursors. They are written once, here, so that a host needs nothing of
// the window layer above it; that layer gives the same numbers Win32's own names
// (compat/win32/window/messages.h, the cursors in window.h) from these.
#pragma once

#include <cstdint>

namespace compat::host {

namespace msg {
constexpr unsigned kMove = 0x0003;
constexpr unsigned kSize = 0x0005;
constexpr unsigned kSetFocus = 0x0007;
constexpr unsigned kKillFocus = 0x0008;
constexpr unsigned kPaint = 0x000F;
constexpr unsigned kClose = 0x0010;
constexpr unsigned kKeyDown = 0x0100;
constexpr unsigned kKeyUp = 0x0101;
constexpr unsigned kChar = 0x0102;
constexpr unsigned kSysKeyDown = 0x0104;
constexpr unsigned kSysKeyUp = 0x0105;
constexpr unsigned kMouseMove = 0x0200;
// A button's press; its release is the next number and its double click the one after.
constexpr unsigned kLeftButtonDown = 0x0201;
constexpr unsigned kRightButtonDown = 0x0204;
constexpr unsigned kMiddleButtonDown = 0x0207;
// kSize's wParam.
constexpr std::uintptr_t kSizeRestored = 0;
constexpr std::uintptr_t kSizeMinimized = 1;
constexpr std::uintptr_t kSizeMaximized = 2;
// A mouse message's wParam: what is held down.
constexpr std::uintptr_t kLeftButtonHeld = 0x0001;
constexpr std::uintptr_t kRightButtonHeld = 0x0002;
constexpr std::uintptr_t kShiftHeld = 0x0004;
constexpr std::uintptr_t kControlHeld = 0x0008;
constexpr std::uintptr_t kMiddleButtonHeld = 0x0010;
} // namespace msg

// Virtual-key codes: a key message's wParam ('0'-'9' and 'A'-'Z' are their characters).
namespace vk {
constexpr int kBack = 0x08;
constexpr int kTab = 0x09;
constexpr int kReturn = 0x0D;
constexpr int kShift = 0x10;
constexpr int kControl = 0x11;
constexpr int kMenu = 0x12; // Alt
constexpr int kPause = 0x13;
constexpr int kCapital = 0x14;
constexpr int kEscape = 0x1B;
constexpr int kSpace = 0x20;
constexpr int kPrior = 0x21;
constexpr int kNext = 0x22;
constexpr int kEnd = 0x23;
constexpr int kHome = 0x24;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kInsert = 0x2D;
constexpr int kDelete = 0x2E;
constexpr int kNumpad0 = 0x60; // to kNumpad0 + 9
constexpr int kMultiply = 0x6A;
constexpr int kAdd = 0x6B;
constexpr int kSubtract = 0x6D;
constexpr int kDecimal = 0x6E;
constexpr int kDivide = 0x6F;
constexpr int kF1 = 0x70; // to kF1 + 11
constexpr int kOem1 = 0xBA;
constexpr int kOemPlus = 0xBB;
constexpr int kOemComma = 0xBC;
constexpr int kOemMinus = 0xBD;
constexpr int kOemPeriod = 0xBE;
constexpr int kOem2 = 0xBF;
constexpr int kOem3 = 0xC0;
constexpr int kOem4 = 0xDB;
constexpr int kOem5 = 0xDC;
constexpr int kOem6 = 0xDD;
constexpr int kOem7 = 0xDE;
} // namespace vk

// The system cursors setCursor takes; any other shows the arrow.
namespace cursor {
constexpr int kArrow = 32512;
constexpr int kIBeam = 32513;
constexpr int kWait = 32514;
constexpr int kCross = 32515;
constexpr int kHand = 32649;
constexpr int kAppStarting = 32650;
} // namespace cursor

} // namespace compat::host
