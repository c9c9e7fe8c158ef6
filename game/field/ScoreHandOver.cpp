// The score hand-over's exchange with the shell, one step per frame.
#include "game/field/ScoreHandOver.h"

#include "compat/win32/system/machine/timer.h"
#include "game/field/PlayScene.h"
#include "toolkit/dialog/Dialog.h"

#include <climits>
#include <utility>

ShellMessageLog shellMessageLog;

namespace {

class NoShell : public ShellLink {
public:
    bool hasShellWindow() override { return false; }
    void postToShell(unsigned, long, long) override {}
};

// The program entry's link (EntryShellLink); null: NoShell answers.
ShellLink* installedLink = nullptr;

std::uint32_t clockNow()
{
    return static_cast<std::uint32_t>(timeGetTime());
}

} // namespace

void ShellMessageLog::append(const ShellMessage& message)
{
    if (count < 0)
        count = 0;
    // The count is raised first and keeps rising; a message is stored only while the new count is below
    // the capacity, so 15 are kept until the log is cleared.
    if (count < INT_MAX)
        ++count;
    if (count < kCapacity)
        entries[count - 1] = message;
}

ShellLink& ShellLink::get()
{
    static NoShell none;
    return installedLink ? *installedLink : none;
}

void ShellLink::install(ShellLink* link)
{
    installedLink = link;
}

bool ShellMessageLog::peek(unsigned message, ShellMessage* found, bool remove)
{
    const int stored = count < 0 ? 0 : (count > kCapacity ? kCapacity : count);
    for (int i = 0; i < stored; ++i) {
        if (entries[i].message != message)
            continue;
        if (found)
            *found = entries[i];
        if (remove) {
            for (int j = i + 1; j < stored; ++j)
                entries[j - 1] = entries[j];
            count = stored - 1;
        }
        return true;
    }
    return false;
}

ScoreHandOver::ScoreHandOver() = default;

ScoreHandOver::~ScoreHandOver() = default;

ScoreHandOver& ScoreHandOver::instance()
{
    static ScoreHandOver handOver;
    return handOver;
}

void ScoreHandOver::setWaitingDialog(Dialog* dialog)
{
    waitingDialog.reset(dialog);
}

void ScoreHandOver::reset()
{
    pending = false;
    score = 0;
    state = ScoreUploadState::Idle;
    result = ScoreUploadResult::None;
    step = ScoreUploadStep::Start;
    waitStart = 0;
    waitingDialog.reset();
}

// Ends the exchange with the result and tells the waiting dialog's listener.
void ScoreHandOver::finish(int outcome)
{
    result = outcome;
    step = ScoreUploadStep::Start;
    state = ScoreUploadState::Finished;
    // Let go before telling: the listener may hand over a new dialog for the next exchange.
    const Ref<Dialog> dialog = std::move(waitingDialog);
    if (dialog)
        dialog->notifyListener();
}

void ScoreHandOver::advance(ShellMessageLog& log, ShellLink& shell, std::uint32_t now)
{
    switch (state) {
    case ScoreUploadState::Requested: state = ScoreUploadState::Running; return;
    case ScoreUploadState::Finished:
        log.count = 0;
        state = ScoreUploadState::Idle;
        return;
    case ScoreUploadState::Running: break;
    default: return;
    }

    ShellMessage reply;
    switch (step) {
    case ScoreUploadStep::Start:
        log.count = 0;
        // Nobody to hand the score to: fail at once rather than wait out the time limits.
        if (!shell.hasShellWindow()) {
            step = ScoreUploadStep::Failed;
            return;
        }
        shell.postToShell(ShellMessageId::Request, 0, 0);
        step = ScoreUploadStep::Pause;
        waitStart = now;
        return;
    case ScoreUploadStep::Pause:
        if (now - waitStart > kRequestPauseMs) {
            step = ScoreUploadStep::AwaitReady;
            waitStart = now;
        }
        return;
    case ScoreUploadStep::AwaitReady:
        if (log.peek(ShellMessageId::Ready, &reply, true))
            step = ScoreUploadStep::SendScore;
        else if (now - waitStart > kReadyTimeoutMs)
            step = ScoreUploadStep::Failed;
        return;
    case ScoreUploadStep::SendScore:
        shell.postToShell(ShellMessageId::Score, 0, score);
        step = ScoreUploadStep::AwaitAnswer;
        waitStart = now;
        return;
    case ScoreUploadStep::AwaitAnswer:
        if (log.peek(ShellMessageId::Answer, &reply, true)) {
            step = reply.wParam == 1 ? ScoreUploadStep::Accepted : ScoreUploadStep::Failed;
            return;
        }
        // Other values of the failure message are the window's own restore requests.
        if (log.peek(ShellMessageId::Failure, &reply, true) && reply.wParam == 3) {
            step = ScoreUploadStep::Failed;
            return;
        }
        // A shell that never answers must not hold the game-over screen for ever.
        if (now - waitStart > kAnswerTimeoutMs)
            step = ScoreUploadStep::Failed;
        return;
    case ScoreUploadStep::Accepted: finish(ScoreUploadResult::Accepted); return;
    case ScoreUploadStep::Failed: finish(ScoreUploadResult::Failed); return;
    default: step = ScoreUploadStep::Start; return;
    }
}

void PlayScene::updateScoreUpload()
{
    ScoreHandOver::instance().advance(shellMessageLog, ShellLink::get(), clockNow());
}
