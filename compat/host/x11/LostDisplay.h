// The X display can go away under a running game (the server crashed, the session ended): every request
// then fails, and Xlib's own answer is to end the process at once, from inside whatever call met the
// loss, with its exit handlers reaching for the display again, where they wait for ever. Instead the
// game's thread saves what the player made, through the rescue the program sets, and the process ends
// with status 1, touching the display no more. A request about the game's window that fails because
// another program destroyed the window changes nothing and ends nothing; the host closes the game then.
#pragma once

struct _XDisplay;

namespace compat::host {

// What the program saves when its display has gone. It runs once, on the thread that shows the game's
// window, which must not touch the display any more (a box is told on standard error instead); the
// process ends with status 1 when it returns.
void onDisplayLost(void (*rescue)());
// True once the connection to the display has been lost.
bool displayLost();

namespace detail {

// Takes the display's failures from Xlib for the game's connection, on the calling thread (the one that
// shows the game's window).
void watchDisplay(_XDisplay* display);
// A toolkit puts its own handler of a lost connection in front when it starts (GTK's ends the process
// without saving): the starter puts the game's back, once a display is watched.
void watchDisplayAgain();
// Saves through the rescue and ends the process; the game's thread calls it once it finds the display
// lost at its next look.
[[noreturn]] void endForLostDisplay();

} // namespace detail

} // namespace compat::host
