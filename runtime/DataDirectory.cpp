/*
 * Finds the folder that holds the game's data set and makes it the working directory. The search
 * tries the working directory first, then the executable's own folder, then "share/quarrytide"
 * beside that folder's parent. enterDataDirectory gathers the current path and the running
 * executable and returns false when no folder qualifies.
 */
#include "runtime/DataDirectory.h"

#include <system_error>
#include <unistd.h>

namespace {

// A file every data set has; a folder without it is not one.
bool holdsDataSet(const std::filesystem::path& folder)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(folder / "properties" / "default.uprop", ignored);
}

std::filesystem::path runningExecutable()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink does not add a terminator, and a result that fills the whole buffer may be cut
    // short, so it counts as unknown.
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<size_t>(length));
    return path;
}

} // namespace

std::filesystem::path findDataDirectory(const std::filesystem::path& executable,
                                        const std::filesystem::path& workingDirectory)
{
    if (!workingDirectory.empty() && holdsDataSet(workingDirectory))
        return workingDirectory;
    if (executable.empty())
        return {};
    const std::filesystem::path own = executable.parent_path();
    if (holdsDataSet(own))
        return own;
    // For example, "/usr/bin/game" gives "/usr/share/quarrytide".
    const std::filesystem::path installed = own.parent_path() / "share" / "quarrytide";
    if (holdsDataSet(installed))
        return installed;
    return {};
}

bool enterDataDirectory()
{
    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    const std::filesystem::path found =
        findDataDirectory(runningExecutable(), error ? std::filesystem::path() : working);
    if (found.empty())
        return false;
    if (!error && found == working)
        return true;
    std::filesystem::current_path(found, error);
    return !error;
}
