// Termination requests from outside (SIGTERM, SIGINT, SIGHUP) end the program the way closing its
// window does: the handler only notes the request, and the window layer, at its next look at the
// host's events, hands the shown window a WM_CLOSE, so the game's own shutdown runs on its own thread.
// Signals that come within kSameRequestMilliseconds of the first are that same request (the same one
// twice, or two of SIGTERM, SIGINT and SIGHUP). A request a moment later, while the first is still being
// handled, ends the program at once, and so does the first when the orderly end has not finished within
// kOrderlyEndSeconds: the process is then killed by the signal that asked, as its default action would.
// A box waiting for its answer would hold the orderly end up until then, so a box watches for the
// request beside its own events and, when one comes, closes as its close box would
// (closeRequestDescriptor).
#pragma once

namespace compat::host {

constexpr int kOrderlyEndSeconds = 5;
// Long enough for a shell on a busy machine to pass its hang-up on; short enough that a person who
// presses Ctrl+C again a second or so later is heard.
constexpr int kSameRequestMilliseconds = 1000;

// Installs the handlers; the program's entry calls it once (test programs keep the default actions).
void closeWindowOnTerminationSignals();
// True once after a request arrived: the caller closes the window.
bool takeCloseRequest();
// True when a request has arrived, taken or not.
bool closeRequested();
// A descriptor that turns readable when a request arrives and stays so (nothing ever reads it), for a
// wait that the request must end to poll beside what it waits for; -1 while the handlers are not
// installed. It is closed on exec.
int closeRequestDescriptor();

} // namespace compat::host
