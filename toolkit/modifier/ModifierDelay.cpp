/*
 * Waits a number of nominal frames, counting timeLeft down by the frame ratio each update and
 * finishing once it is no longer positive; time 3 at ratio 1 finishes on the third update.
 */
#include "toolkit/modifier/ModifierDelay.h"

#include "resources/layout/XmlAttr.h"
#include "toolkit/sprite/Sprite.h"

const ClassRecord ModifierDelay::classRecord("ModifierDelay", &Modifier::classRecord);

ModifierDelay* ModifierDelay::start(Sprite* sprite, double time, int options)
{
    Ref<ModifierDelay> modifier = makeRef<ModifierDelay>(time);
    modifier->addOption(options);
    return handToSprite(modifier, sprite);
}

void ModifierDelay::update()
{
    timeLeft -= frameRatio();
    // A not-a-number time would never run out: it counts as no time.
    if (!(timeLeft > 0.0))
        finish();
}

void ModifierDelay::readXML(const TiXmlElement* element)
{
    Modifier::readXML(element);
    if (element)
        XmlAttr::getFloat(element, "time", timeLeft);
}
