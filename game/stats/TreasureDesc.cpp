/*
 * Builds treasure descriptions from layout elements. The factory creator makes a fresh description
 * and has readXML fill it. readXML copies the attributes that are present and turns the rarity and
 * type words into numbers by their place in the word tables. The picture is held through
 * setSurface, which clear and the destructor also use to let it go.
 */
#include "game/stats/TreasureDesc.h"

#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/XmlAttr.h"
#include "runtime/ObjectFactory.h"

namespace {

// The index of `word` in `words`, or -1.
template <size_t N> int indexOf(const std::string& word, const char* const (&words)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (word == words[i])
            return static_cast<int>(i);
    }
    return -1;
}

// A word's index in these tables is the number stored, so their order must match the enums: "rare"
// is index 2, which is Rare.
constexpr const char* kRarities[] = {"common", "uncommon", "rare"};
constexpr const char* kTypes[] = {"gem", "coin", "jewel", "drink", "figure"};

void* createTreasureDesc(const TiXmlElement* element)
{
    TreasureDesc* desc = new TreasureDesc();
    desc->readXML(element);
    return desc;
}

} // namespace

// A treasure description is no framework object (it has no reference count), so it is a family of
// its own: a "treasuredesc" element where a sprite is expected builds nothing.
QUARRY_REGISTER_XML_CREATOR_OF("treasuredesc", createTreasureDesc, TreasureDesc::kFamily);

TreasureDesc::TreasureDesc() = default;

TreasureDesc::~TreasureDesc()
{
    setSurface(nullptr);
}

void TreasureDesc::setSurface(SurfaceHolder* picture)
{
    // Handing over the picture already held changes nothing.
    if (picture == surface)
        return;
    surface.reset(picture);
}

void TreasureDesc::clear()
{
    name.clear();
    id = 0;
    rarity = Common;
    type = Gem;
    normalfrequency = 0;
    foundfrequency = 0;
    dropcount = 0;
    aquirecount = 0;
    drawLimit = 0;
    sparkle = false;
    color = 0;
    description.clear();
    setSurface(nullptr);
}

void TreasureDesc::readXML(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    XmlAttr::getString(element, "name", name);
    XmlAttr::getInt(element, "normalfrequency", normalfrequency);
    XmlAttr::getInt(element, "foundfrequency", foundfrequency);
    XmlAttr::getBool(element, "sparkle", sparkle);
    XmlAttr::getInt(element, "color", color);
    std::string word;
    if (XmlAttr::getString(element, "rarity", word)) {
        // A word not in the table, such as "epic", gives -1 and leaves the rarity as it was.
        if (int found = indexOf(word, kRarities); found >= 0)
            rarity = found;
    }
    word.clear();
    if (XmlAttr::getString(element, "type", word)) {
        if (int found = indexOf(word, kTypes); found >= 0)
            type = found;
    }
    XmlAttr::getString(element, "description", description);
    std::string picture;
    // The picture is looked up while reading; with no surface attribute the previous picture
    // stays.
    if (XmlAttr::getString(element, "surface", picture))
        setSurface(ResourceManager::getImage(picture));
}
