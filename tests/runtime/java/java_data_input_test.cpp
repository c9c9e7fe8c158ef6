/*
 * Checks ByteArrayDataInput reading from a fixed byte buffer, PrintStream picking stdout or
 * stderr, and URLEncoder's form encoding. For the buffer reader, the tests cover how lines split
 * at CR, LF and CRLF, big-endian integers next to a little-endian double, and short reads. A short
 * read throws EOFException and leaves the read position where it was.
 */
#include "runtime/java/ByteArrayDataInput.h"
#include "runtime/java/Exception.h"
#include "runtime/java/PrintStream.h"
#include "runtime/java/String.h"
#include "runtime/java/URLEncoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace java;

namespace {

// Reads until readLine throws EOFException, which is the only way out of the endless loop, so the
// input must eventually run out.
std::vector<std::string> readAllLines(const std::string& bytes)
{
    ByteArrayDataInput input(bytes.data(), static_cast<int>(bytes.size()));
    std::vector<std::string> lines;
    try {
        for (;;) {
            lines.push_back(input.readLine()->toString());
        }
    } catch (const EOFException&) {
    }
    return lines;
}

} // namespace

TEST(JavaByteArrayDataInput, ReadLineSplitsAtEveryLineEnd)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(readAllLines("a\r\nb"), (Lines{"a", "b"}));
    // A lone CR ends "a", LF ends "b", the second LF gives an empty line, and the final LF ends
    // "c" without adding a trailing empty line.
    EXPECT_EQ(readAllLines("a\rb\n\nc\n"), (Lines{"a", "b", "", "c"}));
    // The first CR ends an empty line; the following CR LF counts as one line end, so there are
    // two lines, not three.
    EXPECT_EQ(readAllLines("\r\r\n"), (Lines{"", ""}));
    EXPECT_EQ(readAllLines(""), Lines{});
}

TEST(JavaByteArrayDataInput, BigEndianNumbersAndLittleEndianDouble)
{
    // Traced against the expectations: FF FE is 65534, FF is byte -1, 00 00 01 00 is 256, then two
    // booleans, eight bytes of long, and a double whose 3F sits in the last byte.
    const unsigned char bytes[] = {0xFF, 0xFE, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 'x',  'y'};
    ByteArrayDataInput input(bytes, sizeof bytes);
    EXPECT_EQ(input.readUnsignedShort(), 65534);
    EXPECT_EQ(input.readByte(), -1);
    EXPECT_EQ(input.readInt(), 256);
    EXPECT_TRUE(input.readBoolean());
    EXPECT_FALSE(input.readBoolean());
    EXPECT_EQ(input.readLong(), static_cast<int64_t>(0x8000000000000002ULL));
    EXPECT_EQ(input.readDouble(), 1.0);
    char pair[2];
    input.readFully(pair, 2);
    EXPECT_EQ(std::string(pair, 2), "xy");
    EXPECT_EQ(input.getPosition(), static_cast<int>(sizeof bytes));
}

TEST(JavaByteArrayDataInput, ShortReadsThrowEofAndTakeNothing)
{
    const unsigned char bytes[] = {0x00, 0x01, 0x02};
    ByteArrayDataInput input(bytes, sizeof bytes);
    // All of these reads fail on the 3-byte buffer, and the position check below shows that none
    // of them consumed anything.
    EXPECT_THROW(input.readInt(), EOFException);
    EXPECT_THROW(input.readLong(), EOFException);
    EXPECT_THROW(input.readDouble(), EOFException);
    char buffer[4];
    EXPECT_THROW(input.readFully(buffer, 4), EOFException);
    // A negative length is also reported as EOFException.
    EXPECT_THROW(input.readFully(buffer, -1), EOFException);
    EXPECT_EQ(input.getPosition(), 0);
    EXPECT_EQ(input.readUnsignedShort(), 1);
    EXPECT_THROW(input.readUnsignedShort(), EOFException);
    EXPECT_EQ(input.readByte(), 2);
    EXPECT_THROW(input.readByte(), EOFException);
    EXPECT_THROW(input.readBoolean(), EOFException);
    // A null buffer with a non-zero length yields no bytes; the first read throws.
    EXPECT_THROW(ByteArrayDataInput(nullptr, 5).readByte(), EOFException);
}

TEST(JavaPrintStream, WritesToTheChosenStream)
{
    PrintStream out(false);
    PrintStream err(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    out.print("a");
    out.println("b");
    err.println("c");
    // Once disabled, println writes nothing; the captured stderr ends at "c\n".
    err.setEnabled(false);
    err.println("hidden");
    out.flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ab\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "c\n");
}

TEST(URLEncoder, EncodesLikeAnHtmlForm)
{
    // A space becomes '+', and '&' and '=' become percent escapes with upper-case hex.
    EXPECT_EQ(URLEncoder::encode("a b&c=d"), "a+b%26c%3Dd");
    EXPECT_EQ(URLEncoder::encode("\xE9~/"), "%E9%7E%2F");
    EXPECT_EQ(URLEncoder::encode("AZaz09-_.*"), "AZaz09-_.*");
    // Encoding stops at the NUL byte, so "y" never appears.
    EXPECT_EQ(URLEncoder::encode(std::string("x\0y", 3)), "x");
    EXPECT_EQ(URLEncoder::encode("\n\x01"), "%0A%01");
}
