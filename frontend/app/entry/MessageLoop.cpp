// The message loop: every message waiting is taken (0 or less ends the loop), the shell's and the
// movie's are noted, then it is translated and dispatched; with none waiting, one frame runs.
#include "compat/win32/window/messages.h"
#include "compat/win32/window/window.h"
#include "frontend/app/entry/GameMain.h"
#include "frontend/app/entry/LockStep.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"

bool runLoopTurn(Application& app, int& status)
{
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            status = static_cast<int>(msg.wParam);
            return false;
        }
        Application* running = Application::instance();
        HWND gameWindow =
            running != nullptr && running->getScreen() != nullptr ? running->getScreen()->getWindow() : nullptr;
        takeShellMessage(msg, gameWindow);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Run by a test in lock-step, a frame runs only when the test has asked for it.
    if (app.isQuitting() == 0 && LockStep::frameAllowed()) {
        app.tick();
        LockStep::frameRan(app.getFrameCounter());
    }
    return true;
}

int runMessageLoop(Application& app)
{
    int status = 0;
    while (runLoopTurn(app, status)) {
    }
    return status;
}
