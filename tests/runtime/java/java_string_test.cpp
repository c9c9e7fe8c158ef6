/*
 * Checks the String class's buffer growth, concatenation, assignment, comparisons, searches and
 * slices, and its bounds errors, which print the offending text to stderr before throwing.
 * Integer::parseInt is checked against C-library parsing behaviour.
 */
#include "runtime/java/Exception.h"
#include "runtime/java/Integer.h"
#include "runtime/java/String.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace java;

TEST(JavaString, AppendGrowsCapacityByDoublingPlusTwo)
{
    String text;
    std::vector<uint32_t> capacities{text.capacity()};
    for (int i = 0; i < 17; ++i) {
        text.append(static_cast<char>('a' + i));
        if (capacities.back() != text.capacity())
            capacities.push_back(text.capacity());
    }
    // Each growth takes the capacity to old × 2 + 2: 0→2, 2→6, 6→14, 14→30. The 17 characters fit
    // in 30.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{0, 2, 6, 14, 30}));
    EXPECT_STREQ(text.c_str(), "abcdefghijklmnopq");
    EXPECT_EQ(text.length(), 17u);
}

TEST(JavaString, ConcatenationAssignmentAndNumbers)
{
    String text("ab");
    // The source is the destination, so it must be read before the buffer grows. The result has
    // capacity 4, exactly its length.
    text += text; // appending itself
    EXPECT_STREQ(text.c_str(), "abab");
    EXPECT_EQ(text.capacity(), 4u);
    text += -12;
    EXPECT_STREQ(text.c_str(), "abab-12");
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    EXPECT_STREQ(String::valueOf(-2147483647 - 1).c_str(), "-2147483648");

    String shorter("xy");
    text = shorter; // reuses the bigger buffer
    EXPECT_STREQ(text.c_str(), "xy");
    EXPECT_EQ(text.length(), 2u);
    String& same = text;
    // Self-assignment through a reference must leave the text unchanged.
    text = same;
    EXPECT_STREQ(text.c_str(), "xy");
    shorter = String("a longer text");
    EXPECT_STREQ(shorter.c_str(), "a longer text");
    // A capacity of 13 is exactly the length of "a longer text".
    EXPECT_EQ(shorter.capacity(), 13u);

    // A null pointer gives an empty string.
    EXPECT_STREQ(String(nullptr).c_str(), "");
    std::ostringstream out;
    out << String("shown");
    EXPECT_EQ(out.str(), "shown");
}

TEST(JavaString, CountedConstructorReadsOnlyTheGivenBytes)
{
    // No terminator after the three bytes: only they may be read.
    const char bytes[3] = {'a', 'b', 'c'};
    String text(bytes, 3);
    EXPECT_STREQ(text.c_str(), "abc");
    EXPECT_EQ(text.length(), 3u);
}

TEST(JavaString, Comparisons)
{
    String text("Content-Length");
    EXPECT_TRUE(text.equals("Content-Length"));
    EXPECT_FALSE(text.equals("Content-Lengt"));
    EXPECT_TRUE(text.equalsIgnoreCase("content-LENGTH"));
    EXPECT_FALSE(text.equalsIgnoreCase("content-LENGTH2"));
    EXPECT_TRUE(text.equalsIgnoreCase(text));

    EXPECT_TRUE(text.startsWith("Content"));
    EXPECT_TRUE(text.startsWith(""));
    // The offset counts from index 0; "Length" starts at index 8 of "Content-Length".
    EXPECT_TRUE(text.startsWith("Length", 8));
    EXPECT_TRUE(text.startsWith("", 14));
    // A target longer than what is left after the offset, and one longer than the whole text.
    EXPECT_FALSE(text.startsWith("Lengths", 8));
    EXPECT_FALSE(String("ab").startsWith("abc", 0));
    // An offset far beyond the end gives false; it does not wrap around.
    EXPECT_FALSE(String("ab").startsWith("b", 0xFFFFFFFFu));
    EXPECT_TRUE(text.endsWith("Length"));
    EXPECT_FALSE(String("th").endsWith("Length"));
}

TEST(JavaString, Searches)
{
    struct Case {
        const char* text;
        const char* target;
        int index;
        int lastIndex;
    };
    for (const Case& c :
         {Case{"a=b=c", "=", 1, 3}, Case{"abc", "", 0, -1}, Case{"", "", -1, -1}, Case{"ab", "abc", -1, -1},
          Case{"abab", "ab", 0, 2}, Case{"ab", "ab", 0, 0}, Case{"xyz", "q", -1, -1}}) {
        EXPECT_EQ(String(c.text).indexOf(c.target), c.index) << c.text << " / " << c.target;
        EXPECT_EQ(String(c.text).lastIndexOf(c.target), c.lastIndex) << c.text << " / " << c.target;
    }
    String text("a=b=c");
    EXPECT_EQ(text.indexOf("=", 2), 3);
    EXPECT_EQ(text.indexOf("=", 4), -1);
    // An empty target searched from 5, the text's length, is not found.
    EXPECT_EQ(text.indexOf("", 5), -1);
    EXPECT_EQ(text.lastIndexOf("=", 2), 1);
    // Searching backwards from 5 (the length) gives -1, even though '=' is at index 3.
    EXPECT_EQ(text.lastIndexOf("=", 5), -1);
    // The first byte matches at the starting position but the target runs past the end.
    EXPECT_EQ(String("abc").lastIndexOf("cc", 2), -1);
}

TEST(JavaString, SlicesAndTransformations)
{
    String text("  Hello, World \r\n");
    EXPECT_STREQ(text.trim().c_str(), "Hello, World");
    EXPECT_STREQ(String(" \t\n").trim().c_str(), "");
    EXPECT_STREQ(String("").trim().c_str(), "");
    EXPECT_STREQ(text.toUpperCase().c_str(), "  HELLO, WORLD \r\n");
    EXPECT_STREQ(text.toLowerCase().c_str(), "  hello, world \r\n");

    String word("abcdefg");
    // The bounds may come in either order, and the end is exclusive: (5,2) and (2,5) both give
    // indexes 2-4.
    EXPECT_STREQ(word.substring(5, 2).c_str(), "cde");
    EXPECT_STREQ(word.substring(2, 5).c_str(), "cde");
    EXPECT_STREQ(word.substring(4).c_str(), "efg");
    EXPECT_STREQ(word.substring(7).c_str(), "");

    EXPECT_STREQ(String("a\r\nb\r\n").replace("\r\n", "").c_str(), "ab");
    // Matches are replaced left to right without overlap: "aaa" becomes "b" plus the last "a".
    EXPECT_STREQ(String("aaa").replace("aa", "b").c_str(), "ba");
    EXPECT_STREQ(String("x").replace("x", "xx").c_str(), "xx");
    // An empty target leaves the text unchanged.
    EXPECT_STREQ(String("abc").replace("", "z").c_str(), "abc");
}

TEST(JavaString, BadIndexWritesTheLineAndThrows)
{
    String text("abc");
    testing::internal::CaptureStderr();
    EXPECT_THROW(text.substring(0, 4), IndexOutOfBoundsException);
    EXPECT_THROW(text.charAt(3), IndexOutOfBoundsException);
    // operator[] out of range also writes its line before throwing.
    EXPECT_THROW(text[7] = 'x', Exception);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Index Out Of Bounds Exception w/ substring(0,4]:\nabc\n"
                                                      "Index Out Of Bounds Exception at [3] in:\nabc\n"
                                                      "Index Out Of Bounds Exception at [7] in:\nabc\n");
    // In range, operator[] gives a writable reference.
    text[2] = 'x';
    EXPECT_EQ(text.charAt(2), 'x');

    // A text from a server names itself on the terminal without the terminal's escape sequences.
    String reply("ok\x1b]0;owned\x07\x9b"
                 "2J\nend");
    testing::internal::CaptureStderr();
    // The expected output shows ESC and BEL printed as spaces, the high byte as a hex escape, and
    // the line feed kept.
    EXPECT_THROW(reply.charAt(99), IndexOutOfBoundsException);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Index Out Of Bounds Exception at [99] in:\nok ]0;owned \\x9B2J\nend\n");
}

TEST(JavaInteger, ParseIntFollowsTheCLibrary)
{
    // Parsing stops at the first character that is not a digit in the radix. With no digits, as in
    // "x1", the result is 0.
    EXPECT_EQ(Integer::parseInt("12ab"), 12);
    EXPECT_EQ(Integer::parseInt("12ab", 16), 0x12AB);
    EXPECT_EQ(Integer::parseInt("  -42"), -42);
    EXPECT_EQ(Integer::parseInt("x1"), 0);
    // Radix 0 lets the prefix choose the base: "0x" means hex and a leading 0 means octal, so
    // "017" is 15.
    EXPECT_EQ(Integer::parseInt("0x1F", 0), 31);
    EXPECT_EQ(Integer::parseInt("017", 0), 15);
}
