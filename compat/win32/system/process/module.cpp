/*
 * Gives the running program's path in backslash form. It comes from the test hook's path when that
 * hook answers, else from the target of /proc/self/exe. GetModuleFileNameA copies it, cut short if
 * need be, into the caller's buffer.
 */
#include "compat/win32/system/process/module.h"

#include "compat/win32/hook_points.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>

bool (*compat::win32::hooks::moduleFileName)(std::string&) = nullptr;

namespace {

std::string executablePath()
{
    std::string path;
    if (compat::win32::hooks::moduleFileName != nullptr && compat::win32::hooks::moduleFileName(path))
        return path;
    path.assign(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink writes no terminator, and a result filling all 4096 bytes may be cut short, so it
    // counts as failure.
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return std::string();
    path.resize(static_cast<size_t>(length));
    return path;
}

} // namespace

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (fileName == nullptr || size == 0)
        return 0;
    std::string path = executablePath();
    if (path.empty()) {
        // Safe to write because size is at least 1 here.
        fileName[0] = '\0';
        return 0;
    }
    std::replace(path.begin(), path.end(), '/', '\\');
    size_t copied = std::min<size_t>(path.size(), size - 1);
    std::memcpy(fileName, path.data(), copied);
    fileName[copied] = '\0';
    // A 30-character path into size 10 copies 9 characters and a terminator and returns 10.
    return copied < path.size() ? size : static_cast<DWORD>(copied);
}
