// The XML creators of the sprite classes and sprite factories, and the conversions of what the object
// factory returns. Kept in one file with createSpriteFromXml, so that every program that builds sprites
// from layout elements links the registrations too.
#include "runtime/ObjectFactory.h"
#include "runtime/Ref.h"
#include "toolkit/sprite/XMLSprite.h"
#include "toolkit/sprite/XMLSpriteFactory.h"
#include "toolkit/sprite/XmlCreation.h"

QUARRY_REGISTER_XML_CREATOR("xmlsprite", createAndReadXml<XMLSprite>);
QUARRY_REGISTER_XML_CREATOR("singlexmlspritefactory", createAndReadXml<SingleXMLSpriteFactory>);
QUARRY_REGISTER_XML_CREATOR("arrayxmlspritefactory", createAndReadXml<ArrayXMLSpriteFactory>);
QUARRY_REGISTER_XML_CREATOR("slicexmlspritefactory", createAndReadXml<SliceXMLSpriteFactory>);

RefObject* createObjectFromXml(const TiXmlNode* node)
{
    return static_cast<RefObject*>(ObjectFactory::createFromXml(node, ObjectFactory::kRefObjects));
}

void discardObject(RefObject* made)
{
    Ref<RefObject> unwanted(made);
    if (auto* sprite = dynamic_cast<Sprite*>(made))
        sprite->setObsolete(true);
}

Sprite* createSpriteFromXml(const TiXmlNode* node)
{
    return keepObjectAs<Sprite>(createObjectFromXml(node));
}

AbstractXMLSpriteFactory* createSpriteFactoryFromXml(const TiXmlNode* node)
{
    return keepObjectAs<AbstractXMLSpriteFactory>(createObjectFromXml(node));
}
