/*
 * Fades a bitmap sprite's alpha along t, which grows by the frame ratio times speed per update;
 * any other sprite is stepped but never written.
 */
#include "toolkit/modifier/ModifierAlpha.h"

#include "resources/layout/XmlAttr.h"
#include "toolkit/sprite/BitmapSprite.h"

const ClassRecord ModifierAlpha::classRecord("ModifierAlpha", &Modifier::classRecord);

ModifierAlpha::ModifierAlpha(float startAlpha, float endAlpha, float speed)
    : startAlpha(startAlpha), endAlpha(endAlpha), currentAlpha(startAlpha), speed(speed)
{
}

ModifierAlpha* ModifierAlpha::start(Sprite* sprite, int fromAlpha, int toAlpha, float speed, int options)
{
    Ref<ModifierAlpha> modifier =
        makeRef<ModifierAlpha>(static_cast<float>(fromAlpha), static_cast<float>(toAlpha), speed);
    modifier->setOptions(options);
    return handToSprite(modifier, sprite);
}

ModifierAlpha* ModifierAlpha::startFromCurrent(Sprite* sprite, int toAlpha, float speed, int options)
{
    const auto* bitmap = dynamic_cast<const BitmapSprite*>(sprite);
    // A sprite that is not a bitmap (or no sprite) starts the fade from 255.
    return start(sprite, bitmap ? bitmap->getAlpha() : 255, toAlpha, speed, options);
}

void ModifierAlpha::update()
{
    // The alpha is written before the done test, so the end value lands after t passes 1: at ratio
    // 1 and speed 0.5 the updates write start, midpoint, end, then end again and finish.
    currentAlpha = static_cast<float>(lerp(startAlpha, endAlpha, t));
    if (auto* bitmap = dynamic_cast<BitmapSprite*>(sprite))
        bitmap->setAlpha(toInt(currentAlpha));
    if (done) {
        finish();
        return;
    }
    t += frameRatio() * speed;
    if (t > 1.0f) {
        done = true;
        currentAlpha = endAlpha;
        t = 1.0f;
    }
}

void ModifierAlpha::readXML(const TiXmlElement* element)
{
    Modifier::readXML(element);
    if (!element)
        return;
    XmlAttr::getFloatValue(element, "startalpha", startAlpha);
    XmlAttr::getFloatValue(element, "endalpha", endAlpha);
    XmlAttr::getFloatValue(element, "speed", speed);
}
