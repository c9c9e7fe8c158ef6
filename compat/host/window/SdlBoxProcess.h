// SDL's own message box, shown by a fresh copy of this program.
//
// On X11 SDL shows its box from a child it forks, and waits for that child. A child forked from a
// process with other threads inherits every lock those threads held at that instant and nobody to
// release them: Xlib's global lock, the locale's, the allocator's under a sanitizer. The child then
// waits for ever before its box maps, and the game waits for the child, frozen behind a box that is
// not there. A child that starts this program again from its beginning holds no lock; it shows the box
// (SDL forks there too, from one thread, safely) and writes back the answer.
#pragma once

#include <SDL_messagebox.h>

#include <atomic>
#include <optional>
#include <string>
#include <sys/types.h>

namespace compat::host {

// Shows the box from a fresh process and answers the chosen button's id. A box that showed and went
// without a button (its close box, another program took its window away, a termination request)
// answers as its close box: its Esc button's id, else kBoxClosedUnanswered. -1 when SDL could not show
// it there; empty when no such process could be started. The box has the keyboard while it shows, with
// or without a window manager. Its message is broken into lines there, so that the box is no wider
// than `widest` pixels (0: as wide as it likes).
std::optional<int> showSdlBoxInOwnProcess(const SDL_MessageBoxData& box, int widest);

// SDL's box breaks no line of its message and grows as wide as the longest: the message with the breaks
// put in that keep the box no wider than `widest` pixels (0: as it is). Measured with the font SDL's box
// on X writes with when `measureOnScreen` and the X server has it, else with the widest a character of
// it may be. Measuring sets the program's locale for a moment, as SDL's box does, so only the box
// process, which runs nothing else, measures on the screen.
std::string fitSdlBoxMessage(const std::string& message, int widest, bool measureOnScreen);

namespace hooks {
// The process group of the box process while one shows; 0 otherwise.
extern std::atomic<pid_t> boxProcess;
} // namespace hooks

} // namespace compat::host
