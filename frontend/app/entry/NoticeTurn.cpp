#include "frontend/app/entry/NoticeTurn.h"

#include "compat/host/CloseSignals.h"
#include "compat/win32/system/process/mutex.h"

#include <thread>

#include <sys/file.h>

namespace {

constexpr std::chrono::milliseconds kPoll{50};
// The display is looked at less often than the lock: each look is a connection of its own.
constexpr int kPollsPerLook = 5;

using Clock = std::chrono::steady_clock;

// Takes the lock as `how` says (LOCK_SH or LOCK_EX) without waiting for it.
bool lockNow(const compat::UniqueFd& file, int how)
{
    return ::flock(file.get(), how | LOCK_NB) == 0;
}

} // namespace

NoticeTurn::NoticeTurn(const std::string& display)
    : waiting(compat::openRuntimeLockFile(("Quarrytide-notices-waiting-" + display).c_str())),
      turn(compat::openRuntimeLockFile(("Quarrytide-notice-" + display).c_str()))
{
}

bool NoticeTurn::waitForTurn(const std::function<bool()>& noticeShows, std::chrono::milliseconds unseenBound)
{
    if (waiting) {
        // Held exclusively only by an answered copy that brings the game back, for a moment.
        const Clock::time_point end = Clock::now() + kBringBackBound;
        while (!lockNow(waiting, LOCK_SH) && Clock::now() < end && !compat::host::closeRequested())
            std::this_thread::sleep_for(kPoll);
    }
    if (!turn)
        return false;
    Clock::time_point lastSeen = Clock::now();
    for (int polls = 0; !lockNow(turn, LOCK_EX); ++polls) {
        if (compat::host::closeRequested())
            return false;
        if (polls % kPollsPerLook == 0) {
            const Clock::time_point now = Clock::now();
            if (noticeShows())
                lastSeen = now;
            else if (now - lastSeen >= unseenBound)
                return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

NoticeTurn::Remaining NoticeTurn::finish()
{
    if (!waiting)
        return Remaining::NoneWait;
    if (remaining)
        return *remaining;
    // Another copy's shared hold is all that can keep this one from the file: taken exclusively, it says
    // nobody waits, and keeps copies started from now on waiting until this one has ended.
    ::flock(waiting.get(), LOCK_UN);
    remaining = lockNow(waiting, LOCK_EX) ? Remaining::NoneWait : Remaining::OthersWait;
    return *remaining;
}
