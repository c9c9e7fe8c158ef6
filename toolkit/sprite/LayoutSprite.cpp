#include "toolkit/sprite/LayoutSprite.h"

#include "resources/layout/LayoutDocument.h"
#include "runtime/Ref.h"
#include "toolkit/sprite/XmlCreation.h"

#include <tinyxml.h>

void discardSprite(Sprite* sprite)
{
    Ref<Sprite> unwanted(sprite);
    unwanted->setObsolete(true);
}

Sprite* spriteFromElement(const TiXmlElement* element)
{
    return element ? createSpriteFromXml(element) : nullptr;
}

Sprite* layoutSprite(const std::string& id)
{
    return spriteFromElement(findLayoutElement(id));
}
