#include "services/shell/ServiceShell.h"

#include "platform/native/ServiceTexts.h"

#include "compat/win32/registry/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The version line and the description of an offered update as the terminal gets them. A shell with
// no settings and no texts answers in its own words and names no download page.
std::string told(const std::string& version, const std::string& description)
{
    services::ServiceShell shell;
    services::UpdateResult result;
    result.code = services::UpdateOutcome::UpdateOffered;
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

namespace {

// A private registry in which game 42 names its download page.
class TerminalWordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = std::filesystem::temp_directory_path() / ("quarry-terminal-" + std::to_string(::getpid()) + ".reg");
        std::filesystem::remove(registry);
        compat::testing::setRegistryFile(registry.string());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Vantrel\\games\\42\\zevuzuded", &key), ERROR_SUCCESS);
        const std::string url = "http://h.test/download";
        RegSetValueExA(key, "downloadurl", 0, REG_SZ, reinterpret_cast<const BYTE*>(url.c_str()),
                       static_cast<DWORD>(url.size() + 1));
        for (const auto& [name, value] : {std::pair<const char*, DWORD>{"skinnedgameid", 5}, {"gamesetid", 6}})
            RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    void TearDown() override
    {
        compat::testing::setRegistryFile("");
        std::filesystem::remove(registry);
    }
    std::filesystem::path registry;
};

} // namespace

// Each outcome reads whatever text the record lacks, every text in turn: the terminal gets the record's
// words, and the game's own where the record has none. Without any word for the download page, its
// address is still told.
TEST_F(TerminalWordsTest, EachOutcomeIsToldInTheGamesOwnWordsWhereTheRecordLacksOne)
{
    const std::map<int, std::string> own = {
        {kServiceTextUpdateReady, "A new version of the game is ready: %s"},
        {kServiceTextNoUpdateForced, "You have the newest version."},
        {kServiceTextCheckFailedForced, "The check did not work. Please check your Internet connection and try again."},
        {kServiceTextDownload, "Download"},
    };
    services::ServiceShell shell;
    shell.loadServiceSettings(42);
    ASSERT_EQ(shell.downloadPageUrl(), "http://h.test/download?s=5&g=6");
    for (int lacking = 0; lacking < kServiceTextCount; ++lacking) {
        SCOPED_TRACE("the record lacks text " + std::to_string(lacking));
        std::vector<std::string> words;
        for (int i = 0; i < kServiceTextCount; ++i)
            words.push_back(i == kServiceTextUpdateReady ? "<ready %s>" : "<" + std::to_string(i) + ">");
        std::vector<const char*> record;
        for (int i = 0; i < kServiceTextCount; ++i)
            record.push_back(i == lacking ? nullptr : words[i].c_str());
        shell.setTextRecord(record.data());
        const auto word = [&](int text) { return text == lacking ? own.at(text) : words[text]; };

        services::UpdateResult result;
        result.code = services::UpdateOutcome::NoUpdate;
        EXPECT_EQ(shell.describeUpdateResult(result), word(kServiceTextNoUpdateForced) + "\n");
        result.code = services::UpdateOutcome::CheckFailed;
        EXPECT_EQ(shell.describeUpdateResult(result), word(kServiceTextCheckFailedForced) + "\n");
        result.code = services::UpdateOutcome::UpdateOffered;
        result.versionLine = "2.0";
        result.description = "New levels";
        std::string ready = word(kServiceTextUpdateReady);
        ready.replace(ready.find("%s"), 2, "2.0");
        EXPECT_EQ(shell.describeUpdateResult(result),
                  ready + "\nNew levels\n" + word(kServiceTextDownload) + ": http://h.test/download?s=5&g=6\n");
    }

    // A record whose word is empty names the download page by its address alone.
    std::vector<const char*> record(kServiceTextCount, "");
    record[kServiceTextUpdateReady] = "Ready: %s";
    shell.setTextRecord(record.data());
    services::UpdateResult result;
    result.code = services::UpdateOutcome::UpdateOffered;
    result.versionLine = "2.0";
    EXPECT_EQ(shell.describeUpdateResult(result), "Ready: 2.0\nhttp://h.test/download?s=5&g=6\n");
}
