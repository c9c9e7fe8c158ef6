#include "runtime/DebugLog.h"

#include "compat/win32/system/notify/debug.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the log for appending (emptied first when `truncate`) without following a link. A link in its
// place could send the log into any file the user may write: a symbolic link is removed rather than
// followed, a plain file that has another name too is unlinked from this one, and the log starts in a
// file of its own. Anything else that is no plain file is left alone. A log grown to the limit is
// renamed to its older copy and a new one begun. -1 when there is no log to write.
int openLog(const std::string& path, bool truncate)
{
    // A few times at most: a link (or a full log) that comes back at once is left to win, and the write
    // goes nowhere.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno != ELOOP || ::unlink(path.c_str()) != 0)
                return -1;
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return -1;
        }
        if (info.st_nlink > 1) {
            ::close(fd);
            if (::unlink(path.c_str()) != 0)
                return -1;
            continue;
        }
        // Grown past the limit by the runs that appended to it: kept as the older copy. Far past it, it
        // was never grown that way (the limit is checked at every write) and keeping it would keep the
        // disk full: it is emptied.
        if (!truncate && info.st_size >= DebugLog::kFileLimit && info.st_size < 2 * DebugLog::kFileLimit) {
            ::close(fd);
            // The rename moves the name, never following a link at the older copy's name.
            if (::rename(path.c_str(), (path + ".1").c_str()) != 0)
                return -1;
            continue;
        }
        const bool empty = truncate || info.st_size >= 2 * DebugLog::kFileLimit;
        // Emptied only now that it is known to be the log's own.
        if (empty && ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    return -1;
}

} // namespace

DebugLog& DebugLog::instance()
{
    static DebugLog log;
    return log;
}

DebugLog::DebugLog() = default;

DebugLog::~DebugLog() = default;

void DebugLog::log(const std::string& message)
{
    text += message;
    // Only the recent past is ever read (the terminate handler reports the last few thousand
    // characters), so a game that runs for days keeps a bounded tail instead of every line.
    if (text.size() > kKeptText)
        text.erase(0, text.size() - kKeptText / 2);
    if (writeThrough)
        writeOut(message);
}

void DebugLog::writeOut(const std::string& message)
{
    if (debuggerOutput)
        OutputDebugStringA(message.c_str());
    if (!fileOutput || closed)
        return;
    const bool truncate = truncateOnOpen;
    truncateOnOpen = false;
    // A log that cannot be opened loses the write; the in-memory text keeps it.
    const int fd = openLog(filePath, truncate);
    if (fd < 0)
        return;
    std::FILE* file = ::fdopen(fd, "ab");
    if (file == nullptr) {
        ::close(fd);
        return;
    }
    const bool written = std::fwrite(message.data(), 1, message.size(), file) == message.size();
    // On a full disk the log was made (or emptied) before its first write failed: an empty file says
    // nothing and is not left behind.
    struct stat info {};
    if ((std::fflush(file) != 0 || !written) && ::fstat(fd, &info) == 0 && info.st_size == 0)
        ::unlink(filePath.c_str());
    std::fclose(file);
}

void DebugLog::close()
{
    closed = true;
}
