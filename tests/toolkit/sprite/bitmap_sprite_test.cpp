/*
 * Tests how a BitmapSprite draws onto a cleared 32-bit target: clipping that cuts source and
 * destination together, one frame of a vertical strip, how image, mask and alpha choose the blit,
 * a mask drawn alone in a colour, and the size and dirty rules when there is no image. The fixture
 * colours each source pixel with its own coordinates, so sourceAt can read back which source pixel
 * landed on each target pixel. The tests check both pixels and sprite state after each draw.
 */
#include "platform/surface/SurfaceHolder.h"
#include "platform/surface/SurfaceTestSupport.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteTestSupport.h"

#include <gtest/gtest.h>

namespace {

class BitmapSpriteDraw : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        target = make32(120, 120);
        target->fill(0);
    }

    // Each pixel of the image holds its own coordinates: 0x00XXYY (plus one, so nothing is black).
    Surface* coordinates(int w, int h)
    {
        Surface* s = make32(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                poke(s, x, y, static_cast<std::uint32_t>(((x + 1) << 8) | (y + 1)));
        return s;
    }

    // The source pixel drawn at (x, y) of the target, as (column, row); (-1, -1) where nothing was drawn.
    std::pair<int, int> sourceAt(int x, int y)
    {
        // The top byte is masked off so it plays no part; a value of 0 can only mean untouched,
        // since SetUp clears the target and coordinates never stores 0.
        const std::uint32_t v = peek(target, x, y) & 0xFFFFFF;
        if (v == 0)
            return {-1, -1};
        return {static_cast<int>((v >> 8) & 0xFF) - 1, static_cast<int>(v & 0xFF) - 1};
    }

    Surface* target = nullptr;
};

} // namespace

TEST_F(BitmapSpriteDraw, ClipRectangleCutsTheSourceAlongWithTheDestination)
{
    Ref<BitmapSprite> s = makeRef<BitmapSprite>(coordinates(100, 50), nullptr, 10, 0);
    EXPECT_EQ(100, s->getWidth());
    EXPECT_EQ(50, s->getHeight());
    // The clip keeps target columns 30 to 69; with the sprite at x 10, column 30 shows source
    // column 20 and column 69 shows source column 59, so the source is cut along with the
    // destination.
    s->setClipRect(30, 0, 40, 480);
    s->draw(target);
    EXPECT_EQ(std::make_pair(-1, -1), sourceAt(29, 5));
    EXPECT_EQ(std::make_pair(20, 5), sourceAt(30, 5));
    EXPECT_EQ(std::make_pair(59, 5), sourceAt(69, 5));
    EXPECT_EQ(std::make_pair(-1, -1), sourceAt(70, 5));
}

TEST_F(BitmapSpriteDraw, FrameOfAStripIsClippedFromItsTop)
{
    Ref<BitmapSprite> s = makeRef<BitmapSprite>(coordinates(32, 128), nullptr, 0, 0);
    // 128 rows split into 4 frames gives 32-row frames, so frame 2 starts at row 64.
    s->setFrameCountFromImage(4);
    s->setFrame(2);
    ASSERT_EQ(Rect(0, 64, 32, 32), *s->getSourceRect());
    // The clip drops the top 8 rows: target row 8 shows source row 72 (64 + 8) and row 31 shows
    // row 95, the last row of frame 2, so only 24 rows are drawn.
    s->setClipRect(0, 8, 120, 120);
    s->draw(target);
    EXPECT_EQ(std::make_pair(-1, -1), sourceAt(0, 7));
    EXPECT_EQ(std::make_pair(0, 72), sourceAt(0, 8));
    EXPECT_EQ(std::make_pair(0, 95), sourceAt(0, 31)); // 24 rows
    EXPECT_EQ(std::make_pair(-1, -1), sourceAt(0, 32));
}

TEST_F(BitmapSpriteDraw, ImageMaskAndAlphaChooseTheBlit)
{
    Surface* image = make32(4, 1);
    image->fill(0xC8C8C8);
    MemorySurface* mask = makeMap(4, 1);
    // Coverage per column: none, half, almost full, full.
    const std::uint8_t coverage[4] = {0, 128, 254, 255};
    for (int x = 0; x < 4; ++x)
        static_cast<std::uint8_t*>(mask->pixels())[x] = coverage[x];

    struct Case {
        const char* name;
        bool withImage, withMask;
        int alpha;
        std::uint32_t expected[4];
    };
    const Case cases[] = {
        {"opaque copy", true, false, 255, {0xC8C8C8, 0xC8C8C8, 0xC8C8C8, 0xC8C8C8}},
        {"alpha 0 draws nothing", true, false, 0, {0, 0, 0, 0}},
        {"masked", true, true, 255, {0, 0x646464, 0xC7C7C7, 0xC8C8C8}},
        {"no image, no mask", false, false, 255, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        target->fill(0);
        Ref<BitmapSprite> s = makeRef<BitmapSprite>(c.withImage ? image : nullptr, c.withMask ? mask : nullptr, 0, 0);
        // The size is set explicitly so each case, including the one without an image, covers the
        // four checked columns.
        s->setSize(4, 1);
        s->setAlpha(c.alpha);
        s->draw(target);
        // Only the low byte is compared, within 2, which leaves room for rounding in the blend.
        for (int x = 0; x < 4; ++x)
            EXPECT_NEAR(static_cast<int>(c.expected[x] & 0xFF), static_cast<int>(peek(target, x, 0) & 0xFF), 2)
                << c.name << " column " << x;
    }

    // Half alpha lands between the target and the image.
    target->fill(0);
    Ref<BitmapSprite> half = makeRef<BitmapSprite>(image, nullptr, 0, 0);
    half->setAlpha(128);
    half->draw(target);
    const int blended = static_cast<int>(peek(target, 0, 0) & 0xFF);
    // Half of 0xC8 over black is about 0x64; the open range 0x50 to 0x78 accepts either rounding.
    EXPECT_GT(blended, 0x50);
    EXPECT_LT(blended, 0x78);
}

TEST_F(BitmapSpriteDraw, MaskWithoutImageDrawsTheMaskColour)
{
    MemorySurface* mask = makeMap(3, 1);
    auto* bytes = static_cast<std::uint8_t*>(mask->pixels());
    bytes[0] = 0;
    bytes[1] = 255;
    bytes[2] = 255;
    // The sprite sits at x 1, so mask column 0 (coverage 0) lands on target column 1, which must
    // stay black, and the full columns start at target column 2.
    Ref<BitmapSprite> s = makeRef<BitmapSprite>(nullptr, mask, 1, 0);
    EXPECT_EQ(3, s->getWidth()); // sized from the mask
    s->setMaskColor(0xFF00FF00);
    s->draw(target);
    EXPECT_EQ(0u, peek(target, 1, 0) & 0xFFFFFF);
    // The green byte must be near full and the red byte empty at a fully covered column.
    EXPECT_NEAR(0xFF, static_cast<int>((peek(target, 2, 0) >> 8) & 0xFF), 2);
    EXPECT_EQ(0u, peek(target, 2, 0) & 0xFF0000);
}

TEST(BitmapSprite, FittingAndFramesWithoutAnImageKeepTheSize)
{
    // A default-constructed sprite has no image, so fitting and deriving frames leave the size
    // from setSize and the frame count at 0.
    Ref<BitmapSprite> s = makeRef<BitmapSprite>();
    s->setSize(7, 9);
    s->fitSizeToImage();
    s->setFrameCountFromImage(3);
    EXPECT_EQ(7, s->getWidth());
    EXPECT_EQ(9, s->getHeight());
    EXPECT_EQ(0, s->getFrameCount());
    EXPECT_STREQ("BitmapSprite", s->getClass()->name);
    EXPECT_TRUE(s->isKindOf(&Sprite::classRecord));

    // From a clean state, alpha 255 leaves the sprite clean while alpha 10 dirties it.
    s->setDirty(false);
    s->setAlpha(255);
    EXPECT_FALSE(s->isDirty());
    s->setAlpha(10);
    EXPECT_TRUE(s->isDirty());
}

TEST_F(BitmapSpriteDraw, CopyToOwnSurfaceKeepsACopyOfTheImageInTheHolder)
{
    Surface* image = coordinates(6, 4);
    Ref<BitmapSprite> s = makeRef<BitmapSprite>(image, nullptr, 0, 0);
    // The copy must be a distinct surface held by the holder, with equal width and an equal pixel
    // at the last corner (5, 3).
    s->copyToOwnSurface();
    Surface* copy = s->getHolder()->getSource();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(image, copy);
    EXPECT_EQ(6u, copy->getDesc().width);
    EXPECT_EQ(peek(image, 5, 3) & 0xFFFFFF, peek(copy, 5, 3) & 0xFFFFFF);
}
