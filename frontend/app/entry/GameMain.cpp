// The program entry's sequence: the start's refusals, the guards, the log, the application's start
// (shared with the whole-game tests and the start-up benchmark), then the message loop or the update
// run, and the application ended on every way out.
#include "frontend/app/entry/GameMain.h"

#include "compat/host/Host.h"
#include "compat/host/x11/LostDisplay.h"
#include "compat/win32/path.h"
#include "compat/win32/registry/registry.h"
#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/window/userdata.h"
#include "compat/win32/window/window.h"
#include "frontend/app/GameApp.h"
#include "frontend/app/entry/LockStep.h"
#include "platform/app/ProgramRun.h"
#include "platform/native/ServiceTexts.h"
#include "resources/properties/PropertyManager.h"
#include "resources/settings/RegistryScript.h"
#include "resources/settings/Settings.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"
#include "runtime/strings/TerminalText.h"
#include "services/shell/ServiceShell.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace {

constexpr std::size_t kReportTail = 2048;

// The service shell's texts (`ServiceText`), in the order the shell reads them. Missing or of another
// size, the game cannot run: the exception reaches the fatal-error handler.
std::vector<std::string> readServiceTexts(Application& app)
{
    PropertyManager::StringArray* texts = app.getPropertyManager() != nullptr
                                              ? app.getPropertyManager()->getArrayString("RES_ZEVUZUDED_SETTINGS")
                                              : nullptr;
    if (texts == nullptr || texts->size() != static_cast<unsigned>(kServiceTextCount))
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

// The player's files need a place of their own: without a home (HOME unset or relative, and the user
// unknown to the password database) and without the XDG folders, there is none, and the game does not
// start rather than write them into the folder it was started from. A relative HOME is told as what it
// is: the player set one, and it was not taken.
bool playerFoldersKnown()
{
    if (!compat::userDataFolder().empty() && !compat::registryFilePath().empty())
        return true;
    const char* home = std::getenv("HOME");
    const std::string homeProblem = home == nullptr || home[0] == '\0'
                                        ? std::string("HOME is not set")
                                        : "HOME (" + terminalText(home, false) + ") is not an absolute path";
    tellPlayer("Quarrytide cannot start: it has no place for your files. " + homeProblem +
               ", and the user database has no home for your user (uid " + std::to_string(::getuid()) +
               "). Set HOME, or XDG_DATA_HOME and XDG_CONFIG_HOME, to folders of your own.");
    return false;
}

// The display went away under the game (its X server ended): there is no window left to close, so what
// closing it saves is saved now, and the player hears why the game ended.
void saveWithoutDisplay()
{
    DebugLog::instance().log("The display was lost: the game saves what it can and ends\n");
    if (Application* app = Application::instance())
        app->requestQuit();
    std::fputs("Quarrytide lost its display and ends, after saving what it could.\n", stderr);
    DebugLog::instance().close();
}

} // namespace

[[noreturn]] void onTerminate()
{
    const std::string& text = DebugLog::instance().getText();
    const std::string tail = text.size() > kReportTail ? text.substr(text.size() - kReportTail) : text;
    services::ServiceShell::instance().sendDebugReport(false, tail.c_str(), true);
    std::_Exit(1);
}

StartOutcome startApplication(GameApp& app, StartDisplay display)
{
    if (FAILED(app.init()))
        return StartOutcome::DataUnreadable;
    try {
        configureServiceShell(app);
    } catch (const GameTextException&) {
        // Without its texts the service shell cannot say anything: nothing catches this, and the
        // fatal-error handler offers the crash report.
        std::terminate();
    }
    if (app.hasArgument("/update"))
        return StartOutcome::UpdateRun;
    // The stored options are read before the window is chosen: read later (the sound reads its
    // volumes), they would undo the choice made here.
    Settings::instance().load();
    if (display == StartDisplay::InAWindow)
        Settings::instance().setFullscreen(0);
    if (FAILED(startPlatform(app, WndProc, !Settings::instance().getFullscreen())))
        return StartOutcome::DisplayUnusable;
    return StartOutcome::Started;
}

int GameMain(const std::vector<std::string>& arguments)
{
    LockStep::start();
    // A host the environment asks for that does not exist: said in one line, before anything starts.
    if (const std::string problem = compat::host::unknownHostProblem(); !problem.empty()) {
        tellPlayer(problem + ".");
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
    if (checkRunningInstance(*app))
        return -1;
    if (!instanceGuardTaken()) {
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
    compat::host::onDisplayLost(saveWithoutDisplay);
    importRegistryFile("setup.reg", 1);
    StartOutcome started = StartOutcome::DataUnreadable;
    int status = 0;
    try {
        started = startApplication(*app);
        if (started == StartOutcome::Started)
            status = runMessageLoop(*app);
    } catch (const AlreadyToldFailure& failure) {
        // The player has read why in a box of its own.
        DebugLog::instance().log(failure.getText());
        return 1;
    } catch (const GameTextException& failure) {
        DebugLog::instance().log(failure.getText());
        MessageBoxA(nullptr, failure.getText(), serviceTextFallback(kServiceTextReportCaption), MB_OK | MB_ICONERROR);
        return 1;
    } catch (const compat::host::HostUnavailable& failure) {
        // No window can be opened here: said plainly, never as a crash.
        DebugLog::instance().log(std::string(failure.what()) + "\n");
        tellPlayer(std::string("Quarrytide cannot open its window: ") + failure.what() + ".");
        return 1;
    }
    switch (started) {
    case StartOutcome::DataUnreadable: {
        // Named as the file looked for, from the folder the game runs in, as a missing layout is.
        const PropertyManager* store = app->getPropertyManager();
        const std::string named = store != nullptr ? store->getFileTriedLast() : std::string();
        const std::string file = named.empty()
                                     ? std::string()
                                     : std::filesystem::absolute(compat::hostPath(named)).lexically_normal().string();
        tellPlayer("The game's property files could not be read" + (file.empty() ? "" : ": " + file) + ".");
        return 1;
    }
    case StartOutcome::DisplayUnusable: tellPlayer("The display could not be opened."); return 1;
    case StartOutcome::UpdateRun: status = runUpdateCommand(); break;
    case StartOutcome::Started: break;
    }
    // Quitting leaves the application to the entry, which ends it once the loop has ended and before
    // the log closes.
    app.reset();
    DebugLog::instance().close();
    return status;
}
