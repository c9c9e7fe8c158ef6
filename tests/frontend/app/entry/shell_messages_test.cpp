// The portal shell's window as the program entry keeps it, on the entry's own path: the window named on
// the command line is greeted, a new window the shell announces through the message loop replaces it,
// and a dialog's hand-over button posts to whichever window is the shell's at the moment.
#include "support/program/WholeGameHeadless.h"

#include "frontend/app/entry/EntryShellLink.h"
#include "toolkit/dialog/FramedDialog.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/dialog/PortalShell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> received;

LRESULT recordingShell(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= ShellMessageId::NoticeA && message <= ShellMessageId::GameStarted)
        received.push_back({window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

class PortalShellWindow : public testsupport::WholeGameHeadless {
protected:
    void SetUp() override
    {
        WholeGameHeadless::SetUp();
        received.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = recordingShell;
        wc.lpszClassName = "RecordingShell";
        ASSERT_NE(RegisterClassA(&wc), 0);
        for (HWND& shell : shells) {
            shell = CreateWindowExA(0, "RecordingShell", "CorvelShell", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
            ASSERT_NE(shell, nullptr);
        }
    }
    void TearDown() override
    {
        installShellLink({"quarrytide"});
        ShellLink::install(nullptr);
        WholeGameHeadless::TearDown();
    }
    static std::string number(HWND window) { return std::to_string(reinterpret_cast<std::uintptr_t>(window)); }
    // The hand-over button of a waiting dialog on the title screen, pressed as the player presses it.
    void pressHandOver()
    {
        Ref<FramedDialog> dialog = showCutoverDialog("DIALOG_WAITING", "IMAGE_DIALOG_UPDATE_CONFIRM", "Waiting");
        ASSERT_TRUE(dialog);
        canvas()->addSprite(dialog.get());
        frames(2);
        click("BUTTON_CUTOVER");
        dialog->setObsolete(true);
        frames(2);
    }
    std::vector<Received> handOvers() const
    {
        std::vector<Received> found;
        for (const Received& r : received)
            if (r.message == ShellMessageId::HandOver)
                found.push_back(r);
        return found;
    }

    HWND shells[2] = {};
};

TEST_F(PortalShellWindow, TheHandOverReachesTheWindowOfTheMomentFromTheCommandLineAndFromTheShell)
{
    installShellLink({"quarrytide", "/" + number(shells[0]), "/x", "/1", "/Ann"});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].window, shells[0]);
    EXPECT_EQ(received[0].message, static_cast<UINT>(ShellMessageId::GameStarted)) << "the shell is greeted";
    EXPECT_TRUE(EntryShellLink::instance().hasShellWindow());

    ASSERT_NO_FATAL_FAILURE(pressHandOver());
    ASSERT_EQ(handOvers().size(), 1u) << "the button posts to the window named on the command line";
    EXPECT_EQ(handOvers()[0].window, shells[0]);
    EXPECT_EQ(handOvers()[0].wParam, 1u);
    EXPECT_EQ(handOvers()[0].lParam, 0);

    // The shell announces another window; the message loop takes it before dispatch.
    PostMessageA(app->getScreen()->getWindow(), ShellMessageId::NewShellWindow, reinterpret_cast<WPARAM>(shells[1]), 0);
    frames(1);
    EXPECT_EQ(getPortalShellWindow(), shells[1]);

    ASSERT_NO_FATAL_FAILURE(pressHandOver());
    ASSERT_EQ(handOvers().size(), 2u);
    EXPECT_EQ(handOvers()[1].window, shells[1]) << "the button posts to the window the shell announced";

    // The play field's link posts to the same window.
    EntryShellLink::instance().postToShell(ShellMessageId::Request, 0, 0);
    frames(1);
    EXPECT_EQ(received.back().window, shells[1]);
    EXPECT_EQ(received.back().message, static_cast<UINT>(ShellMessageId::Request));
}

TEST_F(PortalShellWindow, ClosingTheGamesWindowTellsTheShellOfTheMoment)
{
    installShellLink({"quarrytide", "/" + number(shells[0]), "/x", "/1", "/Ann"});
    PostMessageA(app->getScreen()->getWindow(), ShellMessageId::NewShellWindow, reinterpret_cast<WPARAM>(shells[1]), 0);
    frames(1);
    received.clear();

    SendMessageA(app->getScreen()->getWindow(), WM_CLOSE, 0, 0);
    ASSERT_EQ(received.size(), 1u) << "closing the window sends the shell one message";
    EXPECT_EQ(received[0].window, shells[1]);
    EXPECT_EQ(received[0].message, static_cast<UINT>(ShellMessageId::GameClosing));
    EXPECT_EQ(received[0].wParam, 0u);
    EXPECT_EQ(received[0].lParam, 0);
}

} // namespace
