/*
 * Draws the cart and the gold in it from image resources. The cart picture is copied into a
 * surface of its own, and the gold sprite gets a surface and a mask one stage tall, into which
 * setGoldLevel copies the chosen slice of the stacked strip. The gold, and in the classic cart the
 * wheels, are separate sprites placed next to the cart when it joins a canvas and shifted by the
 * same amount whenever setX or setY moves it. tick now and then adds a sparkle where the shown
 * stage's mask is set.
 */
#include "game/actors/MineCart.h"

#include "game/effects/Sparkle.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/raster/Blend.h"
#include "platform/surface/DirectDrawSurface.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/SurfaceFactory.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/Random.h"
#include "runtime/strings/StringUtils.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

const ClassRecord MineCart::classRecord("MineCart", &BitmapSprite::classRecord);
const ClassRecord MineCartClassic::classRecord("MineCartClassic", &MineCart::classRecord);

namespace {

// Random points tried on the gold before the shown stage's set points are counted instead.
constexpr int kSparkleTries = 64;

int roll(int bound)
{
    return Random::global().nextInt(bound);
}

Ref<SurfaceHolder> heldImage(const std::string& id)
{
    return Ref<SurfaceHolder>(ResourceManager::getImage(id));
}

// A missing surface counts as 0 by 0, so the size checks below fail instead of reading through
// null.
int widthOf(const Surface* surface)
{
    return surface ? static_cast<int>(surface->getDesc().width) : 0;
}

int heightOf(const Surface* surface)
{
    return surface ? static_cast<int>(surface->getDesc().height) : 0;
}

std::uint8_t* maskBytes(Surface* map)
{
    return map ? static_cast<std::uint8_t*>(map->pixels()) : nullptr;
}

// Masks are read one byte per pixel; a pitch of 0 falls back to the width, so a 48-wide mask with
// no pitch has rows 48 bytes apart. The map must not be null.
int maskPitch(const Surface* map)
{
    const int pitch = static_cast<int>(map->getDesc().pitch);
    return pitch > 0 ? pitch : static_cast<int>(map->getDesc().width);
}

void clipToGame(Sprite* sprite)
{
    sprite->setClipRect(0, 0, getResourceInt("INT_GAME_WIDTH"), getResourceInt("INT_GAME_HEIGHT"));
}

void takeOff(Sprite* sprite)
{
    if (sprite && sprite->getCanvas())
        sprite->getCanvas()->removeSprite(sprite);
}

} // namespace

MineCart::MineCart() = default;

MineCart::MineCart(const std::string& cartImageId, const std::string& goldImageId, const Point& goldOffset, int stages)
{
    cartImage = heldImage(cartImageId);
    goldImage = heldImage(goldImageId);

    if (Surface* picture = cartImage ? cartImage->getSurface() : nullptr) {
        setMask(cartImage->getMask());
        // A copy of its own, so that the level number can be painted on it.
        Ref<DirectDrawSurface> own =
            createDirectDrawSurfaceFromDesc(ResourceManager::getDirectDraw(), picture->getDesc());
        if (own) {
            bltFastClipped(picture, 0, 0, widthOf(picture), heightOf(picture), own.get(), 0, 0);
            setSurface(own.get());
            // The copy is kept twice, as every picture is, so that it comes back after a lost display.
            copyToOwnSurface();
        }
        fitSizeToImage();
    }
    clipToGame(this);

    // The gold starts at the cart's position plus the offset; later moves go through setX and
    // setY, which shift it by the same amount.
    gold = makeRef<BitmapSprite>(nullptr, nullptr, getX() + goldOffset.x, getY() + goldOffset.y);
    clipToGame(gold.get());
    Surface* strip = goldImage ? goldImage->getSurface() : nullptr;
    const int stripHeight = heightOf(strip);
    // With 120 rows and 4 stages each stage is 30 rows, but 3 rows and 4 stages give 0: stageCount
    // then stays 0, setGoldLevel clamps every level to 0 and the gold stays hidden.
    if (strip && stages > 0 && stripHeight / stages > 0) {
        stageCount = stages;
        stageHeight = stripHeight / stages;
        const int w = widthOf(strip);
        Ref<DirectDrawSurface> own = createDirectDrawSurface(
            ResourceManager::getDirectDraw(), static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(stageHeight));
        if (own) {
            gold->setSurface(own.get());
            gold->copyToOwnSurface();
        }
        // The gold gets a mask of its own only when the strip has one; without it tick shows no
        // sparkles.
        if (goldImage->getMask()) {
            goldMask = createMemorySurface(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(stageHeight));
            if (goldMask)
                gold->setMask(goldMask.get());
        }
        gold->setSize(w, stageHeight);
    }
    // goldLevel starts at -1, so this call always gets past the early return and hides the gold at
    // the start.
    setGoldLevel(0);
}

MineCart::~MineCart()
{
    // The gold sprite, which points at goldMask as its mask, is released before the mask.
    gold.reset();
    goldMask.reset();
    goldImage.reset();
    cartImage.reset();
}

void MineCart::setGoldLevel(int n)
{
    n = std::clamp(n, 0, stageCount);
    if (n == goldLevel)
        return;
    goldLevel = n;
    if (!gold)
        return;
    if (n == 0) {
        gold->setAlpha(0);
        return;
    }
    // Stage n is the n-th slice from the top: with 30-row stages, level 3 copies rows 60 to 89.
    const int top = (n - 1) * stageHeight;
    Surface* strip = goldImage ? goldImage->getSurface() : nullptr;
    if (strip && gold->getSurface()) {
        bltFastClipped(strip, 0, top, widthOf(strip), stageHeight, gold->getSurface(), 0, 0);
        // The stage shown is what a lost display must give back.
        if (Surface* kept = gold->getHolder()->getSource())
            bltFastClipped(strip, 0, top, widthOf(strip), stageHeight, kept, 0, 0);
    }
    std::uint8_t* to = maskBytes(goldMask.get());
    std::uint8_t* from = goldImage ? maskBytes(goldImage->getMask()) : nullptr;
    if (to && from) {
        // Copied row by row, since each mask has its own pitch; only the narrower width is copied,
        // so neither row is overrun.
        const int w = std::min(widthOf(goldMask.get()), widthOf(goldImage->getMask()));
        for (int y = 0; y < stageHeight; ++y)
            std::copy_n(from + (top + y) * maskPitch(goldImage->getMask()), w, to + y * maskPitch(goldMask.get()));
    }
    gold->setDirty(true);
    gold->setAlpha(255);
}

void MineCart::setX(int x)
{
    const int dx = x - getX();
    BitmapSprite::setX(x);
    if (gold)
        gold->setX(gold->getX() + dx);
}

void MineCart::setY(int y)
{
    const int dy = y - getY();
    BitmapSprite::setY(y);
    if (gold)
        gold->setY(gold->getY() + dy);
}

void MineCart::onAddedToCanvas()
{
    BitmapSprite::onAddedToCanvas();
    if (gold && getCanvas())
        getCanvas()->addSpriteAfter(gold.get(), this);
}

void MineCart::onRemovedFromCanvas()
{
    BitmapSprite::onRemovedFromCanvas();
    takeOff(gold.get());
}

bool MineCart::pickGoldPoint(int& x, int& y)
{
    const std::uint8_t* bytes = maskBytes(goldMask.get());
    if (!bytes)
        return false;
    const int w = widthOf(goldMask.get());
    const int h = heightOf(goldMask.get());
    const int pitch = maskPitch(goldMask.get());
    // Random tries are quick on dense gold; the first hit on a set mask byte is taken at once.
    for (int tries = 0; tries < kSparkleTries; ++tries) {
        x = roll(w);
        y = roll(h);
        if (bytes[y * pitch + x] != 0)
            return true;
    }
    // Sparse gold: one of the set points, chosen evenly; a stage with none gets no sparkle.
    int count = 0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            count += bytes[row * pitch + col] != 0;
    if (count == 0)
        return false;
    int pick = roll(count);
    for (y = 0; y < h; ++y)
        for (x = 0; x < w; ++x)
            if (bytes[y * pitch + x] != 0 && pick-- == 0)
                return true;
    return false;
}

void MineCart::tick()
{
    if (goldLevel <= 0 || !gold || !goldMask || !getCanvas())
        return;
    if (roll(1000) >= 25)
        return;
    int x = 0;
    int y = 0;
    if (!pickGoldPoint(x, y))
        return;
    const std::string id = "IMAGE_SPARKLE_BIG_ALPHA";
    SurfaceHolder* star = ResourceManager::getImage(id);
    Surface* map = star ? star->getMask() : nullptr;
    // The sparkle's shape is the image's mask, or the mask resource of the same id when the image
    // has none.
    if (!map)
        map = ResourceManager::getMask(id);
    if (!map)
        return;
    Ref<Sparkle> sparkle = makeRef<Sparkle>(gold.get(), map, x, y, -1, false);
    // Where the gold is cut off, so is its light.
    if (const Rect* clip = gold->getClipRect())
        sparkle->setClipRectFrom(clip);
    sparkle->setName("SPRITE_SPARKLE");
    sparkle->setAnchor(AnchorCenter);
    // Inserted directly before the LAYER_SPARKLES sprite in the canvas order.
    getCanvas()->addSpriteBefore(sparkle.get(), getCanvas()->findSprite("LAYER_SPARKLES"));
}

MineCartClassic::MineCartClassic(int levelNumber)
    : MineCart("IMAGE_CART_CLASSIC", "IMAGE_CART_GOLD_CLASSIC", getResourcePoint("POINT_MINE_CART_GOLD_POS_CLASSIC"),
               getResourceInt("INT_NR_OF_MINE_CART_GOLD_STAGES_CLASSIC"))
{
    paintLevelNumber(levelNumber);
    const Point& place = getResourcePoint("POINT_MINE_CART_POS_CLASSIC");
    setPosition(place.x, place.y);

    SurfaceHolder* wheel = ResourceManager::getImage("IMAGE_WHEEL");
    const int frames = getResourceInt("INT_NR_OF_WHEEL_FRAMES");
    if (wheel) {
        // Wheels are placed from the cart's position after it has been moved, each at its own
        // resource point, and only when the wheel image exists.
        for (int i = 1; i <= WheelCount; ++i) {
            const Point& at = getResourcePoint("POINT_MINE_CART_WHEEL" + std::to_string(i) + "_POS");
            Ref<BitmapSprite> sprite =
                makeRef<BitmapSprite>(wheel->getSurface(), wheel->getMask(), getX() + at.x, getY() + at.y);
            clipToGame(sprite.get());
            sprite->setFrameCountFromImage(frames);
            sprite->setFrameDirection(Backward);
            wheels.push_back(sprite);
        }
    }
    // Taken again now that the number is painted, so the kept copy also has the number and a lost
    // display brings it back.
    copyToOwnSurface();
}

MineCartClassic::~MineCartClassic()
{
    for (Ref<BitmapSprite>& wheel : wheels)
        wheel.reset();
}

void MineCartClassic::paintLevelNumber(int levelNumber)
{
    Surface* side = getSurface();
    BitmapFont* font = ResourceManager::getFont("FONT_LEVEL");
    if (!side || !font)
        return;
    const std::string text = intToString(levelNumber);
    PropertyManager* store = LayoutDocument::propertyStore();
    // The colour comes from the property store, white when there is none, and is packed into the
    // cart surface's pixel format.
    const std::uint32_t argb = store ? store->getColor("COLOR_MINE_CART_LEVEL_CLASSIC").packed : 0xFFFFFFFFu;
    const std::uint32_t colour = side->getDesc().format.packPixel(&argb);
    const int alpha = std::clamp(getResourceInt("INT_MINE_CART_LEVEL_ALPHA_CLASSIC"), 0, 255);
    const Point& centre = getResourcePoint("POINT_MINE_CART_LEVEL_POS_CLASSIC");
    // The text is centred on the point: with centre (40, 20), a width of 14 and a line height of
    // 10 it is drawn from (33, 15).
    font->drawStringTinted(side, centre.x - font->measure(text) / 2, centre.y - font->getLineHeight() / 2, text, colour,
                           static_cast<std::uint8_t>(alpha));
}

void MineCartClassic::setX(int x)
{
    const int dx = x - getX();
    MineCart::setX(x);
    const int frames = getResourceInt("INT_NR_OF_WHEEL_FRAMES");
    if (wheels.empty() || frames <= 0)
        return;
    // The base frame is the absolute x times 0.15, and each wheel is 4 frames past the previous:
    // with 8 frames and x = 100 the base is 7 and the wheels get 3, 7, 3, 7.
    int frame = static_cast<int>(std::abs(static_cast<double>(x)) * 0.15) % frames;
    for (const Ref<BitmapSprite>& wheel : wheels) {
        wheel->setX(wheel->getX() + dx);
        frame = (frame + 4) % frames;
        wheel->setFrame(frame);
    }
}

void MineCartClassic::setY(int y)
{
    const int dy = y - getY();
    MineCart::setY(y);
    for (const Ref<BitmapSprite>& wheel : wheels)
        wheel->setY(wheel->getY() + dy);
}

void MineCartClassic::onAddedToCanvas()
{
    MineCart::onAddedToCanvas();
    SpriteCanvas* owner = getCanvas();
    if (!owner)
        return;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        // Each wheel goes directly before or after the cart as its BEHIND flag says, so a wheel
        // added later sits nearer the cart than an earlier one on the same side.
        if (getResourceBool("BOOL_MINE_CART_WHEEL" + std::to_string(i + 1) + "_BEHIND"))
            owner->addSpriteBefore(wheels[i].get(), this);
        else
            owner->addSpriteAfter(wheels[i].get(), this);
    }
}

void MineCartClassic::onRemovedFromCanvas()
{
    MineCart::onRemovedFromCanvas();
    for (const Ref<BitmapSprite>& wheel : wheels)
        takeOff(wheel.get());
}
