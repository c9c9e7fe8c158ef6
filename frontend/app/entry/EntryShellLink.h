// The play field's link to the portal shell, as the command line and the shell's messages set it up.
// The shell's window itself is the one handle the toolkit keeps (toolkit/dialog/PortalShell.h); the
// link reads it there, so the hand-over button and the score hand-over post to the same window.
#pragma once

#include "game/field/ScoreHandOver.h"

#include <string>

class EntryShellLink : public ShellLink {
public:
    static EntryShellLink& instance();

    bool hasShellWindow() override;
    // Posts to the shell's window; with no shell window nothing is sent.
    void postToShell(unsigned message, long wParam, long lParam) override;

    bool signedOut = true;
    std::string userName;
};
