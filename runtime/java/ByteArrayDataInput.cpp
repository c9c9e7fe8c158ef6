/*
 * Serves sequential reads over a private copy of a byte array. Every reader asks take for its
 * bytes, and take checks the remaining count and then advances the shared position, so a failed
 * read leaves the position where it was. Integers are built most significant byte first by
 * readBigEndian, while readDouble builds its eight bytes in the opposite order. readLine scans the
 * copy directly and stops at a line feed, at a carriage return, or at a carriage return followed
 * by a line feed.
 */
#include "runtime/java/ByteArrayDataInput.h"

#include "runtime/java/Exception.h"
#include "runtime/java/String.h"

#include <cstring>

namespace java {

// length is initialized before bytes because it is declared before it, and bytes copies from
// source up to source + length. A null source, or a count of 0 or below, therefore gives an empty
// copy.
ByteArrayDataInput::ByteArrayDataInput(const void* source, int count)
    : length(source && count > 0 ? count : 0),
      bytes(static_cast<const unsigned char*>(source), static_cast<const unsigned char*>(source) + length)
{
}

const unsigned char* ByteArrayDataInput::take(int n)
{
    // position stays within 0..length, so length - position cannot overflow. A negative n is
    // refused as well, so the position never moves backwards.
    if (n < 0 || n > length - position)
        throw EOFException();
    const unsigned char* start = bytes.data() + position;
    position += n;
    return start;
}

uint64_t ByteArrayDataInput::readBigEndian(int n)
{
    const unsigned char* p = take(n);
    uint64_t value = 0;
    // Example: the bytes 0x01 0x02 give (0x01 << 8) | 0x02 = 258.
    for (int i = 0; i < n; ++i)
        value = (value << 8) | p[i];
    return value;
}

int ByteArrayDataInput::readByte()
{
    // The cast through signed char turns 0xFF into -1.
    return static_cast<signed char>(*take(1));
}

bool ByteArrayDataInput::readBoolean()
{
    return *take(1) != 0;
}

int ByteArrayDataInput::readUnsignedShort()
{
    return static_cast<int>(readBigEndian(2));
}

int ByteArrayDataInput::readInt()
{
    // Narrowing to 32 bits and then to int makes a top bit of 1 negative: FF FF FF FE becomes -2.
    return static_cast<int>(static_cast<uint32_t>(readBigEndian(4)));
}

int64_t ByteArrayDataInput::readLong()
{
    return static_cast<int64_t>(readBigEndian(8));
}

double ByteArrayDataInput::readDouble()
{
    const unsigned char* p = take(8);
    uint64_t image = 0;
    // The walk runs from the last byte to the first, so p[7] ends up as the most significant byte
    // of the image.
    for (int i = 7; i >= 0; --i)
        image = (image << 8) | p[i];
    double value;
    // memcpy carries the bit pattern into the double unchanged.
    std::memcpy(&value, &image, sizeof value);
    return value;
}

void ByteArrayDataInput::readFully(void* buffer, int n)
{
    const unsigned char* p = take(n);
    // take still checks n == 0; the copy is skipped then, so buffer is not touched.
    if (n > 0)
        std::memcpy(buffer, p, static_cast<size_t>(n));
}

Ref<String> ByteArrayDataInput::readLine()
{
    // Only a read that starts at the very end throws. A last line without an end is returned once,
    // and the next call throws.
    if (position >= length)
        throw EOFException();
    Ref<String> line = makeRef<String>();
    while (position < length) {
        char c = static_cast<char>(bytes[position++]);
        if (c == '\n')
            break;
        if (c == '\r') {
            // A line feed right after a carriage return is consumed with it, so the pair counts as
            // one end.
            if (position < length && bytes[position] == '\n')
                ++position;
            break;
        }
        line->append(c);
    }
    return line;
}

} // namespace java
