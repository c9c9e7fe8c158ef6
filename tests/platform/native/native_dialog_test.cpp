/*
 * Tests the update dialog as its owner drives it. The dialog is built on the check-offer page.
 * Pressing check moves it to the checking page, while the fake shell's checkForUpdate blocks on
 * the dialog's worker until the test calls answer. The answer's code then selects the result page
 * and the default button. Button presses and keys reach the frame as messages, and waitResult
 * returns the outcome once the dialog has ended. Pages are compared as strings of visible control
 * ids built by pageOf.
 */
#include "compat/win32/system/machine/timer.h"
#include "platform/native/NativeDialog.h"
#include "platform/native/NativeTestSupport.h"
#include "platform/native/ServiceTexts.h"
#include "platform/native/UiRecord.h"
#include "runtime/java/Vector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace native_test;

namespace {

// The online services with fixed texts.
std::vector<std::string> fakeTexts()
{
    // Each entry reads "e" plus its index, so a label showing "e15" proves entry 15 was used. Only
    // the entries overwritten below carry format strings.
    std::vector<std::string> texts;
    for (int i = 0; i < kServiceTextCount; ++i)
        texts.push_back("e" + std::to_string(i));
    texts[kServiceTextUpdateReady] = "New %s! ";
    texts[kServiceTextVersionLine] = "Version%s%s";
    texts[kServiceTextOffer] = "Every %d days";
    texts[kServiceTextTitlePoints] = "9";
    texts[kServiceTextTitleHeight] = "24";
    return texts;
}

class FakeShell : public ScriptedShell {
public:
    // The caption "e1e0" and the version "1.2.3" are what the title bar and version label are
    // checked against.
    explicit FakeShell(bool isForced = false) : ScriptedShell(fakeTexts(), "e1e0", "1.2.3", isForced) {}
};

// The owner's steps up to the wait: the dialog is built on the check-offer page when show returns.
std::unique_ptr<NativeDialog> openDialog(FakeShell& shell)
{
    auto dialog = std::make_unique<NativeDialog>(&shell);
    dialog->setAutoStart();
    dialog->show(true);
    dialog->bringToFront();
    return dialog;
}

std::string labelText(NativeDialog& dialog, int id)
{
    return textOf(GetDlgItem(dialog.getHandle(), id));
}

bool animationPlaying(NativeDialog& dialog)
{
    // ACM_ISPLAYING answers nonzero while the spinner animation runs.
    return SendMessageA(GetDlgItem(dialog.getHandle(), NativeDialog::AnimationId), ACM_ISPLAYING, 0, 0) != 0;
}

// Which page controls are visible, as one string of ids, to compare pages in one line.
std::string pageOf(NativeDialog& dialog)
{
    std::string shown;
    // The ids are visited in this fixed order. An expected page built with ids must list them in
    // the same order, because the strings are compared as they are.
    for (int id :
         {NativeDialog::OfferId, NativeDialog::CheckingId, NativeDialog::UpdateFoundId, NativeDialog::NoUpdateId,
          NativeDialog::CheckFailedId, NativeDialog::LaterId, NativeDialog::DownloadId, NativeDialog::CheckId,
          NativeDialog::CancelId, NativeDialog::ContinueId, NativeDialog::AnimationId})
        if (visible(dialog.getHandle(), id))
            shown += (shown.empty() ? "" : " ") + std::to_string(id);
    return shown;
}

std::string ids(std::initializer_list<int> list)
{
    std::string out;
    for (int id : list)
        out += (out.empty() ? "" : " ") + std::to_string(id);
    return out;
}

using D = NativeDialog;

TEST(NativeDialog, BuildsTheCheckOfferPageWithItsTextsOnTheFirstMessage)
{
    // A forced update drops the Later button, and its offer text is the plain entry e23 instead of
    // "Every %d days" filled with the shell's 7-day interval.
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "not forced");
        FakeShell shell(forced);
        auto dialog = openDialog(shell);
        HWND frame = dialog->getHandle();
        ASSERT_NE(frame, nullptr);
        char className[64];
        GetClassNameA(frame, className, sizeof className);
        EXPECT_STREQ(className, "Frame.Frame119");
        EXPECT_EQ(textOf(frame), "e1e0");
        EXPECT_TRUE(IsWindowVisible(frame));
        EXPECT_EQ(GetForegroundWindow(), frame);

        EXPECT_EQ(pageOf(*dialog), forced ? ids({D::OfferId, D::CheckId}) : ids({D::OfferId, D::LaterId, D::CheckId}));
        EXPECT_EQ(labelText(*dialog, D::OfferId), forced ? "e23" : "Every 7 days");
        EXPECT_TRUE(isDefaultButton(frame, D::CheckId));
        EXPECT_EQ(labelText(*dialog, D::StatusBarId), "Version.");
        EXPECT_EQ(labelText(*dialog, D::VersionId), "Version 1.2.3");
        EXPECT_EQ(labelText(*dialog, D::TitleId), "e0");
        EXPECT_EQ(labelText(*dialog, D::CheckId), "e15");
        for (int id : {D::TitleId, D::VersionId, D::SeparatorId, D::StatusBarId})
            EXPECT_TRUE(visible(frame, id)) << id;

        // The client area is 480 x 300; buttons sit on one row near the bottom.
        RECT client{};
        GetClientRect(frame, &client);
        EXPECT_EQ(client.right, 480);
        EXPECT_EQ(client.bottom, 300);
        WINDOWPLACEMENT later{}, check{}, title{}, version{};
        GetWindowPlacement(GetDlgItem(frame, D::LaterId), &later);
        GetWindowPlacement(GetDlgItem(frame, D::CheckId), &check);
        GetWindowPlacement(GetDlgItem(frame, D::TitleId), &title);
        GetWindowPlacement(GetDlgItem(frame, D::VersionId), &version);
        EXPECT_EQ(later.rcNormalPosition.left, 10);
        EXPECT_EQ(check.rcNormalPosition.right, 470);
        EXPECT_EQ(check.rcNormalPosition.top, later.rcNormalPosition.top);
        // The buttons' bottom edge is 300 - 30 = 270, that is 30 pixels above the client area's
        // bottom.
        EXPECT_EQ(check.rcNormalPosition.bottom, 300 - 30);
        EXPECT_EQ(title.rcNormalPosition.bottom - title.rcNormalPosition.top, 24);
        // The version label starts below a 10-pixel margin, the 24-pixel title height taken from
        // the title-height text, and a 5-pixel gap: 10 + 24 + 5 = 39.
        EXPECT_EQ(version.rcNormalPosition.top, 10 + 24 + 5);

        // The title's font: Arial, 9 points bold.
        auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(GetDlgItem(frame, D::TitleId), WM_GETFONT, 0, 0));
        LOGFONTA logFont{};
        ASSERT_NE(GetObjectA(font, sizeof logFont, &logFont), 0);
        EXPECT_STREQ(logFont.lfFaceName, "Arial");
        // A negative height is a character height in pixels; 9 points at 96 dpi is 9 * 96 / 72 =
        // 12.
        EXPECT_EQ(logFont.lfHeight, -12);
        // A weight of 700 is the standard bold weight.
        EXPECT_EQ(logFont.lfWeight, 700);
    }
}

struct Outcome {
    bool forced;
    int32_t code;
    std::string page;
    int defaultButton;
    std::string continueText;
};

TEST(NativeDialog, ShowsThePageOfEachCheckOutcome)
{
    // Code 1 means an update was found, 0 means none was, and other codes (3, 7) mean the check
    // failed. A forced update shows Cancel instead of Continue beside Download, and on the other
    // pages its Continue reads e10 instead of e17.
    const Outcome outcomes[] = {
        {false, 1, ids({D::UpdateFoundId, D::DownloadId, D::ContinueId}), D::DownloadId, "e17"},
        {true, 1, ids({D::UpdateFoundId, D::DownloadId, D::CancelId}), D::DownloadId, "e17"},
        {false, 0, ids({D::NoUpdateId, D::ContinueId}), D::ContinueId, "e17"},
        {true, 0, ids({D::NoUpdateId, D::ContinueId}), D::ContinueId, "e10"},
        {false, 3, ids({D::CheckFailedId, D::ContinueId}), D::ContinueId, "e17"},
        {true, 7, ids({D::CheckFailedId, D::ContinueId}), D::ContinueId, "e10"},
    };
    for (const Outcome& o : outcomes) {
        SCOPED_TRACE(std::to_string(o.code) + (o.forced ? " forced" : ""));
        FakeShell shell(o.forced);
        auto dialog = openDialog(shell);
        HWND frame = dialog->getHandle();
        press(frame, D::CheckId);
        EXPECT_EQ(pageOf(*dialog), ids({D::CheckingId, D::CancelId, D::AnimationId}));
        EXPECT_TRUE(animationPlaying(*dialog));
        EXPECT_TRUE(isDefaultButton(frame, D::CancelId));
        EXPECT_FALSE(isDefaultButton(frame, D::CheckId));
        // After this the worker is blocked inside checkForUpdate, so answering cannot come before
        // the check has started.
        ASSERT_TRUE(shell.waitForCheck(1));

        // The update-found text is the ready line "New %s! " filled with "2.0", followed by the
        // second text and then entry e3, or e4 when forced.
        shell.answer(o.code, "2.0", "Faster digging. ");
        // The frame thread shows the page, then moves the default button: wait for both.
        ASSERT_TRUE(waitUntil([&] { return pageOf(*dialog) == o.page && isDefaultButton(frame, o.defaultButton); }))
            << pageOf(*dialog);
        EXPECT_FALSE(animationPlaying(*dialog));
        EXPECT_EQ(labelText(*dialog, D::ContinueId), o.continueText);
        if (o.code == 1) {
            EXPECT_EQ(labelText(*dialog, D::UpdateFoundId),
                      std::string("New 2.0! Faster digging. ") + (o.forced ? "e4" : "e3"));
        }
        // No outcome ends the dialog by itself; only a button or the close box does that.
        EXPECT_FALSE(dialog->isDone());
    }
}

// A result handed in from another thread than the worker's report (here the owner's) is on screen when
// the call returns.
TEST(NativeDialog, AResultFromTheOwnersThreadIsShownBeforeTheCallReturns)
{
    struct Case {
        int32_t code;
        bool withRecord;
        int label;
        int defaultButton;
    };
    const Case cases[] = {
        {1, true, D::UpdateFoundId, D::DownloadId},
        {0, true, D::NoUpdateId, D::ContinueId},
        {0, false, D::NoUpdateId, D::ContinueId},
        {3, true, D::CheckFailedId, D::ContinueId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.withRecord ? "" : " without a record"));
        FakeShell shell;
        auto dialog = openDialog(shell);
        HWND frame = dialog->getHandle();
        UiRecord record;
        record.set(c.code, "2.0", "");
        // The call runs on the owner's thread, and the checks follow without any wait. A null
        // record still shows the no-update page.
        dialog->onUpdateResult(c.withRecord ? &record : nullptr);
        EXPECT_TRUE(visible(frame, c.label));
        EXPECT_TRUE(visible(frame, c.defaultButton));
        EXPECT_TRUE(isDefaultButton(frame, c.defaultButton));
    }
}

TEST(NativeDialog, EveryWayOutSetsTheResultAndEndsTheWait)
{
    struct Way {
        bool forced;
        bool check; // press check first and let it answer "update found"
        int button; // 0: the close box
        bool expected;
        int downloads;
    };
    // Later and Continue let the game start (true). Cancel, Download and the close box do not, and
    // each Download press calls openDownloadPage once.
    const Way ways[] = {
        {false, false, D::LaterId, true, 0},
        {false, true, D::ContinueId, true, 0},
        {true, true, D::CancelId, false, 0},
        {false, true, D::DownloadId, false, 1},
        {true, true, D::DownloadId, false, 1},
        {false, true, 0, false, 0},
        {true, false, 0, false, 0},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(std::to_string(w.button) + (w.forced ? " forced" : ""));
        FakeShell shell(w.forced);
        auto dialog = openDialog(shell);
        HWND frame = dialog->getHandle();
        if (w.check) {
            press(frame, D::CheckId);
            ASSERT_TRUE(shell.waitForCheck(1));
            shell.answer(1, "2.0", "");
            ASSERT_TRUE(waitUntil([&] { return visible(frame, D::DownloadId); }));
        }
        if (w.button != 0)
            press(frame, w.button);
        else
            SendMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
        // waitResult only returns after the frame window has been destroyed, which the next line
        // checks.
        EXPECT_EQ(dialog->waitResult(), w.expected);
        EXPECT_FALSE(IsWindow(frame));
        EXPECT_EQ(shell.downloads.load(), w.downloads);
    }
}

TEST(NativeDialog, CancelWhileCheckingShowsNoUpdateAndDropsTheLateResult)
{
    FakeShell shell;
    auto dialog = openDialog(shell);
    HWND frame = dialog->getHandle();
    press(frame, D::CheckId);
    ASSERT_TRUE(shell.waitForCheck(1));
    // Cancel arrives while the worker is still blocked in the check, and it shows the no-update
    // page at once.
    press(frame, D::CancelId);
    EXPECT_EQ(pageOf(*dialog), ids({D::NoUpdateId, D::ContinueId}));
    EXPECT_FALSE(animationPlaying(*dialog));

    // The late answer lets the worker return. After a short pause, a message sent to the frame
    // thread makes a round trip, giving a result it might have queued the chance to show before
    // the page is checked again.
    shell.answer(1, "2.0", "");
    ASSERT_TRUE(shell.waitForReturn(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SendMessageA(frame, WM_NULL, 0, 0);
    EXPECT_EQ(pageOf(*dialog), ids({D::NoUpdateId, D::ContinueId}));
    press(frame, D::ContinueId);
    EXPECT_TRUE(dialog->waitResult());
}

TEST(NativeDialog, EnterChoosesTheDefaultButtonAndEscapeDoesNothing)
{
    FakeShell shell;
    auto dialog = openDialog(shell);
    HWND frame = dialog->getHandle();
    // Posted keys are handled in order. Escape leaves the offer page alone, and Return presses the
    // default button, which is check.
    PostMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(frame, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(shell.waitForCheck(1)); // Enter pressed check
    EXPECT_EQ(pageOf(*dialog), ids({D::CheckingId, D::CancelId, D::AnimationId}));
    // Escape does not cancel a running check either, so the answer still arrives and shows its
    // page.
    PostMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 0);
    shell.answer(0);
    ASSERT_TRUE(waitUntil([&] { return visible(frame, D::NoUpdateId); }));
    EXPECT_FALSE(dialog->isDone());
    // On the no-update page Continue is the default button, so Return ends the dialog with true.
    PostMessageA(frame, WM_KEYDOWN, VK_RETURN, 0); // continue
    EXPECT_TRUE(dialog->waitResult());
}

TEST(NativeDialog, FormatCutsLongServerTextsAndMissingEntriesReadEmpty)
{
    FakeShell shell;
    // text() returns null for an index past the end, and the dialog shows such an entry as empty
    // text, so the check button's e15 label comes out blank.
    shell.texts.resize(3); // entries from 3 on are missing
    shell.texts[kServiceTextUpdateReady] = "%s";
    auto dialog = openDialog(shell);
    const std::string huge(5000, 'x');
    // format cuts its result at textCapacity characters; a null format gives an empty string.
    EXPECT_EQ(std::string(dialog->format("%s", huge.c_str())), huge.substr(0, NativeDialog::textCapacity));
    EXPECT_STREQ(dialog->format(nullptr), "");

    HWND frame = dialog->getHandle();
    EXPECT_EQ(labelText(*dialog, D::CheckId), "");
    press(frame, D::CheckId);
    ASSERT_TRUE(shell.waitForCheck(1));
    shell.answer(1, huge, "tail");
    ASSERT_TRUE(waitUntil([&] { return visible(frame, D::UpdateFoundId); }));
    // The formatted ready line is cut at textCapacity first, and the second text is appended after
    // that cut.
    EXPECT_EQ(labelText(*dialog, D::UpdateFoundId), huge.substr(0, NativeDialog::textCapacity) + "tail");
}

TEST(NativeDialog, DestroyedWhileTheCheckStillRuns)
{
    FakeShell shell;
    {
        auto dialog = openDialog(shell);
        press(dialog->getHandle(), D::CheckId);
        ASSERT_TRUE(shell.waitForCheck(1));
    } // the owner gives up while the network call goes on
    shell.answer(1, "2.0", "");
    ASSERT_TRUE(shell.waitForReturn(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the detached run ends on its own
}

TEST(NativeDialog, WithoutAWindowTheWaitEndsAndTheGameMayStart)
{
    FakeShell shell;
    auto first = openDialog(shell);
    // A second frame of the same class cannot be made while the first lives.
    NativeDialog second(&shell);
    EXPECT_EQ(second.getHandle(), nullptr);
    second.setAutoStart();
    second.show(true);
    // With no window there is nothing to wait for, so waitResult returns at once and lets the game
    // start.
    EXPECT_TRUE(second.waitResult());
    EXPECT_FALSE(first->isDone());
}

TEST(NativeDialog, WaitResultPollsEvery300Milliseconds)
{
    FakeShell shell;
    auto dialog = openDialog(shell);
    // Under the virtual clock, sleeps are added up and reported by sleptMilliseconds.
    compat::testing::useVirtualClock(true);
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        press(dialog->getHandle(), D::LaterId);
    });
    EXPECT_TRUE(dialog->waitResult());
    closer.join();
    const DWORD slept = compat::testing::sleptMilliseconds();
    compat::testing::useVirtualClock(false);
    EXPECT_GT(slept, 0u);
    // A total that is a multiple of 300 shows that each poll of waitResult sleeps 300 ms.
    EXPECT_EQ(slept % 300, 0u);
}

TEST(NativeDialog, TheLogoIsPaintedAndFreedWithTheDialog)
{
    const int before = compat::testing::liveGdiObjects();
    {
        FakeShell shell;
        auto dialog = openDialog(shell);
        EXPECT_EQ(compat::testing::liveGdiObjects(), before + 2); // logo and title font
        ASSERT_NE(dialog->getImages(), nullptr);
        // The dialog keeps its logo as the only entry in its image list.
        EXPECT_EQ(dialog->getImages()->size(), 1);
    }
    // Once the dialog and the shell are gone, the count of live GDI objects falls back to its
    // starting value.
    EXPECT_EQ(compat::testing::liveGdiObjects(), before);
}

} // namespace
