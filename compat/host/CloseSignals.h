// Termination requests from outside (SIGTERM, SIGINT, SIGHUP) end the program the way closing its
// window does: the handler only notes the request, and the window layer, at its next look at the
// host's events, hands the shown window a WM_CLOSE, so the game's own shutdown runs on its own thread.
// A second request while the first is still being handled ends the program at once, and so does the
// first when the orderly end has not finished within kOrderlyEndSeconds: the process is then killed by
// the signal that asked, as its default action would.
#pragma once

namespace compat::host {

constexpr int kOrderlyEndSeconds = 5;

// Installs the handlers; the program's entry calls it once (test programs keep the default actions).
void closeWindowOnTerminationSignals();
// True once after a request arrived: the caller closes the window.
bool takeCloseRequest();
// True when a request has arrived, taken or not.
bool closeRequested();

} // namespace compat::host
