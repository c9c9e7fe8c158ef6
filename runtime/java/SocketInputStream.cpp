/*
 * Turns ACE receives on a borrowed socket stream into the java reads. Every reader except
 * read(buffer, offset, n) goes through the ReceiveBuffer. Its source lambda receives with the
 * stall limit and turns anything but data into an end, so a stall surfaces as EOFException.
 * read(buffer, offset, n) first drains the buffer and then does one receive with the owned
 * time-out or the stall limit. checkOpen runs before each read, so a detached or closed connection
 * fails before its handle is used.
 */
#include "runtime/java/SocketInputStream.h"

#include "runtime/Ref.h"
#include "runtime/java/Exception.h"
#include "runtime/java/String.h"

#include <ace/ACE.h>

#include <algorithm>
#include <cerrno>

namespace java {

namespace {

ACE_Time_Value fromMilliseconds(int ms)
{
    return ACE_Time_Value(static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000));
}

} // namespace

// stallLimit is declared before buffered, so it is set before the lambda can run. The lambda reads
// stallLimit through this on each receive, so setStallLimit applies to later reads.
SocketInputStream::SocketInputStream(ACE_SOCK_Stream* stream, ACE_Time_Value* timeout)
    : timeout(timeout), stream(stream), stallLimit(fromMilliseconds(defaultStallLimitMs)),
      buffered([this](unsigned char* into, size_t capacity) {
          size_t got = 0;
          return receive(into, capacity, &stallLimit, got) == Received::Data ? got : 0;
      })
{
}

SocketInputStream::~SocketInputStream() = default;

void SocketInputStream::close()
{
    stream = nullptr;
}

void SocketInputStream::setTimeout(ACE_Time_Value* newTimeout)
{
    // Handing in the pointer already held returns here, so reset does not delete the value it
    // keeps.
    if (newTimeout == timeout.get())
        return;
    timeout.reset(newTimeout);
}

void SocketInputStream::setStallLimit(int ms)
{
    // Values below 1 become 1 ms, so the limit is never zero or negative.
    stallLimit = fromMilliseconds(std::max(ms, 1));
}

int SocketInputStream::available()
{
    return 0;
}

void SocketInputStream::checkOpen() const
{
    // A closed socket leaves its handle invalid: bytes still buffered count as lost with it.
    if (!stream || stream->get_handle() == ACE_INVALID_HANDLE)
        throw EOFException();
}

SocketInputStream::Received SocketInputStream::receive(void* into, size_t capacity, const ACE_Time_Value* limit,
                                                       size_t& got)
{
    got = 0;
    // Up to 8 interrupted receives (EINTR) are tried; if all of them are interrupted, the result
    // counts as an end.
    for (int interrupted = 0; interrupted < 8; ++interrupted) {
        // errno is cleared first so that a value left by an earlier call is not mistaken for this
        // receive's error.
        errno = 0;
        ssize_t n = ACE::recv(stream->get_handle(), into, capacity, limit);
        if (n > 0) {
            got = static_cast<size_t>(n);
            return Received::Data;
        }
        if (n == 0)
            return Received::End;
        // An expired limit is reported as ETIME, and a would-block result as EWOULDBLOCK or
        // EAGAIN; all of these count as a time-out.
        if (errno == ETIME || errno == EWOULDBLOCK || errno == EAGAIN)
            return Received::TimedOut;
        if (errno != EINTR)
            return Received::End;
    }
    return Received::End;
}

int SocketInputStream::read()
{
    checkOpen();
    unsigned char byte;
    buffered.readFully(&byte, 1);
    // The byte 0xFF is returned as -1.
    return static_cast<signed char>(byte);
}

int SocketInputStream::readInt()
{
    checkOpen();
    unsigned char bytes[4];
    buffered.readFully(bytes, 4);
    uint32_t value = 0;
    for (unsigned char byte : bytes)
        value = (value << 8) | byte;
    return static_cast<int>(value);
}

int64_t SocketInputStream::readLong()
{
    checkOpen();
    unsigned char bytes[8];
    buffered.readFully(bytes, 8);
    uint64_t value = 0;
    for (unsigned char byte : bytes)
        value = (value << 8) | byte;
    return static_cast<int64_t>(value);
}

void SocketInputStream::readFully(void* into, int n)
{
    checkOpen();
    if (n <= 0)
        return;
    buffered.readFully(static_cast<unsigned char*>(into), static_cast<size_t>(n));
}

Ref<String> SocketInputStream::readLine()
{
    checkOpen();
    const std::string line = buffered.readLine();
    // The length is passed explicitly, so a line containing a zero byte keeps all of its bytes.
    return makeRef<String>(line.data(), static_cast<uint32_t>(line.size()));
}

int SocketInputStream::read(void* into, int offset, int n)
{
    checkOpen();
    // Bad arguments return -1, the same as the end of the stream, rather than throwing.
    if (!into || offset < 0 || n <= 0)
        return -1;
    unsigned char* target = static_cast<unsigned char*>(into) + offset;
    // Bytes left in the buffer by earlier readers come first and are returned without a receive,
    // even when there are fewer than n.
    if (size_t part = buffered.takeBuffered(target, static_cast<size_t>(n)))
        return static_cast<int>(part);
    size_t got = 0;
    // Without a set time-out the stall limit bounds the wait, and running out of it throws
    // InterruptedIOException here instead of ending the stream.
    switch (receive(target, static_cast<size_t>(n), timeout ? timeout.get() : &stallLimit, got)) {
    case Received::Data: return static_cast<int>(got);
    case Received::TimedOut: throw InterruptedIOException(0);
    case Received::End: break;
    }
    return -1;
}

} // namespace java
