/*
 * Tests PropertyManager's parser for properties XML. It checks the root element's schema, version,
 * language, country and look, and every entry type from escaped strings to colors, points,
 * rectangles, arrays and resource entries. It checks the exact GameTextException message for each
 * format error. It also checks the typed getters and the free helpers propertyText,
 * propertyInteger, propertyTexts and propertyIntegers. The helpers build documents whose root
 * passes the parser's checks, and parse returns 1 on success. A few tests call tokenizer members
 * directly: parseAttributes, parseHex, hasAttribute, nextToken and isTag.
 */
#include "resources/properties/PropertyManager.h"
#include "runtime/GameException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Defaults en, US and NORMAL form a valid root; tests pass other values to provoke the language,
// country and look errors.
std::string root(const std::string& language = "en", const std::string& country = "US",
                 const std::string& look = "NORMAL")
{
    // Using kSchemaLocation itself keeps the schema check passing.
    return std::string("<Properties xsi:noNamespaceSchemaLocation=\"") + PropertyManager::kSchemaLocation +
           "\" version=\"1.0\" language=\"" + language + "\" country=\"" + country + "\" lookandfeel=\"" + look + "\">";
}

std::string document(const std::string& body)
{
    // The declared GB2312 encoding is accepted; the body sits between the root's open and close
    // tags.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n" + root() + "\n" + body + "\n</Properties>\n";
}

// The message of the GameTextException that parsing `text` throws, or "" when it throws none.
std::string parseError(PropertyManager& store, const std::string& text)
{
    // Only GameTextException is caught, so any other exception fails the test; a parse that
    // returns 0 without throwing also yields "".
    try {
        store.parse(text.c_str());
    } catch (const GameTextException& e) {
        return e.getText();
    }
    return "";
}

TEST(PropertyReader, ValuesOfEveryKind)
{
    PropertyManager store(nullptr);
    ASSERT_EQ(store.parse(document(R"(
<!-- a comment between entries -->
<String id="MULTI">
    Line one\n
  line two\t\l\g\+\\ &amp;</String>
<String id="EMPTY"></String>
<String id="BLANK">   </String>
<String id='SINGLE'>quoted alike</String>
<Integer id="HEX">0x1F</Integer>
<Integer id="UPPERHEX">0X1F</Integer>
<Integer id="TRAILING">42abc</Integer>
<Integer id="NEGATIVE">-7</Integer>
<Integer id="HUGE">9999999999</Integer>
<Integer id="TINY">-9999999999</Integer>
<Long id="LONG">0x10</Long>
<Long id="LONGDEC">123456</Long>
<Double id="DOUBLE">2.5e1</Double>
<Boolean id="YES">true</Boolean>
<Boolean id="NO">false</Boolean>
<Color id="COLOR">FF102030</Color>
<Color id="HASH">#1020304</Color>
<Color id="STOPS">FFZZ0000</Color>
<Point id="POINT"><x>3</x><y>-4</y></Point>
<Rectangle id="RECT">
  <x>1</x> <y>2</y> <width>30</width> <height>40</height>
</Rectangle>
<Unknown id="SKIPPED">some text <b>bold</b></Unknown>
<!-- a comment with > inside -->
<ArrayString id="WORDS"><String>a\lb</String><String></String><String>c</String></ArrayString>
<ArrayString id="NOWORDS"></ArrayString>
<ArrayInteger id="NUMBERS"><Integer>5</Integer><Integer>0x10</Integer><Integer>-2</Integer></ArrayInteger>
)")
                              .c_str()),
              1);

    EXPECT_EQ(store.getString("MULTI"), "\n    Line one\n\n  line two\t<>&\\ &amp;");
    EXPECT_EQ(store.getString("EMPTY"), "");
    // A whitespace-only value comes back empty, unlike MULTI whose surrounding blanks remain.
    EXPECT_EQ(store.getString("BLANK"), "");
    EXPECT_EQ(store.getString("SINGLE"), "quoted alike");
    EXPECT_EQ(store.getInteger("HEX"), 31);
    // Only a lowercase "0x" prefix means hex; "0X1F" is read as decimal, which stops at the X and
    // gives 0.
    EXPECT_EQ(store.getInteger("UPPERHEX"), 0);
    // Decimal reading stops at the first non-digit, ignoring "abc".
    EXPECT_EQ(store.getInteger("TRAILING"), 42);
    EXPECT_EQ(store.getInteger("NEGATIVE"), -7);
    EXPECT_EQ(store.getInteger("HUGE"), 2147483647) << "saturates like the other decimal numbers";
    // The lower bound saturates as well, to INT_MIN.
    EXPECT_EQ(store.getInteger("TINY"), -2147483647 - 1);
    // Long values have no hex form: "0x10" reads as 0.
    EXPECT_EQ(store.getLong("LONG"), 0);
    EXPECT_EQ(store.getLong("LONGDEC"), 123456);
    EXPECT_DOUBLE_EQ(store.getDouble("DOUBLE"), 25.0);
    EXPECT_EQ(store.getBoolean("YES"), 1);
    EXPECT_EQ(store.getBoolean("NO"), 0);

    // The eight digits are alpha, red, green, blue: FF is 255, 10 is 16, 20 is 32, 30 is 48.
    const ColorValue& color = store.getColor("COLOR");
    EXPECT_EQ(color.alpha, 255);
    EXPECT_EQ(color.red, 16);
    EXPECT_EQ(color.green, 32);
    EXPECT_EQ(color.blue, 48);
    // "#1020304" has the required eight characters, but '#' is not a hex digit, so reading stops
    // at once and gives 0.
    EXPECT_EQ(store.getColor("HASH").packed, 0u);
    // Reading stops at the first Z, leaving 0xFF = 255.
    EXPECT_EQ(store.getColor("STOPS").packed, 255u);

    EXPECT_EQ(store.getPoint("POINT").x, 3);
    EXPECT_EQ(store.getPoint("POINT").y, -4);
    const RectangleValue& rect = store.getRectangle("RECT");
    EXPECT_EQ(rect.x, 1);
    EXPECT_EQ(rect.y, 2);
    EXPECT_EQ(rect.width, 30);
    EXPECT_EQ(rect.height, 40);

    PropertyManager::StringArray* words = store.getArrayString("WORDS");
    ASSERT_EQ(words->size(), 3u);
    // "\l" is unescaped inside array items too, giving "a<b"; the empty item is kept as "".
    EXPECT_EQ(*words->elementAt(0), "a<b");
    EXPECT_EQ(*words->elementAt(1), "");
    EXPECT_EQ(*words->elementAt(2), "c");
    EXPECT_EQ(store.getArrayString("NOWORDS")->size(), 0u);
    PropertyManager::IntegerArray* numbers = store.getArrayInteger("NUMBERS");
    ASSERT_EQ(numbers->size(), 3u);
    EXPECT_EQ(numbers->elementAt(0), 5);
    EXPECT_EQ(numbers->elementAt(1), 0) << "no hexadecimal form in arrays";
    EXPECT_EQ(numbers->elementAt(2), -2);

    // The unknown entry is skipped with its nested markup and stored nowhere, and parsing goes on
    // after it.
    EXPECT_EQ(store.hasString("SKIPPED"), 0);
    EXPECT_EQ(store.getLanguage(), "en");
    EXPECT_EQ(store.getCountry(), "US");
    EXPECT_EQ(store.getLookAndFeel(), "NORMAL");
    EXPECT_EQ(store.hasAttribute("id"), 0) << "the closing root tag is current";
}

// A start tag's attributes, split at equals signs, blanks and quotes of either kind: an unquoted last
// value keeps the closing sign, and the tag's text is cut after its name.
TEST(PropertyReader, AttributesAreSplitAtDelimitersAndTheTagIsCutAfterItsName)
{
    PropertyManager store(nullptr);
    // A writable array, because parseAttributes cuts the tag in place.
    char tag[] = "<Entry a=\"1\" b='two' c=3>";
    store.parseAttributes(tag);
    EXPECT_STREQ(tag, "<Entry");
    EXPECT_EQ(store.getAttribute("a"), "1");
    EXPECT_EQ(store.getAttribute("b"), "two");
    EXPECT_EQ(store.getAttribute("c"), "3>");
    // An attribute the tag did not have reads as "".
    EXPECT_EQ(store.getAttribute("d"), "");
}

TEST(PropertyReader, HexReadsAtMostEightDigits)
{
    PropertyManager store(nullptr);
    struct Case {
        const char* text;
        unsigned value;
    };
    // "FFZZ0000" stops at the first non-hex digit (0xFF); "#FF" gives 0 since '#' is no digit;
    // "123456789" keeps only its first eight digits, 0x12345678.
    const Case cases[] = {{"FF00FF00", 0xFF00FF00u}, {"12", 0x12u}, {"FFZZ0000", 0xFFu}, {"#FF", 0u}, {"", 0u},
                          {"123456789", 0x12345678u}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<unsigned>(store.parseHex(c.text)), c.value) << c.text;
}

TEST(PropertyReader, EveryFormatErrorHasItsMessage)
{
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // Just the declaration: cases add a root that fails one check at a time, while document()
    // gives a fully valid root.
    const std::string head = "<?xml version=\"1.0\"?>";
    // Messages quote the tag name alone when parseAttributes has cut it, and the whole tag when it
    // had no attributes. Language must be two lowercase letters and country and look uppercase. A
    // boolean must be exactly "true" or "false", a color eight characters, and a point's children
    // must come x then y, each non-empty.
    const Case cases[] = {
        {"no declaration", "<Properties>", "Input isn't valid xml"},
        {"text first", "hello <?xml?>", "Input isn't valid xml"},
        {"other root", head + "<Settings>", "Input isn't a properties file"},
        {"schema", head + "<Properties xsi:noNamespaceSchemaLocation=\"http://x/y.xsd\" version=\"1.0\">",
         "Invalid schema location: <Properties\n"},
        {"version",
         head + std::string("<Properties xsi:noNamespaceSchemaLocation='") + PropertyManager::kSchemaLocation +
             "' version='2.0'>",
         "Invalid version: <Properties\n"},
        {"language case", head + root("EN"), "Invalid language: EN\n"},
        {"language length", head + root("eng"), "Invalid language: eng\n"},
        {"country case", head + root("en", "us"), "Invalid country: us\n"},
        {"look case", head + root("en", "US", "Normal"), "Invalid loolandfeel: Normal\n"},
        {"end between entries", head + root() + "<Integer id=\"A\">1</Integer>", "Bad end of file: \n"},
        {"no id", document("<String>x</String>"), "Invalid ID or no ID found: <String>\n"},
        {"other attribute", document("<Integer name=\"x\">1</Integer>"), "Invalid ID or no ID found: <Integer\n"},
        {"stray closing tag", document("</Integer>"), "Invalid ID or no ID found: </Integer>\n"},
        {"boolean case", document("<Boolean id=\"B\">True</Boolean>"), "Invalid boolean value: True\n"},
        {"boolean blank", document("<Boolean id=\"B\"> true</Boolean>"), "Invalid boolean value:  true\n"},
        {"color length", document("<Color id=\"C\">FF10203</Color>"), "Invalid color value: FF10203\n"},
        {"wrong close", document("<Integer id=\"I\">1</Double>"), "Invalid close tag: </Double>\n"},
        {"array close", document("<ArrayInteger id=\"A\"><Integer>1</Integer></ArrayString>"),
         "Invalid close tag: </ArrayString>\n"},
        {"point order", document("<Point id=\"P\"><y>1</y><x>2</x></Point>"), "Tag not found: x\n"},
        {"child unclosed", document("<Point id=\"P\"><x>1</y></Point>"), "Tag not closed: x\n"},
        {"empty child", document("<Point id=\"P\"><x></x><y>1</y></Point>"), "Tag not closed: x\n"},
        {"illegal escape", document("<String id=\"S\">a\\qb</String>"), "Illegal escape character: a\\qb\n"},
        {"missing escape", document("<String id=\"S\">ab\\</String>"), "Missing escape character: ab\\\n"},
        {"array escape", document("<ArrayString id=\"A\"><String>\\x</String></ArrayString>"),
         "Illegal escape character: \\x\n"},
        {"integer cut off", head + root() + "<Integer id=\"I\">12", "Invalid close tag: \n"},
        {"unterminated tag", head + root() + "<Integer id=\"I\"", "Bad end of file: \n"},
    };
    for (const Case& c : cases) {
        // A fresh store for each case, so no state from an earlier error carries over.
        PropertyManager store(nullptr);
        EXPECT_EQ(parseError(store, c.text), c.message) << c.name;
    }
}

TEST(PropertyReader, AStringCutOffByTheEndMakesTheParseFail)
{
    PropertyManager store(nullptr);
    // B's text runs to the end of input with no closing tag.
    std::string text = "<?xml version=\"1.0\"?>" + root() + "<String id=\"A\">a</String><String id=\"B\">unfinished";
    // This cut-off makes parse return 0 rather than throw, unlike the "integer cut off" case
    // above.
    EXPECT_EQ(store.parse(text.c_str()), 0);
    EXPECT_EQ(store.getString("A"), "a") << "values read before stay";
    EXPECT_EQ(store.hasString("B"), 0);
}

TEST(PropertyReader, LongTokensAndNamesAreReadWhole)
{
    PropertyManager store(nullptr);
    // 5000 characters of text and a 600-character tag name, longer than a small fixed token buffer
    // would hold; the unknown entry is skipped and the string kept whole.
    std::string text(5000, 'x');
    std::string name(600, 'N');
    ASSERT_EQ(store.parse(
                  document("<String id=\"LONG\">" + text + "</String><" + name + " id=\"x\">y</" + name + ">").c_str()),
              1);
    EXPECT_EQ(store.getString("LONG"), text);
}

TEST(PropertyReader, LaterDefinitionsReplaceEarlierOnesAndGettersNeverInsert)
{
    PropertyManager store(nullptr);
    // Two parses into one store: each id is kept per type, so String S and Integer S coexist.
    ASSERT_EQ(store.parse(document("<String id=\"S\">first</String><Integer id=\"S\">4</Integer>"
                                   "<ArrayInteger id=\"A\"><Integer>1</Integer></ArrayInteger>")
                              .c_str()),
              1);
    ASSERT_EQ(store.parse(document("<String id=\"S\">second</String>"
                                   "<ArrayInteger id=\"A\"><Integer>2</Integer><Integer>3</Integer></ArrayInteger>")
                              .c_str()),
              1);
    // The second parse replaces the String, and the array is replaced rather than extended (2
    // items, not 3).
    EXPECT_EQ(store.getString("S"), "second");
    EXPECT_EQ(store.getInteger("S"), 4) << "the same ID in another map is a separate value";
    EXPECT_EQ(store.getArrayInteger("A")->size(), 2u);

    try {
        store.getInteger("MISSING");
        FAIL() << "no exception";
    } catch (const GameTextException& e) {
        EXPECT_STREQ(e.getText(), "ID not found: MISSING\n");
    }
    // An id held only under another type counts as missing for the array and color getters too.
    EXPECT_THROW(store.getArrayString("S"), GameTextException);
    EXPECT_THROW(store.getColor("S"), GameTextException);
    // The failed lookups above left no String entry named MISSING.
    EXPECT_EQ(store.hasString("MISSING"), 0);
}

// A caller with a fallback asks without an exception: the String when the store holds one, else its
// fallback, also with no store at all; a value of the same identifier in another map is no String.
TEST(PropertyReader, ATextLookupFallsBackWithoutThrowing)
{
    PropertyManager store(nullptr);
    ASSERT_EQ(store.parse(document("<String id=\"S\">text</String><String id=\"EMPTY\"></String>"
                                   "<Integer id=\"I\">4</Integer>")
                              .c_str()),
              1);
    // findString gives a pointer to the stored text, or nullptr when there is no String of that
    // id.
    ASSERT_NE(store.findString("S"), nullptr);
    EXPECT_EQ(*store.findString("S"), "text");
    EXPECT_EQ(store.findString("I"), nullptr);
    EXPECT_EQ(propertyText(&store, "S", "fallback"), "text");
    EXPECT_EQ(propertyText(&store, "EMPTY", "fallback"), "") << "an empty String is still the store's";
    EXPECT_EQ(propertyText(&store, "I", "fallback"), "fallback");
    EXPECT_EQ(propertyText(nullptr, "S", "fallback"), "fallback");
}

// A number the game cannot go on without fails naming the identifier that was asked for, whether the
// store lacks it, holds it only under another type, or there is no store at all.
TEST(PropertyReader, AMissingIntegerThrowsNamingTheIdentifierAskedFor)
{
    PropertyManager store(nullptr);
    ASSERT_EQ(store.parse(document("<Integer id=\"I\">4</Integer><String id=\"S\">5</String>").c_str()), 1);
    // propertyInteger returns the stored value when an Integer of that id exists.
    EXPECT_EQ(propertyInteger(&store, "I"), 4);
    const struct {
        PropertyManager* store;
        const char* id;
    } misses[] = {{&store, "INT_SCORE_PER_GOLD"}, {&store, "S"}, {nullptr, "INT_MAX_MULTIPLIER"}};
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.id);
        try {
            propertyInteger(miss.store, miss.id);
            ADD_FAILURE() << "no exception";
        } catch (const GameTextException& e) {
            EXPECT_EQ(std::string(e.getText()), std::string("ID not found: ") + miss.id + "\n");
        }
    }
}

// The lists are read in order, texts and integers alike, and a miss (no list of that type, or no
// store) is an empty list rather than an exception.
TEST(PropertyReader, ListsAreReadInOrderAndAMissIsEmpty)
{
    PropertyManager store(nullptr);
    ASSERT_EQ(store.parse(document("<ArrayString id=\"T\"><String>one</String><String>two</String></ArrayString>"
                                   "<ArrayInteger id=\"N\"><Integer>7</Integer><Integer>-2</Integer></ArrayInteger>")
                              .c_str()),
              1);
    // Values come back in document order.
    EXPECT_EQ(propertyTexts(&store, "T"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(propertyIntegers(&store, "N"), (std::vector<int>{7, -2}));
    EXPECT_TRUE(propertyTexts(&store, "N").empty()) << "an integer list is no list of texts";
    EXPECT_TRUE(propertyIntegers(&store, "T").empty());
    EXPECT_TRUE(propertyTexts(&store, "MISSING").empty());
    EXPECT_TRUE(propertyTexts(nullptr, "T").empty());
    EXPECT_TRUE(propertyIntegers(nullptr, "N").empty());
}

TEST(PropertyReader, ResourceEntriesAreReadWithTheirSyntax)
{
    PropertyManager store(nullptr);
    // Surface with Image and Mask children, Font with Surface and Characters, Mask, Sound and an
    // empty Script are all accepted, and AFTER shows parsing continues past them.
    EXPECT_EQ(store.parse(document(R"(
<Surface id="IMAGE_A" tag="2"><Image id="A" mem="video">images\a.png</Image><Mask>masks\a.png</Mask></Surface>
<Font id="FONT_A" baseline="10"><Surface>IMAGE_A</Surface><Characters>abc</Characters></Font>
<Mask id="MASK_A">m.png</Mask>
<Sound id="SOUND_A" tag="3">sounds\a.wav</Sound>
<Script id="SCRIPT_A"></Script>
<String id="AFTER">still read</String>)")
                              .c_str()),
              1);
    EXPECT_EQ(store.getString("AFTER"), "still read");

    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // A Surface takes child elements only, so stray text is reported as its close tag; a Font
    // rejects an Image child; a Sound must close with its own tag; a Mask needs an id.
    const Case cases[] = {
        {"surface with stray text", document("<Surface id=\"S\">text</Surface>"), "Invalid close tag: text\n"},
        {"font with other child", document("<Font id=\"F\"><Image>x</Image></Font>"), "Invalid close tag: <Image>\n"},
        {"sound unclosed", document("<Sound id=\"S\">a.wav</Mask>"), "Invalid close tag: </Mask>\n"},
        {"mask without id", document("<Mask>a.png</Mask>"), "Invalid ID or no ID found: <Mask>\n"},
    };
    for (const Case& c : cases) {
        PropertyManager failing(nullptr);
        EXPECT_EQ(parseError(failing, c.text), c.message) << c.name;
    }
}

} // namespace
