// The link to the portal shell, the launcher that may have started the game. The shell's window handle,
// the one handle the whole program posts to, is kept here (PortalShell.cpp); only the program entry sets
// it: from the command line at start, and again when the shell announces a new window. The dialogs'
// hand-over button and the window procedure read it directly; the title and the play field's score
// hand-over reach it through `ShellLink` (game/field/ScoreHandOver.h), which the entry answers from it.
// Without a shell the handle is null and nothing is posted.
#pragma once

#include "compat/win32/window/window.h"

// The title of the shell's window.
inline constexpr const char* PortalShellWindowTitle = "CorvelShell";

// Every message the game and the shell exchange, named once: the entry, the title, the hand-over button
// and the score hand-over all use these.
namespace ShellMessageId {
enum : UINT {
    // From the shell, only recorded in the shell's message log: their meaning is the shell's own.
    NoticeA = 0x2B10,
    NoticeB = 0x2B18,
    // From the shell: its new window handle is in wParam.
    NewShellWindow = 0x2B12,
    // The score hand-over: the game's request, the shell's readiness, the game's score (lParam) and the
    // shell's answer (wParam 1 accepted).
    Request = 0x2B13,
    Ready = 0x2B14,
    Score = 0x2B15,
    Answer = 0x2B16,
    // From the shell: a failed hand-over (wParam 3), and a window request (wParam 0 minimises the game's
    // window, 1 to 3 restore it).
    Failure = 0x2B19,
    // To the shell: the hand-over button (wParam 1, lParam 0), the game's window closing, and the game's
    // greeting once it has started.
    HandOver = 0x2B1A,
    GameClosing = 0x2B1B,
    GameStarted = 0x2B1C,
};
} // namespace ShellMessageId

HWND getPortalShellWindow();
// Set by the program entry only (and by tests that stand in for it).
void setPortalShellWindow(HWND window);

// Brings the shell's window to the front (when one is found by its title) and posts the hand-over
// message to the kept handle (when there is one). Does not wait for the shell.
void handOverToPortalShell();
