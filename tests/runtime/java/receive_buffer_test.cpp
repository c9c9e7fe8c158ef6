// The buffered reader under the socket readers, fed by a scripted source: each receive hands out the
// next piece of the script (at most what was asked for), then nothing.
#include "runtime/java/Exception.h"
#include "runtime/java/ReceiveBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace java;

namespace {

// Records each capacity the buffer requests in asked, so tests can check how large each receive
// was and how many there were.
struct ScriptedSource {
    std::deque<std::string> pieces;
    std::vector<size_t> asked;

    size_t operator()(unsigned char* into, size_t capacity)
    {
        asked.push_back(capacity);
        if (pieces.empty())
            return 0;
        std::string& piece = pieces.front();
        // A piece longer than the request is split; the rest stays at the front for the next
        // receive, so one piece can span several receives.
        const size_t n = std::min(capacity, piece.size());
        std::memcpy(into, piece.data(), n);
        piece.erase(0, n);
        if (piece.empty())
            pieces.pop_front();
        return n;
    }
};

// Reads until readLine throws EOFException, which marks the end of the source. Any other exception
// reaches the test.
std::vector<std::string> readAllLines(ReceiveBuffer& buffer)
{
    std::vector<std::string> lines;
    try {
        for (;;)
            lines.push_back(buffer.readLine());
    } catch (const EOFException&) {
    }
    return lines;
}

} // namespace

TEST(ReceiveBuffer, LinesEndTheSameWhereverAReceiveEnds)
{
    using Lines = std::vector<std::string>;
    // The cases put CR, LF and CRLF across receive boundaries. A CR ending one piece and an LF
    // starting the next must end one line, not two, and an unterminated final piece still yields a
    // line.
    const struct {
        std::deque<std::string> pieces;
        Lines lines;
    } cases[] = {
        {{"ab\r", "\ncd\r", "e\n", "\r\n", "f"}, {"ab", "cd", "e", "", "f"}},
        {{"a\r\r\n", "\n"}, {"a", "", ""}},
        {{"\r"}, {""}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        ScriptedSource source{c.pieces, {}};
        ReceiveBuffer buffer(std::ref(source));
        EXPECT_EQ(readAllLines(buffer), c.lines);
    }
}

TEST(ReceiveBuffer, ALineBeyondTheCapFails)
{
    // A line of exactly maxLineLength bytes is accepted; the second line is one byte longer, so
    // readLine throws IOException.
    const std::string longest(ReceiveBuffer::maxLineLength, 'x');
    ScriptedSource source{{longest + "\n" + longest + "y\n"}, {}};
    ReceiveBuffer buffer(std::ref(source));
    EXPECT_EQ(buffer.readLine(), longest);
    EXPECT_THROW(buffer.readLine(), IOException);
}

TEST(ReceiveBuffer, BufferedBytesComeFirstAndLargePartsGoStraightThrough)
{
    const std::string large(10000, 'z');
    ScriptedSource source{{"head\nab", large, "tail"}, {}};
    ReceiveBuffer buffer(std::ref(source));
    EXPECT_EQ(buffer.readLine(), "head");
    unsigned char some[8];
    // After the first line, the two bytes left in the buffer are handed out; the next call finds
    // the buffer empty and returns 0.
    EXPECT_EQ(buffer.takeBuffered(some, sizeof some), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(some), 2), "ab");
    EXPECT_EQ(buffer.takeBuffered(some, sizeof some), 0u);
    EXPECT_EQ(source.asked.size(), 1u) << "taking what is buffered never receives";

    std::vector<unsigned char> into(large.size());
    // Nothing is buffered now, so the whole request is read from the source.
    buffer.readFully(into.data(), into.size());
    EXPECT_EQ(std::string(into.begin(), into.end()), large);
    ASSERT_GE(source.asked.size(), 2u);
    EXPECT_EQ(source.asked[1], large.size()) << "one receive into the caller's memory";

    EXPECT_THROW(buffer.readFully(into.data(), 5), EOFException) << "the source ends after four bytes";
}
