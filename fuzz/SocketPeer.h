// A server's bytes as a connected socket delivers them, for the targets that read from a socket: one end
// of a connected pair has sent the input (what fits into the pair's buffer without blocking) and closed
// its sending side, so a reader of the other end sees the bytes and then the end of the connection, and
// never waits for more. Both ends close with the object.
#pragma once

#include <ace/SOCK_Stream.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// A property of the code under test that must hold: a crash the fuzzer reports.
inline void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

class SocketPeer {
public:
    SocketPeer(const uint8_t* data, size_t size)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
            pair[0] = pair[1] = -1;
            return;
        }
        const int peer = pair[1];
        ::fcntl(peer, F_SETFL, ::fcntl(peer, F_GETFL) | O_NONBLOCK);
        while (size > 0) {
            ssize_t n = ::send(peer, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            data += n;
            size -= static_cast<size_t>(n);
        }
        ::shutdown(peer, SHUT_WR);
        connection.set_handle(pair[0]);
    }
    ~SocketPeer()
    {
        if (pair[0] >= 0) {
            ::close(pair[0]);
            ::close(pair[1]);
        }
    }
    SocketPeer(const SocketPeer&) = delete;
    SocketPeer& operator=(const SocketPeer&) = delete;

    // False when the system gave no socket pair: the input is then skipped.
    bool connected() const { return pair[0] >= 0; }
    // The reading end, for a socket input stream that must not outlive this object.
    ACE_SOCK_Stream* stream() { return &connection; }

private:
    int pair[2];
    ACE_SOCK_Stream connection;
};

} // namespace fuzzsupport
