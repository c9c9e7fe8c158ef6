/*
 * Makes the warning sprite from the image and mask of one layout entry, then queues blocking
 * modifiers: a pause, an eased drop to targetY and a sway. Once no modifier runs, tick shakes it
 * by a random jitter that grows with intensity. The setX and setY overrides keep the base position
 * apart from that jitter. Alpha is scaled by the watched block's alpha. The sign fades out and
 * lets go of the block once the block is obsolete or leaves its cell.
 */
#include "game/effects/Warning.h"

#include "game/block/Block.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/SurfaceHolder.h"
#include "runtime/Random.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/modifier/ModifierLocationWave.h"
#include "toolkit/sprite/FrameRate.h"

#include <algorithm>

namespace {

Surface* warningImage()
{
    SurfaceHolder* holder = ResourceManager::getImage("IMAGE_WARNING");
    // A missing image entry gives a null surface, and the sprite is built without a picture.
    return holder ? holder->getSurface() : nullptr;
}

Surface* warningMask()
{
    SurfaceHolder* holder = ResourceManager::getImage("IMAGE_WARNING");
    return holder ? holder->getMask() : nullptr;
}

} // namespace

Warning::Warning(Block* watched, int x, int y, int targetY)
    : BitmapSprite(warningImage(), warningMask(), x, y), block(watched), baseX(x), baseY(y)
{
    setName("SPRITE_WARNING");
    // The block's cell is remembered so tick can tell when the block has moved.
    if (block) {
        column = block->getColumn();
        row = block->getRow();
    }
    ModifierDelay::start(this, 5, Modifier::OptionBlocking);
    ModifierLocationLine::start(this, x, y, x, targetY, 0.05f, Modifier::OptionBlocking)->setEaseInOut(true);
    ModifierLocationWave::start(this, x, targetY, 10, 0, 0.0f, 5.0f, 0.1f, 0.1f, 1)->setAdjustX(false);
    // With no block to watch, the sign only shows for a while and then fades away, removing
    // itself.
    if (!block) {
        ModifierDelay::start(this, 25, Modifier::OptionBlocking);
        ModifierAlpha::startFromCurrent(this, 0, 0.1f, Modifier::OptionRemoveParent);
    }
}

Warning::~Warning()
{
    releaseBlock();
}

void Warning::releaseBlock()
{
    block.reset();
}

void Warning::setX(int x)
{
    baseX = x;
    BitmapSprite::setX(baseX + jitterX);
}

void Warning::setY(int y)
{
    baseY = y;
    BitmapSprite::setY(baseY + jitterY);
}

void Warning::setAlpha(int a)
{
    // The block's alpha scales the requested one, e.g. block alpha 128 and a = 255 give (128 *
    // 255) >> 8 = 127.
    BitmapSprite::setAlpha(block ? (block->getAlpha() * a) >> 8 : a);
}

void Warning::tick()
{
    // The shaking only starts once the drop and sway modifiers have all ended.
    if (getModifiers().empty()) {
        const float f1 = Random::global().nextFloat();
        const float f2 = Random::global().nextFloat();
        // For example, with f1 = 0.3: at intensity 0 this is int(0.3) + 1 = 1; at intensity 1 it
        // is int(-2.2) + 1 = -1. The cast truncates toward zero.
        jitterX = static_cast<int>(f1 - 2.5f * intensity) + 1;
        jitterY = static_cast<int>(f2 - 2.5f * intensity);
        // Re-applying the base positions through the overrides adds the new jitter.
        setX(baseX);
        setY(baseY);
        if (block)
            setAlpha((block->getAlpha() * 255) >> 8);
        // At a frame ratio of 1.0 the intensity rises by 0.005 a frame and reaches its cap of 1
        // after 200 frames.
        intensity = std::min(1.0f, intensity + getFrameRate().ratio() * 0.005f);
    }
    if (block && (block->isObsolete() || block->getColumn() != column || block->getRow() != row)) {
        ModifierAlpha::startFromCurrent(this, 0, 0.1f, Modifier::OptionRemoveParent);
        // Released here so the check above runs only once, and so setAlpha calls during the fade
        // no longer scale by the block.
        releaseBlock();
    }
}
