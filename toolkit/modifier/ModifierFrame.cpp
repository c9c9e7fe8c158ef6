/*
 * Advances a sprite's animation, either one frame every updatesPerFrame updates (Counted) or one
 * per frameDuration nominal frames of elapsed time (Timed), and finishes once the animation
 * reaches its end with no loop left.
 */
#include "toolkit/modifier/ModifierFrame.h"

#include "toolkit/sprite/Sprite.h"

const ClassRecord ModifierFrame::classRecord("ModifierFrame", &Modifier::classRecord);

ModifierFrame* ModifierFrame::start(Sprite* sprite, int updatesPerFrame, int loops, int options)
{
    Ref<ModifierFrame> modifier = makeRef<ModifierFrame>(Counted, loops, updatesPerFrame, 0.0);
    modifier->setOptions(options);
    return handToSprite(modifier, sprite);
}

ModifierFrame* ModifierFrame::startTimed(Sprite* sprite, double frameDuration, int loops, int options)
{
    Ref<ModifierFrame> modifier = makeRef<ModifierFrame>(Timed, loops, 0, frameDuration);
    modifier->setOptions(options);
    return handToSprite(modifier, sprite);
}

void ModifierFrame::update()
{
    if (!sprite)
        return;
    if (mode == Counted) {
        // With updatesPerFrame 3 the frame moves on updates 3, 6, 9; a value of 1 or less moves it
        // every update.
        updateCounter += 1;
        if (updateCounter >= updatesPerFrame) {
            updateCounter = 0;
            step();
        }
        return;
    }
    if (!(frameDuration > 0.0)) {
        step();
        return;
    }
    timeAccumulator += frameRatio();
    int steps = 0;
    // A duration of 0.5 at ratio 1 gives two steps per update; the finished test stops stepping
    // past the end.
    while (timeAccumulator >= frameDuration && !hasState(StateFinished)) {
        timeAccumulator -= frameDuration;
        step();
        // A vanishing duration would step without end: what is left over is dropped.
        if (++steps == MaxStepsPerUpdate) {
            timeAccumulator = 0.0;
            break;
        }
    }
}

void ModifierFrame::step()
{
    sprite->nextFrame();
    const int index = sprite->getFrame();
    const bool forward = sprite->getFrameDirection() == Sprite::Forward;
    const bool atEnd = (forward && index == sprite->getFrameCount() - 1) || (!forward && index == 0);
    if (!atEnd)
        return;
    // Loops 3 passes the end twice (3 to 2 to 1) and finishes the third time; 0 or less is never
    // counted down and repeats while the sprite wraps.
    if (sprite->getFrameWrap() != Sprite::WrapNone && loops != 1) {
        if (loops >= 2)
            loops -= 1;
        return;
    }
    finish();
}
