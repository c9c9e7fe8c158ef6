// The "/update" run: the update check alone, with no game window; on a desktop through the update
// dialog, without one on a thread of its own while the main thread listens for a termination signal.
#include "compat/host/CloseSignals.h"
#include "compat/host/dialog/NativePresenter.h"
#include "frontend/app/StaleTemporaries.h"
#include "frontend/app/entry/GameMain.h"
#include "frontend/app/entry/StandardStreams.h"
#include "runtime/DebugLog.h"
#include "services/shell/ServiceShell.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

// After a termination request the "/update" run ends at once. A check still under way is asked to end
// and given as long as an exchange takes to notice (it looks five times a second); one that is still
// connecting is left behind, and the process ends without waiting for it, with the usual status.
constexpr int kEndingCheckMs = 1000;

// `ownCheckEnded`, when given, says whether the check on the run's own thread has returned. A check
// counts as under way only from its exchange on, after the check date is stored: a thread not yet there
// (or just past it) is not waited for, and the program must not leave through its exit while the thread
// still works on the settings.
int endUpdateRunAtOnce(const std::atomic<bool>* ownCheckEnded = nullptr)
{
    if (services::ServiceShell::instance().finishBackgroundWork(kEndingCheckMs) &&
        (ownCheckEnded == nullptr || ownCheckEnded->load()))
        return 0;
    std::fflush(stdout);
    DebugLog::instance().close();
    std::_Exit(0);
}

// Prints the check's outcome on standard output; false, said on standard error, when it could not be
// written there (a full disk, a closed stream, a reader that went away: the program's entry has made
// that a failed write, not a signal that ends the run unheard).
bool printOutcome(const std::string& text)
{
    const bool printed = !standardOutputWasClosed() && std::fputs(text.c_str(), stdout) >= 0 &&
                         std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!printed)
        std::fputs("Quarrytide could not write the outcome of the update check to standard output.\n", stderr);
    return printed;
}

} // namespace

// The "/update" run: only the update check. On a desktop the update dialog shows it; without one no
// dialog could ever be answered, so the check runs at once, as the dialog's "Check now" runs it, and its
// outcome is printed on standard output. Status 1 when that check did not work or its outcome could not
// be printed, else 0.
int runUpdateCommand()
{
    // The run stores the check date as a game stores its options: what a write killed half-way left
    // goes first, as at a game's start.
    removeStaleTemporaries();
    services::ServiceShell& shell = services::ServiceShell::instance();
    if (compat::host::nativeWindowsShown()) {
        shell.forceUpdateDialog();
        if (compat::host::closeRequested())
            return endUpdateRunAtOnce();
        // A check the player left running ends before the program does, within one exchange's deadline.
        shell.finishBackgroundWork();
        return 0;
    }
    struct Outcome {
        services::UpdateResult result;
        std::atomic<bool> answered{false};
        std::atomic<bool> finished{false};
    };
    auto outcome = std::make_shared<Outcome>();
    // The answer is told as soon as it is known; the packages the server offers are fetched after it,
    // within their own bounds, and a slow one never holds the answer back.
    shell.onAnswer = [outcome](const services::UpdateResult& result) {
        if (!outcome->answered.load()) {
            outcome->result = result;
            outcome->answered = true;
        }
    };
    std::thread check([&shell, outcome] {
        services::UpdateResult result;
        shell.forceUpdateCheck(result);
        if (!outcome->answered.load()) {
            outcome->result = result;
            outcome->answered = true;
        }
        outcome->finished = true;
    });
    // The check runs on a thread of its own, so that a termination signal is heard while it waits.
    while (!outcome->answered.load() && !compat::host::closeRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bool printed = true;
    if (outcome->answered.load())
        printed = printOutcome(shell.describeUpdateResult(outcome->result));
    while (!outcome->finished.load() && !compat::host::closeRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!outcome->finished.load()) {
        // Returns only once the thread's check has ended; otherwise the process ends there.
        const int status = endUpdateRunAtOnce(&outcome->finished);
        check.join();
        shell.onAnswer = nullptr;
        return status;
    }
    check.join();
    shell.onAnswer = nullptr;
    const services::UpdateOutcome found = outcome->result.code;
    const bool worked = found == services::UpdateOutcome::NoUpdate || found == services::UpdateOutcome::UpdateOffered;
    return printed && worked ? 0 : 1;
}
