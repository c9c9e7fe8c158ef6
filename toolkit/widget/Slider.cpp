/*
 * A horizontal slider holding a value from 0 to 1. The value is shown by a ButtonBlit knob at x =
 * travel * value, where travel is the track width less the knob width. Pressing the track beside
 * the knob moves the value by TrackStep. Pressing the knob starts a drag, and each mouse move
 * during it places the knob and derives the value back from its x. The knob is a child added to
 * the canvas just after the slider, and it follows the slider's obsolete state.
 */
#include "toolkit/widget/Slider.h"

#include "resources/layout/XmlAttr.h"
#include "runtime/ObjectFactory.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/NestedBuild.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/ButtonBlit.h"

#include <tinyxml.h>

#include <algorithm>

const ClassRecord Slider::classRecord("Slider", &XMLSprite::classRecord);

Slider::Slider()
{
    // A press on the slider is consumed by the canvas in onLeftPressed and onLeftReleased.
    addStateFlags(StateConsumesPress);
    addInputFlags(902);
}

Slider::~Slider()
{
    knob.reset();
}

void Slider::readXML(const TiXmlElement* element)
{
    if (element) {
        // A "button" child that builds no button leaves the slider without a knob.
        NestedBuild self(element);
        const TiXmlElement* child = XmlAttr::findChild(element, "button");
        // The knob is read before the base attributes.
        if (Ref<ButtonBlit> made(keepSpriteAs<ButtonBlit>(createNestedSpriteFromXml(child))); made)
            setKnob(made.get());
    }
    XMLSprite::readXML(element);
    if (element)
        XmlAttr::getString(element, "tooltip", tooltip);
}

void Slider::setKnob(ButtonBlit* sprite)
{
    if (sprite == knob)
        return;
    // The new knob is held before the old one is let go.
    Ref<ButtonBlit> held(sprite);
    if (knob) {
        Ref<ButtonBlit> old = std::move(knob);
        if (old->getParent() == this)
            old->setParent(nullptr);
        if (SpriteCanvas* owner = old->getCanvas())
            owner->removeSprite(old.get());
    }
    knob = std::move(held);
    if (!knob)
        return;
    knob->setParent(this);
    knob->removeStateFlags(ButtonBlit::StateConsumesPress);
    knob->addStateFlags(StateRelative);
    // The slider takes the knob's height, and setValue places the new knob at the current value.
    setHeight(knob->getHeight());
    setValue(value);
    // When the slider is already on the canvas, the knob goes straight in after it. Otherwise
    // onAddedToCanvas adds it.
    if (canvas && hasStateFlags(StateOnCanvas))
        canvas->addSpriteAfter(knob.get(), this);
}

int Slider::travel() const
{
    return knob ? getWidth() - knob->getWidth() : 0;
}

void Slider::setValue(float newValue)
{
    // NaN fails both comparisons and its own equality, so it becomes 0. Example: travel 80 and
    // value 0.5 put the knob at x 40.
    if (newValue < 0.0f)
        newValue = 0.0f;
    else if (newValue > 1.0f)
        newValue = 1.0f;
    else if (!(newValue == newValue))
        newValue = 0.0f;
    value = newValue;
    if (knob)
        knob->setPosition(static_cast<int>(static_cast<float>(travel()) * value), 0);
}

void Slider::updateValueFromKnob()
{
    if (!knob)
        return;
    const int range = travel();
    // A knob as wide as the track (or wider) cannot move: it stands at 0.
    value = range > 0 ? static_cast<float>(knob->getX()) / static_cast<float>(range) : 0.0f;
}

void Slider::onAddedToCanvas()
{
    XMLSprite::onAddedToCanvas();
    if (knob && canvas) {
        knob->setObsolete(false);
        canvas->addSpriteAfter(knob.get(), this);
    }
}

void Slider::setObsolete(bool obsolete)
{
    XMLSprite::setObsolete(obsolete);
    if (!knob)
        return;
    // Leaving goes together; the parent link is dropped while obsolete so that the pair can be freed.
    knob->setParent(obsolete ? nullptr : this);
    knob->setObsolete(obsolete);
    if (obsolete)
        dragging = false;
}

void Slider::onLeftPressed(int x, int, int, int)
{
    if (!hasStateFlags(StateMouseInside) || !knob)
        return;
    const int knobX = knob->getAbsoluteX();
    if (knob->hasStateFlags(StateMouseInside)) {
        dragging = true;
        // The offset keeps the knob's grab point under the mouse while dragging.
        dragOffset = knobX - x;
    } else if (x < knobX) {
        setValue(value - TrackStep);
    } else if (x > knobX + knob->getWidth()) {
        setValue(value + TrackStep);
    }
    if (hasStateFlags(StateConsumesPress) && canvas)
        canvas->consumeEvent();
}

void Slider::onMouseMoved(int x, int, int buttons)
{
    if (!dragging || !knob)
        return;
    // This is the knob's x relative to the slider, computed in long long so the sums cannot
    // overflow. Example: slider at 100, knob at 140, pressed at 145, so the offset is -5. Moving
    // to 165 gives 60, which is then clamped to 0 through travel.
    const long long wanted = static_cast<long long>(x) + dragOffset - getAbsoluteX();
    const long long clamped = std::max(0LL, std::min(wanted, static_cast<long long>(std::max(travel(), 0))));
    knob->setX(static_cast<int>(clamped));
    updateValueFromKnob();
    // A move with the left button up ends the drag, even when the release itself was missed.
    if ((buttons & 1) == 0) {
        knob->setState(ButtonBlit::StateNormal);
        dragging = false;
    }
}

void Slider::onLeftReleased(int, int, int)
{
    // Any release ends the drag, wherever it happens.
    dragging = false;
    if (hasStateFlags(StateConsumesPress) && canvas)
        canvas->consumeEvent();
}

// "slider" elements in layout XML create a Slider and read it.
QUARRY_REGISTER_XML_CREATOR("slider", createAndReadXml<Slider>);
