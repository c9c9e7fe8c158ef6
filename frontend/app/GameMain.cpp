#include "frontend/app/GameMain.h"

#include "compat/host/CloseSignals.h"
#include "compat/host/Host.h"
#include "compat/host/dialog/NativePresenter.h"
#include "compat/win32/path.h"
#include "compat/win32/registry/registry.h"
#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/system/process/mutex.h"
#include "compat/win32/window/messages.h"
#include "compat/win32/window/userdata.h"
#include "compat/win32/window/window.h"
#include "frontend/app/AdSdk.h"
#include "frontend/app/CommandLine.h"
#include "frontend/app/EntryShellLink.h"
#include "frontend/app/GameApp.h"
#include "frontend/app/LockStep.h"
#include "platform/app/InputManager.h"
#include "platform/app/Screen.h"
#include "resources/properties/PropertyManager.h"
#include "resources/settings/RegistryScript.h"
#include "resources/settings/Settings.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"
#include "services/shell/ServiceShell.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kServiceTextCount = 35;
constexpr std::size_t kReportTail = 2048;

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

void takeShellMessage(const MSG& msg, HWND gameWindow)
{
    switch (msg.message) {
    case 0x2B10:
    case ShellMessageId::Ready:
    case ShellMessageId::Answer:
    case 0x2B18: logShellMessage(msg); break;
    case 0x2B12:
        EntryShellLink::instance().shellWindow = static_cast<std::uintptr_t>(msg.wParam);
        logShellMessage(msg);
        break;
    case ShellMessageId::Failure:
        logShellMessage(msg);
        if (msg.wParam == 0)
            ShowWindow(gameWindow, SW_MINIMIZE);
        else if (msg.wParam >= 1 && msg.wParam <= 3)
            ShowWindow(gameWindow, SW_SHOWNORMAL);
        break;
    case 11044: adMovieClicked(); break;
    default: break;
    }
}

// The message loop: peek without removing; no message runs one frame, otherwise the message is taken
// (0 or less ends the loop), the shell's messages are noted, then it is translated and dispatched.
int runMessageLoop(Application& app)
{
    MSG msg{};
    for (;;) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Run by a test in lock-step, a frame runs only when the test has asked for it.
            if (app.isQuitting() == 0 && LockStep::frameAllowed()) {
                app.tick();
                LockStep::frameRan(app.getFrameCounter());
            }
            continue;
        }
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            return static_cast<int>(msg.wParam);
        Application* running = Application::instance();
        HWND gameWindow =
            running != nullptr && running->getScreen() != nullptr ? running->getScreen()->getWindow() : nullptr;
        takeShellMessage(msg, gameWindow);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The service shell's 35 texts, in the order the shell reads them. Missing or of another size, the
// game cannot run: the exception reaches the fatal-error handler.
std::vector<std::string> readServiceTexts(Application& app)
{
    PropertyManager::StringArray* texts = app.getPropertyManager() != nullptr
                                              ? app.getPropertyManager()->getArrayString("RES_ZEVUZUDED_SETTINGS")
                                              : nullptr;
    if (texts == nullptr || texts->size() != kServiceTextCount)
        throw GameTextException(0, "ERROR - Could not load resource strings.\n");
    std::vector<std::string> result;
    for (unsigned i = 0; i < texts->size(); ++i)
        result.push_back(*texts->elementAt(i));
    return result;
}

// Kept for the life of the process: the service shell reads the words whenever it shows a text.
std::vector<std::string> serviceTexts;
std::vector<const char*> serviceTextRecord;

void configureServiceShell(Application& app)
{
    serviceTexts = readServiceTexts(app);
    serviceTextRecord.clear();
    for (const std::string& text : serviceTexts)
        serviceTextRecord.push_back(text.c_str());
    serviceTextRecord.push_back(nullptr);
    services::ServiceShell& shell = services::ServiceShell::instance();
    shell.loadServiceSettings(app.getGameId());
    // The game is one module: the process itself.
    HINSTANCE instance = nullptr;
    shell.setInstanceHandle(instance);
    shell.setIcon(LoadIconA(instance, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(app.getIconId()))));
    // The data set is read from loose files, never an archive, so the shell shows no logo.
    shell.setLogoBitmap(nullptr);
    shell.setTextRecord(serviceTextRecord.data());
}

// The shell's arguments begin after the program path; the link answers the play field from then on.
void installShellLink(const std::vector<std::string>& arguments)
{
    const ShellArguments shell = readShellArguments(CommandLine::fromArguments(arguments));
    EntryShellLink& link = EntryShellLink::instance();
    link.shellWindow = shell.shellWindow;
    link.signedOut = shell.signedOut;
    link.userName = shell.userName;
    ShellLink::install(&link);
    if (link.shellWindow != 0)
        SendMessageA(reinterpret_cast<HWND>(link.shellWindow), 0x2B1C, 0, 0);
}

} // namespace

[[noreturn]] void onTerminate()
{
    const std::string& text = DebugLog::instance().getText();
    const std::string tail = text.size() > kReportTail ? text.substr(text.size() - kReportTail) : text;
    services::ServiceShell::instance().sendDebugReport(false, tail.c_str(), true);
    std::_Exit(1);
}

// The single-instance guards this process holds until it ends: one shared by every game of the
// publisher, one of this game, and one of the player's data folder.
HANDLE systemGuard = nullptr;
HANDLE instanceGuard = nullptr;
HANDLE dataFolderGuard = nullptr;

namespace {

enum class Guard { Taken, AnotherRuns, Unavailable };

void tellAnotherRuns()
{
    MessageBoxW(nullptr, L"\u5DF2\u7ECF\u6709CorvelGame\u6E38\u620F\u5728\u8FD0\u884C\u4E86!", L"\u6CE8\u610F", 0);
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

void tell(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), "Quarrytide", MB_OK | MB_ICONERROR);
}

// A guard that cannot be had for any reason but a running copy: the game cannot tell whether it runs
// twice, so it does not start, and says why.
void tellGuardUnavailable()
{
    const std::string& why = compat::mutexProblem();
    tell("Quarrytide cannot start: it cannot make sure that only one copy runs" +
         (why.empty() ? std::string(".") : " (" + why + ")."));
}

// The player's files need a place of their own: without a home (HOME unset, and the user unknown to the
// password database) and without the XDG folders, there is none, and the game does not start rather than
// write them into the folder it was started from.
bool playerFoldersKnown()
{
    if (!compat::userDataFolder().empty() && !compat::registryFilePath().empty())
        return true;
    tell("Quarrytide cannot start: it has no place for your files. HOME is not set, and the user database "
         "has no home for your user (uid " +
         std::to_string(::getuid()) + "). Set HOME, or XDG_DATA_HOME and XDG_CONFIG_HOME, to folders of your own.");
    return false;
}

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

// The "/update" run: only the update check. On a desktop the update dialog shows it; without one no
// dialog could ever be answered, so the check runs at once, as the dialog's "Check now" runs it, and its
// outcome is printed on standard output. Status 1 when that check did not work, else 0.
int runUpdateCommand()
{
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
    if (outcome->answered.load()) {
        std::fputs(shell.describeUpdateResult(outcome->result).c_str(), stdout);
        std::fflush(stdout);
    }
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
    return outcome->result.code == 0 || outcome->result.code == 1 ? 0 : 1;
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
        struct stat placed {};
        if (::lstat((folder + "/Quarrytide.lock").c_str(), &placed) == 0)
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

} // namespace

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

int GameMain(const std::vector<std::string>& arguments)
{
    LockStep::start();
    // A host the environment asks for that does not exist: said in one line, before anything starts.
    if (const std::string problem = compat::host::unknownHostProblem(); !problem.empty()) {
        tell(problem + ".");
        return 1;
    }
    if (!playerFoldersKnown())
        return 1;
    switch (takeSystemGuard()) {
    case Guard::AnotherRuns: return -1;
    case Guard::Unavailable: tellGuardUnavailable(); return 1;
    case Guard::Taken: break;
    }
    installShellLink(arguments);
    // The application lives as long as this function, on every way out of it.
    auto app = std::make_unique<GameApp>();
    app->getArguments() = arguments;
    if (checkRunningInstance(*app)) {
        return -1;
    }
    if (instanceGuard == nullptr) {
        tellGuardUnavailable();
        return 1;
    }
    std::error_code ignored;
    std::filesystem::create_directories(compat::userDataFolder(), ignored);
    // Taken before the log is written to: a copy that does not start leaves the player's files as they
    // were, the log of a running copy included.
    std::string unlockedWhy;
    switch (takeDataFolderGuard(unlockedWhy)) {
    case Guard::AnotherRuns: return -1;
    case Guard::Unavailable: tellGuardUnavailable(); return 1;
    case Guard::Taken: break;
    }
    // The log is the player's file like the others: below the player's data folder, not wherever the
    // game was started from (an installed game's folder is not writable).
    DebugLog::instance().setFilePath(compat::hostPath(compat::userDataPath("game.log")));
    DebugLog::instance().setFileOutput(true);
    // The log is kept in game.log; a player's terminal hears only what is meant for it.
    DebugLog::instance().setDebuggerOutput(false);
    if (!unlockedWhy.empty())
        DebugLog::instance().log(unlockedWhy);
    std::set_terminate(onTerminate);
    importRegistryFile("setup.reg", 1);
    if (FAILED(app->init())) {
        // Named as the file looked for, from the folder the game runs in, as a missing layout is.
        const PropertyManager* store = app->getPropertyManager();
        const std::string named = store != nullptr ? store->getFileTriedLast() : std::string();
        const std::string file = named.empty()
                                     ? std::string()
                                     : std::filesystem::absolute(compat::hostPath(named)).lexically_normal().string();
        MessageBoxA(nullptr,
                    ("The game's property files could not be read" + (file.empty() ? "" : ": " + file) + ".").c_str(),
                    "Quarrytide", MB_OK | MB_ICONERROR);
        return 1;
    }
    const bool updateRun = app->hasArgument("/update");
    configureServiceShell(*app);
    if (updateRun) {
        const int status = runUpdateCommand();
        app.reset();
        DebugLog::instance().close();
        return status;
    }
    int status = 0;
    try {
        app->createSoundManager();
        app->createInputManager();
        HRESULT result = app->createScreen(nullptr, WndProc, Settings::instance().getFullscreen() ? 0 : 1);
        if (FAILED(result)) {
            MessageBoxA(nullptr, "The display could not be opened.", "Quarrytide", MB_OK | MB_ICONERROR);
            return 1;
        }
        app->setDisplayState(Application::Active);
        status = runMessageLoop(*app);
    } catch (const GameTextException& failure) {
        DebugLog::instance().log(failure.getText());
        MessageBoxA(nullptr, failure.getText(), "Fatal exception.", MB_OK | MB_ICONERROR);
        return 1;
    } catch (const compat::host::HostUnavailable& failure) {
        // No window can be opened here: said plainly, never as a crash.
        DebugLog::instance().log(std::string(failure.what()) + "\n");
        tell(std::string("Quarrytide cannot open its window: ") + failure.what() + ".");
        return 1;
    }
    // Quitting leaves the application to the entry, which ends it once the loop has ended and before
    // the log closes.
    app.reset();
    DebugLog::instance().close();
    return status;
}

LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Application* app = Application::instance();
    if (app == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    if (app->getInputManager() != nullptr)
        app->getInputManager()->handleMessage(message, wParam, lParam);
    Screen* screen = app->getScreen();
    switch (message) {
    case WM_SETCURSOR: app->applyCursor(); return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    case WM_SYSKEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_RETURN)) {
            app->postEvent(new AppEvent(AppEvent::ToggleFullScreen));
            return 0;
        }
        break;
    case WM_SIZE:
        if (wParam == SIZE_MAXIMIZED) {
            app->postEvent(new AppEvent(AppEvent::ToggleFullScreen));
        } else if (wParam == SIZE_MINIMIZED) {
            InvalidateRect(window, nullptr, TRUE);
            app->setDisplayState(Application::Minimized);
        } else {
            app->setDisplayState(Application::Active);
        }
        break;
    case WM_MOVE:
    case WM_NCCALCSIZE:
        if (screen != nullptr)
            screen->updateWindowRects();
        break;
    case WM_KILLFOCUS:
        // The keyboard going to a box of the game's own is no leaving of the game: a full-screen game
        // minimised behind its box would be gone when the player has answered it.
        if (screen != nullptr && screen->isWindowed() == 0 && !compat::win32::keyboardWithOwnBox())
            PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case WM_PAINT:
        if (screen != nullptr)
            screen->present();
        break;
    case WM_DESTROY:
        if (screen == nullptr || screen->isDestroyingWindow() == 0)
            app->requestQuit();
        return 0;
    case 21024:
    case 21025:
        if (screen != nullptr)
            screen->hideFlashWindow();
        return 1;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
