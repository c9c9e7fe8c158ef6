#include "compat/win32/system/process/mutex.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;
thread_local std::string lastProblem;

struct MutexHandle {
    int fd = -1;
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
// name shared by every user would let one user's game lock every other user out. -1 (with the reason
// in `problem` and errno set) when no such folder can be had. `folder` is its path.
int openLockFolder(std::string& folder, std::string& problem)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        folder = runtime;
        const int fd = ::open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        if (fd < 0)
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
        return -1;
    }
    // Looked at without following a link, then opened without following one and looked at again
    // through the open descriptor: what was checked is what the lock files go into.
    struct stat named {};
    if (::lstat(folder.c_str(), &named) != 0) {
        const int error = errno;
        problem = "the lock folder " + folder + " cannot be examined: " + std::strerror(error);
        errno = error;
        return -1;
    }
    if (!soundLockFolder(named, folder, problem)) {
        errno = EACCES;
        return -1;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        problem = "the lock folder " + folder + " cannot be opened: " + std::strerror(error);
        errno = error;
        return -1;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino ||
        !soundLockFolder(opened, folder, problem)) {
        if (problem.empty())
            problem = "the lock folder " + folder + " was replaced while it was opened";
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// The lock file of a mutex name, opened (made when `create`) in the lock folder; -1 with errno set and
// the reason in `problem` when it cannot be.
int openLockFile(const char* name, bool create, std::string& problem)
{
    std::string path;
    const int folder = openLockFolder(path, problem);
    if (folder < 0)
        return -1;
    std::string safe;
    for (const char* c = name; *c != '\0'; ++c) {
        // A name is one file in the folder: no separators, no dot files.
        safe += (*c == '/' || *c == '\\' || (*c == '.' && safe.empty())) ? '_' : *c;
    }
    safe += ".lock";
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    const int fd = ::openat(folder, safe.c_str(), flags, 0600);
    const int error = errno;
    if (fd < 0)
        problem = "the lock file " + path + "/" + safe + " cannot be " + (create ? "made or opened" : "opened") +
                  ": " + std::strerror(error);
    ::close(folder);
    errno = error;
    return fd;
}

} // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

HANDLE CreateMutexA(LPVOID, BOOL, LPCSTR name)
{
    lastProblem.clear();
    if (name == nullptr || name[0] == '\0') {
        // An unnamed mutex is private to the process and never exists already.
        lastError = ERROR_SUCCESS;
        return new MutexHandle();
    }
    int fd = openLockFile(name, true, lastProblem);
    if (fd < 0) {
        lastError = static_cast<DWORD>(errno);
        return nullptr;
    }
    auto* handle = new MutexHandle();
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        handle->fd = fd;
        lastError = ERROR_SUCCESS;
    } else {
        ::close(fd);
        lastError = ERROR_ALREADY_EXISTS;
    }
    return handle;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name)
{
    lastProblem.clear();
    if (name == nullptr || name[0] == '\0') {
        lastError = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    std::string ignored;
    int fd = openLockFile(name, false, ignored);
    if (fd < 0) {
        lastError = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // A lock nobody holds is a mutex that no longer exists: the file only outlived its holder.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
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
    if (mutex->fd >= 0)
        ::close(mutex->fd);
    delete mutex;
    return 1;
}

namespace compat {

const std::string& mutexProblem() { return lastProblem; }

} // namespace compat
