#include "frontend/app/FileMessages.h"

#include "compat/win32/registry/registry.h"
#include "compat/win32/system/notify/messagebox.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/DebugLog.h"
#include "runtime/streams/XMLDocumentFile.h"

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::mutex waitingMutex;
std::thread::id gameThread;
bool installed = false;
std::vector<std::pair<std::string, std::string>> waiting;

// The caption's property string; the game's name while the store lacks it.
std::string captionText(const std::string& captionId)
{
    PropertyManager* store = LayoutDocument::propertyStore();
    if (store != nullptr && store->hasString(captionId))
        return store->getString(captionId);
    return "Quarrytide";
}

void show(const std::string& text, const std::string& captionId)
{
    const std::string caption = captionText(captionId);
    DebugLog::instance().log(caption + ": " + text + "\n");
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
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
// that failed through a hook of its own, with the file's path.
void onRegistryWriteFailure(const std::string& path)
{
    const char* const id = "STRING_ERROR_WRITING_SETTINGS_TEXT";
    PropertyManager* store = LayoutDocument::propertyStore();
    const std::string format = store != nullptr && store->hasString(id)
                                   ? store->getString(id)
                                   : std::string("Your settings could not be saved to %s.");
    reportXMLMessage(format.c_str(), path, "STRING_ERROR_WRITING_XML_HEADER");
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
