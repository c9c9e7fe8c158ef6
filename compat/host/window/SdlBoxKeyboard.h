// The keyboard for SDL's own box. SDL maps its box on X and never asks for the input focus: a window
// manager hands a new window the keyboard, but without one the keyboard stays where it was, with the
// game's window under the box, and Enter and Esc go to the game while the box waits for a click. A box
// the game shows has the keyboard while it is up, as the toolkit's box takes it; so, in the box process,
// a hand of its own watches the screen for the box and gives it the keyboard as soon as it shows, and
// once the box has gone gives the keyboard back to the window that had it, where nothing else took it.
//
// The hand is a process forked before SDL shows the box (SDL forks its own from the same single
// thread, and the box process runs nothing else): a thread would leave Xlib's lock held in SDL's child.
// Internal to the host layer; the box process alone uses it.
#pragma once

#include <string>
#include <sys/types.h>

namespace compat::host {

class SdlBoxKeyboard {
public:
    // Starts watching for a top-level window of that title, and returns once the watch is on, so a
    // box shown after it cannot come unseen. Without a display, or a process for it, nothing watches.
    explicit SdlBoxKeyboard(const std::string& title);
    ~SdlBoxKeyboard();
    SdlBoxKeyboard(const SdlBoxKeyboard&) = delete;
    SdlBoxKeyboard& operator=(const SdlBoxKeyboard&) = delete;

    // SDL's call has returned: the box is going, though its window may not have left the screen yet. The
    // hand waits a bounded time for it to leave, gives the keyboard back once it has, and ends.
    void boxHasGone();
    // Tells the hand the box has gone, if not yet told, and waits for it to end (within its own bound).
    void finish();

private:
    pid_t hand = -1;
    int boxGone = -1; // closed when the box has gone
};

} // namespace compat::host
