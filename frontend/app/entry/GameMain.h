// The program entry: what its files give each other, the tests and the start-up benchmark. One job per
// file: the entry's sequence and the start it shares (GameMain.cpp), the single-instance guards
// (InstanceGuards.cpp), the "/update" run (UpdateRun.cpp), the message loop (MessageLoop.cpp), the main
// window procedure (WindowProcedure.cpp) and the portal shell's messages (EntryShellLink.cpp).
#pragma once

#include "compat/win32/window/window.h"

#include <string>
#include <vector>

class Application;
class GameApp;

// Takes the guards, starts the application (startApplication), then runs the message loop. Returns the
// process exit code.
int GameMain(const std::vector<std::string>& arguments);

// How far the application's start came.
enum class StartOutcome {
    Started,         // the window is open and active: the frames can run
    UpdateRun,       // "/update" among the arguments: the service shell is ready, no window is made
    DataUnreadable,  // the property files could not be read
    DisplayUnusable, // the display could not be opened
};
// The application's start, the one sequence the program, the whole-game tests and the start-up
// benchmark run: the property files (`Application::init`), the service shell's texts, then, unless this
// is an update run, the sound, the input, the screen (in a window unless the settings ask for full
// screen) and the active display. The service shell's texts missing is the one failure nothing
// catches: it ends in the fatal-error handler wherever the start is called from. Anything else thrown
// on the way (a broken data file, a host that cannot open a window) reaches the caller.
// `InAWindow` (for a test or a benchmark that plays in a window) stores the windowed choice in the
// settings just before the screen is made, as a player who switched to the window would have.
enum class StartDisplay { AsTheSettingsSay, InAWindow };
StartOutcome startApplication(GameApp& app, StartDisplay display = StartDisplay::AsTheSettingsSay);

// The fatal-error handler: offers the crash report with the end of the log, then ends the process with
// status 1.
[[noreturn]] void onTerminate();

// --- InstanceGuards.cpp
// How a single-instance guard came out.
enum class Guard { Taken, AnotherRuns, Unavailable };
// The guard shared by every game of the publisher (another running one is told in a box).
Guard takeSystemGuard();
// True when another copy of the game holds the guard (its window is brought forward); this copy then ends.
bool checkRunningInstance(const Application& app);
// True once this process holds the game's own guard.
bool instanceGuardTaken();
// The guard of the player's data folder; `unlockedWhy` says why none could be made where that is no
// reason to stop.
Guard takeDataFolderGuard(std::string& unlockedWhy);
// A guard that cannot be had for any reason but a running copy: said in a box.
void tellGuardUnavailable();
// The entry's error box.
void tellPlayer(const std::string& text);

// --- UpdateRun.cpp
// The "/update" run: only the update check. Status 1 when that check did not work, else 0.
int runUpdateCommand();

// --- MessageLoop.cpp
// One turn of the message loop: every waiting message taken (the shell's and the movie's noted first),
// translated and dispatched, then one frame when the application is not quitting (and a lock-step test
// allows it). False once the quit message came, its wParam in `status`.
bool runLoopTurn(Application& app, int& status);
// Turns until the quit message; returns its wParam.
int runMessageLoop(Application& app);

// --- WindowProcedure.cpp
LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- EntryShellLink.cpp
// The shell's window, whether a player is signed in and the player's name, read from the program's
// arguments (the program path first); the shell's window is greeted.
void installShellLink(const std::vector<std::string>& arguments);
// A message the loop took, looked at before dispatch: the shell's are logged for the play field (a new
// shell window replaces the kept handle; a window request minimises or restores `gameWindow`), and a
// click on the movie tells the advertising SDK.
void takeShellMessage(const MSG& msg, HWND gameWindow);
