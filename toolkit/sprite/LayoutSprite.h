// Sprites taken from the layout by the kind their caller needs, held from the start. A damaged or
// edited layout can put an element of another kind where one is expected (a slider where a button
// should be); that sprite is dropped here, one way for every caller (keepObjectAs), and the miss is
// logged once, naming the element. Where the player would be stuck without the part (a button, a
// list), layoutSpriteOr stands in a plain one of the caller's size.
#pragma once

#include "resources/layout/LayoutDocument.h"
#include "runtime/Ref.h"
#include "toolkit/sprite/Sprite.h"
#include "toolkit/sprite/XmlCreation.h"

#include <string>

class TiXmlElement;

// `made` (a new sprite, reference count 0) held when it is a T; otherwise it is discarded and the
// result is empty.
template <class T> Ref<T> keepSpriteAs(Sprite* made)
{
    return Ref<T>(keepObjectAs<T>(made));
}

// A new sprite (reference count 0) built from the element, or null.
Sprite* spriteFromElement(const TiXmlElement* element);

// Logs that the layout element `id` is missing (`found` false) or builds another kind than asked for.
void logUnusableLayoutSprite(const std::string& id, bool found);

// A T built from the element; empty when there is none or it builds another kind. Quiet: for parts
// whose absence the caller expects.
template <class T> Ref<T> elementSpriteAs(const TiXmlElement* element)
{
    return keepSpriteAs<T>(spriteFromElement(element));
}

// A T built from the layout element `id`; empty (and logged) when the layout has no such element or it
// builds another kind.
template <class T> Ref<T> layoutSpriteAs(const std::string& id)
{
    Sprite* made = spriteFromElement(findLayoutElement(id));
    const bool found = made != nullptr;
    Ref<T> kept = keepSpriteAs<T>(made);
    if (!kept)
        logUnusableLayoutSprite(id, found);
    return kept;
}

// The layout's T `id`, or, when the layout cannot give one, a plain T named `id` of the given size, so
// that a control the player needs is still there to be clicked.
template <class T> Ref<T> layoutSpriteOr(const std::string& id, int width, int height)
{
    if (Ref<T> made = layoutSpriteAs<T>(id))
        return made;
    Ref<T> plain = makeRef<T>();
    plain->setName(id);
    plain->setSize(width, height);
    return plain;
}
