// Sprites taken from the layout by the kind their caller needs. A damaged or edited layout can put an
// element of another kind where one is expected (a slider where a button should be); that sprite is
// dropped here, one way for every caller: marked obsolete first, so that it lets go of its own children
// (a slider and its knob hold each other), then freed.
#pragma once

#include "toolkit/sprite/Sprite.h"

#include <string>

class TiXmlElement;

// Frees a new sprite nobody holds (reference count 0) together with the parts it holds.
void discardSprite(Sprite* sprite);

// `made` (a new sprite, reference count 0) when it is a T; otherwise it is discarded and the result is
// null.
template <class T> T* keepSpriteAs(Sprite* made)
{
    if (auto* typed = dynamic_cast<T*>(made))
        return typed;
    if (made)
        discardSprite(made);
    return nullptr;
}

// A new sprite (reference count 0) built from the element, or null.
Sprite* spriteFromElement(const TiXmlElement* element);
// A new sprite (reference count 0) built from the layout element `id`, or null.
Sprite* layoutSprite(const std::string& id);

// A new T (reference count 0) built from the element; null when there is none or it builds another kind.
template <class T> T* elementSpriteAs(const TiXmlElement* element)
{
    return keepSpriteAs<T>(spriteFromElement(element));
}

// A new T (reference count 0) built from the layout element `id`; null when the layout has no such
// element or it builds another kind.
template <class T> T* layoutSpriteAs(const std::string& id)
{
    return keepSpriteAs<T>(layoutSprite(id));
}
