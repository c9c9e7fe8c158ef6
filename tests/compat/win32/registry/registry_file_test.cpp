// The registry file's contents on their own: the size they keep beside their text, which decides whether
// a write may go ahead, and a parse that keeps every line it can read whatever that size comes to.
#include "compat/win32/registry/RegistryFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using compat::RegistryFile;
using compat::RegistryKey;
using compat::RegistryValue;

RegistryValue dword(const std::string& name, DWORD number)
{
    RegistryValue value;
    value.name = name;
    value.type = 4; // REG_DWORD
    value.number = number;
    return value;
}

RegistryValue text(const std::string& name, const std::string& contents)
{
    RegistryValue value;
    value.name = name;
    value.type = 1; // REG_SZ
    value.text = contents;
    return value;
}

// Every kind of change, one after another, as a long session and its deletions make them: the size kept
// by hand is the length of the text after each, and the text reads back as itself. The chains of implied
// keys held as one node are split by a look-up, by a branch and by a value, and shortened by deletions.
// Keys held in memory leave the text as it was, whether made, looked up inside or deleted, until they or
// a key below them get a value; nor does a held key make an empty key of the text above it implied.
TEST(RegistryFileSize, TheSizeKeptIsTheTextsLengthAfterEveryChange)
{
    const std::string deep = "HKEY_CURRENT_USER\\Software\\Deep";
    RegistryFile file;
    bool created = false;
    const auto hold = [&](const std::string& path) {
        RegistryKey& key = file.holdKey(path, created);
        EXPECT_TRUE(created);
        EXPECT_TRUE(key.heldInMemory());
    };
    const bool textStays = true;
    const struct Step {
        const char* what;
        std::function<void()> change;
        bool textStays = false;
    } steps[] = {
        {"a chain made at once", [&] { file.createKey(deep + "\\a\\b\\c\\d", created); }},
        {"a value at its end", [&] { file.setValue(file.createKey(deep + "\\a\\b\\c\\d", created), dword("n", 1)); }},
        {"a look-up inside the chain", [&] { EXPECT_NE(file.findKeySplitting(deep + "\\a\\b"), nullptr); }},
        {"a value on the key the look-up cut out",
         [&] { file.setValue(*file.findKeySplitting(deep + "\\a\\b"), text("s", "upper")); }},
        {"a value on a key inside what was the chain",
         [&] { file.setValue(*file.findKeySplitting(deep + "\\A\\B\\C"), dword("m", 2)); }},
        {"a branch off the chain", [&] { file.createKey(deep + "\\a\\x\\y", created); }},
        {"a value whose name and text are written escaped",
         [&] { file.setValue(file.createKey(deep + "\\a\\x\\y", created), text("q\"\\\x01", "\t\x7F\"\\")); }},
        {"a value of another type in its place",
         [&] { file.setValue(file.createKey(deep + "\\a\\x\\y", created), dword("Q\"\\\x01", 3)); }},
        {"a longer text in a value's place",
         [&] { file.setValue(*file.findKeySplitting(deep + "\\a\\b"), text("S", std::string(300, 'x'))); }},
        {"the end of the chain deleted", [&] { EXPECT_TRUE(file.removeKey(deep + "\\a\\b\\c\\d")); }},
        {"the key above it, now a leaf", [&] { EXPECT_TRUE(file.removeKey(deep + "\\a\\b\\c")); }},
        {"the branch's leaf", [&] { EXPECT_TRUE(file.removeKey(deep + "\\a\\x\\y")); }},
        {"a key with values and no sub-keys left", [&] { EXPECT_TRUE(file.removeKey(deep + "\\a\\b")); }},
        {"a key with sub-keys is kept", [&] { EXPECT_FALSE(file.removeKey(deep)); }},
        {"a second chain below a root of its own",
         [&] { file.setValue(file.createKey("HKEY_LOCAL_MACHINE\\P\\Q\\R", created), dword("z", 0)); }},
        {"its middle made a key of its own", [&] { file.createKey("HKEY_LOCAL_MACHINE\\P\\Q", created); }},
        {"its end deleted, its middle a leaf", [&] { EXPECT_TRUE(file.removeKey("HKEY_LOCAL_MACHINE\\P\\Q\\R")); }},
        {"its middle deleted", [&] { EXPECT_TRUE(file.removeKey("HKEY_LOCAL_MACHINE\\P\\Q")); }},
        {"a chain held in memory below a key with sub-keys", [&] { hold(deep + "\\held\\x\\y"); }, textStays},
        {"a look-up inside the held chain",
         [&] { EXPECT_TRUE(file.findKeySplitting(deep + "\\HELD\\x")->heldInMemory()); }, textStays},
        {"an empty key of the text", [&] { file.createKey(deep + "\\leaf", created); }},
        {"a key held below it, which stays named", [&] { hold(deep + "\\leaf\\below\\more"); }, textStays},
        {"a value on the held chain's middle",
         [&] { file.setValue(*file.findKeySplitting(deep + "\\held\\x"), dword("v", 5)); }},
        {"a key of the text below a held one", [&] { file.createKey(deep + "\\leaf\\below\\more\\text", created); }},
        {"a held chain below a root of its own", [&] { hold("HKEY_USERS\\gone\\a\\b"); }, textStays},
        {"its end deleted", [&] { EXPECT_TRUE(file.removeKey("HKEY_USERS\\gone\\a\\b")); }, textStays},
        {"the rest of it deleted in turn",
         [&] {
             EXPECT_TRUE(file.findKeySplitting("HKEY_USERS\\gone\\a")->heldInMemory());
             EXPECT_TRUE(file.removeKey("HKEY_USERS\\gone\\a"));
             EXPECT_TRUE(file.removeKey("HKEY_USERS\\gone"));
         },
         textStays},
        {"a held key made below held ones and deleted",
         [&] {
             hold(deep + "\\held\\x\\y\\z");
             EXPECT_TRUE(file.removeKey(deep + "\\held\\x\\y\\z"));
         },
         textStays},
    };
    std::string before = file.format();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::string written = file.format();
        if (step.textStays) {
            EXPECT_EQ(written, before);
        }
        before = written;
        ASSERT_EQ(file.formattedSize(), written.size()) << written;
        const RegistryFile read = RegistryFile::parse(written);
        EXPECT_EQ(read.format(), written);
        EXPECT_EQ(read.unreadableCount(), 0);
    }
}

// Text that the game writes longer than it was read (no first comment, no line end after the last line,
// control bytes written as four characters, short numbers written in full, blanks dropped) is read whole:
// every line is kept, and the size kept is the longer text's, which decides whether a write may go ahead.
TEST(RegistryFileSize, EveryLineIsKeptHoweverLongerItIsWritten)
{
    const std::string controls(300, '\x01');
    const std::string text = "[HKEY_CURRENT_USER\\A]\n"
                             "\"c\"=\"" +
                             controls +
                             "\"\n"
                             "\"n\" = dword:1\n"
                             "\n[HKEY_CURRENT_USER\\B]\n"
                             "\"last\"=\"z\"";
    RegistryFile file = RegistryFile::parse(text);
    EXPECT_EQ(file.unreadableCount(), 0);
    const std::string written = file.format();
    EXPECT_GT(written.size(), RegistryFile().formattedSize() + text.size() + 3 * controls.size()) << written;
    EXPECT_EQ(file.formattedSize(), written.size());
    RegistryKey* a = file.findKeySplitting("HKEY_CURRENT_USER\\A");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->findValue("c"), nullptr);
    EXPECT_EQ(a->findValue("c")->text, controls);
    ASSERT_NE(a->findValue("n"), nullptr);
    EXPECT_EQ(a->findValue("n")->number, 1u);
    RegistryKey* b = file.findKeySplitting("HKEY_CURRENT_USER\\B");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->findValue("last"), nullptr);
    EXPECT_EQ(b->findValue("last")->text, "z");
    EXPECT_EQ(RegistryFile::parse(written).format(), written);
}

} // namespace
