// The portal shell's side of the entry: the link the play field asks, the shell's window kept from the
// command line and from the shell's own announcement, and the shell's messages the loop takes first.
#include "frontend/app/entry/EntryShellLink.h"

#include "compat/win32/window/messages.h"
#include "compat/win32/window/window.h"
#include "frontend/app/AdSdk.h"
#include "frontend/app/entry/CommandLine.h"
#include "frontend/app/entry/GameMain.h"
#include "platform/app/Screen.h"
#include "toolkit/dialog/PortalShell.h"

#include <cstdint>

EntryShellLink& EntryShellLink::instance()
{
    static EntryShellLink link;
    return link;
}

bool EntryShellLink::hasShellWindow()
{
    return getPortalShellWindow() != nullptr;
}

void EntryShellLink::postToShell(unsigned message, long wParam, long lParam)
{
    const HWND shell = getPortalShellWindow();
    if (shell == nullptr)
        return;
    // A handle that names no window of this process is refused by the message queue.
    PostMessageA(shell, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

namespace {

// The portal shell's messages are logged for the play field, which looks for the shell's answers there.
void logShellMessage(const MSG& msg)
{
    ShellMessage copy;
    copy.window = reinterpret_cast<std::uintptr_t>(msg.hwnd);
    copy.message = msg.message;
    copy.wParam = static_cast<long>(msg.wParam);
    copy.lParam = static_cast<long>(msg.lParam);
    copy.time = msg.time;
    copy.x = msg.pt.x;
    copy.y = msg.pt.y;
    shellMessageLog.append(copy);
}

} // namespace

void takeShellMessage(const MSG& msg, HWND gameWindow)
{
    switch (msg.message) {
    case ShellMessageId::NoticeA:
    case ShellMessageId::Ready:
    case ShellMessageId::Answer:
    case ShellMessageId::NoticeB: logShellMessage(msg); break;
    case ShellMessageId::NewShellWindow:
        setPortalShellWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(msg.wParam)));
        logShellMessage(msg);
        break;
    case ShellMessageId::Failure:
        logShellMessage(msg);
        if (msg.wParam == 0)
            ShowWindow(gameWindow, SW_MINIMIZE);
        else if (msg.wParam >= 1 && msg.wParam <= 3)
            ShowWindow(gameWindow, SW_SHOWNORMAL);
        break;
    case MovieMessage::Clicked: adMovieClicked(); break;
    default: break;
    }
}

// The shell's arguments begin after the program path; the link answers the play field from then on.
void installShellLink(const std::vector<std::string>& arguments)
{
    const ShellArguments shell = readShellArguments(CommandLine::fromArguments(arguments));
    setPortalShellWindow(reinterpret_cast<HWND>(shell.shellWindow));
    EntryShellLink& link = EntryShellLink::instance();
    link.signedOut = shell.signedOut;
    link.userName = shell.userName;
    ShellLink::install(&link);
    if (shell.shellWindow != 0)
        SendMessageA(getPortalShellWindow(), ShellMessageId::GameStarted, 0, 0);
}
