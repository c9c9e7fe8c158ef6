// The score hand-over to the portal shell: the shell is a separate launcher that enters a finished game's
// score into its online list. The game posts to the shell's window; the shell's replies arrive in the
// front end's message loop, which copies each into `shellMessageLog`; the play field polls the log once
// per frame (PlayScene::updateScoreUpload). Where there is no shell (the normal case on this platform)
// the hand-over is never offered and an exchange that is started anyway fails at once.
#pragma once

#include "runtime/Ref.h"
#include "toolkit/dialog/PortalShell.h"

#include <cstdint>

class Dialog;

// One received window message, as the front end's message loop copies it.
struct ShellMessage {
    std::uintptr_t window = 0;
    unsigned message = 0;
    long wParam = 0;
    long lParam = 0;
    std::uint32_t time = 0;
    int x = 0;
    int y = 0;
};

// The shell's messages since the log was last cleared, oldest first. The front end appends; the hand-over
// searches and clears. `count` is the number of messages logged, which may pass the room for them: a
// search covers only the stored entries.
struct ShellMessageLog {
    static constexpr int kCapacity = 16;
    ShellMessage entries[kCapacity];
    int count = 0;
    // Counts the message and stores a copy while the new count is below kCapacity: the first 15 are kept.
    void append(const ShellMessage& message);
    // Finds the oldest stored message of that number, copies it to `found` (when given) and, with
    // `remove`, takes it out keeping the order of the others.
    bool peek(unsigned message, ShellMessage* found, bool remove);
};

// What the hand-over needs from the front end: the shell's window, learnt from the command line or the
// shell's greeting, and a way to post to it. Until the front end installs its link there is no shell.
class ShellLink {
public:
    virtual ~ShellLink() = default;
    static ShellLink& get();
    // Installs the link (not owned); null puts back the one without a shell.
    static void install(ShellLink* link);

    virtual bool hasShellWindow() = 0;
    virtual void postToShell(unsigned message, long wParam, long lParam) = 0;
};

extern ShellMessageLog shellMessageLog;

// Stages of the hand-over on the field's side.
namespace ScoreUploadState {
enum : int { Idle = 0, Requested = 1, Running = 2, Finished = 3 };
} // namespace ScoreUploadState

// Steps of the exchange.
namespace ScoreUploadStep {
enum : int { Start = 0, AwaitReady = 1, SendScore = 4, AwaitAnswer = 6, Accepted = 10, Failed = 11, Pause = 12 };
} // namespace ScoreUploadStep

// Results of the last exchange.
namespace ScoreUploadResult {
enum : int { None = 0, Accepted = 1, Failed = 2 };
} // namespace ScoreUploadResult

// The score hand-over: whether one is due, the score it would hand over, and the exchange with the shell.
// There is one for the program, beside the shell's message log that it reads: the game has one window
// and so one hand-over at a time, and a hand-over made due by one play field (a classic level's end) is
// still due for the field after it, so it cannot belong to a field.
class ScoreHandOver {
public:
    // Pause after the request before the shell's readiness counts, and how long it may then take.
    static constexpr std::uint32_t kRequestPauseMs = 500;
    static constexpr std::uint32_t kReadyTimeoutMs = 5000;
    // How long the shell may take to answer the score before the hand-over is given up as failed.
    static constexpr std::uint32_t kAnswerTimeoutMs = 10000;

    ScoreHandOver();
    ~ScoreHandOver();
    ScoreHandOver(const ScoreHandOver&) = delete;
    ScoreHandOver& operator=(const ScoreHandOver&) = delete;

    // The program's one hand-over.
    static ScoreHandOver& instance();

    // A score may be handed over now: a classic level's end sets it, closing that level's statistics
    // clears it. While it is set the play field runs one step of the exchange each frame.
    bool isPending() const { return pending; }
    void setPending(bool due) { pending = due; }
    // The score to hand over: the play field copies its shown score here every frame.
    int getScore() const { return score; }
    void setScore(int shown) { score = shown; }

    // The field's stage (ScoreUploadState), the exchange's step (ScoreUploadStep) and the result of the
    // last exchange (ScoreUploadResult), which stays until the next one ends.
    int getState() const { return state; }
    int getStep() const { return step; }
    int getResult() const { return result; }
    // Puts a result in place as if an exchange had ended with it, for the dialogs that read it.
    void setResult(int outcome) { result = outcome; }

    // The player agreed: the exchange starts with the next step.
    void request() { state = ScoreUploadState::Requested; }
    // The dialog told through its listener when the exchange ends (null for none). It is held until then,
    // so that it cannot vanish under the exchange, and let go once told.
    void setWaitingDialog(Dialog* dialog);
    Dialog* getWaitingDialog() const { return waitingDialog.get(); }
    // One step of the exchange with the shell over its message log, at the clock's time `now`.
    void advance(ShellMessageLog& log, ShellLink& shell, std::uint32_t now);
    // Back to how the program starts: nothing due, no score, idle, no result, no dialog.
    void reset();

private:
    void finish(int outcome);

    bool pending = false;
    int score = 0;
    int state = ScoreUploadState::Idle;
    int result = ScoreUploadResult::None;
    int step = ScoreUploadStep::Start;
    // The clock when the current wait began.
    std::uint32_t waitStart = 0;
    Ref<Dialog> waitingDialog;
};
