#include "services/shell/WebPage.h"

#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/system/process/shell.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/DebugLog.h"

#include <cstdint>

namespace services {

namespace {

// The data set's text, or the words it would hold while the layout lacks them.
std::string layoutText(const char* id, const char* fallback)
{
    const std::string* text = LayoutDocument::peekResourceString(id);
    return text != nullptr && !text->empty() ? *text : std::string(fallback);
}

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
    // The address goes in as text: it may hold '%' of its own, so it is never part of a format.
    std::string message = layoutText("STRING_ERROR_NO_BROWSER_TEXT", "No web browser could be opened for %s.");
    if (const std::size_t at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, address);
    else
        message += " " + address;
    const std::string caption = layoutText("STRING_ERROR_NO_BROWSER_HEADER", "Quarrytide");
    DebugLog::instance().log(caption + ": " + message + "\n");
    MessageBoxA(gameWindow(), message.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace services
