// The buffered reader under the socket readers: bytes come from a source one receive at a time, in
// blocks of up to 4 KiB, and go out as text lines or exact counts. The source decides how long a
// receive may wait and what ends the bytes; the reader only bounds a line's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace java {

class ReceiveBuffer {
public:
    static constexpr uint32_t maxLineLength = 64 * 1024;

    // One receive of at most `capacity` bytes into `into`: the count, or 0 when no more bytes can be
    // had. It may throw (a time-out), which ends the read under way.
    using Source = std::function<size_t(unsigned char* into, size_t capacity)>;

    explicit ReceiveBuffer(Source source) : source(std::move(source)) {}
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

    // The next line without its end (line feed, carriage return, or both). Only a line feed right after
    // a carriage return belongs to the end; any other byte starts the next line. Bytes that end after
    // some of a line end the last line; none at all throws EOFException. A line longer than
    // maxLineLength throws IOException.
    std::string readLine();
    // Exactly n bytes; EOFException when the source ends first. Parts as large as the buffer go
    // straight to their place.
    void readFully(unsigned char* into, size_t n);
    // Up to n of the bytes already buffered, without a receive: their count, 0 when none are.
    size_t takeBuffered(unsigned char* into, size_t n);

private:
    // Makes sure the buffer holds a byte; false when none can be had.
    bool fill();

    Source source;
    unsigned char buffer[4096];
    size_t begin = 0;
    size_t end = 0;
};

} // namespace java
