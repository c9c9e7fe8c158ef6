/*
 * Tests XmlAttr's lookups on TinyXML elements. It covers attribute reads that fall back along
 * "setup" chains, child searches through references, setup elements and enclosing scopes, and
 * number, boolean and text parsing. It also covers string values that resolve through layout
 * entries and the property store. Small tests parse a standalone document with Tree and fetch
 * elements by id through byId. Tests that need layout entries use the LayoutTest fixture's
 * properties, loadDocuments and findLayoutElement. Most checks are case tables run in a loop that
 * tags each failure with the case's id and attribute name.
 */
#include "LayoutFixture.h"

#include "resources/layout/XmlAttr.h"

#include <tinyxml.h>

using layouttest::LayoutTest;

namespace {

// The first element anywhere below `node` whose "id" (or, for `byTag`, whose tag) is `name`.
const TiXmlElement* byId(const TiXmlNode* node, const std::string& name, bool byTag = false)
{
    // Depth-first preorder: an element is tested before its descendants and those before its later
    // siblings, so the first match in document order wins; `node` itself is never tested, which
    // lets a TiXmlDocument be passed as the root.
    for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* id = e->Attribute("id");
        // Without byTag, an element lacking an "id" attribute never matches, so anonymous elements
        // are reachable only by tag.
        if (byTag ? e->ValueStr() == name : (id && name == id))
            return e;
        if (const TiXmlElement* found = byId(e, name, byTag))
            return found;
    }
    // Reached when neither `node`'s children nor any of their subtrees match.
    return nullptr;
}

// An in-memory document for the tests that need no layout entries.
class Tree {
public:
    // The body is wrapped by layouttest::layout before parsing; a parse error records a non-fatal
    // failure with TinyXML's description, so the test keeps running and its later lookups fail
    // too.
    explicit Tree(const std::string& body)
    {
        document.Parse(layouttest::layout(body).c_str());
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    }
    // An unknown id records a failure naming that id and still returns nullptr, which then reaches
    // the XmlAttr call under test.
    const TiXmlElement* operator[](const std::string& id) const
    {
        const TiXmlElement* e = byId(&document, id);
        EXPECT_NE(e, nullptr) << id;
        return e;
    }

    // Owns every element operator[] hands out, so those pointers stay valid only while the Tree
    // lives.
    TiXmlDocument document;
};

// Gives the id, else the tag for an element without an id, else "<null>" for no element, so a case
// table can name any findChild result, attribute-less elements included, by one string.
std::string idOf(const TiXmlElement* element)
{
    const char* id = element ? element->Attribute("id") : nullptr;
    return element ? (id ? id : element->ValueStr()) : "<null>";
}

// getInt overwrites `fallback` only when it finds and parses the attribute, so this returns the
// parsed value or the caller's fallback unchanged; e.g. intOr(E, "x", -1) is -1.
int intOr(const TiXmlElement* element, const char* name, int fallback)
{
    XmlAttr::getInt(element, name, fallback);
    return fallback;
}

using XmlAttrLayout = LayoutTest;

} // namespace

TEST(XmlAttr, SetupChainsLendAttributesWhereTheElementHasNone)
{
    // Chain D -> C -> B -> A; E's setup names no element, which ends its chain.
    Tree tree(R"(
        <sprite id="A" x="5" y="6" z="1"/>
        <sprite id="B" setup="A" y="7"/>
        <sprite id="C" setup="B" z="2"/>
        <group id="G">
            <sprite id="D" setup="C"/>
            <sprite id="E" setup="NOWHERE" w="1"/>
        </group>
    )");
    struct Case {
        const char* id;
        const char* name;
        int value; // -1: not found
    } cases[] = {
        {"B", "x", 5}, {"B", "y", 7}, {"C", "x", 5},        {"C", "y", 7},  {"C", "z", 2},
        {"D", "x", 5}, {"D", "z", 2}, {"D", "missing", -1}, {"E", "x", -1}, {"E", "w", 1},
    };
    // E.g. C.y is 7 from B, not 6 from A: the nearest link of the chain that holds the attribute
    // wins. D.x passes C and B to reach A's 5. E.x is -1 because the unresolved setup ends the
    // search, yet E's own w is still read.
    for (const Case& c : cases)
        EXPECT_EQ(intOr(tree[c.id], c.name, -1), c.value) << c.id << "." << c.name;
    // find returns the attribute object itself rather than a parsed value; D has no y, C has none,
    // B's "7" is the one found.
    const auto* y = XmlAttr::find(tree["D"], "y");
    ASSERT_NE(y, nullptr) << "D.y through the chain";
    EXPECT_EQ(y->ValueStr(), "7");
    // A null element yields null instead of being dereferenced.
    EXPECT_EQ(XmlAttr::find(nullptr, "x"), nullptr);
}

TEST(XmlAttr, FindChildLooksAtReferencesChildrenSetupThenEnclosingScopes)
{
    // F1 sits outside the panel; P's children form the enclosing scope for E, S and W.
    Tree tree(R"(
        <frame id="F1" v="outer"/>
        <panel id="P">
            <image/>
            <image id="NAMED_IMAGE" v="named"/>
            <label kind="x"/>
            <widget id="E" frame="F1">
                <frame/>
                <hitarea/>
            </widget>
            <widget id="S" setup="E"/>
            <widget id="W"/>
        </panel>
    )");
    struct Case {
        const char* from;
        const char* name;
        const char* expected; // id (or tag) of the element found
    } cases[] = {
        {"E", "frame", "F1"},                // the reference attribute wins over the own child
        {"E", "hitarea", "hitarea"},         // an attribute-less child found by tag
        {"W", "image", "image"},             // found in the enclosing scope
        {"W", "NAMED_IMAGE", "NAMED_IMAGE"}, // found by id
        {"W", "label", "<null>"},            // a child with attributes is found by id only
        {"S", "hitarea", "hitarea"},         // through the setup element's scope
        {"W", "nothing", "<null>"},
    };
    // idOf turns each result, null included, into a comparable string.
    for (const Case& c : cases)
        EXPECT_EQ(idOf(XmlAttr::findChild(tree[c.from], c.name)), c.expected) << c.from << " / " << c.name;
    // Null element, null result, as with find.
    EXPECT_EQ(XmlAttr::findChild(nullptr, "frame"), nullptr);
}

// "#ff" reads hex after the hash (255); "0x10" is C hex (16); "010" is C octal (8); "42px" stops
// at the first non-digit (42). "abc", "#" and "" have no digits and fail.
TEST(XmlAttr, IntegersAcceptHashHexadecimalAndCNotation)
{
    struct Case {
        const char* value;
        bool found;
        int result;
    } cases[] = {
        {"#ff", true, 255}, {"#FF00", true, 0xFF00}, {"0x10", true, 16}, {"010", true, 8}, {"-3", true, -3},
        {"42px", true, 42}, {"abc", false, 0},       {"#", false, 0},    {"", false, 0},
    };
    for (const Case& c : cases) {
        // A fresh element for each case, so no attribute carries over between cases.
        TiXmlElement element("sprite");
        element.SetAttribute("x", c.value);
        // The -99 sentinel shows that a failed read writes nothing to `out`.
        int out = -99;
        EXPECT_EQ(XmlAttr::getInt(&element, "x", out), c.found) << c.value;
        EXPECT_EQ(out, c.found ? c.result : -99) << c.value;
    }
}

TEST(XmlAttr, MissingAttributesLeaveEveryOutValueAlone)
{
    TiXmlElement element("sprite");
    element.SetAttribute("f", "1.25");
    element.SetAttribute("bad", "fast");
    int i = 1;
    double d = 2;
    float f = 3;
    bool b = true;
    std::string s = "keep";
    // Every getter returns false and keeps its out value when the attribute is absent.
    EXPECT_FALSE(XmlAttr::getInt(&element, "none", i));
    EXPECT_FALSE(XmlAttr::getFloat(&element, "none", d));
    // "fast" is present but no number, so getFloat also fails without writing.
    EXPECT_FALSE(XmlAttr::getFloat(&element, "bad", d));
    EXPECT_FALSE(XmlAttr::getFloatValue(&element, "none", f));
    EXPECT_FALSE(XmlAttr::getBool(&element, "none", b));
    EXPECT_FALSE(XmlAttr::getString(&element, "none", s));
    // The element has no text child, so getText fails as well.
    EXPECT_FALSE(XmlAttr::getText(&element, s));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(f, 3);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "keep");
    // 1.25 is exactly representable as a float, so the exact comparison is sound.
    EXPECT_TRUE(XmlAttr::getFloatValue(&element, "f", f));
    EXPECT_EQ(f, 1.25f);
}

TEST(XmlAttr, BooleansAreFalseOnlyForTheFourWords)
{
    struct Case {
        const char* value;
        bool result;
    } cases[] = {{"0", false},    {"false", false}, {"no", false}, {"off", false},
                 {"False", true}, {"", true},       {"1", true},   {"yes", true}};
    for (const Case& c : cases) {
        TiXmlElement element("sprite");
        element.SetAttribute("b", c.value);
        // `out` starts opposite to the expected result, so passing proves getBool wrote it.
        bool out = !c.result;
        // getBool reports found for any present value: only "0", "false", "no" and "off" in
        // exactly that case read false, and "False" or an empty value read true.
        EXPECT_TRUE(XmlAttr::getBool(&element, "b", out)) << c.value;
        EXPECT_EQ(out, c.result) << '"' << c.value << '"';
    }
}

TEST_F(XmlAttrLayout, StringValuesAndTextsResolveThroughTheLayoutAndTheStore)
{
    // Puts STRING_PROP into the property store, which text resolution consults after the layout.
    properties("<String id=\"STRING_PROP\">from the store</String>");
    loadDocuments(R"(
        <String id="XA_TEXT">layout text</String>
        <label id="XA_TEMPLATE">template text</label>
        <label id="XA_TEMPLATE_ATTR" text="XA_TEXT"/>
        <label id="XA_EMPTY_TEMPLATE"/>
        <label id="XA_BOTH" text="attribute">child</label>
        <label id="XA_PROP">STRING_PROP</label>
        <widget id="XA_W" a="XA_TEXT" b="XA_TEMPLATE" c="plain" d="XA_TEMPLATE_ATTR" e="XA_EMPTY_TEMPLATE"
                f="XA_PROP" on="XA_FALSE" n="XA_TEMPLATE" n2="2.5"/>
        <String id="XA_FALSE">off</String>
    )",
                  "");
    // XA_W's attributes name the entries above; each case reads one of them.
    const TiXmlElement* w = findLayoutElement("XA_W");
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"a", "layout text"},       // a String entry
        {"b", "template text"},     // a template's text
        {"c", "plain"},             // neither: the value itself
        {"d", "layout text"},       // a template whose "text" attribute names a String entry
        {"e", "XA_EMPTY_TEMPLATE"}, // a template without text falls back to the value
        {"f", "from the store"},    // a template whose text names a property String
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(XmlAttr::getString(w, c.name, out)) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
    }

    bool on = true;
    // "on" names XA_FALSE, whose text "off" is one of the false words.
    EXPECT_TRUE(XmlAttr::getBool(w, "on", on));
    EXPECT_FALSE(on) << "a boolean reads the resolved text";
    double number = 0;
    EXPECT_FALSE(XmlAttr::getFloat(w, "n", number)) << "a template's name is never a number";
    // A plain numeric value still parses, so the failure above comes from resolution, not from
    // getFloat.
    EXPECT_TRUE(XmlAttr::getFloat(w, "n2", number));
    EXPECT_EQ(number, 2.5);

    std::string text;
    EXPECT_EQ(XmlAttr::getRawText(findLayoutElement("XA_BOTH")), "child") << "the text child wins";
    // XA_TEMPLATE_ATTR has no text child, so its "text" attribute is used and resolved through the
    // String entry XA_TEXT.
    EXPECT_EQ(XmlAttr::getRawText(findLayoutElement("XA_TEMPLATE_ATTR")), "layout text");
    // getRawText resolves only within the layout, so a name of a property String comes back as
    // written.
    EXPECT_EQ(XmlAttr::getRawText(findLayoutElement("XA_PROP")), "STRING_PROP");
    // getText goes on to the property store, turning STRING_PROP into its stored text.
    EXPECT_TRUE(XmlAttr::getText(findLayoutElement("XA_PROP"), text));
    EXPECT_EQ(text, "from the store");
    // A template with neither a text child nor a "text" attribute gives getText nothing, so it
    // returns false.
    EXPECT_FALSE(XmlAttr::getText(findLayoutElement("XA_EMPTY_TEMPLATE"), text));
}

// Chains that come back to themselves end as "not found" rather than in endless recursion.
TEST_F(XmlAttrLayout, LoopingChainsEndAsNotFound)
{
    // Every chain below is a loop: mutual setups, a setup naming itself, a group and its child
    // naming each other, and texts naming each other.
    loadDocuments(R"(
        <sprite id="LP_A" setup="LP_B" a="1"/>
        <sprite id="LP_B" setup="LP_A" b="2"/>
        <sprite id="LP_SELF" setup="LP_SELF"/>
        <group id="LP_G" setup="LP_INNER">
            <sprite id="LP_INNER" setup="LP_G"/>
        </group>
        <label id="LP_T1" text="LP_T2"/>
        <label id="LP_T2" text="LP_T1"/>
        <label id="LP_TSELF" text="LP_TSELF"/>
        <widget id="LP_W" v="LP_T1"/>
    )",
                  "");
    const TiXmlElement* a = findLayoutElement("LP_A");
    int out = -1;
    // LP_A has no b, its setup LP_B lends b="2" before the loop closes.
    EXPECT_TRUE(XmlAttr::getInt(a, "b", out));
    EXPECT_EQ(out, 2) << "a loop still lends what it holds";
    // The search goes A -> B -> A and stops there rather than recursing forever.
    EXPECT_FALSE(XmlAttr::getInt(a, "missing", out));
    EXPECT_EQ(XmlAttr::findChild(a, "missing"), nullptr);
    EXPECT_EQ(XmlAttr::find(findLayoutElement("LP_SELF"), "x"), nullptr);
    EXPECT_EQ(XmlAttr::findChild(findLayoutElement("LP_SELF"), "x"), nullptr);
    // LP_INNER's setup names its own enclosing group, whose setup names LP_INNER back, so the loop
    // runs through a scope as well as a setup.
    EXPECT_EQ(XmlAttr::findChild(findLayoutElement("LP_INNER"), "x"), nullptr);
    EXPECT_EQ(XmlAttr::find(findLayoutElement("LP_INNER"), "x"), nullptr);

    // Texts that name each other end at a literal value.
    EXPECT_FALSE(XmlAttr::getRawText(findLayoutElement("LP_T1")).empty());
    // A text naming its own element ends at the literal name.
    EXPECT_EQ(XmlAttr::getRawText(findLayoutElement("LP_TSELF")), "LP_TSELF");
    std::string s;
    // The mutual text loop of LP_T1 and LP_T2 still yields a value and counts as found.
    EXPECT_TRUE(XmlAttr::getString(findLayoutElement("LP_W"), "v", s));
}

TEST(XmlAttr, LongChainsResolveAndHostileDepthIsBounded)
{
    // A chain of 300 setups, each to the next sibling: the last one holds the value.
    std::string body;
    // S0 to S299 each name the next as setup and only S300 holds x, so S0.x needs 300 links; a
    // depth cap below that would fail this.
    for (int i = 0; i < 300; ++i)
        body += "<s id=\"S" + std::to_string(i) + "\" setup=\"S" + std::to_string(i + 1) + "\"/>";
    body += "<s id=\"S300\" x=\"9\"/>";
    // Nested groups whose setup names resolve only through further setups of the enclosing scopes.
    std::string nested = "<n id=\"N0\" setup=\"M0\">";
    for (int i = 1; i < 200; ++i)
        nested += "<n id=\"N" + std::to_string(i) + "\" setup=\"M" + std::to_string(i) + "\">";
    nested += std::string(200 * 4, ' ');
    std::string closing;
    for (int i = 0; i < 200; ++i)
        closing += "</n>";
    Tree tree(body + nested + closing);
    EXPECT_EQ(intOr(tree["S0"], "x", -1), 9);
    // N199 holds no x and no chain resolves, so both lookups end empty; the test returning at all
    // shows the search is bounded.
    EXPECT_EQ(intOr(tree["N199"], "x", -1), -1);
    EXPECT_EQ(XmlAttr::findChild(tree["N199"], "x"), nullptr);
}
