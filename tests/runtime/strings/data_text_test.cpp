#include "runtime/strings/DataText.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

struct Case {
    const char* text;
    std::string expected;
};

// A text value goes into the text's first "%s" only. Every other '%' is shown as written, so a slip in a
// translated text shows on screen instead of making the program read a value it was not given or
// write through "%n".
TEST(DataText, ATextValueFillsOnlyAPlaceholderForText)
{
    for (const Case& c : {
             Case{"Your score: %s!", "Your score: 1234!"},
             Case{"%s", "1234"},
             Case{"[%6s]", "[  1234]"},
             Case{"[%-6s]", "[1234  ]"},
             Case{"%.2s", "12"},
             Case{"%d points", "%d points"},
             Case{"%i points", "%i points"},
             Case{"%d and %s", "%d and 1234"},
             Case{"Saved game %d%n at %s", "Saved game %d%n at 1234"},
             Case{"%n", "%n"},
             Case{"%s%n", "1234%n"},
             Case{"%p", "%p"},
             Case{"%*s", "%*s"},
             Case{"%ls", "%ls"},
             Case{"% s", "% s"},
             Case{"%999999s", "%999999s"},
             Case{"100%% of %s", "100%% of 1234"},
             Case{"%%s", "%%s"},
             Case{"%s (100%)", "1234 (100%)"},
             Case{"ends in %", "ends in %"},
             Case{"%s %s", "1234 %s"},
             Case{"no value here", "no value here"},
             Case{"", ""},
         })
        EXPECT_EQ(formatDataText(c.text, {"1234"}), c.expected) << c.text;
}

TEST(DataText, AValueIsNeverReadForPlaceholders)
{
    EXPECT_EQ(formatDataText("Hello, %s!", {"100%d %n %s"}), "Hello, 100%d %n %s!");
    EXPECT_EQ(formatDataText("%s and %s", {"%s", "two"}), "%s and two");
    const std::string longText(5000, 'x');
    EXPECT_EQ(formatDataText("%s", {longText}), longText) << "a long value is not cut";
}

// The data set's numbers: a count ("%d"), a depth ("%.0f"), and a text with a number.
TEST(DataText, NumbersFillPlaceholdersOfTheirKindInOrder)
{
    EXPECT_EQ(formatDataText("%d more treasures", {3}), "3 more treasures");
    EXPECT_EQ(formatDataText("%i left", {7}), "7 left");
    EXPECT_EQ(formatDataText("%05ld", {42}), "00042");
    EXPECT_EQ(formatDataText("Depth %.0f m", {120.4}), "Depth 120 m");
    EXPECT_EQ(formatDataText("Depth: %6.2f", {12.5}), "Depth:  12.50");
    EXPECT_EQ(formatDataText("%lf", {2.5}), "2.500000");
    EXPECT_EQ(formatDataText("100%% %.0f", {12.0}), "100%% 12");
    EXPECT_EQ(formatDataText("? (%s, level %.0f)", {"Easy", 4.0}), "? (Easy, level 4)");
    EXPECT_EQ(formatDataText("Quarrytide%s%s", {" 1.2", " ready"}), "Quarrytide 1.2 ready");

    // A placeholder of another kind than the next value, or with no value left, stays as written; a
    // value with no place is left out.
    for (const auto& [text, value, expected] : {
             std::tuple<const char*, FormatValue, const char*>{"%s m deep", 12.5, "%s m deep"},
             {"%d more", 2.5, "%d more"},
             {"%d more", "two", "%d more"},
             {"%.0f m", 3, "%.0f m"},
             {"%Lf", 1.0, "%Lf"},
             {"%f and %f", 12.5, "12.500000 and %f"},
         })
        EXPECT_EQ(formatDataText(text, {value}), expected) << text;
    EXPECT_EQ(formatDataText("%.0f m by %s", {"Ada", 120.0}), "%.0f m by Ada");
    EXPECT_EQ(formatDataText("%s", {"one", "two"}), "one");
    EXPECT_EQ(formatDataText("%s", {}), "%s");
}

} // namespace
