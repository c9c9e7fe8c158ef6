/*
 * Builds and drives the update dialog's native window. The constructor makes the frame and the
 * worker, and build lays out the controls. The command handler then moves between pages by showing
 * and hiding labels and buttons. A check runs on the UiWorker and its outcome comes back through
 * onUpdateResult: on the frame thread it is shown at once; from any other thread it is stored in
 * pending and signalled with resultMessage, and onMessage shows it only if checkRun still matches.
 * The owner's thread polls the atomics done and result in waitResult.
 */
#include "platform/native/NativeDialog.h"

#include "compat/host/CloseSignals.h"
#include "compat/win32/system/machine/timer.h"
#include "platform/native/UiRecord.h"
#include "runtime/java/Thread.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Page labels share one rectangle.
constexpr int pageX = 10;
// A pageY of 110 puts every page just below the separator, which is drawn at y 105 with a height
// of 2.
constexpr int pageY = 110;
constexpr int pageWidth = 450;
constexpr int pageHeight = 130;

// Returns "" rather than null, so FrameWindow gets a string both with no shell and with a shell
// whose caption is null.
const char* captionOf(UpdateDialogShell* shell)
{
    const char* caption = shell != nullptr ? shell->caption() : nullptr;
    return caption != nullptr ? caption : "";
}

} // namespace

NativeDialog::NativeDialog(UpdateDialogShell* dialogShell)
    : FrameWindow(dialogShell != nullptr ? dialogShell->instanceHandle() : nullptr,
                  dialogShell != nullptr ? dialogShell->icon() : nullptr, FrameId, captionOf(dialogShell), "Frame"),
      shell(dialogShell)
{
    // The worker is made even when the window fails, because the destructor and the commands call
    // it without a null test.
    worker = std::make_unique<UiWorker>(shell);
    // Without a window (or a shell) nothing would ever end the dialog: the game may start.
    if (getHandle() == nullptr || shell == nullptr) {
        // waitResult then returns true at once.
        result = true;
        done = true;
    }
    java::Thread::yield();
}

NativeDialog::~NativeDialog()
{
    // No report arrives once the worker is stopped; then the frame thread ends. Only then is what they
    // use freed: the worker and the logo here, the controls with the members.
    worker->stop(false);
    detachWindow();
    worker.reset();
    logo.reset();
    if (titleFont != nullptr)
        DeleteObject(titleFont);
}

std::string NativeDialog::entry(ServiceText index)
{
    // An index outside 0 to kServiceTextCount - 1 gives "" without asking the shell, and so does a
    // null text.
    const char* text = shell != nullptr && index >= 0 && index < kServiceTextCount ? shell->text(index) : nullptr;
    return text != nullptr ? text : "";
}

std::string NativeDialog::filled(const std::string& text, std::initializer_list<FormatValue> values)
{
    std::string out = formatDataText(text, values);
    // Cuts by bytes, e.g. a 1500-byte result keeps its first 1024.
    if (out.size() > textCapacity)
        out.resize(textCapacity);
    return out;
}

const char* NativeDialog::format(const char* formatText, ...)
{
    va_list arguments;
    va_start(arguments, formatText);
    // vsnprintf writes at most 1025 bytes including the terminator, so longer output is cut to
    // 1024 characters. Each call overwrites the text that the previous call returned.
    const int n = std::vsnprintf(textBuffer, sizeof textBuffer, formatText != nullptr ? formatText : "", arguments);
    va_end(arguments);
    if (n < 0)
        textBuffer[0] = '\0';
    return textBuffer;
}

bool NativeDialog::waitResult()
{
    while (!done.load()) {
        // A termination signal closes the dialog as its close box does.
        if (compat::host::takeCloseRequest())
            PostMessageA(getHandle(), WM_CLOSE, 0, 0);
        // The loop ends only through done, which is set by finish, onDestroy or the constructor.
        Sleep(300);
        java::Thread::yield();
    }
    return result.load();
}

void NativeDialog::build()
{
    if (shell == nullptr)
        return;
    const bool forced = shell->isForced();
    setPlacement(10, 10, 480, 300);
    centerOnScreen();

    RECT client{};
    GetClientRect(getHandle(), &client);
    TEXTMETRICA metrics{};
    if (HDC dc = GetDC(getHandle())) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
        // With no DC, or when the call fails, the metrics stay zero: buttons get height 0 and
        // their width falls back to the text width plus 15.
        if (!GetTextMetricsA(dc, &metrics))
            metrics = TEXTMETRICA{};
        SelectObject(dc, old);
        ReleaseDC(getHandle(), dc);
    }
    // For example, tmHeight 16 with no leading gives 16 * 7 / 4 = 28 pixels, and tmAveCharWidth 8
    // gives a minimum width of 80.
    const int buttonHeight = (metrics.tmHeight + metrics.tmExternalLeading) * 7 / 4;
    const int minButtonWidth = 10 * metrics.tmAveCharWidth;
    const int rowTop = client.bottom - buttonHeight - 30;

    auto makeButton = [&](int buttonId, ServiceText text, bool left, bool visible) {
        auto button = std::make_unique<NativeButton>(this, buttonId, entry(text));
        const int width = std::max(button->textWidth() + 15, minButtonWidth);
        // Later and Download share the left slot; Check, Cancel and Continue share the right. Each
        // page shows at most one button per side.
        button->setPlacement(left ? 10 : client.right - width - 10, rowTop, width, buttonHeight);
        button->show(visible);
        return button;
    };
    laterButton = makeButton(LaterId, kServiceTextLater, true, false);
    downloadButton = makeButton(DownloadId, kServiceTextDownload, true, false);
    checkButton = makeButton(CheckId, kServiceTextCheckNow, false, false);
    cancelButton = makeButton(CancelId, kServiceTextCancel, false, false);
    continueButton = makeButton(ContinueId, kServiceTextContinue, false, true);

    statusBar = std::make_unique<NativeStatusBar>(this, StatusBarId, filled(entry(kServiceTextVersionLine), {".", ""}));
    statusBar->show(true);

    logo = makeRef<GdiObjectHolder>(this, shell->logoBitmap());
    logo->setPosition(10, 10);

    auto makePage = [&](int labelId, const std::string& text) {
        auto label = std::make_unique<NativeLabel>(this, labelId, text, 0);
        label->setPlacement(pageX, pageY, pageWidth, pageHeight);
        label->show(false);
        return label;
    };
    offerLabel = makePage(OfferId, forced ? entry(kServiceTextOfferForced)
                                          : filled(entry(kServiceTextOffer), {shell->checkIntervalDays()}));
    checkingLabel = makePage(CheckingId, entry(kServiceTextLooking));
    updateFoundLabel = makePage(UpdateFoundId, "");
    noUpdateLabel = makePage(NoUpdateId, entry(forced ? kServiceTextNoUpdateForced : kServiceTextNoUpdate));
    checkFailedLabel = makePage(CheckFailedId, entry(forced ? kServiceTextCheckFailedForced : kServiceTextCheckFailed));

    // atoi gives 0 for a text that is not a number, which puts the version label at y 10 + 0 + 5 =
    // 15.
    const int titleHeight = std::atoi(entry(kServiceTextTitleHeight).c_str());
    titleLabel = std::make_unique<NativeLabel>(this, TitleId, entry(kServiceTextGameName), 0);
    titleFont = createPointFont("Arial", std::atoi(entry(kServiceTextTitlePoints).c_str()), 1);
    titleLabel->setFont(titleFont);
    titleLabel->setPlacement(135, 10, 335, titleHeight);
    titleLabel->show(true);

    versionLabel = std::make_unique<NativeLabel>(this, VersionId,
                                                 filled(entry(kServiceTextVersionLine), {" ", shell->version()}), 0);
    versionLabel->setPlacement(135, 10 + titleHeight + 5, 335, 20);
    versionLabel->show(true);

    separator = std::make_unique<NativeSeparator>(this, SeparatorId);
    separator->setPlacement(10, 105, 460, 2);
    separator->show(true);

    animation = std::make_unique<NativeAnimation>(this, AnimationId, 150, "shell32.dll");
    animation->setPlacement(200, 170, 80, 50);
    animation->show(false);

    // Without autoStart the built dialog shows only the Continue button below the header.
    if (autoStart)
        showCheckOffer();
}

void NativeDialog::showCheckOffer()
{
    // Cleared even when not built, so a call before build cancels an earlier setAutoStart.
    autoStart = false;
    if (checkButton == nullptr)
        return; // not built
    continueButton->show(false);
    offerLabel->show(true);
    // A forced check offers no Later, only Check.
    if (!shell->isForced())
        laterButton->show(true);
    checkButton->show(true);
    checkButton->activate();
    checkButton->makeDefault();
}

void NativeDialog::finish(bool answer)
{
    // result is stored before done, so waitResult, which reads done first, sees the answer.
    result = answer;
    done = true;
    show(false);
    DestroyWindow(getHandle());
    java::Thread::yield();
}

bool NativeDialog::onCommand(int code, int commandId)
{
    if (checkButton == nullptr)
        return true; // not built: nothing to act on
    const bool forced = shell->isForced();
    switch (commandId) {
    case CheckId:
        offerLabel->show(false);
        laterButton->show(false);
        checkButton->show(false);
        checkingLabel->show(true);
        animation->show(true);
        animation->play(-1);
        cancelButton->show(true);
        cancelButton->makeDefault();
        redraw();
        // Moves the run on, so any report already stored for an earlier run fails the test in
        // onMessage.
        ++checkRun;
        worker->start(this);
        break;
    case LaterId:
    // Normally true, which lets the game start; in forced mode false.
    case ContinueId: finish(!forced); break;
    case DownloadId:
        shell->openDownloadPage();
        result = false;
        // done is left to onDestroy, which the frame runs on WM_DESTROY.
        DestroyWindow(getHandle());
        java::Thread::yield();
        break;
    case CancelId:
        if (forced) {
            result = false;
            DestroyWindow(getHandle());
            worker->stop(false);
            java::Thread::yield();
        } else {
            worker->stop(false);
            ++checkRun; // a report already on its way belongs to the cancelled check
            // A null record is shown as NoUpdate, so a normal cancel ends on the no-update page
            // with Continue.
            onUpdateResult(nullptr);
        }
        break;
    default: break;
    }
    return true;
}

void NativeDialog::onUpdateResult(UiRecord* record)
{
    const int32_t code = record != nullptr ? record->getCode() : UiRecord::NoUpdate;
    std::string text1 = record != nullptr ? record->getText1() : std::string();
    std::string text2 = record != nullptr ? record->getText2() : std::string();
    HWND window = getHandle();
    // Only the window's own thread may touch the controls directly.
    if (window != nullptr && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        showResult(code, text1, text2);
        return;
    }
    // The worker's thread: never wait for the frame thread here (the worker holds its lock).
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        // Stamps the report with the current run; a cancel before the message is handled makes the
        // stamp stale.
        pending.run = checkRun.load();
        pending.code = code;
        pending.text1 = std::move(text1);
        pending.text2 = std::move(text2);
    }
    // With no window the report is stored but never shown.
    if (window == nullptr)
        return;
    if (UiWorker::isReportingThread())
        PostMessageA(window, resultMessage, 0, 0);
    else
        SendMessageA(window, resultMessage, 0, 0);
}

bool NativeDialog::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != resultMessage)
        return false;
    Pending report;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        // Copied under the lock so showResult runs without holding pendingMutex. A newer report
        // may already have replaced the one that sent this message.
        report = pending;
    }
    if (report.run == checkRun.load())
        showResult(report.code, report.text1, report.text2);
    return true;
}

void NativeDialog::showResult(int32_t code, const std::string& text1, const std::string& text2)
{
    if (checkButton == nullptr)
        return;
    const bool forced = shell->isForced();
    checkingLabel->show(false);
    animation->stop();
    animation->show(false);
    cancelButton->show(false);
    if (code == UiRecord::UpdateAvailable) {
        // Built as the ready text with text1 filled in, then text2, then the closing line for the
        // mode.
        std::string message = filled(entry(kServiceTextUpdateReady), {text1});
        message += text2;
        message += entry(forced ? kServiceTextGetIt : kServiceTextGetItOrPlay);
        updateFoundLabel->setText(message);
        updateFoundLabel->show(true);
        if (forced)
            cancelButton->show(true);
        else
            continueButton->show(true);
        downloadButton->show(true);
        downloadButton->makeDefault();
        return;
    }
    (code == UiRecord::NoUpdate ? noUpdateLabel : checkFailedLabel)->show(true);
    if (forced)
        continueButton->setText(entry(kServiceTextClose));
    continueButton->show(true);
    continueButton->makeDefault();
}

void NativeDialog::onDestroy()
{
    // result is left as it stands, so closing through the close box before any answer gives false.
    done = true;
    show(false);
}
