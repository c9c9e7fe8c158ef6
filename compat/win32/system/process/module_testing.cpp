// Test hook: the program's path as a test gives it.
#include "compat/win32/hook_points.h"
#include "compat/win32/system/process/module.h"

#include <mutex>
#include <string>

namespace {

std::mutex pathMutex;
std::string givenPath;

// An empty given path means none: returning false sends GetModuleFileNameA to /proc/self/exe.
bool givenModuleFileName(std::string& path)
{
    std::lock_guard<std::mutex> lock(pathMutex);
    if (givenPath.empty())
        return false;
    path = givenPath;
    return true;
}

// Installed during static initialization, whenever this file is linked in.
[[maybe_unused]] const bool installed = (compat::win32::hooks::moduleFileName = givenModuleFileName, true);

} // namespace

namespace compat::testing {

void setModuleFileName(const char* path)
{
    std::lock_guard<std::mutex> lock(pathMutex);
    // Null is stored as empty, which also restores the real path.
    givenPath = path != nullptr ? path : "";
}

} // namespace compat::testing
