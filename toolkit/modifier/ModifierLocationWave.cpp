/*
 * Moves a sprite along an arc or spiral around a start point. Each update places the sprite at a
 * radius and an angle, each interpolated by its own progress value, and then advances each
 * progress value by its speed times the frame ratio. The angle goes straight into cos and sin, so
 * it is in radians.
 */
#include "toolkit/modifier/ModifierLocationWave.h"

#include "toolkit/sprite/Sprite.h"

#include <algorithm>
#include <cmath>

const ClassRecord ModifierLocationWave::classRecord("ModifierLocationWave", &Modifier::classRecord);

ModifierLocationWave::ModifierLocationWave(int centreX, int centreY, int startRadius, int endRadius, float startAngle,
                                           float endAngle, float radiusSpeed, float angleSpeed)
    : startRadius(startRadius), endRadius(endRadius), radiusSpeed(radiusSpeed), startAngle(startAngle),
      endAngle(endAngle), angleSpeed(angleSpeed)
{
    setStart(centreX, centreY);
}

ModifierLocationWave* ModifierLocationWave::start(Sprite* sprite, int centreX, int centreY, int startRadius,
                                                  int endRadius, float startAngle, float endAngle, float radiusSpeed,
                                                  float angleSpeed, int options)
{
    Ref<ModifierLocationWave> modifier = makeRef<ModifierLocationWave>(centreX, centreY, startRadius, endRadius,
                                                                       startAngle, endAngle, radiusSpeed, angleSpeed);
    modifier->setOptions(options);
    return handToSprite(modifier, sprite);
}

void ModifierLocationWave::update()
{
    if (!sprite)
        return;
    const double radius = lerp(startRadius, endRadius, radiusT);
    const double angle = lerp(startAngle, endAngle, angleT);
    currentX = static_cast<float>(std::cos(angle) * radius + startPoint.x);
    currentY = static_cast<float>(std::sin(angle) * radius + startPoint.y);
    if (adjustX)
        sprite->setX(toInt(currentX));
    if (adjustY)
        sprite->setY(toInt(currentY));
    // The position is set before the done check, so the end point (both progress values at 1) is
    // drawn once and the move finishes on the following update. With both speeds 0.5 and a frame
    // ratio of 1, the sprite stands at 0, 0.5 and 1 of the way and finishes on the third update.
    if (done) {
        finish();
        return;
    }
    const float ratio = frameRatio();
    // Each progress value is capped at 1. A speed of zero never reaches 1, so the move goes on
    // until it is removed.
    radiusT = std::min(1.0f, radiusT + ratio * radiusSpeed);
    angleT = std::min(1.0f, angleT + ratio * angleSpeed);
    done = radiusT == 1.0f && angleT == 1.0f;
}
