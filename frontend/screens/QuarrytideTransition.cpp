/*
 * Drives a layout-built screen transition that slides two pictures and an optional separator strip
 * across the view. readXML takes the strip, the speed and the direction from the element. tick
 * then waits until the pictures are set and the sprite has a canvas, starts three eased, blocking
 * slides, and polls each frame until none of the three sprites carries a modifier. The strip is
 * held by its own reference, so it is taken off whatever canvas holds it when the transition
 * leaves its canvas or is destroyed.
 */
#include "frontend/screens/QuarrytideTransition.h"

#include "platform/app/Application.h"
#include "resources/layout/XmlAttr.h"
#include "runtime/ObjectFactory.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/NestedBuild.h"
#include "toolkit/sprite/RepeatingSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/sprite/XmlKeyword.h"

#include <tinyxml.h>

namespace {

struct Spot {
    int x;
    int y;
};

// Slides `sprite` from one point to the other, easing in and out, and puts it on the canvas.
void slide(SpriteCanvas* canvas, Sprite* sprite, Spot from, Spot to, double speed)
{
    if (!sprite)
        return;
    // When no move can be started, the sprite is still put on the canvas, just standing at its
    // current place.
    if (ModifierLocationLine* move = ModifierLocationLine::start(sprite, from.x, from.y, to.x, to.y,
                                                                 static_cast<float>(speed), Modifier::OptionBlocking))
        move->setEaseInOut(true);
    if (canvas)
        canvas->addSprite(sprite);
}

// A sprite counts as moving while it still carries any modifier, so step waits until every
// modifier of all three sprites is gone.
bool moving(const Sprite* sprite)
{
    return sprite && !sprite->getModifiers().empty();
}

} // namespace

void registerQuarrytideTransitionCreator()
{
    // A function-local static is initialised only once, even across threads, so repeated calls
    // register the creator a single time.
    static const bool registered = [] {
        ObjectFactory::registerCreator(createAndReadXml<QuarrytideTransition>, "quarrytidetransition");
        return true;
    }();
    (void)registered;
}

QuarrytideTransition::~QuarrytideTransition()
{
    // The strip is taken off its canvas before the reference is dropped, so no canvas is left
    // pointing at it.
    removeSeparator();
}

void QuarrytideTransition::removeSeparator()
{
    if (!separator)
        return;
    if (separator->getCanvas())
        separator->getCanvas()->removeSprite(separator.get());
    separator.reset();
}

void QuarrytideTransition::readXML(const TiXmlElement* element)
{
    XMLSprite::readXML(element);
    if (!element)
        return;
    {
        // When the nesting is too deep, or the child is missing or not a RepeatingSprite, the
        // strip that is already held stays in place.
        const NestedBuild nesting(element);
        if (!nesting.tooDeep()) {
            if (Ref<RepeatingSprite> strip = keepSpriteAs<RepeatingSprite>(
                    createNestedSpriteFromXml(findChildElement(element, "repeatingsprite")))) {
                removeSeparator();
                separator = std::move(strip);
            }
        }
    }
    XmlAttr::getFloat(element, "speed", speed);
    static const XmlKeyword directions[] = {{"right", Right}, {"left", Left}, {"down", Down}, {"up", Up}};
    // The count passed is the table's element count, four here.
    readKeyword(element, "direction", directions, sizeof directions / sizeof directions[0], direction);
}

void QuarrytideTransition::tick()
{
    // Until the images are set and a canvas exists, each tick does nothing. After Running has
    // ended, ticks also do nothing.
    if (state == ImagesSet && getCanvas())
        start();
    else if (state == Running)
        step();
}

void QuarrytideTransition::start()
{
    if (separator)
        separator->build();
    // This 640 by 480 size is used only when there is neither an application nor a canvas to ask.
    int width = 640;
    int height = 480;
    if (Application* app = Application::instance()) {
        width = app->getWidth();
        height = app->getHeight();
    } else if (getCanvas()) {
        width = getCanvas()->getWidth();
        height = getCanvas()->getHeight();
    }
    const int sw = separator ? separator->getWidth() : 0;
    const int sh = separator ? separator->getHeight() : 0;

    Spot in{0, 0};
    Spot stripFrom{0, 0};
    Spot stripTo{0, 0};
    // Worked example for Right, with a width of 640 and a strip 32 wide: the entered picture moves
    // from (672,0) to (0,0), the left picture moves from (0,0) to (-672,0), and the strip moves
    // from (640,0) to (-32,0), so everything travels leftwards. Down is the default case, where
    // the new picture rises from below.
    switch (direction) {
    case Right:
        in = {width + sw, 0};
        stripFrom = {width, 0};
        stripTo = {-sw, 0};
        break;
    case Left:
        in = {-(width + sw), 0};
        stripFrom = {-sw, 0};
        stripTo = {width, 0};
        break;
    case Up:
        in = {0, -(height + sh)};
        stripFrom = {0, -sh};
        stripTo = {0, height};
        break;
    default:
        in = {0, height + sh};
        stripFrom = {0, height};
        stripTo = {0, -sh};
        break;
    }
    SpriteCanvas* canvas = getCanvas();
    // Each picture travels the same distance in the same direction, so the two stay the strip's
    // size apart and the strip runs through the gap between them.
    slide(canvas, fromImage.get(), {0, 0}, {-in.x, -in.y}, speed);
    slide(canvas, toImage.get(), in, {0, 0}, speed);
    slide(canvas, separator.get(), stripFrom, stripTo, speed);
    // The state becomes Running even when some sprites are missing; step then ends the transition
    // on the next tick if nothing is moving.
    state = Running;
}

void QuarrytideTransition::step()
{
    if (state != Running)
        return;
    if (!moving(fromImage.get()) && !moving(toImage.get()) && !moving(separator.get())) {
        state = Finished;
        return;
    }
    // A strip that allocates its copies just in time has them rewrapped every frame while it
    // travels.
    if (separator && separator->getAllocStyle() == RepeatingSprite::AllocJustInTime)
        separator->wrapCopies();
}

void QuarrytideTransition::onRemovedFromCanvas()
{
    // The strip is taken off its canvas here, but the reference keeps it alive for a later start
    // or for the destructor.
    if (separator && separator->getCanvas())
        separator->getCanvas()->removeSprite(separator.get());
    TransitionSprite::onRemovedFromCanvas();
}
