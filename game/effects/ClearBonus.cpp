/*
 * The constructor builds every part and starts the headline's and the marker's animations; arrows,
 * points and headline join the canvas only when the marker does. Each tick lights the arrows the
 * marker has passed, and when its run ends tick sets up the marker's removal and the points' rise
 * once.
 */
#include "game/effects/ClearBonus.h"

#include "game/effects/Floater.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/modifier/ModifierLocationWave.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/TextSprite.h"

#include <cstdio>

namespace {

constexpr int kArrowFrames = 4;

} // namespace

ClearBonus::ClearBonus(BitmapFont* textFont, BitmapFont* headlineFont, int bonusPoints, int factor, int areaX,
                       int areaY, int areaWidth, int areaHeight, int bottomY)
{
    centreX = areaX + areaWidth / 2;
    // The marker is a 1 x 1 sprite at the area's top; its y is the line tick tests the arrows
    // against.
    setBounds(centreX, areaY, 1, 1);
    headlineTargetY = getResourceInt("INT_CLEAR_BONUS_YPOS");

    // The arrow picture holds four frames stacked vertically, dark to bright.
    SurfaceHolder* arrow = ResourceManager::getImage("IMAGE_ARROW");
    Surface* arrowImage = arrow ? arrow->getSurface() : nullptr;
    const int a = arrowImage ? static_cast<int>(arrowImage->getDesc().width) : 0;
    // q is one frame's height, so each arrow is one frame tall.
    const int q = arrowImage ? static_cast<int>(arrowImage->getDesc().height) / kArrowFrames : 0;
    // A picture less than four rows high would make a column of endless zero-height arrows.
    if (a > 0 && q > 0) {
        int index = 0;
        // Arrows stack upward from one frame above bottomY until one reaches the area's top, in
        // 64-bit so the subtraction cannot overflow. Example: bottomY 400, areaY 100, q 50 gives
        // tops 350, 300, 250, 200, 150, 100.
        for (long long row = static_cast<long long>(bottomY) - q; row > static_cast<long long>(areaY) - q; row -= q) {
            Ref<BitmapSprite> sprite =
                makeRef<BitmapSprite>(arrowImage, arrow->getMask(), centreX - a / 2, static_cast<int>(row));
            sprite->setClipRect(areaX, areaY, areaWidth, areaHeight);
            sprite->setAlpha(0);
            sprite->setFrames(kArrowFrames, a, q);
            // The lowest arrow shows frame 3, the next 2, then 1, and every arrow above those
            // frame 0.
            sprite->setFrame(index < 3 ? 3 - index : 0);
            arrows.push_back(sprite);
            ++index;
        }
    }

    const int fontHeight = headlineFont ? headlineFont->getLineHeight() : 0;
    // Starts three line heights above the screen's top, so it comes in from out of sight.
    headline = makeRef<TextSprite>(headlineFont, getResourceString("STRING_CLEAR_BONUS"), centreX, -3 * fontHeight);
    headline->setClipRect(areaX, areaY, areaWidth, areaHeight);
    headline->setAlpha(0);
    headline->setAnchor(AnchorTopCenter);
    ModifierAlpha::startFromCurrent(headline.get(), 255, 0.1f, Modifier::OptionBlocking);
    ModifierLocationDrop::start(headline.get(), static_cast<float>(headline->getX()),
                                static_cast<float>(headline->getY()), static_cast<float>(headline->getX()),
                                static_cast<float>(headlineTargetY), 0.03f, 0.003f, Modifier::OptionBlocking)
        ->setAdjustX(false);
    ModifierLocationWave::start(headline.get(), headline->getX(), headlineTargetY, 25, 0, 0.0f, 100.0f, 0.06f, 0.004f,
                                1)
        ->setAdjustX(false);

    char text[48];
    // Example: 500 with factor 1 reads "+500"; with factor 3, "+500x3".
    if (factor < 2)
        std::snprintf(text, sizeof text, "+%d", bonusPoints);
    else
        std::snprintf(text, sizeof text, "+%dx%d", bonusPoints, factor);
    points = makeRef<Floater>(text, textFont, centreX, headlineTargetY + 40 + headline->getHeight());
    points->setAlpha(0);

    // The marker runs from the area's top down to bottomY; tick waits for this run to end.
    ModifierLocationLine::start(this, getX(), getY(), getX(), bottomY, 0.05f, Modifier::OptionBlocking);
    setName("SPRITE_BONUS_ARROW");
}

ClearBonus::~ClearBonus()
{
    for (Ref<BitmapSprite>& arrow : arrows)
        arrow.reset();
    arrows.clear();
    points.reset();
    headline.reset();
}

void ClearBonus::onAddedToCanvas()
{
    Sprite::onAddedToCanvas();
    SpriteCanvas* owner = getCanvas();
    if (!owner)
        return;
    for (const Ref<BitmapSprite>& arrow : arrows)
        owner->addSpriteBefore(arrow.get(), this);
    owner->addSpriteAfter(points.get(), this);
    owner->addSpriteAfter(headline.get(), this);
}

void ClearBonus::onRemovedFromCanvas()
{
    Sprite::onRemovedFromCanvas();
    // The headline and points are sprites of their own, so they are faded out separately when the
    // marker leaves.
    ModifierAlpha::startFromCurrent(headline.get(), 0, 0.1f, Modifier::OptionBlocking | Modifier::OptionRemoveParent);
    ModifierAlpha::startFromCurrent(points.get(), 0, 0.1f, Modifier::OptionBlocking | Modifier::OptionRemoveParent);
}

void ClearBonus::tick()
{
    if (finished)
        return;
    for (const Ref<BitmapSprite>& held : arrows) {
        BitmapSprite* arrow = held.get();
        // Alpha 0 marks an arrow not yet lit; setting it to 1 at once keeps the next tick from
        // starting its flash again.
        if (arrow->getY() < getY() && arrow->getAlpha() == 0) {
            arrow->setAlpha(1);
            ModifierDelay::start(arrow, 25, Modifier::OptionBlocking);
            ModifierAlpha::start(arrow, 1, 64, 0.1f, Modifier::OptionBlocking);
            ModifierDelay::start(arrow, 40, Modifier::OptionBlocking);
            ModifierAlpha::start(arrow, 64, 0, 0.04f, Modifier::OptionRemoveParent);
        }
    }
    // Modifiers still on the marker mean its run is not over.
    if (!getModifiers().empty())
        return;
    ModifierDelay::start(this, 100, Modifier::OptionBlocking | Modifier::OptionRemoveParent);
    ModifierDelay::start(points.get(), 25, Modifier::OptionBlocking);
    ModifierAlpha::start(points.get(), 0, 255, 0.1f, 1);
    // The rise is measured from the floater's base y, so its y offset does not shift the run.
    ModifierLocationLine::start(points.get(), points->getX(), points->getBaseY(), points->getX(),
                                points->getBaseY() - 35, 0.012f, 1);
    // Set last so this end sequence starts only once.
    finished = true;
}
