/*
 * Holds what every modifier shares: the common XML attributes, the frame rate a step is scaled by,
 * the clamp that values pass through on the way to a sprite, and the finishing sequence a subclass
 * calls from its update once its work is done.
 */
#include "toolkit/modifier/Modifier.h"

#include "resources/layout/XmlAttr.h"
#include "toolkit/sprite/FrameRate.h"
#include "toolkit/sprite/Sprite.h"

#include <cmath>
#include <limits>

const ClassRecord Modifier::classRecord("Modifier", nullptr);

void Modifier::readXML(const TiXmlElement* element)
{
    if (!element)
        return;
    XmlAttr::getString(element, "name", name);
    bool flag = false;
    // getBool reports whether the attribute was present, so only a present one sets or clears the
    // bit.
    if (XmlAttr::getBool(element, "removeparent", flag)) {
        if (flag)
            addOption(OptionRemoveParent);
        else
            removeOption(OptionRemoveParent);
    }
    if (XmlAttr::getBool(element, "blocking", flag)) {
        if (flag)
            addOption(OptionBlocking);
        else
            removeOption(OptionBlocking);
    }
}

const FrameRate& Modifier::getFrameRate() const
{
    static const FrameRate still(50.0f);
    return sprite ? sprite->getFrameRate() : still;
}

int Modifier::toInt(double value)
{
    // Not-a-number fails both range tests below, so it is caught first; e.g. 3e9 gives INT_MAX and
    // -2.7 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void Modifier::finish()
{
    addState(StateFinished);
    if (hasOption(OptionRemoveParent) && sprite)
        sprite->setObsolete(true);
}

float Modifier::frameRatio() const
{
    return getFrameRate().ratio();
}

void addModifierTo(Sprite* sprite, Modifier* modifier)
{
    sprite->addModifier(modifier);
}
