/*
 * Draws and animates one play-field block as a bitmap sprite. The constructor places the block in
 * its cell and builds its own surface, then setType picks its mask and icon. draw renders the
 * picture only while needsRender is set, then lets the base class blit it. Pictures come from the
 * resource catalogue by the identifiers in the kind's look (lookOf), and a missing one is logged
 * once and left undrawn. tick runs fade, sparkle, rainbow, fall, slide and shake each frame, and
 * each move goes through setX/setY so the shake offset, the level's scroll remainder and the icon
 * follow; every use of the level is guarded by isLevelAlive.
 */
#include "game/block/Block.h"

#include "compat/win32/system/machine/timer.h"
#include "game/block/BlockIcon.h"
#include "game/effects/Sparkle.h"
#include "game/level/Level.h"
#include "game/stats/GameTimer.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/raster/Blend.h"
#include "platform/raster/Convert.h"
#include "platform/raster/Fill.h"
#include "platform/surface/SurfaceFactory.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/DebugLog.h"
#include "runtime/Random.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <set>
#include <string>

// Shared by every block; draw sets it back to 0 when the sheet has no column for it, and each
// block compares it with its own drawnBlockSet to know when to render again.
std::int32_t Block::currentBlockSet = 0;

namespace {

// Appended to a picture's identifier to find its selected variant; render and redrawIcon fall back
// to the plain picture when the variant is absent.
const char* const kSelectedSuffix = "_SELECTED";

// How the kind of a type number looks.
const BlockLook& lookOf(int type)
{
    // blockKind gives BlockTypeNone's row for a number outside the table, so any int is accepted
    // here.
    return blockKind(type).look;
}

// The drawable surface of an image resource, null when the catalogue has none.
Surface* imageSurface(const std::string& id)
{
    SurfaceHolder* holder = ResourceManager::getImage(id);
    return holder ? holder->getSurface() : nullptr;
}

MemorySurface* imageMask(const std::string& id)
{
    // Same lookup as imageSurface, but for the 8-bit map that says which pixels of the picture
    // show.
    SurfaceHolder* holder = ResourceManager::getImage(id);
    return holder ? holder->getMask() : nullptr;
}

// A picture the data set lacks is reported once per identifier, not once per block and frame.
void reportMissing(const std::string& id)
{
    static std::set<std::string> reported;
    // insert reports true only the first time an identifier enters the set, so the log line
    // appears once per process and identifier.
    if (reported.insert(id).second)
        DebugLog::instance().log("Block picture " + id + " is missing: that part of the block is not drawn\n");
}

int surfaceWidth(Surface* surface)
{
    // A null surface measures 0, which callers use to skip drawing or to get a block-set count of
    // 0.
    return surface ? static_cast<int>(surface->getDesc().width) : 0;
}

int surfaceHeight(Surface* surface)
{
    return surface ? static_cast<int>(surface->getDesc().height) : 0;
}

// A new 8-bit map of the size, all zero (nothing of the surface under it shows).
Ref<MemorySurface> clearMap(int width, int height)
{
    // Non-positive sizes give null, which setMask then receives as the mask.
    if (width < 1 || height < 1)
        return nullptr;
    Ref<MemorySurface> map = createMemorySurface(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    if (map)
        fillRect8(map.get(), 0, 0, width, height, 0);
    return map;
}

float interpolate(float a, float b, float t)
{
    // Linear: t of 0 gives a, 1 gives b, and values above 1 overshoot, which fall and slide
    // correct by snapping to the target.
    return a + (b - a) * t;
}

float smoothStep(float t)
{
    // Eases in and out on 0..1 with zero slope at both ends: 0.5 maps to 0.5, 0.25 to 0.15625.
    return t * t * (3.0f - 2.0f * t);
}

// How many frames a block made disabled takes to brighten once enabled. The layout's entries live as long
// as the process and a layout loaded later overwrites them in place, so the entry is found once and its
// value, whichever layout gave it, read where it stands.
const int& fadeSteps()
{
    // The static reference binds on the first call; later calls read the current value through it.
    static const int& steps = getResourceInt("INT_DEBUG_ENDLESS_NUM_FADE_STEPS");
    return steps;
}

} // namespace

Block::Block(Level* owner, int newColumn, int newRow, int newType, int newColour, int newMultiplier, bool enabled)
    : level(owner), colour(newColour), multiplier(newMultiplier)
{
    // The token, not the pointer, tells later whether the level still exists.
    levelToken.reset(owner ? owner->getToken() : nullptr);
    needsRender = true;
    drawnBlockSet = currentBlockSet;
    shaking = false;
    fade = 0.0f;
    setName("SPRITE_BLOCK");
    setState(BlockStateNormal);
    // setEnabled may already mark the picture; fade is set after it so a block made disabled
    // starts fully darkened and brightens through fadeIn once enabled.
    setEnabled(enabled);
    if (!enabled)
        fade = 1.0f;
    setCell(newColumn, newRow);
    // Bounds come before the surface and the type, because makeOwnSurface and the masks in setType
    // take their size from getWidth and getHeight.
    setBounds(levelX() + newColumn * cellWidth(), levelY() + newRow * cellHeight(), cellWidth(), cellHeight());
    makeOwnSurface();
    setType(newType);
}

Block::~Block()
{
    // The icon is a sprite of its own on the canvas, so it is taken off there before the block
    // lets go of it.
    if (icon) {
        if (SpriteCanvas* iconCanvas = icon->getCanvas())
            iconCanvas->removeSprite(icon.get());
        icon.reset();
    }
    rainbowTimer.reset();
    levelToken.reset();
}

bool Block::isLevelAlive() const
{
    // The level pointer is used only after this check; the token reports when the level has gone.
    return level && levelToken && levelToken->alive;
}

int Block::levelX() const
{
    return isLevelAlive() ? level->getX() : 0;
}

int Block::levelY() const
{
    return isLevelAlive() ? level->getY() : 0;
}

int Block::cellWidth() const
{
    return isLevelAlive() ? level->getBlockWidth() : getWidth();
}

int Block::cellHeight() const
{
    return isLevelAlive() ? level->getBlockHeight() : getHeight();
}

void Block::invalidatePicture()
{
    needsRender = true;
    // The canvas repaints only what is marked; a new picture must be marked too.
    setDirty(true);
}

void Block::makeOwnSurface()
{
    // A zero-sized block gets no surface; setSurface then receives null and render returns early.
    Ref<Surface> own;
    if (getWidth() > 0 && getHeight() > 0)
        own = createDirectDrawSurface(ResourceManager::getDirectDraw(), static_cast<std::uint32_t>(getWidth()),
                                      static_cast<std::uint32_t>(getHeight()));
    if (own)
        own->fill(0);
    setSurface(own.get());
}

void Block::setType(int newType)
{
    type = static_cast<BlockType>(newType);
    // The timer is made once and kept even if the type later changes.
    if (type == BlockTypeRainbow && !rainbowTimer)
        rainbowTimer = std::make_unique<GameTimer>();

    const BlockLook& look = lookOf(type);
    Ref<MemorySurface> newMask;
    // A colour block or a kind without background gets an all-zero map; a background that exists
    // lends its own mask; a missing background is logged and also gets the all-zero map.
    if (type == BlockTypeColour || !look.background) {
        // Colour blocks copy their cell of the sheet's mask into this one when rendered.
        newMask = clearMap(getWidth(), getHeight());
    } else if (imageSurface(look.background)) {
        newMask = Ref<MemorySurface>(imageMask(look.background));
    } else {
        // Without its background the block shows nothing of its own surface.
        reportMissing(look.background);
        newMask = clearMap(getWidth(), getHeight());
    }
    // Held for the call: a new map has no other holder until the sprite takes one.
    setMask(newMask.get());

    // The icon depends on the type's look, so it is remade each time the type is set.
    refreshIcon();
    invalidatePicture();
}

void Block::setColour(int newColour)
{
    colour = newColour;
    invalidatePicture();
}

void Block::setState(int newState)
{
    // An unchanged state returns early, so the level is told only on a change.
    if (newState == state)
        return;
    state = static_cast<BlockState>(newState);
    setDirty(true);
    needsRender = true;
    // The level keeps track of the cells whose blocks are not normal.
    if (newState != BlockStateNormal && isLevelAlive())
        level->noteBlockState(this);
}

void Block::setCell(int newColumn, int newRow)
{
    column = newColumn;
    row = newRow;
    // A row index below the level's count of shaking rows makes the block shake; a block without a
    // live level never shakes.
    setShaking(isLevelAlive() && newRow < level->getShakingRows());
    setDirty(true);
}

void Block::setShaking(bool on)
{
    if (on == shaking)
        return;
    shaking = on;
    setDirty(true);
    // Turning shaking off puts the sprite back exactly on its home position, dropping the last
    // offset.
    if (!on) {
        shakeX = 0;
        shakeY = 0;
        setX(homeX);
        setY(homeY);
    }
}

void Block::startFall(int newRow)
{
    // From now on fall follows the level's position.
    fallStarted = true;
    fallStartY = homeY;
    // The start is the current home Y, so a fall begun during another continues from where the
    // block stands.
    fallTargetY = levelY() + newRow * cellHeight();
    // Upward (a row pushed in from below) starts faster than a fall into a gap.
    fallSpeed = fallTargetY < fallStartY ? 0.12f : 0.07f;
    // Each frame the speed grows by f times this: with f of 1, a fall into a gap advances 0.07,
    // then 0.072, then 0.074 of the distance.
    fallAcceleration = 0.002f;
    fallProgress = 0.0f;
    setCell(column, newRow);
}

void Block::startSlide(int newColumn, float speed, float acceleration)
{
    // The start is the current home X, so a new slide begins where the block stands.
    slideStartX = homeX;
    slideTargetX = levelX() + newColumn * cellWidth();
    slideSpeed = speed;
    slideAcceleration = acceleration;
    slideProgress = 0.0f;
    setCell(newColumn, row);
}

void Block::setX(int x)
{
    // homeX is the place without the shake; the sprite stands at home plus shakeX and the icon
    // copies its final X.
    homeX = x;
    BitmapSprite::setX(x + shakeX);
    if (icon)
        icon->setX(getX());
}

void Block::setY(int y)
{
    homeY = y;
    // The level's scroll remainder is added and the sum truncated to int before the sprite is
    // placed; the icon takes the result.
    const double remainder = isLevelAlive() ? level->scrollRemainder() : 0.0;
    BitmapSprite::setY(static_cast<int>(y + shakeY + remainder));
    if (icon)
        icon->setY(getY());
}

void Block::setEnabled(bool enabled)
{
    // Only a real change marks the picture, since the fade is drawn into it.
    if (enabled != isEnabled())
        invalidatePicture();
    BitmapSprite::setEnabled(enabled);
}

void Block::setAlpha(int newAlpha)
{
    // The icon is a separate sprite, so alpha and clipping are passed on to it by hand.
    BitmapSprite::setAlpha(newAlpha);
    if (icon)
        icon->setAlpha(newAlpha);
}

void Block::setClipRect(int x, int y, int width, int height)
{
    BitmapSprite::setClipRect(x, y, width, height);
    if (icon)
        icon->setClipRect(x, y, width, height);
}

void Block::setClipRectFrom(const Rect* rect)
{
    BitmapSprite::setClipRectFrom(rect);
    if (icon)
        icon->setClipRectFrom(rect);
}

bool Block::isSameKind(const Block* other) const
{
    return other && other->type == type && other->colour == colour;
}

void Block::addToCanvas(SpriteCanvas* target)
{
    if (!target)
        return;
    // The kind's layer names a marker sprite; the block goes in just before it, so layers stack in
    // canvas order.
    const char* marker = lookOf(type).layer;
    target->addSpriteBefore(this, target->findSprite(marker));
    addIconToCanvas(target);
}

void Block::addIconToCanvas(SpriteCanvas* target)
{
    if (!target || !icon)
        return;
    const char* marker = lookOf(type).iconLayer;
    // A kind with no icon layer passes null as the marker.
    target->addSpriteBefore(icon.get(), marker ? target->findSprite(marker) : nullptr);
}

void Block::refreshIcon()
{
    // The old icon is taken off whichever canvas holds it before being released.
    if (icon) {
        if (SpriteCanvas* iconCanvas = icon->getCanvas())
            iconCanvas->removeSprite(icon.get());
        icon.reset();
    }
    createIcon();
    // A block not yet on a canvas keeps the new icon off it too; addToCanvas adds it later.
    if (icon && getCanvas())
        addIconToCanvas(getCanvas());
}

void Block::removeIcon()
{
    // Only the reference is dropped; the canvas keeps the icon sprite.
    icon.reset();
}

void Block::setBlockSet(int index)
{
    currentBlockSet = index;
}

int Block::getBlockSet()
{
    return currentBlockSet;
}

int Block::blockSetCount(int blockWidth)
{
    // One set per sheet column: a sheet 160 wide with blocks 32 wide gives 5 sets.
    return blockWidth > 0 ? surfaceWidth(imageSurface(lookOf(BlockTypeColour).background)) / blockWidth : 0;
}

void Block::onRemovedFromCanvas()
{
    BitmapSprite::onRemovedFromCanvas();
    onRemoved();
}

void Block::onRemoved()
{
    // Only a block counted as removing lowers the count, so a block removed in another state
    // leaves the level's count alone.
    if (state == BlockStateRemoving && isLevelAlive())
        level->setRemovingCount(level->getRemovingCount() - 1);
    setState(BlockStateRemoved);
}

void Block::restoreImage()
{
    restoreSurface();
}

void Block::restoreSurface()
{
    // The surface is rebuilt before rendering into it, and the icon is remade afterwards.
    makeOwnSurface();
    render();
    refreshIcon();
    setDirty(true);
}

void Block::applyFade(Surface* surface)
{
    if (!surface)
        return;
    // The fade is blended into the pixels themselves, so it has to follow every fresh blit into
    // the surface.
    if (!isEnabled() || fade > 0.0f)
        Surface::blendRect(surface, 0, 0, surfaceWidth(surface), surfaceHeight(surface), fade);
}

// The source rectangle of the icon picture: the whole image, or the bucket's cell of its colour.
namespace {
void iconSource(int type, int colour, Surface* image, int& x, int& width)
{
    // An image 250 wide with per-colour cells gives cells 50 wide, and colour 2 starts at x 100.
    width = surfaceWidth(image);
    x = 0;
    if (lookOf(type).iconPerColour) {
        width /= Block::ColourCount;
        x = colour * width;
    }
}
} // namespace

void Block::createIcon()
{
    const BlockLook& look = lookOf(type);
    // A kind without an icon picture, a missing image or an empty source leaves the block without
    // an icon.
    if (!look.icon)
        return;
    Surface* image = imageSurface(look.icon);
    if (!image)
        return;
    int sourceX = 0;
    int sourceWidth = 0;
    iconSource(type, colour, image, sourceX, sourceWidth);
    const int sourceHeight = surfaceHeight(image);
    if (sourceWidth < 1 || sourceHeight < 1)
        return;

    // Both are held until the icon holds them; one made without the other goes at the end.
    Ref<Surface> surface(createDirectDrawSurface(ResourceManager::getDirectDraw(),
                                                 static_cast<std::uint32_t>(sourceWidth),
                                                 static_cast<std::uint32_t>(sourceHeight)));
    Ref<MemorySurface> map(
        createMemorySurface(static_cast<std::uint32_t>(sourceWidth), static_cast<std::uint32_t>(sourceHeight)));
    if (surface && map) {
        surface->fill(0);
        bltFastClipped(image, sourceX, 0, sourceWidth, sourceHeight, surface.get(), 0, 0);
        if (MemorySurface* imageMap = imageMask(look.icon)) {
            // The map is zeroed before the image mask's cell is copied into it.
            fillRect8(map.get(), 0, 0, sourceWidth, sourceHeight, 0);
            combineMask(imageMap, sourceX, 0, sourceWidth, sourceHeight, map.get(), 0, 0, MaskCopy);
        } else {
            // A picture without a mask shows whole.
            fillRect8(map.get(), 0, 0, sourceWidth, sourceHeight, 0xFF);
        }
        // Darkened at once so a disabled block's icon matches its picture.
        applyFade(surface.get());

        // The icon centres on the block's middle, moved by the offsets the resources give for the
        // kind.
        const int centreX = getWidth() / 2 + getResourceInt(look.iconOffsetX);
        const int centreY = getHeight() / 2 + getResourceInt(look.iconOffsetY);
        icon = makeRef<BlockIcon>(surface.get(), map.get(), centreX, centreY);
        icon->setAlpha(getAlpha());
        icon->setFrameCountFromImage(getResourceInt(look.iconFrames));
        icon->setAnchor(Sprite::AnchorCenter);
        icon->setPosition(getAbsoluteX(), getAbsoluteY());
        icon->setFrameWrap(Sprite::WrapBounce);
        // A clip already set on the block carries over to the new icon.
        if (const Rect* clip = getClipRect())
            icon->setClipRectFrom(clip);
    }
}

void Block::redrawIcon()
{
    const BlockLook& look = lookOf(type);
    if (!icon || !look.icon)
        return;
    Surface* target = icon->getSurface();
    // The mask is updated only when the icon's map is a MemorySurface.
    MemorySurface* targetMap = dynamic_cast<MemorySurface*>(icon->getMask());
    if (!target)
        return;
    std::string id = look.icon;
    Surface* image = nullptr;
    // The selected variant is looked for only in kinds that have one; when found, its mask is
    // taken from the same identifier.
    if (look.iconHasSelected && state == BlockStateSelected)
        image = imageSurface(id + kSelectedSuffix);
    if (image)
        id += kSelectedSuffix;
    else
        image = imageSurface(id);
    if (!image)
        return;
    const int width = surfaceWidth(target);
    const int height = surfaceHeight(target);
    // The target is already one colour cell wide, so colour times width finds the cell: width 50
    // and colour 2 give 100.
    const int sourceX = look.iconPerColour ? colour * width : 0;
    bltFastClipped(image, sourceX, 0, width, height, target, 0, 0);
    if (MemorySurface* imageMap = imageMask(id); imageMap && targetMap)
        combineMask(imageMap, sourceX, 0, width, height, targetMap, 0, 0, MaskCopy);
    applyFade(target);
    // The icon is a separate sprite and must be marked for the canvas to draw its new picture.
    icon->setDirty(true);
}

void Block::render()
{
    Surface* own = getSurface();
    if (!own)
        return;
    const int width = getWidth();
    const int height = getHeight();
    const BlockLook& look = lookOf(type);

    if (look.background) {
        const std::string plain = look.background;
        // A missing selected picture falls back to the plain one.
        Surface* picture = state == BlockStateSelected ? imageSurface(plain + kSelectedSuffix) : nullptr;
        if (!picture)
            picture = imageSurface(plain);
        // A sheet holds a column per block set and a row per colour: blocks 32 by 32 in set 2 with
        // colour 3 take the cell at 64, 96.
        const int sourceX = look.backgroundIsSheet ? width * currentBlockSet : 0;
        const int sourceY = look.backgroundIsSheet ? height * colour : 0;
        if (!picture) {
            reportMissing(plain);
        } else if (look.backgroundIsSheet) {
            bltFastClipped(picture, sourceX, sourceY, width, height, own, 0, 0);
        } else {
            // A background that is not a sheet is blitted whole from its top-left corner.
            bltFastClipped(picture, 0, 0, surfaceWidth(picture), surfaceHeight(picture), own, 0, 0);
        }
        if (type == BlockTypeColour) {
            // The selected picture shares the plain one's shape.
            auto* ownMap = dynamic_cast<MemorySurface*>(getMask());
            MemorySurface* sheetMap = imageMask(plain);
            if (ownMap && sheetMap && picture)
                combineMask(sheetMap, sourceX, sourceY, width, height, ownMap, 0, 0, MaskCopy);
            BitmapFont* font = isLevelAlive() ? level->getMultiplierFont() : nullptr;
            // The multiplier shows only above 1 and only in block set 0, centred: a multiplier of
            // 3 prints x3, blended at 128.
            if (multiplier > 1 && currentBlockSet == 0 && font) {
                const std::string text = "x" + std::to_string(multiplier);
                font->drawStringBlended(own, (width - font->measure(text)) / 2, (height - font->getLineHeight()) / 2,
                                        text, 128);
            }
        }
    }
    if (look.icon)
        redrawIcon();
    // The fade goes last, over background, text and icon alike.
    applyFade(own);
    setDirty(true);
}

void Block::draw(Surface* target)
{
    // The first block drawn after the set changes checks it against the colour sheet's width; the
    // other blocks then see the corrected value.
    if (drawnBlockSet != currentBlockSet) {
        // A block set beyond the sheet (or no sheet at all) draws set 0 for every block.
        const int sheetWidth = surfaceWidth(imageSurface("IMAGE_BLOCKS"));
        // A sheet 160 wide with blocks 32 wide accepts sets 0 to 4; set 5 needs 192 pixels and
        // falls back to 0. The product is taken in long long so a large set number cannot
        // overflow.
        if (currentBlockSet < 0 || static_cast<long long>(currentBlockSet + 1LL) * getWidth() > sheetWidth)
            currentBlockSet = 0;
        setDirty(true);
        needsRender = true;
        drawnBlockSet = currentBlockSet;
    }
    if (needsRender) {
        // Rendering happens at most once per draw, and only when something shown changed.
        needsRender = false;
        render();
    }
    BitmapSprite::draw(target);
}

void Block::stepRainbowColour()
{
    // Only colours the level deals; a level that deals none (a broken definition) steps plainly
    // instead of searching for ever.
    bool anyDealt = false;
    // A dead level counts as dealing no colour.
    for (int c = 0; c < ColourCount && isLevelAlive(); ++c)
        anyDealt = anyDealt || level->getColourRatio(c) > 0;
    do {
        // Colours wrap from 4 back to 0; with none dealt the loop runs once, otherwise it stops at
        // the next dealt colour, coming back to the same one after five steps if it is the only
        // one.
        colour = colour >= ColourCount - 1 ? 0 : colour + 1;
    } while (anyDealt && level->getColourRatio(colour) <= 0);
    invalidatePicture();
}

void Block::tick()
{
    const float f = getFrameRate().ratio();
    fadeIn();
    maybeSparkle();
    cycleRainbow();
    fall(f);
    slide(f);
    shake();
}

void Block::fadeIn()
{
    if (!isEnabled() || !(fade > 0.0f))
        return;
    const int steps = fadeSteps();
    // A count of 10 takes fade from 1 to 0 in ten frames; a count of 0 or less ends the fade at
    // once.
    fade = steps > 0 ? fade - 1.0f / static_cast<float>(steps) : 0.0f;
    if (fade < 0.0f)
        fade = 0.0f;
    invalidatePicture();
}

void Block::maybeSparkle()
{
    // Only a fully opaque, selected gold block that is on a canvas sparkles; sparkle relies on
    // that canvas.
    if (type == BlockTypeGold && state == BlockStateSelected && getAlpha() == 255 && getCanvas()) {
        // Sparkles when nextInt(1000) comes out below 3.
        if (Random::global().nextInt(1000) < 3)
            sparkle();
    }
}

void Block::cycleRainbow()
{
    // The colour steps only once the timer's scaled time at the frame rate reaches the level's
    // change time, and the timer then restarts from the current time.
    if (type != BlockTypeRainbow || !rainbowTimer || !isLevelAlive() ||
        rainbowTimer->getElapsedScaled(getFrameRate().getRate()) < level->getRainbowChangeTime())
        return;
    rainbowTimer->restart(timeGetTime());
    stepRainbowColour();
    // Only the block that started the selection redoes it, so the group is rebuilt once around the
    // new colour.
    if (state == BlockStateSelected && level->getSelectionOrigin() == this) {
        // The selection follows the new colour.
        level->deselectAll();
        level->setSelectionOrigin(this);
        level->selectGroup(this);
    }
}

void Block::fall(float f)
{
    if (fallStarted && isLevelAlive()) {
        // Where the row lies now; it differs from fallTargetY when the level moved since the fall
        // began.
        const int target = level->getY() + row * cellHeight();
        if (fallTargetY != target) {
            // The level moved under a falling block: the whole move goes along.
            const int shift = target - fallTargetY;
            fallStartY += shift;
            fallTargetY += shift;
        }
    }
    // Equal start and target mean no fall, as isFalling reports too.
    if (fallStartY == fallTargetY)
        return;
    fallProgress += f * fallSpeed;
    fallSpeed += f * fallAcceleration;
    setY(static_cast<int>(interpolate(static_cast<float>(fallStartY), static_cast<float>(fallTargetY), fallProgress)));
    // Once progress passes 1 the block snaps to the target, and start equal to target ends the
    // fall.
    if (fallProgress > 1.0f) {
        setY(fallTargetY);
        fallStartY = fallTargetY;
    }
}

void Block::slide(float f)
{
    if (slideStartX == slideTargetX)
        return;
    slideProgress += f * slideSpeed;
    slideSpeed += f * slideAcceleration;
    // A non-positive acceleration eases with smoothStep; otherwise progress is used linearly.
    const float t = slideAcceleration <= 0.0f ? smoothStep(slideProgress) : slideProgress;
    setX(static_cast<int>(interpolate(static_cast<float>(slideStartX), static_cast<float>(slideTargetX), t)));
    // Progress is clamped to 1 and the block snapped to the target, which ends the slide.
    if (slideProgress > 1.0f) {
        slideProgress = 1.0f;
        setX(slideTargetX);
        slideStartX = slideTargetX;
    }
}

void Block::shake()
{
    if (!shaking)
        return;
    // New offsets every frame; the home position is then applied again so setX and setY add them.
    const float r1 = Random::global().nextFloat();
    const float r2 = Random::global().nextFloat();
    shakeX = static_cast<int>(r1 - 1.5f) + 1;
    shakeY = static_cast<int>(r2 - 1.5f);
    setX(homeX);
    setY(homeY);
}

void Block::sparkle()
{
    // The sparkle's picture is this identifier's mask, taken from the image's holder or else from
    // the catalogue's masks.
    const std::string id = "IMAGE_SPARKLE_BIG_ALPHA";
    Surface* map = imageMask(id);
    if (!map)
        map = ResourceManager::getMask(id);
    if (!map)
        return;
    const int w = surfaceWidth(map);
    const int frames = getResourceInt("INT_NR_OF_SPARKLE_FRAMES");
    // A frame count of 0 or less counts as one frame for the offset.
    const int n = frames > 0 ? frames : 1;
    // The offsets are minus half the map's width, and minus half of the width divided by the frame
    // count.
    Ref<Sparkle> star = makeRef<Sparkle>(this, map, -w / 2, -(w / n) / 2, getResourceInt("INT_SPARKLE_ALPHA"), false);
    // Inserted before the sparkle layer's marker.
    getCanvas()->addSpriteBefore(star.get(), getCanvas()->findSprite("LAYER_SPARKLES"));
}
