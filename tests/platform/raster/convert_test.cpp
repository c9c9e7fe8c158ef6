// The converting copy and the mask combination on real surfaces: depth pairs, clipping, locking.
// The per-pixel and per-byte rules are covered in pixel_convert_test.cpp and mask_combine_test.cpp.
#include "platform/surface/SurfaceTestSupport.h"

#include "platform/raster/Convert.h"

namespace {

using ConvertTest = DisplayTest;

// Reads width × height bytes from the start of the pixels, which matches the map only while its
// rows carry no padding.
std::vector<std::uint8_t> bytesOf(MemorySurface* map)
{
    const auto* p = static_cast<const std::uint8_t*>(map->pixels());
    return {p, p + map->getDesc().width * map->getDesc().height};
}

// Copies exactly bytes.size() bytes, so callers pass no more than the map holds.
void setBytes(MemorySurface* map, const std::vector<std::uint8_t>& bytes)
{
    std::memcpy(map->pixels(), bytes.data(), bytes.size());
}

} // namespace

TEST_F(ConvertTest, ConvertsBetweenSixteenAndThirtyTwoBits)
{
    DirectDrawSurface* s565 = make565(2, 1);
    DirectDrawSurface* s32 = make32(2, 1);
    // Channel bits move up and the low bits stay zero: 0xFFFF gives 248, 252 and 248.
    poke(s565, 0, 0, 0xFFFF);
    poke(s565, 1, 0, 0xF800);
    ASSERT_EQ(S_OK, drawSurfaceConverted(s565, s32, 0, 0));
    EXPECT_EQ(0x00F8FCF8u, peek(s32, 0, 0));
    EXPECT_EQ(0x00F80000u, peek(s32, 1, 0));

    poke(s32, 0, 0, 0x00FFFFFF);
    poke(s32, 1, 0, 0x00102030);
    // The reverse drops low bits: 0x102030 keeps 0x10 >> 3 = 2, 0x20 >> 2 = 8 and 0x30 >> 3 = 6,
    // packed as 0x1106.
    ASSERT_EQ(S_OK, drawSurfaceConverted(s32, s565, 0, 0));
    EXPECT_EQ(0xFFFFu, peek(s565, 0, 0));
    EXPECT_EQ(0x1106u, peek(s565, 1, 0));

    // 24 bits on either side: nothing changes.
    DirectDrawSurface* s24 = make24(2, 1);
    poke(s24, 0, 0, 0x123456);
    // Both calls still return S_OK; s565 keeps its 0xFFFF from above and s24 keeps 0x123456.
    ASSERT_EQ(S_OK, drawSurfaceConverted(s24, s565, 0, 0));
    ASSERT_EQ(S_OK, drawSurfaceConverted(s565, s24, 0, 0));
    EXPECT_EQ(0xFFFFu, peek(s565, 0, 0));
    EXPECT_EQ(0x123456u, peek(s24, 0, 0));
}

TEST_F(ConvertTest, ClipsToBothSurfaces)
{
    // A 4 x 2 source drawn into a 3 x 3 destination at (-1, 2) with a rectangle wider and taller than
    // the source: only source pixels (1..3, 0) land, in row 2.
    DirectDrawSurface* src = make32(4, 2);
    DirectDrawSurface* dst = make32(3, 3);
    pattern(src);
    // The cut at destination x -1 starts the source at column 1, three columns fit, and only row 2
    // remains; pattern puts x + 1 in row 0, so destination x gets x + 2.
    ASSERT_EQ(S_OK, blitConverted(src, 0, 0, 9, 9, dst, -1, 2));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(peek(dst, x, y), y == 2 ? static_cast<std::uint32_t>(x + 2) : 0u) << x << "," << y;

    MemorySurface* from = makeMap(2, 2);
    MemorySurface* to = makeMap(3, 2);
    setBytes(from, {1, 2, 3, 4});
    setBytes(to, {0, 0, 0, 0, 0, 0});
    // Starting at source column 1 of a 2-wide map leaves one column, which lands in destination
    // column 1 of both rows.
    ASSERT_EQ(S_OK, combineMask(from, 1, 0, 5, 5, to, 1, 0, MaskCopy));
    EXPECT_EQ(bytesOf(to), (std::vector<std::uint8_t>{0, 2, 0, 0, 4, 0}));
}

TEST_F(ConvertTest, CombinesMapsByMode)
{
    MemorySurface* from = makeMap(3, 1);
    MemorySurface* to = makeMap(3, 1);
    struct Case {
        int mode;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {MaskCopy, {255, 100, 0}}, {MaskMaximum, {255, 100, 50}}, {MaskMinimum, {200, 10, 0}},
        {MaskAdd, {255, 110, 50}}, {MaskSubtract, {0, 0, 50}},    {2, {200, 10, 50}},
        {0, {200, 10, 50}},
    };
    // Modes 2 and 0 leave the destination as it was; subtract takes the source from the
    // destination and stops at 0, add stops at 255.
    for (const Case& c : cases) {
        setBytes(from, {255, 100, 0});
        setBytes(to, {200, 10, 50});
        ASSERT_EQ(S_OK, drawMaskCombined(from, to, 0, 0, c.mode));
        EXPECT_EQ(bytesOf(to), c.expected) << "mode " << c.mode;
    }
    setBytes(to, {200, 10, 50});
    // Scaling by 0.5 truncates 255 to 127 and 100 to 50 before the copy.
    ASSERT_EQ(S_OK, drawMaskCombinedScaled(from, to, 0, 0, MaskCopy, 0.5f));
    EXPECT_EQ(bytesOf(to), (std::vector<std::uint8_t>{127, 50, 0}));
}

TEST_F(ConvertTest, FailedLocksAreRecordedAndDrawNothing)
{
    DirectDrawSurface* src = make32(2, 2);
    DirectDrawSurface* dst = make32(2, 2);
    compat::testing::loseAllSurfaces();
    // With every surface lost the draw still returns S_OK; the lock failure only shows in the draw
    // error state.
    ASSERT_EQ(S_OK, blitConverted(src, 0, 0, 2, 2, dst, 0, 0));
    EXPECT_EQ(1u, hasDrawError());
    EXPECT_EQ(DDERR_SURFACELOST, lastDrawError());

    // Only the destination fails: the source is unlocked again.
    resetDrawError();
    // Made after the loss, this source locks while dst does not; GetDC succeeding afterwards shows
    // the source was not left locked.
    DirectDrawSurface* fresh = make32(2, 2);
    ASSERT_EQ(S_OK, combineMask(fresh, 0, 0, 2, 2, dst, 0, 0, MaskCopy));
    EXPECT_EQ(DDERR_SURFACELOST, lastDrawError());
    HDC dc = nullptr;
    ASSERT_EQ(DD_OK, fresh->getInterface()->GetDC(&dc));
    fresh->getInterface()->ReleaseDC(dc);
}
