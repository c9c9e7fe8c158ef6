/*
 * Each update moves a sprite one spring step toward the target's point, and the sub-pixel part of
 * that step is kept for the next update because the sprite itself holds only whole pixels. The
 * constructor stores the settings and takes the target through setTarget. start builds a follow
 * move, sets its options and hands it to the sprite. Position remainder and velocity live in the
 * object, so one instance serves one sprite for the whole move.
 */
#include "toolkit/modifier/ModifierLocationFollow.h"

#include "resources/layout/LayoutDocument.h"
#include "resources/layout/XmlAttr.h"
#include "toolkit/sprite/Sprite.h"

#include <cmath>

const ClassRecord ModifierLocationFollow::classRecord("ModifierLocationFollow", &Modifier::classRecord);

ModifierLocationFollow::ModifierLocationFollow(Sprite* target, float offsetX, float offsetY, float tuningA,
                                               float tuningB, bool finishOnArrival)
    : finishOnArrival(finishOnArrival), targetOffsetX(offsetX), targetOffsetY(offsetY), tuningA(tuningA),
      tuningB(tuningB)
{
    setTarget(target);
}

ModifierLocationFollow::~ModifierLocationFollow() = default;

ModifierLocationFollow* ModifierLocationFollow::start(Sprite* sprite, Sprite* target, float offsetX, float offsetY,
                                                      float tuningA, float tuningB, bool finishOnArrival, int options)
{
    Ref<ModifierLocationFollow> modifier =
        makeRef<ModifierLocationFollow>(target, offsetX, offsetY, tuningA, tuningB, finishOnArrival);
    modifier->setOptions(options);
    return handToSprite(modifier, sprite);
}

void ModifierLocationFollow::setTarget(Sprite* newTarget)
{
    target.reset(newTarget);
}

void ModifierLocationFollow::update()
{
    if (!sprite)
        return;
    if (!target) {
        finish();
        return;
    }
    // The fraction left over from the last step is added back, so the spring works on the
    // unrounded position. For example, if the sprite was set to 10 for a step that ended at 10.6,
    // the remainder 0.6 makes px 10.6 again.
    const float px = static_cast<float>(sprite->getX()) + remainderX;
    const float py = static_cast<float>(sprite->getY()) + remainderY;
    const float qx = static_cast<float>(target->getX()) + targetOffsetX;
    const float qy = static_cast<float>(target->getY()) + targetOffsetY;
    const float damping = getResourceFloat("FLOAT_GOLD_FLY_DAMPING");
    const float springiness = getResourceFloat("FLOAT_GOLD_FLY_SPRINGINESS");

    accelerationX = (qx - px) * damping;
    accelerationY = (qy - py) * damping;
    // Velocity is the old velocity scaled by springiness plus the pull, so motion carries over
    // from earlier updates instead of restarting each time.
    velocityX = velocityX * springiness + accelerationX;
    velocityY = velocityY * springiness + accelerationY;
    float nx = px + velocityX;
    float ny = py + velocityY;

    // An axis snaps onto the target only when it is both within a pixel and slower than ten.
    // Arrival needs both axes to pass, and an axis that is not adjusted still takes part in the
    // check.
    bool arrived = true;
    if (std::fabs(qx - nx) < 1.0f && std::fabs(velocityX) < 10.0f)
        nx = qx;
    else
        arrived = false;
    if (std::fabs(qy - ny) < 1.0f && std::fabs(velocityY) < 10.0f)
        ny = qy;
    else
        arrived = false;

    // The finished state is added here rather than calling finish(), so the sprite is still placed
    // exactly on the target below in this same update.
    const bool finishing = arrived && finishOnArrival;
    if (finishing)
        addState(StateFinished);
    const float toX = finishing ? qx : nx;
    const float toY = finishing ? qy : ny;
    if (adjustX) {
        sprite->setX(toInt(toX));
        // The remainder is whatever the integer position lost, so it is correct whichever way
        // toInt rounds.
        remainderX = toX - static_cast<float>(sprite->getX());
    }
    if (adjustY) {
        sprite->setY(toInt(toY));
        remainderY = toY - static_cast<float>(sprite->getY());
    }
    // With OptionRemoveParent, the sprite itself is marked obsolete once it reaches the target.
    if (finishing && hasOption(OptionRemoveParent))
        sprite->setObsolete(true);
}

void ModifierLocationFollow::readXML(const TiXmlElement* element)
{
    Modifier::readXML(element);
    if (element)
        XmlAttr::getBool(element, "easyinout", easeInOut);
}
