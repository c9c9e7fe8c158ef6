/*
 * Tests string helpers: splitting by a string or a character, clipping substrings, tokenizing,
 * trimming, character classes, escape letters, number parsing and lookup of keys in "key=value;"
 * style text. Two local wrappers turn the out-parameter splitting calls into vectors that
 * EXPECT_EQ can compare.
 */
#include "runtime/Ref.h"
#include "runtime/strings/StringUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& text, const std::string& delimiter, bool trim, bool keepEmpty)
{
    std::vector<std::string> out;
    splitString(text, out, delimiter, trim, keepEmpty);
    return out;
}

std::vector<std::string> splitChar(const std::string& text, bool trim, bool keepEmpty, bool quoteAware)
{
    // splitAtChar fills an OwningDynamicArray held through a Ref, and its pieces are copied into a
    // plain vector.
    Ref<OwningDynamicArray<std::string>> out = makeRef<OwningDynamicArray<std::string>>(4, 0, true);
    splitAtChar(text, *out, ',', trim, keepEmpty, quoteAware);
    std::vector<std::string> pieces;
    for (unsigned i = 0; i < out->size(); ++i)
        pieces.push_back(*out->elementAt(i));
    return pieces;
}

using Pieces = std::vector<std::string>;

} // namespace

TEST(StringUtils, SplitStringKeepsOrDropsEmptyPiecesAndTrimsBlanks)
{
    EXPECT_EQ(split("a,,b", ",", false, true), (Pieces{"a", "", "b"}));
    EXPECT_EQ(split("a,,b", ",", false, false), (Pieces{"a", "b"}));
    EXPECT_EQ(split("no delimiter", ",", false, false), (Pieces{"no delimiter"}));
    EXPECT_EQ(split(" a , b ,", ",", true, false), (Pieces{"a", "b"}));
    // A blank-only piece is not empty before trimming, so it is kept as an empty string.
    EXPECT_EQ(split("a,  ,b", ",", true, false), (Pieces{"a", "", "b"}));
    // Each piece starts one character after the start of the match before it.
    EXPECT_EQ(split("a::b", "::", false, false), (Pieces{"a", ":b"}));
    // An empty delimiter leaves the whole text as one piece.
    EXPECT_EQ(split("abc", "", false, false), (Pieces{"abc"}));
}

TEST(StringUtils, SubstringClipsItsRange)
{
    // Each row holds begin, end and the expected result. A negative begin is clipped to 0 (-2..2
    // gives "ab"), and an end past the length is clipped (2..99 gives "cd"). An end before begin,
    // or a begin at the end, gives "".
    const std::tuple<int, int, const char*> cases[] = {{1, 3, "bc"}, {-2, 2, "ab"}, {2, 99, "cd"},
                                                       {3, 1, ""},   {4, 5, ""},    {0, 4, "abcd"}};
    for (auto [begin, end, expected] : cases)
        EXPECT_EQ(substring("abcd", begin, end), expected) << begin << ".." << end;
}

TEST(StringUtils, SplitAtCharAlwaysAppendsTheRestAndCanRespectQuotes)
{
    // The text after the last comma is always added, even when it is empty; an empty input
    // therefore yields one empty piece.
    EXPECT_EQ(splitChar("a,b,", false, true, false), (Pieces{"a", "b", ""}));
    EXPECT_EQ(splitChar("", false, true, false), (Pieces{""}));
    EXPECT_EQ(splitChar(",a", false, false, false), (Pieces{"a"}));
    // Trimming touches only the pieces cut at a delimiter. The appended rest " b" keeps its blank.
    EXPECT_EQ(splitChar(" a , b", true, false, false), (Pieces{"a", " b"}));
    // With quote awareness, the comma inside quotes does not split, and the quotes stay in the
    // piece.
    EXPECT_EQ(splitChar("\"x,y\",z", false, true, true), (Pieces{"\"x,y\"", "z"}));
    EXPECT_EQ(splitChar("\"x,y\",z", false, true, false), (Pieces{"\"x", "y\"", "z"}));
}

TEST(StringUtils, TokenizerHandsBackDelimitersAsTokens)
{
    // Delimiters come back as tokens of their own, so ",," gives two "," tokens and no empty token
    // between them.
    StringTokenizer tokens("a,b,,cd", ",");
    std::vector<std::string> seen;
    while (tokens.hasMoreTokens())
        seen.push_back(tokens.nextToken());
    EXPECT_EQ(seen, (Pieces{"a", ",", "b", ",", ",", "cd"}));
    // Once the tokens are used up, nextToken gives "".
    EXPECT_EQ(tokens.nextToken(), "");
    EXPECT_TRUE(tokens.isDelimiter(","));
    EXPECT_FALSE(tokens.isDelimiter("a"));

    StringTokenizer words("one two", ",");
    // A delimiter passed to nextToken applies to that call. The space is then returned as a token,
    // and the default "," yields "two".
    EXPECT_EQ(words.nextToken(" "), "one");
    EXPECT_EQ(words.nextToken(" "), " ");
    EXPECT_EQ(words.nextToken(), "two");
}

TEST(StringUtils, TrimmingAndCharacterClasses)
{
    std::string text = "value;; ";
    trimRight(text, "; ");
    EXPECT_EQ(text, "value");
    std::string spaced = "x \t\r\n\v\f";
    trimWhitespaceRight(spaced);
    EXPECT_EQ(spaced, "x");

    // isWhitespace is false for '\r', although trimWhitespaceRight removes it.
    EXPECT_TRUE(isWhitespace('\n'));
    EXPECT_FALSE(isWhitespace('\r'));
    EXPECT_TRUE(isIdentifier("_name1"));
    for (const char* bad : {"", "1abc", "a b", "a-b"})
        EXPECT_FALSE(isIdentifier(bad)) << bad;

    // 'r' is not mapped and comes back unchanged, like '"' and '\\'.
    const std::pair<char, char> escapes[] = {{'a', 7},  {'b', 8},   {'f', 12},    {'n', 10}, {'t', 9},
                                             {'v', 11}, {'"', '"'}, {'\\', '\\'}, {'r', 'r'}};
    for (auto [letter, meaning] : escapes)
        EXPECT_EQ(escapeChar(letter), meaning) << letter;
}

TEST(StringUtils, NumberParsing)
{
    // An optional 0x prefix is accepted, and reading stops at the first non-hex character ("0X1g"
    // gives 1). Only the low 32 bits are kept: nine digits lose the top one, and "0xFFFFFFFF"
    // gives -1.
    const std::pair<const char*, int> hex[] = {
        {"0xff", 255}, {"FF", 255}, {"0X1g", 1}, {"", 0}, {"zz", 0}, {"123456789", 0x23456789}, {"0xFFFFFFFF", -1}};
    for (auto [text, value] : hex)
        EXPECT_EQ(parseHex(text), value) << text;

    // Only a lowercase "0x" starts hex. "0XFF" reads the '0' and stops at 'X'. A leading blank and
    // a sign are accepted, and digits stop at the first non-digit.
    const std::pair<const char*, int> numbers[] = {{"0XFF", 0}, {"0x10", 16}, {"0x", 0}, {"12abc", 12},
                                                   {" -7", -7}, {"+3", 3},    {"abc", 0}};
    for (auto [text, value] : numbers)
        EXPECT_EQ(parseNumber(text), value) << text;

    // The minimum int is written as -2147483647 - 1 because the literal 2147483648 does not fit in
    // an int.
    EXPECT_EQ(intToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(intToString(42), "42");
}

TEST(StringUtils, AttributesAreFoundOnlyAtTheStartOfAnEntry)
{
    const std::string style = "size=3;fontsize=5; color = \"a;\\\"b\" ;name= plain value  ;";
    // findKey returns the offset of the entry's start: "fontsize" begins after the 7 characters of
    // "size=3;". "font" does not match, since the whole key must be found.
    EXPECT_EQ(findKey(style, "size", ';'), 0);
    EXPECT_EQ(findKey(style, "fontsize", ';'), 7);
    EXPECT_EQ(findKey(style, "font", ';'), -1);
    EXPECT_EQ(findKey(style, "missing", ';'), -1);

    int size = 0;
    EXPECT_TRUE(readIntAttribute(style, "fontsize", size, '=', ';'));
    EXPECT_EQ(size, 5);
    std::string value = "old";
    // A quoted value may hold ';' and an escaped quote. Blanks around '=' are skipped.
    EXPECT_TRUE(readQuotedAttribute(style, "color", value, '=', ';'));
    EXPECT_EQ(value, "a;\"b");
    // An unquoted value loses its surrounding blanks.
    EXPECT_TRUE(readQuotedAttribute(style, "name", value, '=', ';'));
    EXPECT_EQ(value, "plain value");
    value = "kept";
    // A missing key returns false and leaves the output as it was.
    EXPECT_FALSE(readQuotedAttribute(style, "missing", value, '=', ';'));
    EXPECT_EQ(value, "kept");

    int hex = 0;
    EXPECT_TRUE(readIntAttribute("c=0x1F", "c", hex, '=', ';'));
    EXPECT_EQ(hex, 31);
}

TEST(StringUtils, AttributeReadsStopAtTheEndOfTruncatedTexts)
{
    // A key with no separator, an unterminated quote and a trailing backslash end at the text's end.
    std::string value = "old";
    // A key with no '=' still counts as found, with an empty value.
    EXPECT_TRUE(readQuotedAttribute("key ", "key", value, '=', ';'));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(readQuotedAttribute("key=\"open", "key", value, '=', ';'));
    EXPECT_EQ(value, "open");
    EXPECT_TRUE(readQuotedAttribute("key=ab\\", "key", value, '=', ';'));
    EXPECT_EQ(value, "ab");
    EXPECT_EQ(findKey("x=1", "", ';'), -1);

    std::size_t position = 1;
    // With no ';' after position 1, the position stops at the text's end (2) and does not go past
    // it.
    skipPast("ab", position, ';');
    EXPECT_EQ(position, 2u);
}
