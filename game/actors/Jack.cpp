/*
 * Builds the miner from layout sprites and keeps his parts in step with him. The constructors make
 * the blink and the pose pictures hidden children drawn relative to him, and setPose switches
 * which overlay is at full alpha. The canvas hooks put the parts right above him in a fixed order
 * and take them off again. The StateOnCanvas flag, set while he is on a canvas, tells
 * setPoseSprite whether a new picture must also join the canvas.
 */
#include "game/actors/Jack.h"

#include "runtime/Random.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierFrame.h"
#include "toolkit/sprite/FrameRate.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <tinyxml.h>

#include <utility>
#include <vector>

const ClassRecord Jack::classRecord("Jack", &XMLSprite::classRecord);
const ClassRecord JackClassic::classRecord("JackClassic", &Jack::classRecord);

namespace {

void setPartAlpha(Sprite* part, int alpha)
{
    // Only bitmap parts can be faded; any other kind of part keeps the alpha it has.
    if (auto* bitmap = dynamic_cast<BitmapSprite*>(part))
        bitmap->setAlpha(alpha);
}

int roll(int bound)
{
    return Random::global().nextInt(bound);
}

} // namespace

Jack::Jack()
{
    // pose starts at 0, so this is a real change: it marks the miner dirty and leaves pose 1 with
    // no overlay unless one is set later.
    setPose(1);
}

Jack::Jack(const std::string& blinkId)
{
    blink = layoutSpriteAs<Sprite>(blinkId);
    if (blink) {
        attach(blink.get());
        // Hidden until tick starts a blink.
        setPartAlpha(blink.get(), 0);
    }
    setPose(1);
}

Jack::~Jack()
{
    // Each part's parent is cleared before its reference goes, so a part still held elsewhere does
    // not point back at the destroyed miner.
    for (Ref<Sprite>& part : poses) {
        if (part) {
            part->setParent(nullptr);
            part.reset();
        }
    }
    if (blink) {
        blink->setParent(nullptr);
        blink.reset();
    }
}

void Jack::attach(Sprite* part)
{
    part->setParent(this);
    part->addStateFlags(StateRelative);
}

void Jack::detach(Sprite* part)
{
    if (!part)
        return;
    part->setParent(nullptr);
    if (SpriteCanvas* owner = part->getCanvas())
        owner->removeSprite(part);
}

void Jack::dropModifiers(Sprite* sprite)
{
    if (!sprite)
        return;
    sprite->removeAllModifiers();
}

Sprite* Jack::getPoseSprite(int index) const
{
    return index >= 0 && index < PoseCount ? poses[index].get() : nullptr;
}

void Jack::setPoseSprite(const std::string& id, int index)
{
    if (index < 0 || index >= PoseCount)
        return;
    // The new picture is built before the old one goes, so an id the layout lacks keeps the
    // previous picture.
    Ref<Sprite> made = layoutSpriteAs<Sprite>(id);
    if (!made)
        return;
    if (poses[index]) {
        detach(poses[index].get());
        poses[index].reset();
    }
    poses[index] = std::move(made);
    Sprite* part = poses[index].get();
    attach(part);
    setPartAlpha(part, index == pose ? 255 : 0);
    // Added right above the miner, under the blink and any parts already there, not at its index's
    // place in the order.
    if (hasStateFlags(StateOnCanvas) && getCanvas())
        getCanvas()->addSpriteAfter(part, this);
}

void Jack::setPose(int n)
{
    // Returning here keeps a running blink from being cut off when the same pose is set again.
    if (n == pose)
        return;
    dropModifiers(blink.get());
    for (const Ref<Sprite>& part : poses)
        if (part)
            setPartAlpha(part.get(), 0);
    // An n with no picture, such as 1 for the classic miner, leaves every overlay hidden and shows
    // only the miner.
    if (Sprite* shown = getPoseSprite(n))
        setPartAlpha(shown, 255);
    pose = n;
    setDirty(true);
}

void Jack::onAddedToCanvas()
{
    XMLSprite::onAddedToCanvas();
    addStateFlags(StateOnCanvas);
    SpriteCanvas* owner = getCanvas();
    if (!owner)
        return;
    // Over the miner, in order: the blink, then the poses by index.
    Sprite* below = this;
    if (blink) {
        owner->addSpriteAfter(blink.get(), below);
        below = blink.get();
    }
    for (const Ref<Sprite>& part : poses) {
        if (part) {
            owner->addSpriteAfter(part.get(), below);
            below = part.get();
        }
    }
}

void Jack::onRemovedFromCanvas()
{
    XMLSprite::onRemovedFromCanvas();
    removeStateFlags(StateOnCanvas);
    detach(blink.get());
    for (const Ref<Sprite>& part : poses)
        detach(part.get());
}

void Jack::tick()
{
    // The counter grows by the frame rate's ratio each tick and is truncated to a whole number;
    // with a ratio of 2 it counts 0, 2, 4.
    frameCounter = static_cast<int>(static_cast<float>(frameCounter) + 1.0f * getFrameRate().ratio());
    if (!blink || pose != 1 || frameCounter <= nextBlink)
        return;

    Sprite* shown = blink.get();
    setPartAlpha(shown, 255);
    // The blink shows at full alpha, waits, then fades out; now and then a second wait, fade in,
    // wait and fade out follow.
    ModifierDelay::start(shown, 5 + roll(5), Modifier::OptionBlocking);
    ModifierAlpha::start(shown, 255, 0, 1.0f, Modifier::OptionBlocking);
    if (roll(100) < 20) {
        ModifierDelay::start(shown, 3 + roll(3), Modifier::OptionBlocking);
        ModifierAlpha::start(shown, 0, 255, 1.0f, Modifier::OptionBlocking);
        ModifierDelay::start(shown, 5 + roll(5), Modifier::OptionBlocking);
        ModifierAlpha::start(shown, 255, 0, 1.0f, Modifier::OptionBlocking);
    }
    // The next blink comes once the counter, counted from zero again, passes 200 plus a fresh
    // roll.
    nextBlink = roll(150) + 200;
    frameCounter = 0;
}

JackClassic::JackClassic() : Jack("SPRITE_JACK_BLINK_CLASSIC")
{
    readXML(findLayoutElement("SPRITE_JACK_CLASSIC"));
    setPoseSprite("SPRITE_JACK_HAPPY_CLASSIC", 3);
    setPoseSprite("SPRITE_JACK_PANIC_CLASSIC", 4);
    arm = layoutSpriteAs<Sprite>("SPRITE_JACK_ARM_CLASSIC");
    if (arm) {
        attach(arm.get());
        arm->setFrameCount(3);
        // No wrap, so stepping through the three frames stops at the last one instead of starting
        // over.
        arm->setFrameWrap(WrapNone);
        setPartAlpha(arm.get(), 0);
    }
}

JackClassic::~JackClassic()
{
    if (arm) {
        arm->setParent(nullptr);
        arm.reset();
    }
}

void JackClassic::onAddedToCanvas()
{
    Jack::onAddedToCanvas();
    // The arm goes right above the miner, below the blink and the pose pictures
    // Jack::onAddedToCanvas already placed.
    if (arm && getCanvas())
        getCanvas()->addSpriteAfter(arm.get(), this);
}

void JackClassic::onRemovedFromCanvas()
{
    Jack::onRemovedFromCanvas();
    detach(arm.get());
}

void JackClassic::raiseArm()
{
    if (!arm)
        return;
    setPartAlpha(arm.get(), 255);
    arm->setFrameDirection(Forward);
    ModifierFrame::start(arm.get(), 10, 1, Modifier::OptionBlocking);
}

void JackClassic::lowerArm()
{
    if (!arm)
        return;
    arm->setFrameDirection(Backward);
    ModifierFrame::start(arm.get(), 10, 1, Modifier::OptionBlocking);
    ModifierAlpha::startFromCurrent(arm.get(), 0, 1.0f, 1);
}
