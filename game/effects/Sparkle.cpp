/*
 * Builds a white-masked star clipped to the game area, stepping through its frames, then waiting
 * and fading out through modifiers that end by removing it. Each tick keeps it at dx, dy from the
 * followed sprite and removes it once that sprite is obsolete.
 */
#include "game/effects/Sparkle.h"

#include "resources/layout/LayoutDocument.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierFrame.h"
#include "toolkit/sprite/SpriteCanvas.h"

Sparkle::Sparkle(Sprite* followed, Surface* mask, int dx, int dy, int alpha, bool drifting)
    : BitmapSprite(nullptr, mask, 0, 0), followed(followed), dx(dx), dy(dy), drifting(drifting)
{
    setClipRect(0, 0, getResourceInt("INT_GAME_WIDTH"), getResourceInt("INT_GAME_HEIGHT"));
    if (followed) {
        setPosition(followed->getAbsoluteX() + dx, followed->getAbsoluteY() + dy);
    } else {
        setPosition(dx, dy);
    }
    setMaskColor(0xFFFFFF);
    fitSizeToImage();
    setFrameCountFromImage(getResourceInt("INT_NR_OF_SPARKLE_FRAMES"));
    setFrame(0);
    // The chosen alpha is also the start value of the closing fade, so a custom alpha fades from
    // that value.
    const int shown = alpha < 0 ? getResourceInt("INT_SPARKLE_ALPHA") : alpha;
    setAlpha(shown);
    ModifierFrame::startTimed(this, 2.0, 1, 1);
    ModifierDelay::start(this, 25, Modifier::OptionBlocking);
    ModifierAlpha::start(this, shown, 0, 0.2f, Modifier::OptionRemoveParent);
}

Sparkle::~Sparkle()
{
    releaseFollowed();
}

void Sparkle::releaseFollowed()
{
    followed.reset();
}

void Sparkle::tick()
{
    const float f = getFrameRate().ratio();
    // The counter is truncated to int each frame. At a ratio of 1.0 it runs 1, 2, 3, 4; at 4 it
    // exceeds 3, so dx grows by one pixel and the counter restarts. The sparkle thus creeps one
    // pixel every fourth frame.
    stepCounter = static_cast<int>(static_cast<float>(stepCounter) + f);
    if (drifting && stepCounter > 3) {
        dx = static_cast<int>(static_cast<float>(dx) + f);
        stepCounter = 0;
        // Without a followed sprite dx is an absolute x, so it is applied here; a follower gets
        // its position set just below.
        if (!followed)
            setX(dx);
    }
    if (followed) {
        setPosition(followed->getAbsoluteX() + dx, followed->getAbsoluteY() + dy);
        // The canvas check keeps a sparkle that is not on a canvas from being removed twice.
        if (followed->isObsolete() && getCanvas())
            getCanvas()->removeSprite(this);
    }
}

void Sparkle::onRemovedFromCanvas()
{
    BitmapSprite::onRemovedFromCanvas();
    releaseFollowed();
}
