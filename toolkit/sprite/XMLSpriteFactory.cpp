/*
 * Implements the three sprite factories. Each readXML finds the factory's "template" child,
 * logging when it is missing, and keeps only a pointer into the document. create later builds
 * sprites from that element through createSpriteFromXml, so readXML (or setTemplate) must come
 * before create. The single factory repeats the template, and the array factory builds from the
 * index-th child of the template. The slice factory cuts the index-th horizontal or vertical strip
 * out of a catalogue image and its byte mask, and gives it to a sprite built from the template.
 */
#include "toolkit/sprite/XMLSpriteFactory.h"

#include "platform/catalogue/ResourceManager.h"
#include "platform/raster/Blend.h"
#include "platform/surface/SurfaceFactory.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/XmlAttr.h"
#include "runtime/DebugLog.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/sprite/XmlKeyword.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

const ClassRecord AbstractXMLSpriteFactory::classRecord("AbstractXMLSpriteFactory", nullptr);
const ClassRecord SingleXMLSpriteFactory::classRecord("SingleXMLSpriteFactory", &AbstractXMLSpriteFactory::classRecord);
const ClassRecord ArrayXMLSpriteFactory::classRecord("ArrayXMLSpriteFactory", &AbstractXMLSpriteFactory::classRecord);
const ClassRecord SliceXMLSpriteFactory::classRecord("SliceXMLSpriteFactory", &AbstractXMLSpriteFactory::classRecord);

namespace {

// The factory's template child, or null with a line in the log naming the factory's element.
const TiXmlElement* findTemplate(const TiXmlElement* element, const char* kind)
{
    // The log line names the element's "id" when it has one, else its tag, so it points at the
    // factory that lacks a template.
    const TiXmlElement* found = findChildElement(element, "template");
    if (!found) {
        const char* id = element->Attribute("id");
        DebugLog::instance().log(std::string(kind) + ": no \"template\" in \"" + (id ? id : element->Value()) + "\"\n");
    }
    return found;
}

} // namespace

Sprite* SingleXMLSpriteFactory::create(int)
{
    // Without a template, because readXML did not run or found none, the result is null.
    return templateElement ? createSpriteFromXml(templateElement) : nullptr;
}

void SingleXMLSpriteFactory::readXML(const TiXmlElement* element)
{
    if (element)
        templateElement = findTemplate(element, "SingleXMLSpriteFactory");
}

Sprite* ArrayXMLSpriteFactory::create(int index)
{
    if (!templateElement || index < 0)
        return nullptr;
    // Walks the children on every call, so the cost grows with the index. An index past the last
    // child falls out of the loop as null.
    int i = 0;
    for (const TiXmlElement* child = templateElement->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (i++ == index)
            return createSpriteFromXml(child);
    }
    return nullptr;
}

void ArrayXMLSpriteFactory::readXML(const TiXmlElement* element)
{
    if (!element)
        return;
    templateElement = findTemplate(element, "ArrayXMLSpriteFactory");
    // Reset before the lookup, so a factory whose template is missing reports 0 sprites instead of
    // the default 1.
    count = 0;
    if (!templateElement)
        return;
    for (const TiXmlElement* child = templateElement->FirstChildElement(); child; child = child->NextSiblingElement())
        ++count;
}

SliceXMLSpriteFactory::~SliceXMLSpriteFactory()
{
    setImage(nullptr);
}

void SliceXMLSpriteFactory::setImage(SurfaceHolder* resource)
{
    image.reset(resource);
}

void SliceXMLSpriteFactory::readXML(const TiXmlElement* element)
{
    if (!element)
        return;
    templateElement = findTemplate(element, "SliceXMLSpriteFactory");
    // Seeded with the current count so that a missing "slicecount" keeps it; setSliceCount raises
    // values below 1 to 1.
    int count = sliceCount;
    if (XmlAttr::getInt(element, "slicecount", count))
        setSliceCount(count);
    static const XmlKeyword orientations[] = {{"horizontal", Horizontal}, {"vertical", Vertical}};
    readKeyword(element, "orientation", orientations, orientation);
    std::string id;
    // A "surface" identifier the catalogue lacks replaces any earlier image with null, and create
    // then builds sprites without a picture.
    if (XmlAttr::getString(element, "surface", id)) {
        setImage(ResourceManager::getImage(id));
        if (!image)
            DebugLog::instance().log("SliceXMLSpriteFactory: no image resource \"" + id + "\"\n");
    }
}

namespace {

// A new byte map of the slice's size with the slice of `mask` copied in (rows outside the map stay 0).
Ref<MemorySurface> sliceMask(MemorySurface* mask, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h)
{
    Ref<MemorySurface> slice = createMemorySurface(w, h);
    if (!slice)
        return nullptr;
    auto* to = static_cast<std::uint8_t*>(slice->pixels());
    std::memset(to, 0, static_cast<std::size_t>(w) * h);
    const auto* from = static_cast<const std::uint8_t*>(mask->pixels());
    const std::uint32_t mw = mask->getDesc().width;
    const std::uint32_t mh = mask->getDesc().height;
    if (!from)
        return slice;
    // Rows stop at the mask's last row and columns at its right edge. For example, a 250-wide mask
    // with x = 200 and w = 100 copies 50 bytes per row and leaves the other 50 at zero; an x at or
    // past the width copies nothing.
    for (std::uint32_t row = 0; row < h && y + row < mh; ++row) {
        if (x >= mw)
            break;
        const std::uint32_t n = std::min(w, mw - x);
        std::memcpy(to + static_cast<std::size_t>(row) * w, from + static_cast<std::size_t>(y + row) * mw + x, n);
    }
    return slice;
}

} // namespace

Sprite* SliceXMLSpriteFactory::create(int index)
{
    Surface* whole = image ? image->getSurface() : nullptr;
    MemorySurface* wholeMask = image ? image->getMask() : nullptr;
    const std::uint32_t w = whole ? whole->getDesc().width : 0;
    const std::uint32_t h = whole ? whole->getDesc().height : 0;
    // A count below 1 is treated as 1 and a negative index as 0, so the divisions below never
    // divide by zero.
    const std::uint32_t count = static_cast<std::uint32_t>(sliceCount < 1 ? 1 : sliceCount);
    const std::uint32_t i = static_cast<std::uint32_t>(index < 0 ? 0 : index);
    std::uint32_t sliceWidth = w, sliceHeight = h, x = 0, y = 0;
    // Example: a 300×40 image cut horizontally into 3 gives slices 100 wide, and index 2 starts at
    // x = 200.
    if (orientation == Vertical) {
        sliceHeight = h / count;
        y = sliceHeight * i;
    } else {
        sliceWidth = w / count;
        x = sliceWidth * i;
    }

    Ref<Surface> sliceImage;
    // With no image, or a slice of zero width or height, no surface is made, but a sprite is still
    // built from the template.
    if (whole && sliceWidth > 0 && sliceHeight > 0) {
        sliceImage = createDirectDrawSurface(ResourceManager::getDirectDraw(), sliceWidth, sliceHeight);
        if (sliceImage) {
            bltFastClipped(whole, static_cast<int>(x), static_cast<int>(y), static_cast<int>(sliceWidth),
                           static_cast<int>(sliceHeight), sliceImage.get(), 0, 0);
        }
    }
    Ref<MemorySurface> sliceMap;
    if (wholeMask && sliceWidth > 0 && sliceHeight > 0)
        sliceMap = sliceMask(wholeMask, x, y, sliceWidth, sliceHeight);

    Sprite* sprite = templateElement ? createSpriteFromXml(templateElement) : nullptr;
    // Only a bitmap-based sprite receives the slice; any other kind is returned as the template
    // built it.
    if (auto* bitmap = dynamic_cast<BitmapSprite*>(sprite)) {
        bitmap->setSurface(sliceImage.get());
        // The slice is a picture of its own: its holder keeps the original that a lost display needs.
        bitmap->copyToOwnSurface();
        bitmap->setMask(sliceMap.get());
        bitmap->fitSizeToImage();
    }
    sliceImage.reset();
    sliceMap.reset();
    return sprite;
}
