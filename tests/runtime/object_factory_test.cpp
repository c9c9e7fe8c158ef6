/*
 * Tests the factory that maps an XML tag to a creator function, plus the class-record kind test
 * and a case-folding string comparison. Creators are registered by a static macro when the program
 * loads and by registerCreator inside tests. The registry is shared by the whole process, so
 * registrations carry over from test to test, and the destroy test registers the widget tag again
 * afterwards. Each creator returns a heap Made that the tests own through unique_ptr.
 */
#include "runtime/ClassRecord.h"
#include "runtime/DebugLog.h"
#include "runtime/ObjectFactory.h"
#include "runtime/strings/StringUtils.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// What a creator saw: which creator ran and with which element.
struct Made {
    int creator;
    const TiXmlElement* element;
};

// The two creators differ only in the number they record, so a test can tell which one the factory
// picked.
void* makeFirst(const TiXmlElement* element)
{
    return new Made{1, element};
}
void* makeSecond(const TiXmlElement* element)
{
    return new Made{2, element};
}

// Both macros register the same tag; the first test expects makeFirst, the one registered first,
// to be kept.
QUARRY_REGISTER_XML_CREATOR("factorytestwidget", makeFirst);
QUARRY_REGISTER_XML_CREATOR("factorytestwidget", makeSecond);

// Takes ownership of whatever createFromXml returns and casts it to Made, since every creator here
// returns one. A null result gives an empty pointer.
std::unique_ptr<Made> make(const TiXmlNode* node)
{
    return std::unique_ptr<Made>(static_cast<Made*>(createFromXml(node)));
}

} // namespace

TEST(ObjectFactory, StaticRegistrationKeepsTheFirstCreatorOfATag)
{
    TiXmlElement element("factorytestwidget");
    std::unique_ptr<Made> made = make(&element);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->creator, 1);
    EXPECT_EQ(made->element, &element);

    // Registering again under an existing tag does not replace the creator: findCreator still
    // returns makeFirst.
    ObjectFactory::registerCreator(makeSecond, "factorytestwidget");
    EXPECT_EQ(ObjectFactory::findCreator("factorytestwidget"), &makeFirst);

    // The key list holds each tag once, sorted.
    ObjectFactory::registerCreator(makeSecond, "factorytestalpha");
    const std::vector<std::string> keys = ObjectFactory::registeredKeys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(1, std::count(keys.begin(), keys.end(), "factorytestwidget"));
    EXPECT_EQ(1, std::count(keys.begin(), keys.end(), "factorytestalpha"));
}

TEST(ObjectFactory, TagsAreTakenExactlyAndOtherNodesGetNull)
{
    ObjectFactory::registerCreator(makeSecond, "factorytestslider");

    TiXmlElement upper("FactoryTestSlider");
    // Records how long the log already is, so the search below only finds text written by this
    // failed lookup.
    std::size_t logged = DebugLog::instance().getText().size();
    EXPECT_EQ(createFromXml(&upper), nullptr) << "no case folding";
    EXPECT_NE(DebugLog::instance().getText().find("FactoryTestSlider", logged), std::string::npos);

    // A text node whose text is a registered key reaches that creator, with no element.
    TiXmlText text("factorytestslider");
    std::unique_ptr<Made> made = make(&text);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->creator, 2);
    EXPECT_EQ(made->element, nullptr);

    // Unregistered tags and a null node both give null.
    TiXmlElement unknown("nosuchtag");
    EXPECT_EQ(createFromXml(&unknown), nullptr);
    EXPECT_EQ(createFromXml(nullptr), nullptr);
}

TEST(ObjectFactory, DestroyEmptiesTheRegistryAndALaterRegistrationStartsAnew)
{
    ObjectFactory::registerCreator(makeFirst, "factorytestagain");
    // Destroy also drops the statically registered widget tag, which is why the end of this test
    // registers it again.
    ObjectFactory::destroy();
    TiXmlElement element("factorytestagain");
    EXPECT_EQ(createFromXml(&element), nullptr);
    ObjectFactory::destroy(); // a second destroy is harmless

    // After destroy, a registration under the same tag is accepted afresh, so the second creator
    // now wins.
    ObjectFactory::registerCreator(makeSecond, "factorytestagain");
    std::unique_ptr<Made> made = make(&element);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->creator, 2);
    // Restore what the static registrations put there for the other tests.
    ObjectFactory::registerCreator(makeFirst, "factorytestwidget");
}

namespace {
// A family whose records deliberately differ from a plain chain: "Container" names no parent.
constexpr ClassRecord rootRecord("Sprite", nullptr);
// The bitmap and XML records chain up to rootRecord. containerRecord and sameNameRecord have no
// parent, and sameNameRecord shares rootRecord's name to show that kind tests compare addresses.
constexpr ClassRecord bitmapRecord("BitmapSprite", &rootRecord);
constexpr ClassRecord xmlRecord("XMLSprite", &bitmapRecord);
constexpr ClassRecord containerRecord("SpriteContainer", nullptr);
constexpr ClassRecord sameNameRecord("Sprite", nullptr);
} // namespace

TEST(ClassRecord, KindTestWalksTheParentRecordsByIdentity)
{
    struct Case {
        const ClassRecord* record;
        const ClassRecord* asked;
        bool kind;
    } cases[] = {
        {&xmlRecord, &xmlRecord, true},       {&xmlRecord, &bitmapRecord, true},
        {&xmlRecord, &rootRecord, true},      {&rootRecord, &rootRecord, true},
        {&bitmapRecord, &xmlRecord, false}, // a derived record is not a kind of its parent
        {&rootRecord, &xmlRecord, false},     {&containerRecord, &rootRecord, false},
        {&xmlRecord, &sameNameRecord, false}, // names do not count
        {&xmlRecord, nullptr, false},
    };
    // isKindOf holds when asked is the record itself or is reached through its parent pointers, as
    // xmlRecord reaches rootRecord by way of bitmapRecord.
    for (const Case& c : cases)
        EXPECT_EQ(c.record->isKindOf(c.asked), c.kind)
            << c.record->name << " of kind " << (c.asked ? c.asked->name : "null");
}

TEST(StringUtil, EqualsFoldsCaseOnlyWhenNotExact)
{
    struct Case {
        const char* text;
        const char* other;
        bool exact;
        bool equal;
    } cases[] = {
        {"Center", "center", false, true},     {"Center", "center", true, false},      {"center", "center", true, true},
        {"cent", "center", false, false},      {"center", "cent", false, false},       {"", "", true, true},
        {"TOP_LEFT", "top_left", false, true}, {"top-left", "top_left", false, false},
    };
    // With exact false the comparison ignores case but not length or punctuation: Center equals
    // center, cent differs from center, and a hyphen differs from an underscore.
    for (const Case& c : cases)
        EXPECT_EQ(StringUtil::equals(c.text, c.other, c.exact), c.equal)
            << c.text << " / " << c.other << " exact " << c.exact;
    EXPECT_FALSE(StringUtil::equals("x", nullptr, false));
}

TEST(ObjectFactory, AFamilyAskedForIsTheOnlyOneMade)
{
    // The third argument puts this tag in its own family, apart from the framework's objects.
    ObjectFactory::registerCreator(makeSecond, "factorytestforeign", "factorytestfamily");
    TiXmlElement foreign("factorytestforeign");
    TiXmlElement own("factorytestwidget");

    // A caller that reads the result as a framework object never gets another family's object.
    EXPECT_EQ(ObjectFactory::createFromXml(&foreign, ObjectFactory::kRefObjects), nullptr);
    std::unique_ptr<Made> made(static_cast<Made*>(ObjectFactory::createFromXml(&foreign, "factorytestfamily")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->creator, 2);
    // Registrations without a family are the framework's.
    made.reset(static_cast<Made*>(ObjectFactory::createFromXml(&own, ObjectFactory::kRefObjects)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->creator, 1);
    // The widget tag was registered without a family, so asking for factorytestfamily gives null.
    EXPECT_EQ(ObjectFactory::createFromXml(&own, "factorytestfamily"), nullptr);
}
