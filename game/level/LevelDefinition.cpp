// The level's numbers: the field's geometry and the level count from the level element, the per-level
// values (spacings, lines, ratios) from the child of the current level number, and the start of a level,
// which reads them and grows the level past its last definition.
#include "game/level/Level.h"

#include "resources/layout/XmlAttr.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>

namespace {

int clampSide(int n)
{
    return std::min(std::max(n, 0), Level::MaxSide);
}

} // namespace

int Level::getTypeRatio(int type) const
{
    return type >= 0 && type < TypeCount ? typeRatio[type] : 0;
}

int Level::getColourRatio(int colour) const
{
    return colour >= 0 && colour < ColourCount ? colourRatio[colour] : 0;
}

void Level::readXML(const TiXmlElement* element)
{
    if (!element)
        return;
    if (!definition) {
        definition = element;
        int value = position.x;
        if (XmlAttr::getInt(element, "x", value))
            setX(value);
        value = position.y;
        if (XmlAttr::getInt(element, "y", value))
            setY(value);
        value = bounds.width;
        if (XmlAttr::getInt(element, "width", value))
            setWidth(clampSide(value));
        value = bounds.height;
        if (XmlAttr::getInt(element, "height", value))
            setHeight(clampSide(value));
        XmlAttr::getInt(element, "blockwidth", blockWidth);
        XmlAttr::getInt(element, "blockheight", blockHeight);
        XmlAttr::getInt(element, "nrofinitlines", nrOfInitLines);
        levelCount = 0;
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            ++levelCount;
        // The per-level values come from the first level; a definition without levels keeps its values.
        element = element->FirstChildElement();
    }

    if (element) {
        XmlAttr::getInt(element, "goldspacing", goldSpacing);
        XmlAttr::getInt(element, "specialspacing", specialSpacing);
        XmlAttr::getInt(element, "nroflines", nrOfLines);
        XmlAttr::getInt(element, "multiplierratio", multiplierRatio);
        for (int type = 0; type < TypeCount; ++type)
            XmlAttr::getInt(element, std::string(blockKind(type).word) + "ratio", typeRatio[type]);
        for (int colour = 0; colour < ColourCount; ++colour)
            XmlAttr::getInt(element, "color" + std::to_string(colour + 1) + "ratio", colourRatio[colour]);
    }

    if (!gridSized) {
        grid.resize(getColumns(), getRows());
        reserveBlockList(newRow, getColumns());
        gridSized = true;
    }
}

void Level::startLevel()
{
    resetGenerator();
    if (definition) {
        const TiXmlElement* chosen = nullptr;
        int i = 1;
        for (const TiXmlElement* child = definition->FirstChildElement(); child;
             child = child->NextSiblingElement(), ++i) {
            chosen = child;
            if (i >= getLevelNumber())
                break;
        }
        if (chosen)
            readXML(chosen);
    }
    if (getLevelNumber() > levelCount)
        extendLevel(getLevelNumber() - levelCount + 1);
}
