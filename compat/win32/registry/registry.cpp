#include "compat/win32/registry/registry.h"

#include "compat/win32/atomic_file.h"
#include "compat/win32/home.h"
#include "compat/win32/hook_points.h"
#include "compat/win32/registry/RegistryCache.h"
#include "compat/win32/registry/RegistryFile.h"
#include "compat/win32/system/notify/debug.h"
#include "compat/win32/unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An open key: the full path of the key it stands for. Every call looks the key up in the registry as
// it is then, so a handle stays meaningful when the file changes underneath it.
struct OpenKey {
    std::string path;
};

std::mutex registryMutex;
std::set<HKEY> openKeys;
compat::RegistryCache cache;
compat::RegistryWriteFailureHandler failureHandler = nullptr;
std::string failureToldFor; // the registry file whose failed write was told, until a write succeeds
std::string fullToldFor;    // the registry file told as too full for a change, until a write succeeds

const char* rootName(HKEY key)
{
    // The roots are the sign-extended values 0x80000000 to 0x80000006, in the order of the names.
    std::intptr_t first = static_cast<LONG>(0x80000000);
    std::intptr_t index = reinterpret_cast<std::intptr_t>(key) - first;
    if (index < 0 || index >= compat::kRegistryRootCount)
        return nullptr;
    return compat::kRegistryRootNames[index];
}

// The path a handle stands for, or false for a handle that is neither a root nor open.
bool keyPath(HKEY key, std::string& path)
{
    if (const char* root = rootName(key)) {
        path = root;
        return true;
    }
    if (openKeys.count(key) == 0)
        return false;
    path = reinterpret_cast<OpenKey*>(key)->path;
    return true;
}

bool isRootPath(const std::string& path)
{
    return path.find('\\') == std::string::npos;
}

LONG fullPath(HKEY key, LPCSTR subKey, std::string& path)
{
    std::string base;
    if (!keyPath(key, base))
        return ERROR_INVALID_HANDLE;
    if (subKey != nullptr && compat::RegistryFile::holdsControlBytes(subKey))
        return ERROR_INVALID_PARAMETER;
    path = compat::RegistryFile::normalizePath(base + "\\" + (subKey != nullptr ? subKey : ""));
    // A name past the registry's limits could be made here but never read back from the file.
    if (!compat::RegistryFile::nameableKeyPath(path))
        return ERROR_INVALID_PARAMETER;
    return ERROR_SUCCESS;
}

// The registry as it is now. A file that is missing or cannot be read counts as an empty registry.
compat::RegistryFile& currentRegistry()
{
    return cache.current(compat::registryFilePath());
}

// Tells a failed write to the handler once the registry's mutex is let go (declared before the lock, it
// outlives it), so the handler may use the registry itself.
class FailureTeller {
public:
    FailureTeller() = default;
    FailureTeller(const FailureTeller&) = delete;
    FailureTeller& operator=(const FailureTeller&) = delete;
    ~FailureTeller()
    {
        if (handler != nullptr)
            handler(path, why);
    }

    // Under the mutex: a write that worked, and only that: the next failure is told again.
    void noteWritten()
    {
        failureToldFor.clear();
        fullToldFor.clear();
    }

    // Under the mutex: a write that failed, and why. Told once, until a write succeeds again: a game
    // stores each of its options on its own, and a file with no room refuses every one of them.
    void noteFailure(compat::RegistryWriteFailure reason)
    {
        const std::string file = compat::registryFilePath();
        if (reason == compat::RegistryWriteFailure::Full && fullToldFor != file) {
            fullToldFor = file;
            OutputDebugStringA(("Registry file " + file + " is full: a change that would grow it past the " +
                                std::to_string(compat::kRegistryFileLimit) + " bytes the game reads is not written\n")
                                   .c_str());
        }
        if (failureToldFor != file && failureHandler != nullptr) {
            failureToldFor = file;
            handler = failureHandler;
            path = file;
            why = reason;
        }
    }

private:
    compat::RegistryWriteFailureHandler handler = nullptr;
    std::string path;
    compat::RegistryWriteFailure why = compat::RegistryWriteFailure::NotWritten;
};

// Why a change could not be written to the registry file. Something other than a plain file in its place
// (a folder, say) is what stands in the way: told as such, since room on the disk or the folder's mode
// would not help. A plain file that could not be read (its mode, its owner, a read error) is kept, since
// writing over it would lose what it holds. A file the game cannot even look at is the folder's doing.
compat::RegistryWriteFailure notWritten(bool readable)
{
    struct stat info {};
    const std::string file = compat::registryFilePath();
    if (::stat(file.c_str(), &info) != 0)
        return compat::RegistryWriteFailure::NotWritten;
    if (!S_ISREG(info.st_mode))
        return compat::RegistryWriteFailure::NotAFile;
    return readable ? compat::RegistryWriteFailure::NotWritten : compat::RegistryWriteFailure::NotRead;
}

// Writes the changed registry back (the old file stays whole until the new one is complete: temporary
// file, then rename). A file that exists but could not be read is never replaced: the change is refused.
bool saveRegistry(FailureTeller& teller)
{
    using Written = compat::RegistryCache::Written;
    const bool readable = cache.readable();
    const Written written = readable ? cache.write() : Written::Failed;
    if (written == Written::Yes) {
        teller.noteWritten();
        return true;
    }
    cache.forget();
    teller.noteFailure(written == Written::TooLong ? compat::RegistryWriteFailure::Full : notWritten(readable));
    return false;
}

void makeRegistryFolder()
{
    std::filesystem::path target = compat::registryFilePath();
    std::error_code error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
}

// Another process may change the registry file at the same time: a change reads the file, alters it and
// writes it back while it holds an exclusive lock on a lock file beside it, so no change overwrites
// another. (The registry file itself cannot carry the lock: every write replaces it.) Without a lock
// file, for example in a folder that cannot be written, the change goes ahead and its write fails.
class ChangeLock {
public:
    ChangeLock()
    {
        makeRegistryFolder();
        fd.reset(::open((compat::registryFilePath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
        if (fd) {
            while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }

private:
    // Closing the descriptor lets the lock go.
    compat::UniqueFd fd;
};

HKEY newHandle(const std::string& path)
{
    HKEY handle = reinterpret_cast<HKEY>(new OpenKey{path});
    openKeys.insert(handle);
    return handle;
}

} // namespace

bool (*compat::win32::hooks::registryFile)(std::string&) = nullptr;

namespace compat {

std::string registryFilePath()
{
    if (std::string instead; win32::hooks::registryFile != nullptr && win32::hooks::registryFile(instead))
        return instead;
    const char* chosen = std::getenv("QUARRYTIDE_REGISTRY");
    if (chosen != nullptr && *chosen != '\0')
        return chosen;
    const std::string config = xdgFolder("XDG_CONFIG_HOME", "/.config");
    return config.empty() ? std::string() : config + "/quarrytide/registry";
}

void setRegistryWriteFailureHandler(RegistryWriteFailureHandler handler)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    failureHandler = handler;
}

} // namespace compat

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    if (LONG error = fullPath(key, subKey, path); error != ERROR_SUCCESS)
        return error;
    if (!isRootPath(path)) {
        compat::RegistryKey* found = currentRegistry().findKeySplitting(path);
        if (found == nullptr)
            return ERROR_FILE_NOT_FOUND;
        path = found->path();
    }
    *result = newHandle(path);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    if (LONG error = fullPath(key, subKey, path); error != ERROR_SUCCESS)
        return error;
    bool created = false;
    // A new key is made in memory and held there: the file is not written for it. A change is written
    // whole or not at all, and an empty key is none: it is written with its first value (or the first
    // value of a key below it), and one that never gets a value, or whose values are all refused, never
    // reaches the file and goes with the process. Until then this process opens, enumerates and deletes
    // it like any other, whatever else is written or refused meanwhile (RegistryCache keeps it). So the
    // call succeeds wherever the key can be named; a file with no room for it, or one that cannot be
    // written, is told at the first value, once.
    if (!isRootPath(path))
        path = cache.holdKey(compat::registryFilePath(), path, created).path();
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = newHandle(path);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result)
{
    return RegCreateKeyExA(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    std::string path;
    if (!keyPath(key, path))
        return ERROR_INVALID_HANDLE;
    if (data != nullptr && size == nullptr)
        return ERROR_INVALID_PARAMETER;
    compat::RegistryKey* found = currentRegistry().findKeySplitting(path);
    const compat::RegistryValue* value =
        found != nullptr ? found->findValue(valueName != nullptr ? valueName : "") : nullptr;
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (type != nullptr)
        *type = value->type;
    DWORD needed = value->type == REG_DWORD ? 4 : static_cast<DWORD>(value->text.size() + 1);
    if (data == nullptr) {
        if (size != nullptr)
            *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (value->type == REG_DWORD)
        std::memcpy(data, &value->number, 4);
    else
        std::memcpy(data, value->text.c_str(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    FailureTeller teller;
    std::lock_guard<std::mutex> lock(registryMutex);
    std::string path;
    if (!keyPath(key, path))
        return ERROR_INVALID_HANDLE;
    compat::RegistryValue value;
    value.name = valueName != nullptr ? valueName : "";
    value.type = type;
    if (type == REG_DWORD) {
        if (data == nullptr || size < 4)
            return ERROR_INVALID_PARAMETER;
        std::memcpy(&value.number, data, 4);
    } else if (type == REG_SZ) {
        if (data == nullptr && size > 0)
            return ERROR_INVALID_PARAMETER;
        const char* text = reinterpret_cast<const char*>(data);
        value.text.assign(text, size > 0 ? strnlen(text, size) : 0);
    } else {
        return ERROR_INVALID_PARAMETER;
    }
    ChangeLock change;
    bool created = false;
    compat::RegistryFile& registry = currentRegistry();
    compat::RegistryKey& target = registry.createKey(path, created);
    // The value it already holds changes nothing: the file stays as it is, without a rewrite and its
    // flush to the disk (the game stores every option again at each start and exit).
    if (!registry.setValue(target, value) && !created)
        return ERROR_SUCCESS;
    return saveRegistry(teller) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classSize, PFILETIME lastWriteTime)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    std::string path;
    if (!keyPath(key, path))
        return ERROR_INVALID_HANDLE;
    if (name == nullptr || nameSize == nullptr || (keyClass != nullptr && classSize == nullptr))
        return ERROR_INVALID_PARAMETER;
    compat::RegistryFile& registry = currentRegistry();
    compat::RegistryKey* listed = registry.findKeySplitting(path);
    if (!isRootPath(path) && listed == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (listed == nullptr || index >= listed->subKeyCount())
        return ERROR_NO_MORE_ITEMS;
    const std::string found = registry.subKeyName(*listed, index);
    if (*nameSize <= found.size())
        return ERROR_MORE_DATA;
    if (keyClass != nullptr && *classSize < 1)
        return ERROR_MORE_DATA;
    std::memcpy(name, found.c_str(), found.size() + 1);
    *nameSize = static_cast<DWORD>(found.size());
    if (keyClass != nullptr) {
        keyClass[0] = '\0';
        *classSize = 0;
    }
    if (lastWriteTime != nullptr)
        *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    FailureTeller teller;
    std::lock_guard<std::mutex> lock(registryMutex);
    if (subKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    if (LONG error = fullPath(key, subKey, path); error != ERROR_SUCCESS)
        return error;
    if (isRootPath(path))
        return ERROR_ACCESS_DENIED;
    ChangeLock change;
    compat::RegistryFile& registry = currentRegistry();
    compat::RegistryKey* found = registry.findKeySplitting(path);
    if (found == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (found->subKeyCount() > 0)
        return ERROR_ACCESS_DENIED;
    // A key held in memory was never written: its going changes nothing in the file.
    const bool inFile = !found->heldInMemory();
    registry.removeKey(path);
    cache.deletedKey(path);
    if (!inFile)
        return ERROR_SUCCESS;
    return saveRegistry(teller) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG RegCloseKey(HKEY key)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    if (rootName(key) != nullptr)
        return ERROR_SUCCESS;
    if (openKeys.erase(key) == 0)
        return ERROR_INVALID_HANDLE;
    delete reinterpret_cast<OpenKey*>(key);
    return ERROR_SUCCESS;
}
