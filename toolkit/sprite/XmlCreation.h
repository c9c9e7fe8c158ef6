// How the toolkit's objects travel through the object factory. Every creator of the toolkit (sprites,
// widgets, sprite factories, modifiers) hands its new object to the factory as its RefObject base,
// converted to void* (toFactoryResult); callers turn the result back with the functions below, which
// check the kind, so a layout element of the wrong kind gives null instead of a misread object.
#pragma once

#include "runtime/RefCounted.h"

class AbstractXMLSpriteFactory;
class Sprite;
class TiXmlElement;
class TiXmlNode;

template <class T> void* toFactoryResult(T* object)
{
    return static_cast<void*>(static_cast<RefObject*>(object));
}

// The creator most layout tags register: a new T that reads its element, handed to the factory.
template <class T> void* createAndReadXml(const TiXmlElement* element)
{
    T* object = new T;
    object->readXML(element);
    return toFactoryResult(object);
}

// Destroys a new object nobody holds (reference count 0). A sprite is marked obsolete first, so that it
// lets go of its own children (a slider and its knob hold each other) and they go with it.
void discardObject(RefObject* made);

// `made` (a new object, reference count 0) when it is a T; otherwise it is discarded and the result is
// null. The one check of kind for everything the factory builds from a layout element.
template <class T> T* keepObjectAs(RefObject* made)
{
    if (auto* typed = dynamic_cast<T*>(made))
        return typed;
    if (made)
        discardObject(made);
    return nullptr;
}

// What the element's creator made (reference count 0), or null.
RefObject* createObjectFromXml(const TiXmlNode* node);
// A new sprite (reference count 0) built from the element by its tag; null when the tag has no creator
// or builds something else (that object is destroyed).
Sprite* createSpriteFromXml(const TiXmlNode* node);
// The same for the sprite factories.
AbstractXMLSpriteFactory* createSpriteFactoryFromXml(const TiXmlNode* node);
