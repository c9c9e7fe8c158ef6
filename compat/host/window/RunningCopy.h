// The window of a copy of the game that already runs, found on the X display and brought back to the
// player: a second start that is told a game runs and ends leaves that game as it was, shown and with
// the keyboard, even when it stepped aside for the notice (a full-screen game minimises when another
// program takes the keyboard).
#pragma once

#include <string>

namespace compat::host::detail {

// Finds the top-level window of that title and of this program's window class that a process of this
// user on this machine shows (not this process), and asks the window manager to activate it (which
// un-minimises it), or without one raises it and gives it the keyboard. Works on a connection of its
// own; false when there is no display or no such window. The class is the one SDL gives this program's
// windows, so a window of another program that bears the same title is left alone, and so are the
// windows of another user on a shared display.
bool bringBackRunningCopy(const std::string& title);

// Whether a top-level window of that title shows now (mapped and viewable, so not minimised) on the X
// display named by DISPLAY, whoever shows it; false when there is no such display. Works on a
// connection of its own.
bool windowTitledShows(const std::string& title);

} // namespace compat::host::detail
