// Test hooks: the registry in a file the test chooses, and every change to its contents checked.
#include "compat/win32/hook_points.h"
#include "compat/win32/registry/registry.h"

#include <mutex>

namespace {

std::mutex fileMutex;
std::string chosenFile;

bool chosenRegistryFile(std::string& path)
{
    std::lock_guard<std::mutex> lock(fileMutex);
    if (chosenFile.empty())
        return false;
    path = chosenFile;
    return true;
}

[[maybe_unused]] const bool installed = (compat::win32::hooks::registryFile = chosenRegistryFile, true);

// The size the registry keeps beside its contents is kept by hand at every change; in the tests each
// change checks it against the text, so a slip stops the test that made it.
bool checkEveryChange()
{
    return true;
}

[[maybe_unused]] const bool checking = (compat::win32::hooks::checkRegistrySize = checkEveryChange, true);

} // namespace

namespace compat::testing {

void setRegistryFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(fileMutex);
    chosenFile = path;
}

} // namespace compat::testing
