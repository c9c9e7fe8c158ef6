#include "frontend/app/FileMessages.h"

#include "compat/win32/registry/registry.h"
#include "compat/win32/system/notify/messagebox.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/DebugLog.h"
#include "runtime/streams/XMLDocumentFile.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The game's thread, whether the front end's handlers are installed (installFileMessages), and the
// messages other threads left for the game's next frame (showWaitingFileMessages).
std::mutex waitingMutex;
std::thread::id gameThread;
bool installed = false;
std::vector<std::pair<std::string, std::string>> waiting;

// The game's window, when it shows one: a file message is the game's own box and lies over it, so a
// full-screen game is not left as if another program had taken the focus.
HWND gameWindow()
{
    Application* app = Application::instance();
    return app != nullptr && app->getScreen() != nullptr ? app->getScreen()->getWindow() : nullptr;
}

void show(const std::string& text, const std::string& captionId)
{
    // The game's name while the store lacks the caption.
    const std::string caption = propertyText(LayoutDocument::propertyStore(), captionId, "Quarrytide");
    DebugLog::instance().log(caption + ": " + text + "\n");
    MessageBoxA(gameWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

void onFileMessage(const std::string& text, const char* captionId)
{
    const std::string id = captionId != nullptr ? captionId : "";
    if (std::this_thread::get_id() != gameThread) {
        std::lock_guard<std::mutex> lock(waitingMutex);
        waiting.emplace_back(text, id);
        return;
    }
    show(text, id);
}

// The options and service settings live in the registry, below the game's own layers: it tells a write
// that failed through a hook of its own, with the file's path and the reason, which the player is told:
// only a write that the disk or the folder refused asks them to look at those; a folder where the file
// should be is named as what stands in the way.
void onRegistryWriteFailure(const std::string& path, compat::RegistryWriteFailure why)
{
    const auto* store = LayoutDocument::propertyStore();
    std::string format;
    switch (why) {
    case compat::RegistryWriteFailure::NotRead:
        format = propertyText(store, "STRING_ERROR_NOT_WRITING_SETTINGS_TEXT",
                              "Your settings were not saved to %s: that file could not be read.");
        break;
    case compat::RegistryWriteFailure::Full:
        format = propertyText(store, "STRING_ERROR_FULL_SETTINGS_TEXT",
                              "Your settings were not saved to %s: that file is full.");
        break;
    case compat::RegistryWriteFailure::NotAFile:
        format = propertyText(store, "STRING_ERROR_NOT_A_SETTINGS_FILE_TEXT",
                              "Your settings were not saved to %s: a folder or something else that is not a file "
                              "stands there.");
        break;
    case compat::RegistryWriteFailure::NotWritten:
        format = propertyText(store, "STRING_ERROR_WRITING_SETTINGS_TEXT", "Your settings could not be saved to %s.");
        break;
    }
    // The file with its full path, wherever the environment's choice of it was relative to.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    reportXMLMessage(format.c_str(), error ? path : full.string(), "STRING_ERROR_WRITING_XML_HEADER");
}

} // namespace

void installFileMessages()
{
    gameThread = std::this_thread::get_id();
    setXMLMessageHandler(onFileMessage);
    compat::setRegistryWriteFailureHandler(onRegistryWriteFailure);
    installed = true;
}

void uninstallFileMessages()
{
    // Only ours: a program part that never installed it leaves another handler alone.
    if (!installed)
        return;
    installed = false;
    setXMLMessageHandler(nullptr);
    compat::setRegistryWriteFailureHandler(nullptr);
}

void showWaitingFileMessages()
{
    std::vector<std::pair<std::string, std::string>> taken;
    {
        std::lock_guard<std::mutex> lock(waitingMutex);
        if (waiting.empty())
            return;
        taken.swap(waiting);
    }
    for (const auto& [text, captionId] : taken)
        show(text, captionId);
}
