/*
 * Plays one named sound. The first update plays it and finishes the modifier, even without a
 * sprite. The name comes from start or from the layout's "sound" attribute.
 */
#include "toolkit/modifier/ModifierSound.h"

#include "platform/catalogue/CatalogueSound.h"
#include "resources/layout/XmlAttr.h"
#include "toolkit/sprite/Sprite.h"

const ClassRecord ModifierSound::classRecord("ModifierSound", &Modifier::classRecord);

ModifierSound* ModifierSound::start(Sprite* sprite, const std::string& soundName, int options)
{
    Ref<ModifierSound> modifier = makeRef<ModifierSound>(soundName);
    modifier->addOption(options);
    return handToSprite(modifier, sprite);
}

void ModifierSound::update()
{
    playSound(soundName, 255);
    finish();
}

void ModifierSound::readXML(const TiXmlElement* element)
{
    Modifier::readXML(element);
    if (element)
        XmlAttr::getString(element, "sound", soundName);
}
