// UniqueFd: the one owner of a file descriptor the code opens itself (a temporary file, a pipe, a
// probe), closed when its owner goes, on every path out. A descriptor handed on to another owner (the
// C library's stream after fdopen) leaves through release().
#pragma once

#include <unistd.h>

namespace compat {

class UniqueFd {
public:
    UniqueFd() = default;
    // Takes `fd` over; a negative value (a failed open) holds nothing.
    explicit UniqueFd(int fd) noexcept : fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    // -1 while nothing is held.
    int get() const noexcept { return fd; }
    explicit operator bool() const noexcept { return fd >= 0; }

    // Closes the descriptor held, if any, and takes `other` over.
    void reset(int other = -1) noexcept
    {
        if (fd >= 0)
            ::close(fd);
        fd = other;
    }
    // Gives the descriptor up without closing it.
    [[nodiscard]] int release() noexcept
    {
        int held = fd;
        fd = -1;
        return held;
    }

private:
    int fd = -1;
};

} // namespace compat
