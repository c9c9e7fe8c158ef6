#include "runtime/containers/Buffer.h"

#include "compat/win32/path.h"
#include "compat/win32/unique_fd.h"
#include "runtime/GameException.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

void Buffer::allocate(unsigned newSize)
{
    free();
    data = new unsigned char[newSize];
    size = newSize;
}

void Buffer::free()
{
    size = 0;
    delete[] data;
    data = nullptr;
}

unsigned char Buffer::byteAt(unsigned index) const
{
    if (index >= size)
        throw GameTextException(0, "Buffer index out of bounds\n");
    return data[index];
}

namespace {

// A regular file of 1 byte or more and at most `limit` bytes, read whole; else false and `buffer`
// untouched. A larger file is refused from its size alone, before anything is allocated or read.
bool loadFromDisk(const std::string& path, Buffer& buffer, std::uint64_t limit)
{
    std::uint64_t length = 0;
    compat::UniqueFd fd(openRegularFile(path, &length));
    if (!fd || length < 1 || length > limit || length > std::numeric_limits<unsigned>::max())
        return false;
    auto bytes = std::make_unique<unsigned char[]>(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(fd.get(), bytes.get() + done, static_cast<std::size_t>(length) - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // cut short while it was read
        done += static_cast<std::size_t>(got);
    }
    buffer.free();
    buffer.data = bytes.release();
    buffer.size = static_cast<unsigned>(length);
    return true;
}

} // namespace

bool Buffer::loadFile(Archive* archive, const std::string& path, Buffer& buffer, std::uint64_t limit)
{
    std::string name = path;
    toForwardSlashes(name);
    if (archive != nullptr && archive->holdsFile(name))
        return archive->openFile(name) && archive->readWhole(buffer);
    return loadFromDisk(path, buffer, limit);
}

void toForwardSlashes(std::string& path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
}

int openRegularFile(const std::string& path, std::uint64_t* length)
{
    // Without O_NONBLOCK the open of a FIFO waits for a writer that never comes, and the game with it.
    compat::UniqueFd fd(::open(compat::hostPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return -1;
    struct stat info;
    if (::fstat(fd.get(), &info) != 0)
        return -1;
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return -1;
    if (length != nullptr)
        *length = static_cast<std::uint64_t>(info.st_size);
    return fd.release();
}

bool fileExists(const std::string& path)
{
    return static_cast<bool>(compat::UniqueFd(openRegularFile(path)));
}

bool fileUnreadable(const std::string& path)
{
    struct stat info;
    return ::stat(compat::hostPath(path).c_str(), &info) == 0 && !fileExists(path);
}
