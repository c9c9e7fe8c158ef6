/*
 * Buffers bytes from a Source function. fill receives again only once begin has reached end, and
 * readers consume from begin. readLine goes byte by byte through fill, while readFully mixes
 * buffered bytes with direct receives.
 */
#include "runtime/java/ReceiveBuffer.h"

#include "runtime/java/Exception.h"

#include <algorithm>
#include <cstring>

namespace java {

bool ReceiveBuffer::fill()
{
    if (begin < end)
        return true;
    // Both indexes are reset first, so a source that throws leaves the buffer empty rather than
    // holding stale bytes.
    begin = end = 0;
    end = source(buffer, sizeof buffer);
    return end > 0;
}

std::string ReceiveBuffer::readLine()
{
    if (!fill())
        throw EOFException();
    std::string line;
    while (fill()) {
        const char c = static_cast<char>(buffer[begin++]);
        if (c == '\n')
            break;
        if (c == '\r') {
            // One byte of look-ahead: a line feed belongs to this line's end, anything else is kept.
            if (fill() && buffer[begin] == '\n')
                ++begin;
            break;
        }
        // The check comes before the append, so a line of exactly maxLineLength bytes is accepted
        // and one more byte throws.
        if (line.size() >= maxLineLength)
            throw IOException("Line too long");
        line += c;
    }
    return line;
}

void ReceiveBuffer::readFully(unsigned char* into, size_t n)
{
    while (n > 0) {
        // With nothing buffered and a request at least as large as the buffer, receives go
        // straight into the caller's memory and skip a copy. For example, n = 10000 with an empty
        // buffer is received directly.
        if (begin == end && n >= sizeof buffer) {
            const size_t got = source(into, n);
            if (got == 0)
                throw EOFException();
            into += got;
            n -= got;
            continue;
        }
        if (!fill())
            throw EOFException();
        const size_t part = takeBuffered(into, n);
        into += part;
        n -= part;
    }
}

size_t ReceiveBuffer::takeBuffered(unsigned char* into, size_t n)
{
    // end - begin is 0 when nothing is buffered, so the copy does nothing and 0 is returned.
    const size_t part = std::min(n, end - begin);
    std::memcpy(into, buffer + begin, part);
    begin += part;
    return part;
}

} // namespace java
