#include "services/shell/WebPage.h"

#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/system/process/shell.h"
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

} // namespace

bool openWebPage(const std::string& address)
{
    const HINSTANCE started = ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL_OPEN);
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
    MessageBoxA(nullptr, message.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace services
