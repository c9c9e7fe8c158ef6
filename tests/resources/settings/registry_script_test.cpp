/*
 * Applies registry editor scripts to the emulated registry and checks the values read back. Each
 * test points the registry at a file in its own temporary directory and points the module file
 * name into that directory. It then feeds kScript as eight-bit or UTF-16 bytes, either directly or
 * through importRegistryFile. Values are read through RegistryInt and RegistryString with defaults
 * no script writes, so an absent value can be told apart from a stored one. TearDown clears both
 * settings so that no later test shares them.
 */
#include "resources/settings/RegistryInt.h"
#include "resources/settings/RegistryScript.h"
#include "resources/settings/RegistryString.h"

#include "compat/win32/system/process/module.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One script covers each case the tests check: a value before any key line, a dword, a string with
// doubled backslashes, an empty string, a hex value, a value with no name, a key under an unknown
// root and one under HKEY_LOCAL_MACHINE; every line ends in CR LF.
const char* const kScript = "Windows Registry Editor Version 5.00\r\n"
                            "\r\n"
                            "\"early\"=dword:00000001\r\n"
                            "[HKEY_CURRENT_USER\\Software\\A]\r\n"
                            "\"x\"=dword:0000001f\r\n"
                            "\"path\"=\"C:\\\\Games\\\\Mine\"\r\n"
                            "\"empty\"=\"\"\r\n"
                            "\"binary\"=hex:01,02\r\n"
                            "=\"no name\"\r\n"
                            "[HKEY_FOO\\Software\\A]\r\n"
                            "\"lost\"=dword:00000002\r\n"
                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\B]\r\n"
                            "\"InstallDir\"=\"D:\\\\B\"\r\n";

// The same text as the registry editor saves it in UTF-16: FF FE, then every byte followed by 0.
std::string utf16(const std::string& text)
{
    // Only right for text of single-byte characters, each of which becomes its byte followed by a
    // zero byte after the two-byte mark.
    std::string wide = "\xFF\xFE";
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

class RegistryScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        compat::testing::setRegistryFile(dir.file("registry"));
        compat::testing::setModuleFileName(dir.file("quarrytide").c_str());
    }
    void TearDown() override
    {
        compat::testing::setRegistryFile("");
        compat::testing::setModuleFileName("");
    }

    void apply(const std::string& script, int overwrite)
    {
        applyRegistryScript(reinterpret_cast<const unsigned char*>(script.data()), script.size(), overwrite);
    }
    // Reads with a default of 0xDEAD, which no script here writes, so a missing value shows as
    // 0xDEAD rather than as 0.
    DWORD number(const char* path, HKEY root = HKEY_CURRENT_USER) { return RegistryInt(path, 0xDEAD, 1, root).get(); }
    std::string text(const char* path, HKEY root = HKEY_CURRENT_USER)
    {
        return RegistryString(path, "<absent>", 1, root).get();
    }
    void expectScriptApplied()
    {
        EXPECT_EQ(number("Software\\A\\x"), 31u);
        EXPECT_EQ(text("Software\\A\\path"), "C:\\\\Games\\\\Mine") << "no escape processing";
        EXPECT_EQ(text("Software\\A\\empty"), "");
        EXPECT_EQ(text("SOFTWARE\\B\\InstallDir", HKEY_LOCAL_MACHINE), "D:\\\\B");
        EXPECT_EQ(text("Software\\A\\binary"), "<absent>");
        EXPECT_EQ(number("early"), 0xDEADu) << "a value before any key line is ignored";
        EXPECT_EQ(number("Software\\A\\lost"), 0xDEADu) << "an unknown root opens no key";
    }

    testsupport::TempDir dir;
};

TEST_F(RegistryScript, EightBitScriptIsApplied)
{
    apply(kScript, 1);
    expectScriptApplied();
}

TEST_F(RegistryScript, Utf16ScriptAppliesLikeItsEightBitForm)
{
    apply(utf16(kScript), 1);
    expectScriptApplied();
}

// With overwrite 0 the stored 5 survives while absent values are still added; a second apply with
// overwrite 1 replaces it with dword 1f, which is 31.
TEST_F(RegistryScript, OverwriteDecidesWhetherExistingValuesChange)
{
    RegistryInt(std::string("Software\\A\\x"), 0, 1).set(5);
    apply(kScript, 0);
    EXPECT_EQ(number("Software\\A\\x"), 5u);
    EXPECT_EQ(text("Software\\A\\path"), "C:\\\\Games\\\\Mine") << "missing values are still written";
    apply(kScript, 1);
    EXPECT_EQ(number("Software\\A\\x"), 31u);
}

TEST_F(RegistryScript, ScriptIsFoundBesideTheProgram)
{
    testsupport::writeFile(dir.file("setup.reg"), utf16(kScript));
    // The module file name is quarrytide inside the temporary directory, so setup.reg is looked up
    // in that same directory.
    importRegistryFile("setup.reg", 1);
    expectScriptApplied();

    importRegistryFile("missing.reg", 1); // nothing happens, nothing fails
    compat::testing::setModuleFileName("quarrytide");
    importRegistryFile("setup.reg", 1); // a module path without a directory ends the import
}

// An installed program keeps its data apart from its executable: without a script beside the
// program, the one in the working directory (the data directory) is applied.
TEST_F(RegistryScript, InstalledScriptIsFoundInTheDataDirectory)
{
    testsupport::TempDir data(true);
    std::filesystem::create_directories(dir.path() / "bin");
    // No setup.reg lies beside the program in bin, so the script written into data is the one that
    // gets applied.
    compat::testing::setModuleFileName((dir.path() / "bin" / "quarrytide").c_str());
    testsupport::writeFile(data.file("setup.reg"), kScript);
    importRegistryFile("setup.reg", 1);
    expectScriptApplied();
}

// Every case goes into the same registry one after another, so the checks below see what all the
// damaged scripts left together; a throw from any of them would fail the test.
TEST_F(RegistryScript, DamagedScriptsApplyWhatTheyCan)
{
    const std::string cases[] = {
        "",
        "\xFF",
        "\xFF\xFE",
        "\xFF\xFE[",
        "[HKEY_",
        "[HKEY_]\n\"v\"=dword:1\n",
        "[HKEY_CURRENT_USER]\n\"root\"=dword:2\n",
        "[HKEY_CURRENT_USER\\S]\n\"\n\"a\"=\n\"b\"=\"\n\"c\"=dword:\n\"d\"=dword:zz\n\"q\"\"=dword:3\n",
        "[HKEY_CURRENT_USER\\S]\n\"nul\"=\"a" + std::string(1, '\0') + "b\"\n",
    };
    for (const std::string& script : cases)
        apply(script, 1);
    // A key line naming only HKEY_CURRENT_USER puts the value at that root itself, which is read
    // here through a path with an empty key.
    EXPECT_EQ(number("root"), 2u);
    // A dword with no digits, or with digits that are not hex, is stored as 0 rather than left
    // absent, since the read does not give 0xDEAD.
    EXPECT_EQ(number("S\\c"), 0u);
    EXPECT_EQ(number("S\\d"), 0u);
    // An unterminated string is stored as empty, and a string is cut short at an embedded zero
    // byte.
    EXPECT_EQ(text("S\\b"), "");
    EXPECT_EQ(text("S\\nul"), "a");
    EXPECT_EQ(number("S\\q\""), 3u) << "the name runs up to the first quote-and-equals pair";
}

} // namespace
