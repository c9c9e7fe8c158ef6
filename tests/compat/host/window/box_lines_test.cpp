// A message broken into lines for SDL's own box, which grows as wide as its longest line: breaks at
// spaces, keeps the message's own, breaks a word longer than a line where it must and never inside a
// UTF-8 character, and loses nothing but the spaces it breaks at. Measured here in characters.
#include "compat/host/window/BoxLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using compat::host::breakIntoLines;

const compat::host::TextWidth kCharacters = compat::host::widestCharacterMeasure(1);

TEST(BoxLines, BreakAtSpacesAndBreakAWordOnlyWhereItMust)
{
    struct Case {
        const char* what;
        const char* text;
        int width;
        const char* lines;
    };
    const Case cases[] = {
        {"a line that fits stays", "Quarrytide", 10, "Quarrytide"},
        {"empty", "", 5, ""},
        {"breaks at the last space that fits, leaving it out", "one two three", 7, "one two\nthree"},
        {"the message's own breaks stay", "one two\n\nthree four", 8, "one two\n\nthree\nfour"},
        {"spaces inside a line stay, spaces at its end go", "a  b   ", 10, "a  b"},
        {"an indent stays", "  a b", 10, "  a b"},
        {"a word longer than a line starts one and is broken", "see /a/long/path here", 6, "see\n/a/lon\ng/path\nhere"},
        {"a broken word's last piece takes the next word", "/abcdefg hi", 6, "/abcde\nfg hi"},
        {"two-byte characters stay whole", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 2,
         "\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9\n\xC3\xA9"},
        {"a four-byte character stays whole",
         "a\xF0\x9F\x92\x8E"
         "b",
         1, "a\n\xF0\x9F\x92\x8E\nb"},
        {"one character a line, however narrow", "abc", 0, "a\nb\nc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakIntoLines(c.text, c.width, kCharacters), c.lines) << c.what;
}

// Measured in bytes, as a font that draws a character of several bytes wider measures: a long word of
// three-byte characters breaks between whole characters at every width, never inside one.
TEST(BoxLines, ByteWideCharactersBreakWholeAtEveryWidth)
{
    const compat::host::TextWidth bytes = [](std::string_view text) { return static_cast<int>(text.size()); };
    const std::string euro = "\xE2\x82\xAC";
    const std::string one = euro + "\n" + euro + "\n" + euro + "\n" + euro;
    const std::string two = euro + euro + "\n" + euro + euro;
    const std::string three = euro + euro + euro + "\n" + euro;
    const struct {
        int width;
        std::string lines;
    } cases[] = {{1, one},
                 {2, one},
                 {3, one},
                 {4, one},
                 {5, one},
                 {6, two},
                 {7, two},
                 {8, two},
                 {9, three},
                 {11, three},
                 {12, euro + euro + euro + euro}};
    for (const auto& c : cases)
        EXPECT_EQ(breakIntoLines(euro + euro + euro + euro, c.width, bytes), c.lines) << "width " << c.width;
}

// The box's longest message, with a long path and characters of several bytes, at every width: each
// line fits (or holds one character), each holds whole characters, and nothing but spaces is lost.
TEST(BoxLines, EveryLineFitsHoldsWholeCharactersAndNothingIsLost)
{
    const std::string text =
        "Your players and highscores could not all be read: the file is damaged or not the game's. It is kept as "
        "/home/j\xC3\xBCrgen-m\xC3\xBCller/.local/share/Quarrytide/a-folder-with-a-rather-long-name/Quarrytide.cfg."
        "damaged, and the game goes on with what it could read from it.\n\n\xE2\x80\x9C"
        "Fin\xE2\x80\x9D.";
    auto visible = [](const std::string& s) {
        std::string kept;
        for (const char c : s)
            if (c != ' ' && c != '\n')
                kept += c;
        return kept;
    };
    for (int width = 1; width <= 120; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        const std::string lines = breakIntoLines(text, width, kCharacters);
        EXPECT_EQ(visible(lines), visible(text));
        std::size_t start = 0;
        while (start <= lines.size()) {
            std::size_t end = lines.find('\n', start);
            if (end == std::string::npos)
                end = lines.size();
            const std::string line = lines.substr(start, end - start);
            EXPECT_TRUE(kCharacters(line) <= width || kCharacters(line) == 1) << "too wide: " << line;
            if (!line.empty()) {
                EXPECT_NE(static_cast<unsigned char>(line.front()) & 0xC0u, 0x80u) << "starts inside a character";
                const std::size_t lead = line.find_last_not_of("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C"
                                                               "\x8D\x8E\x8F\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99"
                                                               "\x9A\x9B\x9C\x9D\x9E\x9F\xA0\xA1\xA2\xA3\xA4\xA5\xA6"
                                                               "\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF\xB0\xB1\xB2\xB3"
                                                               "\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF");
                const unsigned char first = static_cast<unsigned char>(line[lead]);
                const std::size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
                EXPECT_EQ(line.size() - lead, length) << "ends inside a character: " << line;
            }
            start = end + 1;
        }
    }
}

} // namespace
