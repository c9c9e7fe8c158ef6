// The game's main window procedure: every message goes to the input manager first; a few window
// events become application events, minimising keeps the display state in step, closing tells the
// portal shell, and the play screen's two advertisement messages take the movie down.
#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/window/messages.h"
#include "compat/win32/window/window.h"
#include "frontend/app/entry/GameMain.h"
#include "game/field/FieldServices.h"
#include "platform/app/Application.h"
#include "platform/app/InputManager.h"
#include "platform/app/Screen.h"
#include "toolkit/dialog/PortalShell.h"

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
            app->postEvent(AppEvent(AppEvent::ToggleFullScreen));
            return 0;
        }
        break;
    case WM_SIZE:
        if (wParam == SIZE_MAXIMIZED) {
            app->postEvent(AppEvent(AppEvent::ToggleFullScreen));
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
    case WM_CLOSE:
        // The shell that started the game hears that its window is going; without one nothing is sent.
        SendMessageA(getPortalShellWindow(), ShellMessageId::GameClosing, 0, 0);
        break;
    case WM_DESTROY:
        if (screen == nullptr || screen->isDestroyingWindow() == 0)
            app->requestQuit();
        return 0;
    case AdvertMessage::Show:
    case AdvertMessage::Hide:
        if (screen != nullptr)
            screen->hideFlashWindow();
        return 1;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
