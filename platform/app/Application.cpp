/*
 * Runs the process-wide application object: the constructor records the start time and registers
 * the object as the current instance, init builds the catalogue and reads the properties, and
 * createScreen opens the display and hands its DirectDraw object to the catalogue. Each tick paces
 * one frame, drains the event queue, refreshes the statistics, dispatches input, presents or
 * restores the display, updates sound, updates and draws the current scene, and makes any pending
 * scene switch last. Display changes go through setDisplayState, which queues events that a tick
 * passes to handleInternalEvent and then to the current scene. Whenever the display is rebuilt,
 * the catalogue gets the new DirectDraw object and every listed scene restores.
 */
#include "platform/app/Application.h"

#include "compat/fmod/fmod.h"
#include "compat/win32/system/machine/timer.h"
#include "compat/win32/system/notify/messagebox.h"
#include "platform/app/InputManager.h"
#include "platform/app/Scene.h"
#include "platform/app/Screen.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/sound/SoundManager.h"
#include "platform/surface/DrawError.h"
#include "platform/surface/FrameCounter.h"
#include "platform/surface/SurfaceHolder.h"
#include "platform/system/DirectXVersion.h"
#include "resources/properties/PropertyManager.h"
#include "resources/settings/Settings.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"

#include <cstdio>

namespace {

// Set by each constructor; the destructor clears it only while it still points at the object being
// destroyed.
Application* current = nullptr;

// Any value outside the listed shapes falls through to the arrow.
LPCSTR cursorName(CursorShape shape)
{
    switch (shape) {
    case CursorShape::AppStarting: return IDC_APPSTARTING;
    case CursorShape::Arrow: return IDC_ARROW;
    case CursorShape::Hand: return IDC_HAND;
    case CursorShape::Help: return IDC_HELP;
    case CursorShape::Wait: return IDC_WAIT;
    case CursorShape::TextBeam: return IDC_IBEAM;
    }
    return IDC_ARROW;
}

} // namespace

// The frame period is whole milliseconds from integer division: 60 fps gives 1000 / 60 = 16 ms, so
// the pacing in tick aims at about 62.5 frames a second rather than 60.
Application::Application(int useBlitPresent, const std::string& name, const std::string& version,
                         const std::string& instanceName, unsigned targetFrameRate, unsigned statsInterval)
    : targetFrameRate(targetFrameRate), framePeriod(1000 / targetFrameRate), statsInterval(statsInterval),
      useBlitPresent(useBlitPresent), name(name), version(version), instanceName(instanceName), windowTitle(name)
{
    // The arrow is loaded here and shown by the first applyCursor: the object is made before the
    // program runs, when no window system may be asked for anything yet.
    cursor = LoadCursorA(nullptr, cursorName(cursorShape));
    // The zero point for getAverageFrameRate, so that average includes any time before the first
    // tick.
    startTime = timeGetTime();
    current = this;
}

Application::~Application()
{
    // The current scene leaves first, while the screen, input, sound and properties it may use
    // still exist.
    switchScene(nullptr);
    pendingScene.reset();
    sceneList.removeAllElements();
    // The catalogue's DirectDraw object is cleared before the screen that owns it is destroyed.
    if (screen != nullptr) {
        // The catalogue was given the screen's DirectDraw object; it goes with the screen.
        ResourceManager::setDirectDraw(nullptr);
        screen.reset();
    }
    inputManager.reset();
    soundManager.reset();
    propertyManager.reset();
    arguments.clear();
    catalogue.reset();
    if (current == this)
        current = nullptr;
}

Application* Application::instance()
{
    return current;
}

// The defaults are written first, so the early return without an application still yields 640 x
// 480.
void Application::screenSize(int& width, int& height)
{
    width = 640;
    height = 480;
    const Application* app = current;
    if (app == nullptr)
        return;
    if (Screen* screen = app->getScreen()) {
        width = screen->getWidth();
        height = screen->getHeight();
    } else {
        width = app->getWidth();
        height = app->getHeight();
    }
}

HRESULT Application::init()
{
    // Made through the virtual factory, so a derived application may return null; the archive is
    // then null too.
    catalogue = createResourceManager();
    ResourceManager* resources = catalogue.get();
    propertyManager = makeRef<PropertyManager>(resources);
    try {
        Archive* archive = resources != nullptr ? resources->getArchive() : nullptr;
        // A zero result from loadProperties means the properties could not be read, and init fails
        // before any setting is taken from them.
        if (propertyManager->loadProperties(archive, "properties\\", "en", "US", "NORMAL") == 0)
            return E_FAIL;
        Settings::instance().setRegistryRoot(propertyManager->getString("RES_REGISTRY_ROOT"));
        gameId = propertyManager->getInteger("RES_GAME_ID");
        gameKey = propertyManager->getLong("RES_GAME_KEY");
    } catch (const GameTextException& failure) {
        // A failure while reading the registry root, game id or key is logged with its own text,
        // or a generic line when it has none.
        DebugLog::instance().log(failure.getText() != nullptr ? failure.getText() : "ERROR reading properties\n");
        return E_FAIL;
    }
    // Zero is S_OK, the success value callers test with FAILED.
    return 0;
}

void Application::useServices(PropertyManager* store, std::unique_ptr<SoundManager> sound)
{
    propertyManager.reset(store);
    soundManager = std::move(sound);
}

std::unique_ptr<ResourceManager> Application::createResourceManager()
{
    return std::make_unique<ResourceManager>();
}

// Queued rather than handled here; the scene sees the progress when a tick drains the queue.
void Application::catalogueProgress(int loaded, int total)
{
    postEvent(AppEvent(AppEvent::LoadingProgress, loaded, total));
}

int Application::createInputManager()
{
    inputManager.reset();
    inputManager = std::make_unique<InputManager>();
    return 0;
}

int Application::createSoundManager()
{
    soundManager.reset();
    // Uses the DirectX version in systemInfo, which stays 0 until something fills it. The volumes
    // saved in Settings are applied right after the manager is made.
    soundManager = std::make_unique<SoundManager>(systemInfo.directXVersion, 44100, 32);
    soundManager->setSfxVolume(Settings::instance().getSfxVolume());
    soundManager->setMusicVolume(Settings::instance().getMusicVolume());
    return 0;
}

HRESULT Application::createScreen(HINSTANCE instance, WNDPROC windowProcedure, int windowed)
{
    // The old screen is destroyed before the new one is made.
    screen.reset();
    screen = std::make_unique<Screen>(useBlitPresent);
    const HRESULT opened = screen->create(instance, windowProcedure, windowTitle, width, height, windowed);
    // On failure initGame is not run and the catalogue keeps whatever DirectDraw object it had.
    if (FAILED(opened))
        return opened;
    ResourceManager::setDirectDraw(screen->getDirectDraw());
    // The catalogue has the new DirectDraw object before the game's own setup runs.
    const int result = initGame();
    // The clock is read after initGame, so time spent setting up is not counted as the first
    // frame's elapsed time.
    lastTickTime = timeGetTime();
    statsStartTime = lastTickTime;
    // The measured rate shows the target until the first statistics interval has passed.
    frameRate = static_cast<float>(targetFrameRate);
    if (screen->isWindowed() != 0) {
        ShowWindow(screen->getWindow(), SW_RESTORE);
        SetForegroundWindow(screen->getWindow());
    }
    return result;
}

bool Application::checkDirectX(std::uint32_t version)
{
    if (version == 0)
        version = getDirectXVersion();
    // Versions are major << 8 | minor, so 0x600 is 6.0: 0x501 (5.1) fails and shows the message. A
    // version of 0 is first replaced by the system's.
    if (version >= 0x600)
        return true;
    // Told even when the property files could not be read.
    std::vector<std::string> texts = propertyTexts(propertyManager.get(), "RES_INCORRECT_DIRECTX");
    // The first text is the title and the second the message; with fewer than two the built-in
    // pair stands in.
    if (texts.size() < 2)
        texts = {"DirectX", "DirectX 6 or newer is needed."};
    MessageBoxA(nullptr, texts[1].c_str(), texts[0].c_str(), MB_OK | MB_ICONERROR);
    return false;
}

void Application::exit()
{
    onExit();
}

void Application::tick()
{
    ++frameCounter;
    frame::set(frameCounter);

    // Asks for 1 ms timer resolution around the reading.
    timeBeginPeriod(1);
    DWORD now = timeGetTime();
    DWORD elapsed = now - lastTickTime;
    timeEndPeriod(1);
    // An early frame sleeps out the rest and counts exactly one period: with a 16 ms period and 10
    // ms elapsed it sleeps 6, moves now on by 6, sets elapsed to 16 and adds 6 to the sleep total.
    // A late frame only yields with Sleep(0).
    if (elapsed < framePeriod) {
        const DWORD rest = framePeriod - elapsed;
        Sleep(rest);
        now += rest;
        elapsed = framePeriod;
        sleepInInterval += rest;
    } else {
        Sleep(0);
    }
    ++framesInInterval;

    // Taken off before it is handled: a handler may post more, which this frame handles too.
    while (!eventQueue.empty()) {
        const AppEvent event = eventQueue.front();
        eventQueue.pop_front();
        handleEvent(event);
    }

    lastTickTime = now;
    const DWORD sinceStats = now - statsStartTime;
    // Example: 50 frames in 1000 ms give 50 fps; with a 16 ms period the budget is 800 ms, so 400
    // ms of sleep gives a load of 0.5; a target of 60 makes the ratio 0.833 and performance 1 -
    // 0.5 + 0.833 = 1.333.
    if (sinceStats > statsInterval) {
        frameRate = static_cast<float>(framesInInterval) * (1000.0f / static_cast<float>(sinceStats));
        statsStartTime = now;
        const float budget = static_cast<float>(framesInInterval) * static_cast<float>(framePeriod);
        cpuLoad = budget > 0 ? 1.0f - static_cast<float>(sleepInInterval) / budget : 0.0f;
        frameRateRatio = frameRate / static_cast<float>(targetFrameRate);
        frameTime.frameRate = frameRate;
        frameTime.frameRateRatio = frameRateRatio;
        frameTime.cpuLoad = cpuLoad;
        performance = 1.0f - cpuLoad + frameRateRatio;
        sleepInInterval = 0;
        framesInInterval = 0;
    }

    // Input is dispatched after the queued events and before anything is drawn.
    if (inputManager != nullptr)
        inputManager->dispatch();

    // A negative present result triggers a restore; a blocked display retries the restore every
    // tick; a minimized or absent display does neither.
    if (displayState == Active) {
        if (screen != nullptr && screen->present() < 0)
            restoreDisplay();
    } else if (displayState == Blocked) {
        restoreDisplay();
    }

    // A stall of, say, 2 s advances sound and the scene by only 100 ms.
    if (elapsed > 100)
        elapsed = 100;
    frameTime.elapsedMs = static_cast<int>(elapsed);
    frameTime.elapsedSeconds = static_cast<float>(elapsed) * 0.001f;

    if (soundManager != nullptr)
        soundManager->update(frameTime.elapsedSeconds);
    resetDrawError();
    // Without a screen the scene gets a null target.
    Surface* target = screen != nullptr ? screen->getBackBuffer()->getSurface() : nullptr;
    updateAndDraw(target, frameTime);
    if (statsOverlay != 0)
        drawStatistics();

    // The switch waits until the current scene has updated and drawn this frame.
    if (pendingScene != nullptr) {
        Scene* next = pendingScene.get();
        switchScene(next);
        // switchScene may have replaced the pending switch already; the pending count is ours to drop.
        if (pendingScene == next)
            pendingScene.reset();
    }
}

void Application::drawStatistics()
{
    if (screen == nullptr)
        return;
    int bits = 0;
    // The bit depth shows as 0 when the primary has no surface.
    if (Surface* front = screen->getPrimary()->getSurface())
        bits = static_cast<int>(front->getDesc().format.bitsPerPixel);
    char line[256];
    // The detailed line adds performance and sound figures; the short one shows the mouse position
    // instead, or 0,0 without an input manager.
    if (detailedOverlay != 0)
        std::snprintf(
            line, sizeof line, "fps: %2.2f/%d (%d bit) [perf=%2.2f cpu=%2.1f fps=%2.1f][sound ch=%d cpu=%2.1f]",
            static_cast<double>(frameRate), static_cast<int>(targetFrameRate), bits, static_cast<double>(performance),
            static_cast<double>(cpuLoad * 100), static_cast<double>(frameRateRatio * 100), FSOUND_GetChannelsPlaying(),
            static_cast<double>(FSOUND_GetCPUUsage()));
    else
        std::snprintf(line, sizeof line, "fps: %2.2f/%d (%d bit) cpu=%2.1f (%d,%d)", static_cast<double>(frameRate),
                      static_cast<int>(targetFrameRate), bits, static_cast<double>(cpuLoad * 100),
                      inputManager != nullptr ? inputManager->getMouseX() : 0,
                      inputManager != nullptr ? inputManager->getMouseY() : 0);
    screen->drawText(0, 0, line, 0xFFFF00, 0xFF, 1);
}

void Application::onResourcesLoaded()
{
    // Replaces the wait cursor that catalogueBusy set while loading, and from now on
    // ToggleFullScreen events are acted on.
    setCursorShape(CursorShape::Arrow);
    setModeSwitchEnabled(1);
}

void Application::updateAndDraw(Surface* target, const FrameTime& time)
{
    if (currentScene == nullptr)
        return;
    // The update runs in every display state; only the draw needs an active display.
    currentScene->update(target, time);
    // The update may have switched scenes at once.
    if (displayState == Active && currentScene != nullptr)
        currentScene->draw(target, time);
}

void Application::restoreEverything()
{
    // The display was made anew: what was restored earlier in this frame belongs to the one before.
    frame::newDisplay();
    // The catalogue checks its resources before any scene restores, so scenes find them ready.
    if (ResourceManager* resources = ResourceManager::instance())
        resources->check();
    // Only scenes in the list are restored, each in list order.
    for (unsigned i = 0; i < sceneList.size(); ++i)
        if (Scene* scene = sceneList.elementAt(i))
            scene->restore();
}

void Application::restoreDisplay()
{
    // Nothing is tried until there is both a scene and a screen.
    if (currentScene == nullptr || screen == nullptr)
        return;
    const HRESULT result = screen->checkDisplay();
    // When the check reports exclusive mode already set, the display stays blocked and the tick
    // retries next frame.
    if (result == DDERR_EXCLUSIVEMODEALREADYSET) {
        setDisplayState(Blocked);
        postEvent(AppEvent(AppEvent::DisplayLost));
        return;
    }
    // Going active from minimized or blocked also queues ReopenDisplay and DisplayRegained.
    if (displayState != Active)
        setDisplayState(Active);
    ResourceManager::setDirectDraw(screen->getDirectDraw());
    restoreEverything();
}

void Application::toggleFullScreen()
{
    if (screen == nullptr)
        return;
    // The help box can come up only when leaving windowed mode, and before the switch.
    if (screen->isWindowed() != 0)
        showHelp();
    const HRESULT result = screen->toggleMode();
    // On failure the error is logged and the display, catalogue and saved setting are left as they
    // were.
    if (FAILED(result)) {
        DebugLog::instance().log(std::string("Switching the display failed: ") + ddErrorName(result) + "\n");
        return;
    }
    ResourceManager::setDirectDraw(screen->getDirectDraw());
    restoreEverything();
    // Saves 1 when the new mode is full screen.
    Settings::instance().setFullscreen(screen->isWindowed() != 0 ? 0 : 1);
}

void Application::reopenDisplay()
{
    // Only a full-screen display is reopened.
    if (screen == nullptr || screen->isWindowed() != 0)
        return;
    const HRESULT result = screen->reopen();
    if (FAILED(result))
        return;
    ResourceManager::setDirectDraw(screen->getDirectDraw());
    restoreEverything();
}

Scene* Application::findScene(const std::string& sceneName)
{
    // The first scene in list order with that name wins; null when there is none.
    for (unsigned i = 0; i < sceneList.size(); ++i) {
        Scene* scene = sceneList.elementAt(i);
        if (scene != nullptr && scene->getName() == sceneName)
            return scene;
    }
    return nullptr;
}

void Application::setPendingScene(Scene* scene)
{
    // The pending count, released when the switch is made or replaced.
    pendingScene.reset(scene);
}

// Null is ignored; adding the same scene again puts a second entry in the list. onAdded runs after
// insertion.
void Application::addScene(Scene* scene)
{
    if (scene == nullptr)
        return;
    sceneList.addElement(scene);
    scene->onAdded();
}

void Application::setFrameRate(unsigned fps)
{
    targetFrameRate = fps;
    // Same integer period as the constructor: 30 fps gives 33 ms.
    framePeriod = 1000 / fps;
}

float Application::getAverageFrameRate()
{
    if (startTime == 0)
        return 0.0f;
    // Milliseconds, not whole seconds: the first second would divide by zero.
    const DWORD elapsedMs = timeGetTime() - startTime;
    // Guards the very first millisecond after construction.
    if (elapsedMs == 0)
        return 0.0f;
    return static_cast<float>(frameCounter) * 1000.0f / static_cast<float>(elapsedMs);
}

void Application::quit()
{
    // Does nothing while the window is being destroyed, and the flag makes repeated calls run exit
    // only once.
    if (screen != nullptr && screen->isDestroyingWindow() != 0)
        return;
    if (quitting != 0)
        return;
    quitting = 1;
    // onExit runs before the quit message is posted.
    exit();
    PostQuitMessage(0);
}

void Application::requestClose()
{
    if (screen != nullptr && screen->getWindow() != nullptr)
        PostMessageA(screen->getWindow(), WM_DESTROY, 0, 0);
}

void Application::setDisplayState(int state)
{
    // Repeating the current state queues nothing.
    if (state == displayState)
        return;
    // Active to minimized or blocked queues DisplayLost. Either of those back to active queues
    // ReopenDisplay before DisplayRegained, so the display is reopened before the scene hears it
    // is back. Moves from NoDisplay, or between minimized and blocked, queue nothing.
    if (displayState == Active && (state == Minimized || state == Blocked)) {
        postEvent(AppEvent(AppEvent::DisplayLost));
    } else if ((displayState == Minimized || displayState == Blocked) && state == Active) {
        postEvent(AppEvent(AppEvent::ReopenDisplay));
        postEvent(AppEvent(AppEvent::DisplayRegained));
    }
    displayState = state;
}

void Application::setModeSwitchEnabled(int flag)
{
    // Stored even without a screen, so a screen made later still reads it.
    modeSwitchEnabled = flag;
    if (screen != nullptr)
        screen->setWindowStyle(flag);
}

void Application::showHelp()
{
    // Shown at most once while the setting stays on, and only when both texts exist; the setting
    // is cleared before the box opens.
    if (Settings::instance().getFullscreenWarning() == 0)
        return;
    const std::vector<std::string> texts = propertyTexts(propertyManager.get(), "RES_HELP_TEXT");
    if (texts.size() < 2)
        return;
    Settings::instance().setFullscreenWarning(0);
    MessageBoxA(nullptr, texts[1].c_str(), texts[0].c_str(), MB_OK | MB_ICONINFORMATION);
}

bool Application::hasArgument(const std::string& text)
{
    // Index 0 is skipped.
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i] == text)
            return true;
    return false;
}

void Application::postEvent(const AppEvent& event)
{
    eventQueue.push_back(event);
}

void Application::handleInternalEvent(const AppEvent& event)
{
    if (event.id == AppEvent::ToggleFullScreen) {
        // Ignored until mode switching is enabled.
        if (isModeSwitchEnabled() != 0)
            toggleFullScreen();
    } else if (event.id == AppEvent::ReopenDisplay) {
        reopenDisplay();
    }
    // Every event, acted on here or not, goes on to the current scene.
    if (currentScene != nullptr)
        currentScene->onEvent(event);
}

void Application::switchScene(Scene* scene)
{
    // Each switch resets the cursor to the arrow.
    setCursorShape(CursorShape::Arrow);
    if (currentScene != nullptr) {
        // The local Ref keeps the old scene alive through leave, even when the new scene is the
        // same object.
        Ref<Scene> old = currentScene;
        old->leave();
        currentScene = nullptr;
    }
    // The new scene is current before its enter runs.
    currentScene.reset(scene);
    if (scene != nullptr)
        scene->enter();
}

void Application::setCursorShape(CursorShape shape)
{
    // Loading happens only on a change; the cursor is set on every call.
    if (shape != cursorShape) {
        cursorShape = shape;
        cursor = LoadCursorA(nullptr, cursorName(shape));
        // The hand is a system cursor here; should it ever be missing, the arrow stands in.
        if (cursor == nullptr)
            cursor = LoadCursorA(nullptr, IDC_ARROW);
    }
    applyCursor();
}

void Application::applyCursor()
{
    SetCursor(cursor);
}
