/*
 * Resizes a sprite from a start size to an end size at speed, the share of the change per nominal
 * frame: setSizes turns that into pixel velocities per axis, stepAxis moves each axis and stops it
 * on its end, and update finishes one update after both axes have arrived, writing the exact end
 * size then.
 */
#include "toolkit/modifier/ModifierBounds.h"

#include "resources/layout/XmlAttr.h"
#include "toolkit/sprite/Sprite.h"

const ClassRecord ModifierBounds::classRecord("ModifierBounds", &Modifier::classRecord);

ModifierBounds* ModifierBounds::start(Sprite* sprite, int startWidth, int startHeight, int endWidth, int endHeight,
                                      float speed, int options)
{
    Ref<ModifierBounds> modifier = makeRef<ModifierBounds>();
    modifier->setSizes(startWidth, startHeight, endWidth, endHeight, speed);
    modifier->setOptions(options);
    return handToSprite(modifier, sprite);
}

// Resets the current size to the start, so any change to the sizes or speed has to pass through
// here for the velocities to match; e.g. width 100 to 200 at speed 0.1 gives 10 pixels per nominal
// frame.
void ModifierBounds::setSizes(int newStartWidth, int newStartHeight, int newEndWidth, int newEndHeight, float newSpeed)
{
    startWidth = newStartWidth;
    startHeight = newStartHeight;
    endWidth = newEndWidth;
    endHeight = newEndHeight;
    speed = newSpeed;
    currentWidth = static_cast<float>(startWidth);
    currentHeight = static_cast<float>(startHeight);
    // In floating point: the distance between two layout integers may not fit an int.
    widthSpeed = (static_cast<float>(endWidth) - static_cast<float>(startWidth)) * speed;
    heightSpeed = (static_cast<float>(endHeight) - static_cast<float>(startHeight)) * speed;
}

// The velocity's sign picks the direction and the clamp stops an overshoot on the target even at a
// large ratio; a zero velocity snaps straight to the target.
void ModifierBounds::stepAxis(float& current, float speed, int end, float ratio)
{
    const float target = static_cast<float>(end);
    if (speed > 0.0f) {
        current += ratio * speed;
        if (current >= target)
            current = target;
    } else if (speed < 0.0f) {
        current += ratio * speed;
        if (current <= target)
            current = target;
    } else {
        current = target;
    }
}

void ModifierBounds::update()
{
    if (!sprite)
        return;
    sprite->setWidth(toInt(currentWidth));
    sprite->setHeight(toInt(currentHeight));
    if (done) {
        addState(StateFinished);
        sprite->setWidth(endWidth);
        sprite->setHeight(endHeight);
        if (hasOption(OptionRemoveParent))
            sprite->setObsolete(true);
        return;
    }
    const float ratio = frameRatio();
    stepAxis(currentWidth, widthSpeed, endWidth, ratio);
    stepAxis(currentHeight, heightSpeed, endHeight, ratio);
    // Exact comparison holds because stepAxis assigns the target itself on arrival.
    done = currentWidth == static_cast<float>(endWidth) && currentHeight == static_cast<float>(endHeight);
}

void ModifierBounds::readXML(const TiXmlElement* element)
{
    Modifier::readXML(element);
    if (!element)
        return;
    XmlAttr::getBool(element, "easyinout", easeInOut);
    XmlAttr::getFloatValue(element, "speed", speed);
    XmlAttr::getInt(element, "startwidth", startWidth);
    XmlAttr::getInt(element, "startheight", startHeight);
    XmlAttr::getInt(element, "endwidth", endWidth);
    XmlAttr::getInt(element, "endheight", endHeight);
    setSizes(startWidth, startHeight, endWidth, endHeight, speed);
}
