// The registry file's contents on their own: the size they keep beside their text, which decides what a
// write may hold, and the parse's cut at the limit.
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
TEST(RegistryFileSize, TheSizeKeptIsTheTextsLengthAfterEveryChange)
{
    const std::string deep = "HKEY_CURRENT_USER\\Software\\Deep";
    RegistryFile file;
    bool created = false;
    const struct Step {
        const char* what;
        std::function<void()> change;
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
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::string written = file.format();
        ASSERT_EQ(file.formattedSize(), written.size()) << written;
        const RegistryFile read = RegistryFile::parse(written, written.size());
        EXPECT_EQ(read.format(), written);
        EXPECT_EQ(read.unreadableCount(), 0);
        EXPECT_EQ(read.cutLine(), 0);
    }
}

// A line the written text could not hold within the limit goes with every line after it, even lines
// that would fit on their own: the report says everything from that line on was dropped, and a later
// line kept would both make that untrue and keep a value without the ones before it.
TEST(RegistryFileSize, ALineThatWouldNotFitGoesWithEverythingAfterIt)
{
    const std::size_t header = RegistryFile().formattedSize();
    const std::string key = "[HKEY_CURRENT_USER\\A]\n"; // 23 characters written, as "\n[...]\n"
    const std::string small = "\"s\"=dword:00000001\n"; // 19 characters
    const std::string big = "\"big\"=\"" + std::string(100, 'x') + "\"\n";
    const std::string longKey = "[HKEY_CURRENT_USER\\" + std::string(100, 'k') + "]\n";
    const std::size_t limit = header + 23 + 19 + 10; // room for the key and the small value, no more
    const struct Case {
        const char* what;
        std::string text;
        int cutLine;
    } cases[] = {
        {"a value line", key + big + small + "[HKEY_CURRENT_USER\\B]\n", 2},
        {"a key line", longKey + small + key + small, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistryFile file = RegistryFile::parse(c.text, limit);
        EXPECT_EQ(file.cutLine(), c.cutLine);
        EXPECT_EQ(file.unreadableCount(), 0) << "the lines after the cut are dropped, not read as damaged";
        const std::string written = file.format();
        EXPECT_EQ(written.find("\"s\"="), std::string::npos) << written;
        EXPECT_EQ(written.find("HKEY_CURRENT_USER\\B"), std::string::npos) << written;
        EXPECT_LE(written.size(), limit);
        EXPECT_EQ(file.formattedSize(), written.size());
    }
}

} // namespace
