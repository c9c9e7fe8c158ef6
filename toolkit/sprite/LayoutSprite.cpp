/*
 * Builds sprites from layout elements, passing null through, and logs layout elements that are
 * missing or build the wrong kind.
 */
#include "toolkit/sprite/LayoutSprite.h"

#include "runtime/DebugLog.h"

#include <tinyxml.h>

Sprite* spriteFromElement(const TiXmlElement* element)
{
    return element ? createSpriteFromXml(element) : nullptr;
}

void logUnusableLayoutSprite(const std::string& id, bool found)
{
    DebugLog::instance().log("The layout's \"" + id +
                             (found ? "\" is not of the kind the program needs\n" : "\" is missing\n"));
}
