// The single-instance guards this process holds until it ends: one shared by every game of the
// publisher, one of this game, and one of the player's data folder. The kernel lets each go when the
// process ends, however it ends.
#include "compat/host/Host.h"
#include "compat/win32/path.h"
#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/system/process/mutex.h"
#include "compat/win32/window/userdata.h"
#include "compat/win32/window/window.h"
#include "frontend/app/ProgramVersion.h"
#include "frontend/app/entry/GameMain.h"
#include "frontend/app/entry/NoticeTurn.h"
#include "platform/app/Application.h"

#include <string>

// Reached by the soak too, which stands a new start in one process for a new process.
HANDLE systemGuard = nullptr;
HANDLE instanceGuard = nullptr;
HANDLE dataFolderGuard = nullptr;

namespace {

// The notice's caption, which its window bears as its title.
const wchar_t* const kNoticeCaption = L"\u6CE8\u610F";

void showNotice()
{
    MessageBoxW(nullptr, L"\u5DF2\u7ECF\u6709CorvelGame\u6E38\u620F\u5728\u8FD0\u884C\u4E86!", kNoticeCaption, 0);
}

// A full-screen game steps aside (minimises) when the notice takes the keyboard, and the player who
// started the game again wants it back, not an empty desktop. But a player who started it several times
// at once gets a notice from each copy: they are shown one at a time, each when the one before it is
// answered, and the game comes back only with the last answer. Brought back earlier, it would cover the
// notices still to come.
void tellAnotherRuns()
{
    // Without a desktop the notice is told on standard error, and nobody waits for it.
    if (!compat::host::desktopChosen()) {
        showNotice();
        return;
    }
    // Chosen already by desktopChosen: asking for it again cannot fail.
    compat::host::Host& host = compat::host::current();
    // The display the notice shows on names the notices' turn: copies on another display neither see
    // this one's notices nor wait for them.
    NoticeTurn turn(host.displayName());
    const std::string title = compat::win32::boxText(kNoticeCaption);
    turn.waitForTurn([&host, &title] { return host.windowShows(title); });
    showNotice();
    if (turn.finish() == NoticeTurn::Remaining::OthersWait)
        return;
    host.bringBackRunningCopy(kProgramTitle);
}

} // namespace

void tellPlayer(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), "Quarrytide", MB_OK | MB_ICONERROR);
}

// Another of the publisher's games runs, which the player is told; else this process takes the shared
// guard, or cannot have it at all.
Guard takeSystemGuard()
{
    if (systemGuard != nullptr)
        return Guard::Taken; // this process took it already
    const char* name = "CORVEL_CHINA_GAME";
    if (HANDLE other = OpenMutexA(MUTEX_ALL_ACCESS, 1, name); other != nullptr) {
        CloseHandle(other);
        tellAnotherRuns();
        return Guard::AnotherRuns;
    }
    systemGuard = CreateMutexA(nullptr, 1, name);
    return systemGuard != nullptr ? Guard::Taken : Guard::Unavailable;
}

// A guard that cannot be had for any reason but a running copy: the game cannot tell whether it runs
// twice, so it does not start, and says why.
void tellGuardUnavailable()
{
    const std::string& why = compat::mutexProblem();
    tellPlayer("Quarrytide cannot start: it cannot make sure that only one copy runs" +
               (why.empty() ? std::string(".") : " (" + why + ")."));
}

// The guards above live in a folder the environment chooses: two copies of one user started from two
// sessions (one with a runtime folder, one without) would both run on the same player's files, and
// each would write over what the other saved. A lock in the data folder itself keeps them apart. A data
// folder no lock file can be made in (a read-only one) cannot be written over by either, and the game
// runs on it as before, saying so in its log (`unlockedWhy`). But something in the lock file's place
// that the game cannot open (another user's file, a folder, a dangling link, a file it may not open) is
// a lock it cannot have: another copy could hold it, so the game does not start.
Guard takeDataFolderGuard(std::string& unlockedWhy)
{
    const std::string folder = compat::userDataFolder();
    HANDLE guard = compat::createMutexIn(folder, "Quarrytide");
    if (guard == nullptr) {
        if (compat::mutexFailure() == compat::MutexFailure::PlaceTaken)
            return Guard::Unavailable;
        unlockedWhy = "No lock in the data folder: " + compat::mutexProblem() + "\n";
        return Guard::Taken;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(guard);
        tellAnotherRuns();
        return Guard::AnotherRuns;
    }
    dataFolderGuard = guard;
    return Guard::Taken;
}

bool checkRunningInstance(const Application& app)
{
    // Owned for the life of the process; the kernel lets it go when the process ends, however it ends.
    HANDLE guard = CreateMutexA(nullptr, 1, app.getInstanceName().c_str());
    if (guard == nullptr)
        return false;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        instanceGuard = guard;
        return false;
    }
    CloseHandle(guard);
    if (HWND running = FindWindowA(nullptr, app.getWindowTitle().c_str()); running != nullptr) {
        ShowWindow(running, SW_RESTORE);
        SetForegroundWindow(running);
    }
    return true;
}

bool instanceGuardTaken()
{
    return instanceGuard != nullptr;
}
