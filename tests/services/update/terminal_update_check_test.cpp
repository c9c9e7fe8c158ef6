#include "services/shell/ServiceShell.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The version line and the description of an offered update as the terminal gets them. A shell with
// no settings and no texts answers in its own words and names no download page.
std::string told(const std::string& version, const std::string& description)
{
    services::ServiceShell shell;
    services::UpdateResult result;
    result.code = 1;
    result.versionLine = version;
    result.description = description;
    return shell.describeUpdateResult(result);
}

} // namespace

// Characters pass as the server wrote them, in any script; control characters become blanks, the C1
// controls written in UTF-8 too; a byte that is no part of a UTF-8 character shows as \xHH. Nothing the
// server sends reaches the terminal as a control code, and no well-formed text is broken.
TEST(TerminalUpdateCheck, AServersTextReachesTheTerminalOnlyAsCharactersThatAreNoControls)
{
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"ascii", "2.0 beta", "2.0 beta"},
        {"two-byte letter", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"no-break space", "a\xC2\xA0z", "a\xC2\xA0z"},
        {"three-byte letters", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"last before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
        {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"last character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"escape", "2.0\x1B[2J", "2.0 [2J"},
        {"bell and carriage return", "a\x07\rb", "a  b"},
        {"delete", "a\x7Fz", "a z"},
        {"first C1 control", "a\xC2\x80z", "a z"},
        {"C1 control sequence introducer", "\xC2\x9Bm", " m"},
        {"last C1 control", "a\xC2\x9Fz", "a z"},
        {"raw control sequence introducer", "\x9Bm", "\\x9Bm"},
        {"raw next line", "a\x85z", "a\\x85z"},
        {"stray continuation", "a\x80\xBFz", "a\\x80\\xBFz"},
        {"lead cut short at the end", "a\xC3", "a\\xC3"},
        {"lead followed by a letter", "\xC3z", "\\xC3z"},
        {"lead before a C1 control", "\xC2\xC2\x9B", "\\xC2 "},
        {"three-byte cut short", "\xE2\x82x", "\\xE2\\x82x"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"overlong control sequence introducer", "\xC1\x9B", "\\xC1\\x9B"},
        {"overlong three-byte", "\xE0\x82\x9B", "\\xE0\\x82\\x9B"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"overlong four-byte", "\xF0\x80\x82\x9B", "\\xF0\\x80\\x82\\x9B"},
        {"past the last character", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"no lead at all", "\xF5\xFE\xFF", "\\xF5\\xFE\\xFF"},
    };
    const std::string ready = "A new version of the game is ready: ";
    for (const auto& c : cases) {
        // Bracketed, so blanks at either end are not taken for the end of the line.
        EXPECT_EQ(told("[" + c.text + "]", " "), ready + "[" + c.shown + "]\n") << c.name;
        EXPECT_EQ(told("2.0", "[" + c.text + "]\n[" + c.text + "]"),
                  ready + "2.0\n[" + c.shown + "]\n[" + c.shown + "]\n")
            << c.name;
    }
    // A line feed ends a line of the description and is a blank in the version line.
    EXPECT_EQ(told("2.0\n1", "one\ntwo"), ready + "2.0 1\none\ntwo\n");
}
