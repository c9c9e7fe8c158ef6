// Window message numbers and their parameter values: the messages the game's window procedure and
// input manager read, and the virtual-key codes of the keys. Values as Win32 defines them; those a host's
// messages carry are the host's own numbers (compat/host/WindowNumbers.h), under Win32's names.
#pragma once

#include "compat/host/WindowNumbers.h"

// Messages given as literal numbers here are not tied to any host number.
constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
// Messages a host delivers take the host's numbers, so that host events and these constants agree.
constexpr unsigned WM_MOVE = compat::host::msg::kMove;
constexpr unsigned WM_SIZE = compat::host::msg::kSize;
constexpr unsigned WM_ACTIVATE = 0x0006;
constexpr unsigned WM_SETFOCUS = compat::host::msg::kSetFocus;
constexpr unsigned WM_KILLFOCUS = compat::host::msg::kKillFocus;
constexpr unsigned WM_SETTEXT = 0x000C;
constexpr unsigned WM_GETTEXT = 0x000D;
constexpr unsigned WM_PAINT = compat::host::msg::kPaint;
constexpr unsigned WM_CLOSE = compat::host::msg::kClose;
constexpr unsigned WM_ERASEBKGND = 0x0014;
// Never posted as a message: PostQuitMessage sets a flag, and GetMessageA/PeekMessageA build the
// WM_QUIT from it.
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_SHOWWINDOW = 0x0018;
// Sent to the target window before each mouse move taken from the host.
constexpr unsigned WM_SETCURSOR = 0x0020;
constexpr unsigned WM_DISPLAYCHANGE = 0x007E;
constexpr unsigned WM_NCCREATE = 0x0081;
constexpr unsigned WM_NCDESTROY = 0x0082;
constexpr unsigned WM_NCCALCSIZE = 0x0083;
constexpr unsigned WM_KEYDOWN = compat::host::msg::kKeyDown;
constexpr unsigned WM_KEYUP = compat::host::msg::kKeyUp;
constexpr unsigned WM_CHAR = compat::host::msg::kChar;
constexpr unsigned WM_SYSKEYDOWN = compat::host::msg::kSysKeyDown;
constexpr unsigned WM_SYSKEYUP = compat::host::msg::kSysKeyUp;
constexpr unsigned WM_SYSCHAR = 0x0106;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
// A WM_TIMER whose lParam is nonzero is run by DispatchMessageA as a TIMERPROC.
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_MOUSEMOVE = compat::host::msg::kMouseMove;
constexpr unsigned WM_LBUTTONDOWN = compat::host::msg::kLeftButtonDown;
// Each button's down, up and double-click messages are consecutive. Turning a double-click into a
// press subtracts WM_LBUTTONDBLCLK - WM_LBUTTONDOWN (2), and the mouse range ends at
// WM_MBUTTONDBLCLK.
constexpr unsigned WM_LBUTTONUP = compat::host::msg::kLeftButtonDown + 1;
constexpr unsigned WM_LBUTTONDBLCLK = compat::host::msg::kLeftButtonDown + 2;
// Same down, up and double-click layout as the left button.
constexpr unsigned WM_RBUTTONDOWN = compat::host::msg::kRightButtonDown;
constexpr unsigned WM_RBUTTONUP = compat::host::msg::kRightButtonDown + 1;
constexpr unsigned WM_RBUTTONDBLCLK = compat::host::msg::kRightButtonDown + 2;
// Same layout; WM_MBUTTONDBLCLK is the last message counted as a mouse button or move.
constexpr unsigned WM_MBUTTONDOWN = compat::host::msg::kMiddleButtonDown;
constexpr unsigned WM_MBUTTONUP = compat::host::msg::kMiddleButtonDown + 1;
constexpr unsigned WM_MBUTTONDBLCLK = compat::host::msg::kMiddleButtonDown + 2;
// Not carried by the host's numbers.
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_APP = 0x8000;

// WM_SIZE wParam.
constexpr unsigned SIZE_RESTORED = compat::host::msg::kSizeRestored;
// A host WM_SIZE chooses the minimised, maximised or restored show state by these values.
constexpr unsigned SIZE_MINIMIZED = compat::host::msg::kSizeMinimized;
constexpr unsigned SIZE_MAXIMIZED = compat::host::msg::kSizeMaximized;

// WM_SYSCOMMAND wParam.
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_MAXIMIZE = 0xF030;
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_KEYMENU = 0xF100;
constexpr unsigned SC_RESTORE = 0xF120;

// WM_SETCURSOR: hit-test code of the client area.
constexpr unsigned HTCLIENT = 1;

// Mouse message wParam flags.
constexpr unsigned MK_LBUTTON = compat::host::msg::kLeftButtonHeld;
// Held-state flags for a mouse message's wParam, as the host sets them.
constexpr unsigned MK_RBUTTON = compat::host::msg::kRightButtonHeld;
constexpr unsigned MK_SHIFT = compat::host::msg::kShiftHeld;
constexpr unsigned MK_CONTROL = compat::host::msg::kControlHeld;
constexpr unsigned MK_MBUTTON = compat::host::msg::kMiddleButtonHeld;

// Virtual-key codes ('0'-'9' and 'A'-'Z' are their characters).
constexpr int VK_BACK = compat::host::vk::kBack;
constexpr int VK_TAB = compat::host::vk::kTab;
constexpr int VK_RETURN = compat::host::vk::kReturn;
// VK_SHIFT, VK_CONTROL and VK_MENU must be consecutive, because noteKey maps each left or right
// key to VK_SHIFT plus an offset.
constexpr int VK_SHIFT = compat::host::vk::kShift;
constexpr int VK_CONTROL = compat::host::vk::kControl;
constexpr int VK_MENU = compat::host::vk::kMenu;
constexpr int VK_PAUSE = compat::host::vk::kPause;
constexpr int VK_CAPITAL = compat::host::vk::kCapital;
constexpr int VK_ESCAPE = compat::host::vk::kEscape;
constexpr int VK_SPACE = compat::host::vk::kSpace;
constexpr int VK_PRIOR = compat::host::vk::kPrior;
constexpr int VK_NEXT = compat::host::vk::kNext;
constexpr int VK_END = compat::host::vk::kEnd;
constexpr int VK_HOME = compat::host::vk::kHome;
constexpr int VK_LEFT = compat::host::vk::kLeft;
constexpr int VK_UP = compat::host::vk::kUp;
constexpr int VK_RIGHT = compat::host::vk::kRight;
constexpr int VK_DOWN = compat::host::vk::kDown;
constexpr int VK_INSERT = compat::host::vk::kInsert;
constexpr int VK_DELETE = compat::host::vk::kDelete;
constexpr int VK_NUMPAD0 = compat::host::vk::kNumpad0;
constexpr int VK_MULTIPLY = compat::host::vk::kMultiply;
constexpr int VK_ADD = compat::host::vk::kAdd;
constexpr int VK_SUBTRACT = compat::host::vk::kSubtract;
constexpr int VK_DECIMAL = compat::host::vk::kDecimal;
constexpr int VK_DIVIDE = compat::host::vk::kDivide;
constexpr int VK_F1 = compat::host::vk::kF1;
// Punctuation keys, numbered as the host numbers them.
constexpr int VK_OEM_1 = compat::host::vk::kOem1;
constexpr int VK_OEM_PLUS = compat::host::vk::kOemPlus;
constexpr int VK_OEM_COMMA = compat::host::vk::kOemComma;
constexpr int VK_OEM_MINUS = compat::host::vk::kOemMinus;
constexpr int VK_OEM_PERIOD = compat::host::vk::kOemPeriod;
constexpr int VK_OEM_2 = compat::host::vk::kOem2;
constexpr int VK_OEM_3 = compat::host::vk::kOem3;
constexpr int VK_OEM_4 = compat::host::vk::kOem4;
constexpr int VK_OEM_5 = compat::host::vk::kOem5;
constexpr int VK_OEM_6 = compat::host::vk::kOem6;
constexpr int VK_OEM_7 = compat::host::vk::kOem7;
