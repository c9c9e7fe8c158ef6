/*
 * Tests the DirectDraw surface layer: ddErrorName and the recorded last draw error, then
 * DirectDrawSurface creation, fallback, fill, colour keys, loss and rebuild, wrapping of an
 * existing DirectDraw surface, and the 8-bit MemorySurface byte map. The DisplayTest fixture
 * supplies the DirectDraw object dd. The compat::testing hooks steer the emulated DirectDraw:
 * failNextCreateSurface makes the next creation fail with a given result, loseAllSurfaces marks
 * surfaces lost and setDisplayDepth changes the display format that creation and restoreLost
 * follow. Results are read back through getDesc, peek and the returned HRESULTs.
 */
#include "platform/surface/SurfaceTestSupport.h"

#include "runtime/GameException.h"

#include <cstring>
#include <string>

namespace {

// Known results, given either as raw values or as the DirectDraw and COM constants, must map to
// their names; a non-failure value other than zero, and failures outside the table, fall back to
// UNSPECIFIED.
TEST(DrawErrorTest, NamesDirectDrawResults)
{
    struct {
        HRESULT code;
        const char* name;
    } cases[] = {
        {0, "DD_OK"},
        {static_cast<HRESULT>(0x887601C2u), "DDERR_SURFACELOST"},
        {static_cast<HRESULT>(0x88760245u), "DDERR_EXCLUSIVEMODEALREADYSET"},
        {static_cast<HRESULT>(0x88760091u), "DDERR_INVALIDPIXELFORMAT"},
        {static_cast<HRESULT>(0x8876021Cu), "DDERR_WASSTILLDRAWING"},
        {DDERR_NODIRECTDRAWHW, "DDERR_NODIRECTDRAWHW"},
        {DDERR_TOOBIGWIDTH, "DDERR_TOOBIGWIDTH"},
        {E_FAIL, "DDERR_GENERIC"},
        {E_OUTOFMEMORY, "DDERR_OUTOFMEMORY"},
        {E_INVALIDARG, "DDERR_INVALIDPARAMS"},
        {static_cast<HRESULT>(0x80004001u), "DDERR_UNSUPPORTED"},
        {static_cast<HRESULT>(0x800401F0u), "DDERR_NOTINITIALIZED"},
        {1, "UNSPECIFIED"},
        {-1, "UNSPECIFIED"},
        {MAKE_DDHRESULT(542), "UNSPECIFIED"}, // a later DirectDraw code, not one of the names
    };
    // The hex stream modifier makes a failing case print its code in hexadecimal.
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, ddErrorName(c.code)) << std::hex << c.code;
}

// Only failures are kept: zero and the positive 5 leave the earlier DDERR_SURFACELOST in place,
// while the later E_FAIL replaces it.
TEST(DrawErrorTest, RecordKeepsTheLastFailureUntilReset)
{
    // Resetting first keeps a failure left by another test from showing here.
    resetDrawError();
    recordDrawError(DDERR_SURFACELOST);
    recordDrawError(0);
    recordDrawError(5);
    EXPECT_EQ(1u, hasDrawError());
    EXPECT_EQ(DDERR_SURFACELOST, lastDrawError());
    recordDrawError(E_FAIL);
    EXPECT_EQ(E_FAIL, lastDrawError());
    // After reset both the flag and the stored code read zero.
    resetDrawError();
    EXPECT_EQ(0u, hasDrawError());
    EXPECT_EQ(0, lastDrawError());
}

using SurfaceTest = DisplayTest;

// With 8-8-8 masks, every depth but 16 yields the 32-bit format (code 4) on the fixture's 32-bit
// display; only a 16-bit 5-6-5 request keeps its own format (code 1).
TEST_F(SurfaceTest, DirectDrawSurfaceTakesTheDisplayFormatUnlessGivenOne)
{
    struct {
        std::uint32_t bits;
        std::uint32_t expectedBits;
        std::int32_t expectedCode;
    } cases[] = {{0, 32, 4}, {8, 32, 4}, {24, 32, 4}, {16, 16, 1}, {32, 32, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        SurfaceDesc desc =
            c.bits == 16 ? describe(5, 3, 16, 0xF800, 0x07E0, 0x001F) : describe(5, 3, c.bits, 0xFF0000, 0xFF00, 0xFF);
        DirectDrawSurface* s = hold(createDirectDrawSurfaceFromDesc(dd.get(), desc));
        ASSERT_NE(nullptr, s->getInterface());
        EXPECT_EQ(2u, s->getDesc().kind);
        EXPECT_EQ(c.expectedBits, s->getDesc().format.bitsPerPixel);
        EXPECT_EQ(c.expectedCode, s->getDesc().format.formatCode);
        EXPECT_EQ(5u, s->getDesc().width);
        // Pitch may be padded, so only the lower bound is checked: 5 pixels at 32 bits need at
        // least 20 bytes, at 16 bits at least 10.
        EXPECT_GE(s->getDesc().pitch, static_cast<std::int32_t>(5 * c.expectedBits / 8));
    }
    // createDirectDrawSurface takes no format, so after the display switches to 16 bits it follows
    // the display and gets code 1.
    compat::testing::setDisplayDepth(16);
    DirectDrawSurface* s = hold(createDirectDrawSurface(dd.get(), 4, 4));
    EXPECT_EQ(1, s->getDesc().format.formatCode);
    EXPECT_EQ(16u, getDisplayBitDepth(dd.get()));
}

TEST_F(SurfaceTest, CreationFallsBackToSystemMemoryAndReportsOtherFailures)
{
    SurfaceDesc video = describe(8, 8, 32, 0xFF0000, 0xFF00, 0xFF);
    video.memoryType = SurfaceDesc::VideoMemory;
    // A too-wide failure on a video-memory request is retried, and the retried surface reports
    // memoryType 2, the system-memory fallback the test name speaks of.
    compat::testing::failNextCreateSurface(DDERR_TOOBIGWIDTH);
    DirectDrawSurface* retried = hold(createDirectDrawSurfaceFromDesc(dd.get(), video));
    EXPECT_NE(nullptr, retried->getInterface());
    EXPECT_EQ(2u, retried->getDesc().memoryType);

    // Too wide is only retried when video memory was asked for.
    compat::testing::failNextCreateSurface(DDERR_TOOBIGWIDTH);
    // describe(8, 8) asks for no video memory, so the same failure is not retried; the surface
    // object is still returned, without an interface, and keeps the failure in creationResult.
    DirectDrawSurface* refused = hold(createDirectDrawSurfaceFromDesc(dd.get(), describe(8, 8)));
    EXPECT_EQ(nullptr, refused->getInterface());
    EXPECT_EQ(DDERR_TOOBIGWIDTH, refused->creationResult());
    // On a surface with no interface, fill, lock and recreate answer E_FAIL while restore answers
    // S_OK.
    EXPECT_EQ(E_FAIL, refused->fill(0));
    EXPECT_EQ(E_FAIL, refused->lock());
    EXPECT_EQ(S_OK, refused->restore());
    EXPECT_EQ(E_FAIL, refused->recreate());
    refused->restoreLost(); // nothing to rebuild, nothing to crash on

    // Running out of memory is neither retried nor returned: it throws GameTextException with the
    // game's message text and code 0.
    compat::testing::failNextCreateSurface(E_OUTOFMEMORY);
    try {
        createDirectDrawSurface(dd.get(), 8, 8);
        FAIL() << "no exception";
    } catch (const GameTextException& e) {
        EXPECT_STREQ("ERROR - There is not enough memory to continue the game!\n", e.getText());
        EXPECT_EQ(0, e.getCode());
    }
}

TEST_F(SurfaceTest, FillReportsWhatTheBlitAnswers)
{
    DirectDrawSurface* s = make565(3, 2);
    EXPECT_EQ(S_OK, s->fill(0x07E0)); // a native value, not a colour
    // Pixel (2, 1) is the last one of the 3 by 2 surface, so the fill covered all of it.
    EXPECT_EQ(0x07E0u, peek(s, 2, 1));
    // Once surfaces are lost, fill and lock pass DDERR_SURFACELOST through rather than rebuilding.
    compat::testing::loseAllSurfaces();
    EXPECT_EQ(DDERR_SURFACELOST, s->fill(0));
    EXPECT_EQ(DDERR_SURFACELOST, s->lock());
}

TEST_F(SurfaceTest, ColourKeyReachesDirectDrawAndSurvivesARebuild)
{
    SurfaceDesc desc = describe(2, 1, 32, 0xFF0000, 0xFF00, 0xFF);
    desc.setColorKeyValue(0xFF00FF00); // set before creation
    DirectDrawSurface* source = hold(createDirectDrawSurfaceFromDesc(dd.get(), desc));
    // The key given as 0xFF00FF00 is stored in the surface's own format: with 8-8-8 masks the top
    // byte is dropped, leaving 0x0000FF00.
    EXPECT_EQ(0x0000FF00u, source->getDesc().nativeColorKey);
    DirectDrawSurface* target = make32(2, 1);
    poke(source, 0, 0, 0x0000FF00);
    poke(source, 1, 0, 0x00123456);
    target->fill(0x00000001);
    // A source-keyed blit skips pixel (0, 0), which holds the key, so the target keeps its fill
    // value 1 there while pixel (1, 0) is copied.
    ASSERT_EQ(DD_OK, target->getInterface()->BltFast(0, 0, source->getInterface(), nullptr,
                                                     DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY));
    EXPECT_EQ(0x00000001u, peek(target, 0, 0));
    EXPECT_EQ(0x00123456u, peek(target, 1, 0));

    // The display goes 16-bit: the rebuilt surface is 5-6-5 and its key repacked.
    compat::testing::setDisplayDepth(16);
    source->restoreLost();
    EXPECT_NE(nullptr, source->getInterface());
    EXPECT_EQ(DD_OK, source->getInterface()->IsLost());
    EXPECT_EQ(1, source->getDesc().format.formatCode);
    ASSERT_TRUE(source->getDesc().hasColorKey());
    // Full green repacks into the 6-bit green field of 5-6-5: 0x3F shifted left by 5 is 0x07E0,
    // and the same value reaches DirectDraw's source key.
    EXPECT_EQ(0x07E0u, source->getDesc().nativeColorKey);
    DDSURFACEDESC2 ddsd{};
    source->getInterface()->GetSurfaceDesc(&ddsd);
    EXPECT_EQ(0x07E0u, ddsd.ddckCKSrcBlt.dwColorSpaceLowValue);

    // Clearing the key removes it both from the description and from the DirectDraw surface's
    // DDSD_CKSRCBLT flag.
    source->setColorKey(nullptr);
    EXPECT_FALSE(source->getDesc().hasColorKey());
    source->getInterface()->GetSurfaceDesc(&ddsd);
    EXPECT_EQ(0u, ddsd.dwFlags & DDSD_CKSRCBLT);
}

TEST_F(SurfaceTest, RestoreRebuildsOnlyLostOrOutdatedSurfaces)
{
    DirectDrawSurface* s = make32(4, 4);
    poke(s, 1, 1, 0x00ABCDEF);
    // restoreLost leaves a surface that is neither lost nor in another depth alone, so its pixel
    // survives.
    s->restoreLost();
    EXPECT_EQ(0x00ABCDEFu, peek(s, 1, 1)) << "a healthy surface in the display's depth stays";

    compat::testing::loseAllSurfaces();
    // After loss a new surface is made, no longer lost and lockable, but its pixels read zero.
    s->restoreLost();
    EXPECT_EQ(DD_OK, s->getInterface()->IsLost());
    EXPECT_EQ(0u, peek(s, 1, 1)) << "rebuilt: the pixels are gone";
    EXPECT_EQ(S_OK, s->lock());
    s->unlock();

    // A 16-bit surface on a 32-bit display is rebuilt in the display's depth.
    DirectDrawSurface* old = make565(4, 4);
    // Not lost but in another depth: restoreLost rebuilds it at the display's 32 bits and keeps
    // its width.
    old->restoreLost();
    EXPECT_EQ(32u, old->getDesc().format.bitsPerPixel);
    EXPECT_EQ(4u, old->getDesc().width);
}

TEST_F(SurfaceTest, WrappedSurfaceDescribesWhatDirectDrawMade)
{
    DDSURFACEDESC2 request{};
    request.dwFlags = DDSD_CAPS;
    request.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface4* primary = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateSurface(&request, &primary, nullptr));
    DirectDrawSurface* wrapped = hold(makeRef<DirectDrawSurface>(primary));
    EXPECT_EQ(1u, primary->Release()); // the wrapper holds its own reference
    wrapped->setName("PrimaryBuffer");
    EXPECT_EQ("PrimaryBuffer", wrapped->getName());
    // A wrapped surface reports isWrapped 1 and describes the primary surface as DirectDraw made
    // it, at display width and 32 bits, though the request named only its caps.
    EXPECT_EQ(1u, wrapped->isWrapped());
    EXPECT_EQ(2u, wrapped->getDesc().kind);
    EXPECT_EQ(32u, wrapped->getDesc().format.bitsPerPixel);
    EXPECT_EQ(compat::ddraw::currentDisplayMode().width, wrapped->getDesc().width);
}

TEST_F(SurfaceTest, MemorySurfaceIsAByteMap)
{
    MemorySurface* map = makeMap(5, 3);
    const SurfaceDesc& d = map->getDesc();
    EXPECT_EQ(1u, d.kind);
    EXPECT_EQ(8u, d.format.bitsPerPixel);
    EXPECT_EQ(5, d.format.formatCode);
    EXPECT_EQ(0xFFu, d.format.redMask);
    // An 8-bit byte map has a pitch equal to its width, 5 bytes per row.
    EXPECT_EQ(5, d.pitch);
    EXPECT_EQ(0u, map->isWrapped());
    EXPECT_EQ(S_OK, map->fill(0x00000040));
    EXPECT_EQ(0x40u, peek(map, 4, 2));
    // The fill ORs the four bytes of 0x10200000, 0x10 | 0x20 | 0x00 | 0x00, into the single byte
    // 0x30.
    EXPECT_EQ(S_OK, map->fill(0x10200000));
    EXPECT_EQ(0x30u, peek(map, 0, 0)); // OR of the colour's bytes

    SurfaceDesc desc = describe(4, 2, 32, 0xFF0000, 0xFF00, 0xFF);
    // A description asking for 32 bits still becomes an 8-bit map, its pitch equal to the width of
    // 4.
    MemorySurface* fromDesc = hold(createMemorySurfaceFromDesc(desc));
    EXPECT_EQ(8u, fromDesc->getDesc().format.bitsPerPixel);
    EXPECT_EQ(4, fromDesc->getDesc().pitch);
}

TEST_F(SurfaceTest, MemorySurfaceFactoryRefusesWhatItCannotAllocate)
{
    // A size whose byte count cannot be allocated yields null rather than an exception.
    EXPECT_EQ(nullptr, createMemorySurface(0xFFFFFFFFu, 0xFFFFFFFFu));
}

} // namespace
