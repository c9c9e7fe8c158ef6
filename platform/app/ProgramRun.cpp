// The platform's start and the loop's turn, as every program that runs an application takes them.
#include "platform/app/ProgramRun.h"

#include "compat/win32/window/messages.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"

HRESULT startPlatform(Application& app, WNDPROC windowProcedure, bool windowed)
{
    app.createSoundManager();
    app.createInputManager();
    const HRESULT opened = app.createScreen(nullptr, windowProcedure, windowed ? 1 : 0);
    // The display is marked Active only when the screen opened; a failure returns before that.
    if (FAILED(opened))
        return opened;
    app.setDisplayState(Application::Active);
    return opened;
}

bool runMessageTurn(Application& app, int& status, const LoopTurnHooks& hooks)
{
    MSG msg{};
    // PM_NOREMOVE only tests for a message; GetMessageA then takes it, and its result of 0 (the
    // quit message) or below ends the run.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            status = static_cast<int>(msg.wParam);
            return false;
        }
        if (hooks.look != nullptr) {
            Application* running = Application::instance();
            // The window comes from the running application instance, not from app, and is null
            // while no screen exists.
            HWND gameWindow =
                running != nullptr && running->getScreen() != nullptr ? running->getScreen()->getWindow() : nullptr;
            hooks.look(msg, gameWindow);
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // At most one frame per turn, and only after every waiting message has been handled.
    if (app.isQuitting() == 0 && (hooks.frameAllowed == nullptr || hooks.frameAllowed())) {
        app.tick();
        if (hooks.frameRan != nullptr)
            hooks.frameRan(app.getFrameCounter());
    }
    return true;
}
