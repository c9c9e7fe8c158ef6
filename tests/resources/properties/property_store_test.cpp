/*
 * Tests loadProperties layering. It always reads default.uprop, then
 * prop_<language>-<country>_NORMAL.uprop when the registry names a language, then the file for a
 * chosen look. Later files override only the ids they define. The fixture redirects registry
 * storage to a temporary file and creates a properties folder whose default file defines
 * RES_REGISTRY_ROOT. Loading fails with "ID not found" without that id. Files named with ".!" hold
 * text scrambled by scrambleBuffer, and a look file follows its language file's scrambling.
 * Further tests cover the messages for missing or unreadable files and registry choices rejected
 * for wrong length or path characters.
 */
#include "resources/properties/PropertyManager.h"
#include "resources/settings/RegistryString.h"
#include "runtime/GameException.h"
#include "runtime/scramble/ScrambleTable.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The registry path that choose and registry prepend to each value name.
const char* const kRoot = "Software\\Vantrel\\Quarrytide\\";
// The same root as the property files spell it: a backslash is an escape there.
const char* const kRootEntry = "<String id=\"RES_REGISTRY_ROOT\">Software\\\\Vantrel\\\\Quarrytide\\\\</String>";

// Builds a file whose root passes the parser's checks for the given language, country and look.
std::string propertyFile(const std::string& language, const std::string& country, const std::string& look,
                         const std::string& body)
{
    return std::string("<?xml version=\"1.0\"?>\n<Properties xsi:noNamespaceSchemaLocation=\"") +
           PropertyManager::kSchemaLocation + "\" version=\"1.0\" language=\"" + language + "\" country=\"" + country +
           "\" lookandfeel=\"" + look + "\">\n" + body + "\n</Properties>\n";
}

// A properties folder with a default file (en, US, NORMAL) and registry values in a temporary file.
class PropertyLayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registry values go to a file in the temporary folder; TearDown clears this so no later
        // test uses the removed folder.
        compat::testing::setRegistryFile(dir.file("registry"));
        std::filesystem::create_directory(dir.file("properties"));
        // The default file defines RES_REGISTRY_ROOT, which loading needs, plus TEXT and
        // ONLY_DEFAULT for override checks.
        write("default.uprop", propertyFile("en", "US", "NORMAL",
                                            std::string(kRootEntry) + "\n<String id=\"TEXT\">default</String>\n"
                                                                      "<Integer id=\"ONLY_DEFAULT\">1</Integer>"));
    }
    void TearDown() override { compat::testing::setRegistryFile(""); }

    void write(const std::string& name, const std::string& text)
    {
        testsupport::writeFile(dir.file("properties/" + name), text);
    }
    // Takes the text by value, since scrambleBuffer rewrites its bytes in place.
    void writeScrambled(const std::string& name, std::string text)
    {
        scrambleBuffer(reinterpret_cast<unsigned char*>(text.data()), text.size());
        write(name, text);
    }
    void choose(const char* name, const std::string& value)
    {
        RegistryString(std::string(kRoot) + name, "", 1).set(value);
    }
    // The "<absent>" default tells a missing value apart from the empty one that loading writes.
    std::string registry(const char* name) { return RegistryString(std::string(kRoot) + name, "<absent>", 0).get(); }
    // Loads with the game's defaults; "" when it worked, else the exception's message.
    std::string load(PropertyManager& store)
    {
        try {
            // The last three arguments are the defaults en, US and NORMAL; a load that does not
            // throw must return 1.
            EXPECT_EQ(store.loadProperties(nullptr, directory(), "en", "US", "NORMAL"), 1);
        } catch (const GameTextException& e) {
            return e.getText();
        }
        return "";
    }
    // The game's own spelling: backslashes, turned into host paths when files are opened.
    std::string directory() const { return dir.path().string() + "/properties\\"; }

    testsupport::TempDir dir;
};

TEST_F(PropertyLayers, DefaultsOnlyReadTheDefaultFileAndLeaveEmptyRegistryValues)
{
    // Unparsable on purpose: with no language chosen this file must not be opened.
    write("prop_en-US_NORMAL.uprop", "not read");
    PropertyManager store(nullptr);
    EXPECT_EQ(load(store), "");
    EXPECT_EQ(store.getString("TEXT"), "default");
    // Loading leaves all three choices as empty registry values.
    for (const char* name : {"language", "country", "lookandfeel"})
        EXPECT_EQ(registry(name), "") << name;
}

TEST_F(PropertyLayers, ChosenLanguageAddsItsFileAndThenTheLookFile)
{
    // Only a differing language brings the language file in; the look file waits for a look
    // choice.
    choose("language", "de");
    write("prop_de-US_NORMAL.uprop",
          propertyFile("de", "US", "NORMAL", "<String id=\"TEXT\">deutsch</String><Integer id=\"DE\">2</Integer>"));
    write("prop_de-US_DARK.uprop", propertyFile("de", "US", "DARK", "<Integer id=\"DE\">3</Integer>"));

    PropertyManager store(nullptr);
    EXPECT_EQ(load(store), "");
    EXPECT_EQ(store.getString("TEXT"), "deutsch");
    EXPECT_EQ(store.getInteger("ONLY_DEFAULT"), 1) << "later files keep what they do not mention";
    EXPECT_EQ(store.getInteger("DE"), 2) << "the look file is read only when a look is chosen";

    choose("lookandfeel", "DARK");
    PropertyManager dark(nullptr);
    EXPECT_EQ(load(dark), "");
    EXPECT_EQ(dark.getInteger("DE"), 3);
    EXPECT_EQ(dark.getLookAndFeel(), "DARK");
    EXPECT_EQ(registry("language"), "de") << "the registry keeps what it held";
}

TEST_F(PropertyLayers, ALookWithoutAnotherLanguageIsIgnored)
{
    // The look is chosen but the language stays the default, so neither broken file may be read.
    choose("lookandfeel", "DARK");
    write("prop_en-US_DARK.uprop", "broken, and never read");
    write("prop_en-US_NORMAL.uprop", "broken, and never read");
    PropertyManager store(nullptr);
    EXPECT_EQ(load(store), "");
    EXPECT_EQ(store.getLookAndFeel(), "NORMAL");
}

TEST_F(PropertyLayers, ScrambledFilesAreReadUnderTheirBangName)
{
    std::filesystem::remove(dir.file("properties/default.uprop"));
    // Only the scrambled default exists; the loader finds it under the ".!" name.
    writeScrambled("default.uprop.!", propertyFile("en", "US", "NORMAL",
                                                   std::string(kRootEntry) + "<String id=\"TEXT\">scrambled</String>"));
    choose("language", "fr");
    choose("lookandfeel", "DARK");
    // An empty body, so TEXT can come only from the look file.
    writeScrambled("prop_fr-US_NORMAL.uprop.!", propertyFile("fr", "US", "NORMAL", ""));
    // The look file takes the language file's scrambling under its plain name.
    writeScrambled("prop_fr-US_DARK.uprop", propertyFile("fr", "US", "DARK", "<String id=\"TEXT\">sombre</String>"));

    PropertyManager store(nullptr);
    EXPECT_EQ(load(store), "");
    EXPECT_EQ(store.getString("TEXT"), "sombre");
}

TEST_F(PropertyLayers, MissingFilesEndTheLoadWithTheirMessages)
{
    write("prop_de-US_NORMAL.uprop", propertyFile("de", "US", "NORMAL", ""));
    // The de language file is plain, so the look file is sought under its plain name, which does
    // not exist.
    write("prop_de-US_DARK.uprop.!", "only the scrambled form");
    std::string italian = propertyFile("it", "US", "NORMAL", "");
    // The Italian file is cut inside an unfinished String, so its parse fails and the load reports
    // the file as not found.
    write("prop_it-US_NORMAL.uprop", italian.substr(0, italian.find("</Properties>")) + "<String id=\"X\">unfinished");

    struct Case {
        const char* language;
        const char* look;
        std::string message;
    };
    // "fr" has no file in either form; the paths in the other messages use the directory spelling
    // as passed.
    const Case cases[] = {
        {"fr", "", "ERROR: Could not find property files\n"},
        {"de", "DARK", "Coulnd't find property data: " + directory() + "prop_de-US_DARK.uprop\n"},
        {"it", "", "Coulnd't find property data: " + directory() + "prop_it-US_NORMAL.uprop\n"},
    };
    for (const Case& c : cases) {
        choose("language", c.language);
        choose("lookandfeel", c.look);
        PropertyManager store(nullptr);
        EXPECT_EQ(load(store), c.message) << c.language;
        EXPECT_EQ(store.getString("TEXT"), "default") << "what was read stays";
        store.nextToken(); // the reader no longer points into the freed text
        // After nextToken the current token is empty, so isTag("") is 1.
        EXPECT_EQ(store.isTag(""), 1);
    }

    // With neither form of the default file nothing can be read.
    std::filesystem::remove(dir.file("properties/default.uprop"));
    PropertyManager none(nullptr);
    EXPECT_EQ(load(none), "ERROR: Could not find property files\n");

    // A default file without RES_REGISTRY_ROOT reads fine, but the load then fails looking that id
    // up.
    write("default.uprop", propertyFile("en", "US", "NORMAL", ""));
    PropertyManager noRoot(nullptr);
    EXPECT_EQ(load(noRoot), "ID not found: RES_REGISTRY_ROOT\n");
}

TEST_F(PropertyLayers, RegistryChoicesThatAreNoPlainNamesFallBackToTheDefaults)
{
    write("prop_de-US_NORMAL.uprop", propertyFile("de", "US", "NORMAL", "<String id=\"TEXT\">deutsch</String>"));
    // "..", "d/" and "deu" are no two-letter language; "U\\" is no plain country; the last two
    // looks contain path separators.
    const char* const bad[][3] = {
        {"..", "US", ""},  {"d/", "US", ""},          {"deu", "US", ""},
        {"de", "U\\", ""}, {"de", "US", "..\\..\\x"}, {"de", "US", "A/B"},
    };
    for (const auto& choice : bad) {
        choose("language", choice[0]);
        choose("country", choice[1]);
        choose("lookandfeel", choice[2]);
        PropertyManager store(nullptr);
        std::string message = load(store);
        bool languageOk = std::string(choice[0]) == "de"; // a bad country alone falls back to "US"
        // No choice raises an error: each rejected value falls back to its default.
        EXPECT_EQ(message, "") << choice[0] << " " << choice[1] << " " << choice[2];
        // A rejected look is ignored without undoing the language, so choices with language "de"
        // still read the German file.
        EXPECT_EQ(store.getString("TEXT"), languageOk ? "deutsch" : "default") << choice[0] << choice[1];
    }
}

} // namespace
