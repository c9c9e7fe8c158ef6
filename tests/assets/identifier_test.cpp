// Every identifier that the product code looks up by a literal is defined in the staged data set, in
// the store and of the kind the look-up reads. A look-up of a new identifier cannot land without
// its data.
#include "assets/DataSet.h"
#include "assets/IdentifierScan.h"
#include "game/block/BlockKind.h"
#include "game/mode/GameMode.h"

#include "runtime/GameException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

using namespace dataset;

namespace {

// Strings are asked for with hasString; every other kind calls the matching getter only for its
// side effect and takes a GameException as absence. Any other exception escapes to the caller, and
// a kind that no branch names reaches the final return true.
bool propertyDefined(PropertyManager& store, const std::string& kind, const std::string& id)
{
    try {
        if (kind == "String")
            return store.hasString(id) != 0;
        if (kind == "Integer")
            store.getInteger(id);
        else if (kind == "Double")
            store.getDouble(id);
        else if (kind == "Boolean")
            store.getBoolean(id);
        else if (kind == "Long")
            store.getLong(id);
        else if (kind == "Color")
            store.getColor(id);
        else if (kind == "Point")
            store.getPoint(id);
        else if (kind == "Rectangle")
            store.getRectangle(id);
        else if (kind == "ArrayInteger")
            store.getArrayInteger(id);
        else if (kind == "ArrayString")
            store.getArrayString(id);
        // Reached when the getter returned, meaning the id exists under that kind.
        return true;
    } catch (const GameException&) {
        return false;
    }
}

// Kind names here are the layout's own ("Float", "StringVector", "IntegerVector"), not the
// property store's ("Double", "ArrayString").
bool layoutDefined(const LayoutEntries& layout, const std::string& kind, const std::string& id)
{
    if (kind == "String")
        return layout.strings.count(id) != 0;
    if (kind == "Integer")
        return layout.integers.count(id) != 0;
    if (kind == "Float")
        return layout.floats.count(id) != 0;
    if (kind == "Boolean")
        return layout.booleans.count(id) != 0;
    if (kind == "Point")
        return layout.points.count(id) != 0;
    if (kind == "Rectangle")
        return layout.rectangles.count(id) != 0;
    if (kind == "StringVector")
        return layout.stringLists.count(id) != 0;
    if (kind == "IntegerVector")
        return layout.integerLists.count(id) != 0;
    // Every other kind, "template" included, is checked against the layout templates.
    return layout.templates.count(id) != 0;
}

// True when any catalogue entry matches; the kind string decides which fields are compared.
bool catalogueDefined(const std::vector<ResourceEntry>& entries, const std::string& kind, const std::string& id)
{
    return std::any_of(entries.begin(), entries.end(), [&](const ResourceEntry& entry) {
        // "any" matches the id under any kind, as loadById reads it.
        if (kind == "any")
            return entry.id == id;
        // A Surface whose maskId is X satisfies a Mask look-up for X even with no Mask entry named
        // X.
        if (kind == "Mask") // the mask map also holds the masks of pictures, under their mask id
            return (entry.kind == "Mask" && entry.id == id) || (entry.kind == "Surface" && entry.maskId == id);
        // Otherwise kind and id must both match, so a Sound and a Surface sharing an id stay
        // distinct.
        return entry.kind == kind && entry.id == id;
    });
}

const char* storeName(Store store)
{
    switch (store) {
    case Store::Property: return "property file entry";
    case Store::Layout: return "layout document entry";
    case Store::Catalogue: return "resource entry";
    }
    // Reached only for a Store value that none of the cases names.
    return "";
}

} // namespace

namespace dataset {
// Failure messages name a helper's looked-up argument readably.
void PrintTo(const ArgumentLookup& lookup, std::ostream* out)
{
    *out << "argument " << lookup.argument << ": " << (lookup.each ? "each a " : "") << lookup.kind << " "
         << storeName(lookup.store);
}
} // namespace dataset

namespace {

// The three stores a look-up is checked against.
struct Stores {
    // References into the loaded data set: a Stores value must not outlive the stores it points
    // at.
    PropertyManager& properties;
    const LayoutEntries& layout;
    const std::vector<ResourceEntry>& resources;
};

// One line for every look-up whose identifier the stores lack, naming where the code reads it.
std::set<std::string> missingIdentifiers(const Stores& stores, const std::vector<Lookup>& lookups)
{
    // A set collapses look-ups that give the same line and keeps the report sorted.
    std::set<std::string> missing;
    for (const Lookup& lookup : lookups) {
        bool defined = false;
        // The store picks the checker; the look-up's kind string is then read by that store's own
        // rules.
        switch (lookup.store) {
        case Store::Property: defined = propertyDefined(stores.properties, lookup.kind, lookup.id); break;
        case Store::Layout: defined = layoutDefined(stores.layout, lookup.kind, lookup.id); break;
        case Store::Catalogue: defined = catalogueDefined(stores.resources, lookup.kind, lookup.id); break;
        }
        // A line reads, for example, "IMAGE_X: no Surface resource entry (getImage at f.cpp:12)".
        if (!defined)
            missing.insert(lookup.id + ": no " + lookup.kind + " " + storeName(lookup.store) + " (" + lookup.function +
                           " at " + lookup.file + ":" + std::to_string(lookup.line) + ")");
    }
    return missing;
}

// One indented line per missing identifier; an empty set gives an empty string.
std::string report(const std::set<std::string>& missing)
{
    std::ostringstream out;
    for (const std::string& line : missing)
        out << "  " << line << "\n";
    return out.str();
}

} // namespace

TEST(IdentifierScan, FindsLiteralAndNamedLookupsOnly)
{
    const std::string source = R"src(
const char* const kRootId = "RES_REGISTRY_ROOT";
void f(PropertyManager* p) {
    p->getString(kRootId);
    p->getInteger( "INT_SCORE_INIT" );
    getResourceRect("RECT_" + mode + "_GAME");      // built at run time: not a literal
    playSound("SOUND_GAME_OVER", 255);
    cfg.getString("currentplayer");                 // lower case: a configuration key
    // getFont("FONT_COMMENTED_OUT");
    /* findLayoutElement("IN_A_BLOCK_COMMENT"); */
    log("see getImage(\"IN_A_TEXT\")");
    getImage("IMAGE_SKIPPED"); // not a data id
    holder->getImage();
    findLayoutElement("TOOLTIPS_DEFAULT");
}
)src";
    // identifierConstants supplies kRootId's value, so the getString call is reported with the
    // literal it names.
    std::vector<Lookup> found = findLookups(source, "f.cpp", identifierConstants(source));
    std::vector<std::string> seen;
    for (const Lookup& lookup : found)
        seen.push_back(lookup.function + " " + lookup.id + " line " + std::to_string(lookup.line));
    // Excluded: the id built at run time, the lower-case key, both commented-out calls, the call
    // inside a string literal, the line marked as not a data id, and the call without an argument.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "getString RES_REGISTRY_ROOT line 4",
                        "getInteger INT_SCORE_INIT line 5",
                        "playSound SOUND_GAME_OVER line 7",
                        "findLayoutElement TOOLTIPS_DEFAULT line 14",
                    }));
}

// Helpers are recognised from their definitions, whatever their kind (free, template, member,
// constructor with initialisers, defined in another file), at the place of the parameter they pass on.
TEST(IdentifierScan, FindsLookupsThroughHelpersDefinedInTheSources)
{
    // Parameters passed on to a look-up become helper arguments; name, caption, stages and text
    // reach none and must not appear.
    const std::string helpers = R"src(
namespace {
Sprite* layoutSprite(const char* id)
{
    const TiXmlElement* element = findLayoutElement(id);
    return element ? createSpriteFromXml(element) : nullptr;
}
template <class T> T* layoutSpriteAs(const std::string& id) { return dynamic_cast<T*>(layoutSprite(id)); }
}
Cart::Cart(const std::string& cartId, const std::string& goldId, int stages) : Sprite(0, 0), stages{stages}
{
    cart = ResourceManager::getImage(cartId);
    gold = heldImage(goldId);
}
PixelFontLabel* Dialog::addLabel(const std::string& text, const std::string& elementId) const
{
    return createLabel(text, findLayoutElement(elementId));
}
Surface* starMap(const std::string& image)
{
    Surface* map = getMask(image);
    return map ? map : getImage(image)->getMask();
}
void Dialog::setCaption(const std::string& caption) { label->setText(caption); }
Ref<Dialog> buildDialog(const std::string& name, std::initializer_list<std::string> buttonIds, int count)
{
    for (const std::string& id : buttonIds)
        buttons.push_back(layoutSprite(id));
    for (int i = 0; i < count; ++i)
        dialog->addChild(name);
}
Ref<Dialog> okDialog(const std::string& name, const std::vector<std::string>& ids) { return buildDialog(name, ids, 1); }
)src";
    // heldImage is defined here rather than in the helpers text, yet Cart's second argument must
    // still resolve through it.
    const std::string otherFile = R"src(
SurfaceHolder* heldImage(const std::string& id) { return ResourceManager::getImage(id); }
)src";
    const std::string uses = R"src(
void f() {
    background = layoutSprite("SPRITE_BACKGROUND");
    auto* tips = layoutSpriteAs<TooltipManagerSprite>("TOOLTIPS_DEFAULT");
    addLabel(layoutString("STRING_HELLO"), "LABEL_TEXT");
    new Cart("IMAGE_CART",
             "IMAGE_GOLD", 5);
    layoutSprite("BUTTON_" + mode);            // built at run time
    starMap("IMAGE_STAR");                     // a picture or a mask: no single meaning
    setCaption("STRING_CAPTION");              // passed on to no look-up
    log("layoutSprite(\"IN_A_TEXT\")");
    layoutSprite("SPRITE_EXAMPLE"); // not a data id
    buildDialog("DIALOG_NAME", {"BUTTON_YES",
                                "BUTTON_NO"}, 2);
    okDialog("DIALOG_NAME", {"BUTTON_OK"});
    okDialog("DIALOG_NAME", idsMadeElsewhere); // a list not written here is not followed
}
)src";
    const LookupHelpers found = findLookupHelpers({helpers, otherFile, uses});
    // Argument indexes count from 0. The flag true marks a list argument whose every element is
    // looked up. okDialog inherits it from buildDialog, and starMap is absent because its
    // parameter reaches both getMask and getImage.
    const LookupHelpers expected = {
        {"Cart", {{0, Store::Catalogue, "Surface"}, {1, Store::Catalogue, "Surface"}}},
        {"addLabel", {{1, Store::Layout, "template"}}},
        {"buildDialog", {{1, Store::Layout, "template", true}}},
        {"heldImage", {{0, Store::Catalogue, "Surface"}}},
        {"layoutSprite", {{0, Store::Layout, "template"}}},
        {"layoutSpriteAs", {{0, Store::Layout, "template"}}},
        {"okDialog", {{1, Store::Layout, "template", true}}},
    };
    EXPECT_EQ(found, expected);

    std::vector<std::string> seen;
    // No constants are passed, so only literals written at the call and the helpers found above
    // produce look-ups.
    for (const Lookup& lookup : findLookups(uses, "f.cpp", {}, found))
        seen.push_back(lookup.function + " " + lookup.id + " " + lookup.kind + " line " + std::to_string(lookup.line));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "layoutSprite SPRITE_BACKGROUND template line 3",
                        "layoutSpriteAs TOOLTIPS_DEFAULT template line 4",
                        "addLabel LABEL_TEXT template line 5",
                        "Cart IMAGE_CART Surface line 6",
                        "Cart IMAGE_GOLD Surface line 6",
                        "buildDialog BUTTON_YES template line 13",
                        "buildDialog BUTTON_NO template line 14",
                        "okDialog BUTTON_OK template line 15",
                    }));
}

TEST(IdentifierScan, OnlyConstantNamesResolveAcrossFiles)
{
    // The cases expect a shared constant name to be either k followed by a capital or all
    // capitals; short or lower-case names such as id or kind stay local.
    const std::pair<const char*, bool> cases[] = {
        {"kWriteErrorId", true}, {"SPARKLE_MASK", true}, {"id", false}, {"key", false}, {"k", false},
        {"kind", false},         {"Id", false},
    };
    for (const auto& [name, shared] : cases)
        EXPECT_EQ(sharedConstantName(name), shared) << name;
}

TEST(IdentifierCheck, EveryIdentifierTheCodeLooksUpIsInTheDataSet)
{
    LoadedDataSet& data = loaded();
    // An empty error string is required before any store is queried.
    ASSERT_EQ(data.errors(), "");
    // Look-ups written as literals in the product sources; the table-driven ones are appended
    // below.
    std::vector<Lookup> lookups = scanProductSources();
    // The property store reads its registry root by a literal, so an empty scan means a broken scan.
    ASSERT_TRUE(std::any_of(lookups.begin(), lookups.end(),
                            [](const Lookup& lookup) { return lookup.id == "RES_REGISTRY_ROOT"; }));

    // The sounds, star colours and looks of the block kinds are looked up from their table.
    for (int type = 0; type < kBlockKindCount; ++type) {
        const BlockKind& kind = blockKind(type);
        auto add = [&](Store store, const char* what, const char* id) {
            if (id)
                lookups.push_back({store, what, "blockKind", id, "game/block/BlockKind.cpp", 0});
        };
        add(Store::Catalogue, "Sound", kind.sound);
        add(Store::Property, "Color", kind.starColour);
        add(Store::Catalogue, "Surface", kind.look.background);
        add(Store::Catalogue, "Surface", kind.look.icon);
        add(Store::Layout, "Integer", kind.look.iconOffsetX);
        add(Store::Layout, "Integer", kind.look.iconOffsetY);
        add(Store::Layout, "Integer", kind.look.iconFrames);
    }
    // So are the picture over each mode's start dialog, the mode's button on the title and its tip, and
    // the menu button of the mode's field.
    for (int index = 0; index < kGameModeCount; ++index) {
        const GameMode& mode = gameMode(index);
        lookups.push_back({Store::Catalogue, "Surface", "gameMode", mode.startHeader, "game/mode/GameMode.cpp", 0});
        lookups.push_back({Store::Layout, "template", "gameMode", mode.titleButton, "game/mode/GameMode.cpp", 0});
        lookups.push_back({Store::Layout, "String", "gameMode", mode.titleTip, "game/mode/GameMode.cpp", 0});
        lookups.push_back({Store::Layout, "template", "gameMode", mode.menuButton, "game/mode/GameMode.cpp", 0});
    }

    // Any look-up absent from its store yields one line, and all of them are reported together.
    const std::set<std::string> missing =
        missingIdentifiers(Stores{data.properties(), data.layout(), data.resources()}, lookups);
    EXPECT_TRUE(missing.empty()) << "The data set in assets/ lacks identifiers the code looks up:\n" << report(missing);
}

TEST(IdentifierScan, EveryLookupFunctionIsFoundWithItsStoreAndKind)
{
    struct Case {
        const char* function;
        Store store;
        const char* kind;
    };
    // Each row pairs a function name with the store and kind its look-ups are checked under; the
    // kind strings match those the three checkers above understand.
    const Case cases[] = {
        {"getString", Store::Property, "String"},
        {"getInteger", Store::Property, "Integer"},
        {"getDouble", Store::Property, "Double"},
        {"getBoolean", Store::Property, "Boolean"},
        {"getLong", Store::Property, "Long"},
        {"getColor", Store::Property, "Color"},
        {"getPoint", Store::Property, "Point"},
        {"getRectangle", Store::Property, "Rectangle"},
        {"getArrayInteger", Store::Property, "ArrayInteger"},
        {"getArrayString", Store::Property, "ArrayString"},
        {"findString", Store::Property, "String"},
        {"findArrayInteger", Store::Property, "ArrayInteger"},
        {"findArrayString", Store::Property, "ArrayString"},
        {"getResourceString", Store::Layout, "String"},
        {"peekResourceString", Store::Layout, "String"},
        {"getResourceInt", Store::Layout, "Integer"},
        {"getResourceFloat", Store::Layout, "Float"},
        {"getResourceBool", Store::Layout, "Boolean"},
        {"getResourcePoint", Store::Layout, "Point"},
        {"getResourceRect", Store::Layout, "Rectangle"},
        {"getResourceList", Store::Layout, "StringVector"},
        {"getResourceVector", Store::Layout, "IntegerVector"},
        {"findLayoutElement", Store::Layout, "template"},
        {"getImage", Store::Catalogue, "Surface"},
        {"getMask", Store::Catalogue, "Mask"},
        {"getFont", Store::Catalogue, "Font"},
        {"getSound", Store::Catalogue, "Sound"},
        {"playSound", Store::Catalogue, "Sound"},
        {"loopSound", Store::Catalogue, "Sound"},
        {"loadById", Store::Catalogue, "any"},
    };
    std::set<std::string> known, tabled;
    for (const auto& entry : lookupFunctions())
        known.insert(entry.first);
    for (const Case& c : cases)
        tabled.insert(c.function);
    // Compared both ways: a function the scanner knows without a row here, or a row the scanner
    // does not know, fails.
    EXPECT_EQ(tabled, known) << "every look-up function the check knows has a row here";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // A one-line call with a literal first argument and a second argument, e.g.
        // x->getString("ID_ONE", 1);
        const std::string source = std::string("x->") + c.function + "(\"ID_ONE\", 1);\n";
        const std::vector<Lookup> found = findLookups(source, "f.cpp", {});
        // ASSERT stops this case before found[0] is read when the count is wrong.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].function, c.function);
        EXPECT_EQ(found[0].id, "ID_ONE");
        EXPECT_EQ(found[0].store, c.store);
        EXPECT_EQ(found[0].kind, c.kind);
    }
}

// Against stores that lack them, every kind of identifier the code reads is reported missing, under
// the store it belongs to: the check cannot pass by failing to look.
TEST(IdentifierCheck, IdentifiersMissingFromEachStoreAreReported)
{
    LoadedDataSet& data = loaded();
    ASSERT_EQ(data.errors(), "");
    // One look-up the code really makes for every store and kind it reads.
    std::map<std::pair<Store, std::string>, Lookup> sample;
    // emplace keeps the first look-up of each store and kind in scan order and ignores later ones.
    for (const Lookup& lookup : scanProductSources())
        sample.emplace(std::make_pair(lookup.store, lookup.kind), lookup);
    // Each store must be read at least once, or the loop below would never test that store's empty
    // case.
    for (Store store : {Store::Property, Store::Layout, Store::Catalogue})
        ASSERT_TRUE(std::any_of(sample.begin(), sample.end(), [&](const auto& s) { return s.first.first == store; }))
            << "the code reads no " << storeName(store);

    // The test relies on this store defining none of the sampled identifiers.
    Ref<PropertyManager> emptyProperties = makeRef<PropertyManager>(nullptr);
    const LayoutEntries emptyLayout;
    const std::vector<ResourceEntry> emptyResources;
    const Stores full{data.properties(), data.layout(), data.resources()};
    for (const auto& [key, lookup] : sample) {
        SCOPED_TRACE(lookup.function + " " + lookup.id);
        // Only the store the look-up belongs to is replaced by an empty one; the other two stay
        // full, so a report can come from that store alone.
        const Stores lacking{lookup.store == Store::Property ? *emptyProperties : data.properties(),
                             lookup.store == Store::Layout ? emptyLayout : data.layout(),
                             lookup.store == Store::Catalogue ? emptyResources : data.resources()};
        // The same look-up passes against the full stores, so the report below is caused by the
        // emptied store and not by the look-up itself.
        EXPECT_EQ(missingIdentifiers(full, {lookup}), std::set<std::string>{});
        const std::set<std::string> missing = missingIdentifiers(lacking, {lookup});
        // The expected text is exactly the line missingIdentifiers builds, naming the store the
        // look-up belongs to.
        EXPECT_EQ(missing, (std::set<std::string>{lookup.id + ": no " + lookup.kind + " " + storeName(lookup.store) +
                                                  " (" + lookup.function + " at " + lookup.file + ":" +
                                                  std::to_string(lookup.line) + ")"}));
    }
}
