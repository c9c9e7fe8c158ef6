#include "compat/win32/system/process/mutex.h"

#include "compat/win32/unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// This thread's last error and why its last lock could not be had (mutexProblem, mutexFailure): each
// thread has its own.
thread_local DWORD lastError = ERROR_SUCCESS;
thread_local std::string lastProblem;
thread_local compat::MutexFailure lastFailure = compat::MutexFailure::None;

struct MutexHandle {
    compat::UniqueFd fd;
};

std::string octal(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// A folder of the user's alone: a real folder (no link), the user's, closed to everybody else.
bool soundLockFolder(const struct stat& status, const std::string& folder, std::string& problem)
{
    if (!S_ISDIR(status.st_mode))
        problem = "the lock folder " + folder + " is not a folder (a link or a file is in its place)";
    else if (status.st_uid != ::geteuid())
        problem = "the lock folder " + folder + " belongs to another user";
    else if ((status.st_mode & 077) != 0)
        problem = "the lock folder " + folder + " is open to other users (mode " + octal(status.st_mode) + ")";
    else
        return true;
    return false;
}

// The lock files' folder, opened: $XDG_RUNTIME_DIR, which the session made for this user alone, else a
// folder of the user's own in the temporary folder, made here (0700) when it is not there yet. That one
// is used only while it is a real folder (no link) that belongs to the user and that nobody else may
// enter: a lock file in a folder others can write to could be taken or replaced by them, and a fixed
// name shared by every user would let one user's game lock every other user out. Nothing held (with
// the reason in `problem` and errno set) when no such folder can be had. `folder` is its path.
compat::UniqueFd openLockFolder(std::string& folder, std::string& problem)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        folder = runtime;
        compat::UniqueFd fd(::open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const int error = errno;
        if (!fd)
            problem = "the runtime folder " + folder + " cannot be opened: " + std::strerror(error);
        errno = error;
        return fd;
    }
    const char* temporary = std::getenv("TMPDIR");
    folder = std::string(temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp") + "/quarrytide-runtime-" +
             std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        problem = "the lock folder " + folder + " cannot be made: " + std::strerror(error);
        errno = error;
        return compat::UniqueFd();
    }
    // Looked at without following a link, then opened without following one and looked at again
    // through the open descriptor: what was checked is what the lock files go into.
    struct stat named {};
    if (::lstat(folder.c_str(), &named) != 0) {
        const int error = errno;
        problem = "the lock folder " + folder + " cannot be examined: " + std::strerror(error);
        errno = error;
        return compat::UniqueFd();
    }
    if (!soundLockFolder(named, folder, problem)) {
        errno = EACCES;
        return compat::UniqueFd();
    }
    compat::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        const int error = errno;
        problem = "the lock folder " + folder + " cannot be opened: " + std::strerror(error);
        errno = error;
        return fd;
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) {
        const int error = errno;
        problem = "the lock folder " + folder + " cannot be examined: " + std::strerror(error);
        errno = error;
        return compat::UniqueFd();
    }
    if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        problem = "the lock folder " + folder + " was replaced while it was opened";
        errno = EACCES;
        return compat::UniqueFd();
    }
    if (!soundLockFolder(opened, folder, problem)) {
        errno = EACCES;
        return compat::UniqueFd();
    }
    return fd;
}

// The file a mutex name is locked on: one file in its folder, with no separators and no dot file.
std::string lockFileName(const char* name)
{
    std::string safe;
    for (const char* c = name; *c != '\0'; ++c)
        safe += (*c == '/' || *c == '\\' || (*c == '.' && safe.empty())) ? '_' : *c;
    return safe + ".lock";
}

// The lock file of a mutex name in the open folder `folder` (at `path`), opened (made when `create`);
// nothing held, with errno set and the reason in `problem`, when it cannot be: `placeTaken` says whether
// something stood in its place. Only the user's own lock file counts: another user's in a folder both
// may write to (a shared runtime folder) is that user's game, not a running copy of this user's, and
// taking it would tie the two users' games together.
compat::UniqueFd openLockFileIn(int folder, const std::string& path, const char* name, bool create,
                                std::string& problem, bool& placeTaken)
{
    const std::string safe = lockFileName(name);
    const std::string file = path + "/" + safe;
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    compat::UniqueFd fd(::openat(folder, safe.c_str(), flags, 0600));
    const int error = errno;
    struct stat status {};
    const bool examined =
        fd ? ::fstat(fd.get(), &status) == 0 : ::fstatat(folder, safe.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    placeTaken = examined;
    if (examined && status.st_uid != ::geteuid()) {
        problem = "the lock file " + file + " belongs to another user";
        errno = EACCES;
        return compat::UniqueFd();
    }
    if (!fd) {
        problem = "the lock file " + file + " cannot be " + (create ? "made or opened" : "opened") + ": " +
                  std::strerror(error);
        errno = error;
    }
    return fd;
}

compat::UniqueFd openLockFile(const char* name, bool create, std::string& problem, bool& placeTaken)
{
    placeTaken = false;
    std::string path;
    const compat::UniqueFd folder = openLockFolder(path, problem);
    if (!folder)
        return compat::UniqueFd();
    return openLockFileIn(folder.get(), path, name, create, problem, placeTaken);
}

// Notes why a lock file could not be had, for GetLastError and mutexFailure.
void noteFailure(int error, bool placeTaken)
{
    lastError = static_cast<DWORD>(error);
    lastFailure = placeTaken ? compat::MutexFailure::PlaceTaken : compat::MutexFailure::NotMade;
}

// Takes the lock of an opened lock file for a new handle: held by it, or ERROR_ALREADY_EXISTS when
// another process holds the lock.
HANDLE takeLock(compat::UniqueFd fd)
{
    auto* handle = new MutexHandle();
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
        handle->fd = std::move(fd);
        lastError = ERROR_SUCCESS;
    } else {
        lastError = ERROR_ALREADY_EXISTS;
    }
    return handle;
}

} // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD error)
{
    lastError = error;
}

HANDLE CreateMutexA(LPVOID, BOOL, LPCSTR name)
{
    lastProblem.clear();
    lastFailure = compat::MutexFailure::None;
    if (name == nullptr || name[0] == '\0') {
        // An unnamed mutex is private to the process and never exists already.
        lastError = ERROR_SUCCESS;
        return new MutexHandle();
    }
    bool placeTaken = false;
    compat::UniqueFd fd = openLockFile(name, true, lastProblem, placeTaken);
    if (!fd) {
        noteFailure(errno, placeTaken);
        return nullptr;
    }
    return takeLock(std::move(fd));
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name)
{
    lastProblem.clear();
    if (name == nullptr || name[0] == '\0') {
        lastError = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    std::string ignored;
    bool placeTaken = false;
    const compat::UniqueFd fd = openLockFile(name, false, ignored, placeTaken);
    if (!fd) {
        lastError = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // A lock nobody holds is a mutex that no longer exists: the file only outlived its holder.
    const bool held = ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
    if (!held) {
        lastError = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    lastError = ERROR_SUCCESS;
    return new MutexHandle();
}

BOOL CloseHandle(HANDLE handle)
{
    auto* mutex = static_cast<MutexHandle*>(handle);
    if (mutex == nullptr)
        return 0;
    delete mutex; // its descriptor, and with it the lock, goes too
    return 1;
}

namespace compat {

const std::string& mutexProblem()
{
    return lastProblem;
}

MutexFailure mutexFailure()
{
    return lastFailure;
}

HANDLE createMutexIn(const std::string& folder, LPCSTR name)
{
    lastProblem.clear();
    lastFailure = MutexFailure::None;
    UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened) {
        const int error = errno;
        lastProblem = "the folder " + folder + " cannot be opened: " + std::strerror(error);
        // A folder that may be entered but not read can still hold something in the lock file's place.
        struct stat placed {};
        noteFailure(error, ::lstat((folder + "/" + lockFileName(name)).c_str(), &placed) == 0);
        return nullptr;
    }
    bool placeTaken = false;
    UniqueFd fd = openLockFileIn(opened.get(), folder, name, true, lastProblem, placeTaken);
    if (!fd) {
        noteFailure(errno, placeTaken);
        return nullptr;
    }
    return takeLock(std::move(fd));
}

UniqueFd openRuntimeLockFile(LPCSTR name)
{
    lastProblem.clear();
    if (name == nullptr || name[0] == '\0')
        return UniqueFd();
    bool placeTaken = false;
    return openLockFile(name, true, lastProblem, placeTaken);
}

} // namespace compat
