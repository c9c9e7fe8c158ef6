#include "services/shell/WebPage.h"

#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/system/process/shell.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/DebugLog.h"
#include "runtime/strings/DataText.h"

#include <cstdint>

namespace services {

namespace {

// The game's window, when it shows one: the box about a missing browser is the game's own and lies
// over it, and the opener starts on the game's behalf.
HWND gameWindow()
{
    Application* app = Application::instance();
    return app != nullptr && app->getScreen() != nullptr ? app->getScreen()->getWindow() : nullptr;
}

} // namespace

bool openWebPage(const std::string& address)
{
    const HINSTANCE started =
        ShellExecuteA(gameWindow(), "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL_OPEN);
    if (reinterpret_cast<std::intptr_t>(started) > 32)
        return true;
    // The address goes in as a value: it may hold '%' of its own.
    const std::string message = formatDataText(getResourceString("STRING_ERROR_NO_BROWSER_TEXT"), {address});
    const std::string& caption = getResourceString("STRING_ERROR_NO_BROWSER_HEADER");
    DebugLog::instance().log(caption + ": " + message + "\n");
    MessageBoxA(gameWindow(), message.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace services
