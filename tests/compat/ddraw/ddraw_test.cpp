/*
 * Tests the emulated DirectDraw through its IDirectDraw4 and IDirectDrawSurface4 interfaces. The
 * areas covered are display modes and exclusive access, surface creation and refusals, and
 * clearing of memory reused from released surfaces. They also cover locks, blits (fills,
 * stretching, format conversion, clipping, colour keys), surface loss, reports of primary updates
 * to an observer, and device contexts. Each test starts and ends with a reset display, so no state
 * passes from one test to the next. The small helpers read single pixels through a lock and write
 * through colour-fill blits.
 */
#include "compat/ddraw/PixelBlockPool.h"
#include "compat/ddraw/ddraw.h"
#include "compat/ddraw/display.h"
#include "compat/ddraw/testing.h"
#include "compat/win32/com_ref.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        compat::testing::resetDisplay();
        dd = createDirectDraw();
    }
    void TearDown() override
    {
        dd.reset();
        compat::testing::resetDisplay();
    }

    // Opened step by step, not through the tests' shared opener: the opening is under test here, down to
    // the count the first interface is left with once the fourth holds its own.
    static compat::ComRef<IDirectDraw4> createDirectDraw()
    {
        IDirectDraw* first = nullptr;
        EXPECT_EQ(DD_OK, DirectDrawCreate(nullptr, &first, nullptr));
        compat::ComRef<IDirectDraw4> dd4;
        EXPECT_EQ(S_OK, first->QueryInterface(IID_IDirectDraw4, dd4.putVoid()));
        // After this release the fourth interface is the only holder, and the raw first pointer
        // must not be used again.
        EXPECT_EQ(1u, first->Release());
        return dd4;
    }

    // With bits at 0 no pixel format is requested, so the surface takes the display format, which
    // is 32-bit in the windowed default.
    compat::ComRef<IDirectDrawSurface4> makeSurface(DWORD width, DWORD height, DWORD bits = 0, DWORD r = 0, DWORD g = 0,
                                                    DWORD b = 0)
    {
        DDSURFACEDESC2 desc{};
        desc.dwSize = 124;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        desc.dwWidth = width;
        desc.dwHeight = height;
        if (bits != 0) {
            desc.dwFlags |= DDSD_PIXELFORMAT;
            desc.ddpfPixelFormat.dwRGBBitCount = bits;
            desc.ddpfPixelFormat.dwRBitMask = r;
            desc.ddpfPixelFormat.dwGBitMask = g;
            desc.ddpfPixelFormat.dwBBitMask = b;
        }
        compat::ComRef<IDirectDrawSurface4> surface;
        EXPECT_EQ(DD_OK, dd->CreateSurface(&desc, surface.put(), nullptr));
        return surface;
    }

    // No width or height is given: the primary takes the display's size, which is 320x240 once
    // setDesktopSize has been called.
    compat::ComRef<IDirectDrawSurface4> makePrimary()
    {
        DDSURFACEDESC2 desc{};
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
        compat::ComRef<IDirectDrawSurface4> surface;
        EXPECT_EQ(DD_OK, dd->CreateSurface(&desc, surface.put(), nullptr));
        return surface;
    }

    compat::ComRef<IDirectDraw4> dd;
};

// Reads pixel (x, y) of a 16- or 32-bit surface through a lock.
DWORD readPixel(IDirectDrawSurface4* surface, LONG x, LONG y)
{
    // Locks a one-pixel rectangle, so lpSurface points straight at the pixel. Only bitcount/8
    // bytes are copied into the zeroed DWORD, so a 16-bit pixel reads as a value from 0 to 0xFFFF.
    DDSURFACEDESC2 desc{};
    RECT one = {x, y, x + 1, y + 1};
    EXPECT_EQ(DD_OK, surface->Lock(&one, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr));
    DWORD value = 0;
    std::memcpy(&value, desc.lpSurface, desc.ddpfPixelFormat.dwRGBBitCount / 8);
    surface->Unlock(&one);
    return value;
}

// Colour-fills rect, or the whole surface when rect is null. The value is a raw pixel in the
// surface's own format, for example 0x001F for blue in 5-6-5.
void fill(IDirectDrawSurface4* surface, RECT* rect, DWORD value)
{
    DDBLTFX fx{};
    fx.dwSize = 100;
    fx.dwFillColor = value;
    EXPECT_EQ(DD_OK, surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
}

TEST_F(DirectDrawTest, WindowedDisplayIs32BitAndFullScreenIs565)
{
    DDSURFACEDESC2 mode{};
    ASSERT_EQ(DD_OK, dd->GetDisplayMode(&mode));
    EXPECT_EQ(32u, mode.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ(0x00FF0000u, mode.ddpfPixelFormat.dwRBitMask);
    EXPECT_EQ(0u, mode.ddpfPixelFormat.dwRGBAlphaBitMask);

    // A mode change is refused without exclusive access. Exclusive access itself needs
    // DDSCL_FULLSCREEN as well, and an 8-bit mode is refused even then.
    EXPECT_EQ(DDERR_NOEXCLUSIVEMODE, dd->SetDisplayMode(640, 480, 16, 0, 0));
    EXPECT_EQ(DDERR_INVALIDPARAMS, dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE));
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
    EXPECT_EQ(DDERR_INVALIDMODE, dd->SetDisplayMode(640, 480, 8, 0, 0));
    ASSERT_EQ(DD_OK, dd->SetDisplayMode(640, 480, 16, 0, 0));
    ASSERT_EQ(DD_OK, dd->GetDisplayMode(&mode));
    EXPECT_EQ(640u, mode.dwWidth);
    EXPECT_EQ(16u, mode.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ(0xF800u, mode.ddpfPixelFormat.dwRBitMask);
    EXPECT_EQ(0x07E0u, mode.ddpfPixelFormat.dwGBitMask);
    EXPECT_TRUE(compat::ddraw::isExclusive());

    // A second object shares the display and cannot take it while the first holds it.
    compat::ComRef<IDirectDraw4> other = createDirectDraw();
    EXPECT_EQ(DDERR_EXCLUSIVEMODEALREADYSET, other->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
    // The second object reports the 16-bit mode the first one set, because the display is shared.
    ASSERT_EQ(DD_OK, other->GetDisplayMode(&mode));
    EXPECT_EQ(16u, mode.ddpfPixelFormat.dwRGBBitCount);

    // Releasing the holder gives the desktop back.
    dd.reset();
    EXPECT_FALSE(compat::ddraw::isExclusive());
    ASSERT_EQ(DD_OK, other->GetDisplayMode(&mode));
    EXPECT_EQ(32u, mode.ddpfPixelFormat.dwRGBBitCount);
}

TEST_F(DirectDrawTest, SurfacesKeepTheirCreatorAlive)
{
    // detach takes the reference out of the ComRef, so every later release is counted explicitly.
    // Resetting dd afterwards leaves the surface as the creator's only holder.
    IDirectDrawSurface4* surface = makeSurface(4, 4).detach(); // counted by hand below
    dd.reset();

    IDirectDraw4* creator = nullptr;
    // GetDDInterface adds a reference for the caller, which is dropped two lines below.
    ASSERT_EQ(DD_OK, surface->GetDDInterface(reinterpret_cast<LPVOID*>(&creator)));
    DDSURFACEDESC2 mode{};
    EXPECT_EQ(DD_OK, creator->GetDisplayMode(&mode));
    EXPECT_EQ(1u, creator->Release()); // the surface's own reference remains
    // Zero means the surface is gone, and with it the last reference to its creator.
    EXPECT_EQ(0u, surface->Release());
}

TEST_F(DirectDrawTest, CreateSurfaceFormatsAndRefusals)
{
    compat::ComRef<IDirectDrawSurface4> inDisplayFormat = makeSurface(3, 2);
    compat::ComRef<IDirectDrawSurface4> rgb565 = makeSurface(3, 2, 16, 0xF800, 0x07E0, 0x001F);
    DDSURFACEDESC2 desc{};
    ASSERT_EQ(DD_OK, inDisplayFormat->GetSurfaceDesc(&desc));
    EXPECT_EQ(32u, desc.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ(3u, desc.dwWidth);
    // The pitch must hold at least a full row: 3 pixels times 4 bytes is 12, and at 16 bits 3
    // times 2 is 6.
    EXPECT_GE(desc.lPitch, 12);
    ASSERT_EQ(DD_OK, rgb565->GetSurfaceDesc(&desc));
    EXPECT_EQ(16u, desc.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ(0x07E0u, desc.ddpfPixelFormat.dwGBitMask);
    EXPECT_GE(desc.lPitch, 6);
    inDisplayFormat.reset();
    rgb565.reset();

    DDSURFACEDESC2 request{};
    request.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    request.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    // Starts non-null, so the check after each refusal shows that the call itself wrote null.
    IDirectDrawSurface4* surface = reinterpret_cast<IDirectDrawSurface4*>(1);
    struct {
        DWORD width, height, caps;
        HRESULT expected;
    } refusals[] = {
        {0, 4, DDSCAPS_OFFSCREENPLAIN, DDERR_INVALIDPARAMS},
        {100000, 4, DDSCAPS_OFFSCREENPLAIN, DDERR_TOOBIGWIDTH},
        {4, 100000, DDSCAPS_OFFSCREENPLAIN, DDERR_TOOBIGHEIGHT},
        {0, 0, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX, DDERR_NOFLIPHW},
    };
    // The refusals are: zero width, a width or height too large, and a flipping primary chain,
    // which is refused as having no flip hardware.
    for (const auto& r : refusals) {
        request.dwWidth = r.width;
        request.dwHeight = r.height;
        request.ddsCaps.dwCaps = r.caps;
        EXPECT_EQ(r.expected, dd->CreateSurface(&request, &surface, nullptr));
        EXPECT_EQ(nullptr, surface);
    }

    // Only the next creation fails. The one after it succeeds again.
    compat::testing::failNextCreateSurface(DDERR_OUTOFVIDEOMEMORY);
    request.dwWidth = request.dwHeight = 4;
    request.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    EXPECT_EQ(DDERR_OUTOFVIDEOMEMORY, dd->CreateSurface(&request, &surface, nullptr));
    compat::ComRef<IDirectDrawSurface4> next;
    ASSERT_EQ(DD_OK, dd->CreateSurface(&request, next.put(), nullptr)); // only the next one fails
}

TEST_F(DirectDrawTest, NewSurfacesStartBlackEvenInTheMemoryOfReleasedOnes)
{
    // Large enough that released surfaces keep their memory for the next one of their size.
    const DWORD side = 256;
    // In each round, memory released by the previous round is handed out again, and the 0xA5
    // scribble left in it must not show.
    for (int round = 0; round < 3; ++round) {
        std::vector<compat::ComRef<IDirectDrawSurface4>> surfaces;
        for (DWORD bits : {32u, 16u, 32u}) {
            compat::ComRef<IDirectDrawSurface4> s =
                bits == 16 ? makeSurface(side, side, 16, 0xF800, 0x07E0, 0x001F) : makeSurface(side, side);
            ASSERT_TRUE(s);
            DDSURFACEDESC2 desc{};
            ASSERT_EQ(DD_OK, s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
            const auto* bytes = static_cast<const std::uint8_t*>(desc.lpSurface);
            // Pitch times rows covers every byte the lock exposes, padding included.
            std::size_t size = static_cast<std::size_t>(desc.lPitch) * side;
            std::size_t nonZero = 0;
            for (std::size_t i = 0; i < size; ++i)
                nonZero += bytes[i] != 0;
            EXPECT_EQ(0u, nonZero) << "round " << round << ", " << bits << " bits";
            std::memset(desc.lpSurface, 0xA5, size);
            s->Unlock(nullptr);
            // The surfaces are held until the round ends, so none of the three reuses another's
            // memory within a round. They are all released when the vector is destroyed.
            surfaces.push_back(std::move(s));
        }
    }
}

// Where a surface's pixels live, through a lock that reads them (after the first use, which defined them).
const void* memoryOf(IDirectDrawSurface4* surface)
{
    DDSURFACEDESC2 desc{};
    EXPECT_EQ(DD_OK, surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr));
    surface->Unlock(nullptr);
    return desc.lpSurface;
}

// A new surface's memory is cleared only on its first use, and not when that use writes every pixel;
// whatever the first use, no pixel it did not write shows what the memory held before.
TEST_F(DirectDrawTest, FirstUseOfANewSurfaceNeverShowsOldMemory)
{
    const DWORD side = 256; // pooled: the next surface of the size gets this memory back
    const RECT corner = {0, 0, 8, 8};
    // A white source used by the "copy onto a part" case.
    compat::ComRef<IDirectDrawSurface4> white = makeSurface(side, side);
    fill(white.get(), nullptr, 0xFFFFFFFF);
    // Transparent but for its top left corner: a keyed copy of it covers a surface without writing it all.
    const DWORD key = 0x00FF00FF;
    // Every pixel but the 8x8 corner holds the key, with the key range's low and high both set to
    // the key. A keyed copy of it therefore writes only the corner.
    compat::ComRef<IDirectDrawSurface4> keyed = makeSurface(side, side);
    fill(keyed.get(), nullptr, key);
    RECT keyedCorner = corner;
    fill(keyed.get(), &keyedCorner, 0xFFFFFFFF);
    DDCOLORKEY colourKey = {key, key};
    ASSERT_EQ(DD_OK, keyed->SetColorKey(DDCKEY_SRCBLT, &colourKey));
    struct Case {
        const char* use;
        std::function<void(IDirectDrawSurface4*)> first;
        DWORD inCorner; // what the first use leaves at (0, 0); the far corner stays black
        bool whole;     // the first use wrote every pixel
    };
    // Each case gives a first use, the value it leaves at (0,0), and whether it writes every
    // pixel. Where it does not, the far corner must read zero.
    const Case cases[] = {
        {"fill of a part",
         [&](IDirectDrawSurface4* s) {
             RECT r = corner;
             fill(s, &r, 0x123456);
         },
         0x123456, false},
        {"copy onto a part",
         [&](IDirectDrawSurface4* s) {
             RECT r = corner;
             s->BltFast(0, 0, white.get(), &r, 0);
         },
         0xFFFFFFFF, false},
        {"device context",
         [](IDirectDrawSurface4* s) {
             // Taking and releasing a device context writes nothing, so (0,0) must still read
             // zero.
             HDC dc;
             s->GetDC(&dc);
             s->ReleaseDC(dc);
         },
         0, false},
        {"lock of a part to overwrite",
         [&](IDirectDrawSurface4* s) {
             DDSURFACEDESC2 d{};
             RECT r = corner;
             // DISCARDCONTENTS with WRITEONLY declares that the old contents are not wanted. The
             // loop writes 8 rows of 8 four-byte pixels, each 0x11111111.
             s->Lock(&r, &d, DDLOCK_WAIT | DDLOCK_WRITEONLY | DDLOCK_DISCARDCONTENTS, nullptr);
             for (LONG y = 0; y < 8; ++y)
                 std::memset(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch, 0x11, 8 * 4);
             s->Unlock(&r);
         },
         0x11111111, false},
        {"source of a copy",
         [&](IDirectDrawSurface4* s) {
             compat::ComRef<IDirectDrawSurface4> other = makeSurface(side, side);
             other->BltFast(0, 0, s, nullptr, 0);
             // Copying all of s into a fresh surface must carry only black, which shows that s
             // reads as cleared even when it is only read.
             EXPECT_EQ(0u, readPixel(other.get(), side - 1, side - 1));
         },
         0, false},
        {"keyed copy over all of it",
         [&](IDirectDrawSurface4* s) { s->BltFast(0, 0, keyed.get(), nullptr, DDBLTFAST_SRCCOLORKEY); }, 0xFFFFFFFF,
         false},
        {"whole fill", [](IDirectDrawSurface4* s) { fill(s, nullptr, 0x00ABCDEF); }, 0x00ABCDEF, true},
        {"whole lock to overwrite",
         [](IDirectDrawSurface4* s) {
             DDSURFACEDESC2 d{};
             s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_WRITEONLY | DDLOCK_DISCARDCONTENTS, nullptr);
             std::memset(d.lpSurface, 0x22, static_cast<std::size_t>(d.lPitch) * side);
             s->Unlock(nullptr);
         },
         0x22222222, true},
    };
    for (const Case& c : cases) {
        // Each case starts with nothing kept for reuse (a case may release surfaces of the size), so
        // the dirty surface's memory is the one the next surface gets.
        compat::ddraw::releaseIdlePixelBlocks();
        compat::ComRef<IDirectDrawSurface4> dirty = makeSurface(side, side);
        // The dirty surface's memory is filled with 0xA5 and then released, ready for the next
        // surface of this size.
        fill(dirty.get(), nullptr, 0xA5A5A5A5);
        const void* dirtyMemory = memoryOf(dirty.get());
        dirty.reset();
        compat::ComRef<IDirectDrawSurface4> s = makeSurface(side, side);
        ASSERT_TRUE(s) << c.use;
        c.first(s.get());
        // If the memory were not reused, the later checks would prove nothing, so reuse is
        // asserted first.
        ASSERT_EQ(dirtyMemory, memoryOf(s.get())) << c.use << ": not in the released surface's memory";
        EXPECT_EQ(c.inCorner, readPixel(s.get(), 0, 0)) << c.use;
        if (!c.whole) {
            EXPECT_EQ(0u, readPixel(s.get(), side - 1, side - 1)) << c.use;
        }
    }
}

TEST_F(DirectDrawTest, APrimaryReadsBlackWhereNothingWasDrawnEvenInTheMemoryOfReleasedOnes)
{
    // The primary's memory is not cleared but made to read as zero; surfaces of its size released
    // before it must not show through, whichever way it is first used.
    compat::ddraw::setDesktopSize(320, 240);
    for (int round = 0; round < 2; ++round) {
        compat::ComRef<IDirectDrawSurface4> dirty = makeSurface(320, 240);
        fill(dirty.get(), nullptr, 0xA5A5A5A5);
        dirty.reset();
        compat::ComRef<IDirectDrawSurface4> primary = makePrimary();
        ASSERT_TRUE(primary);
        // The far corner is read before anything is drawn into the primary.
        EXPECT_EQ(0u, readPixel(primary.get(), 319, 239)) << round;
        compat::ComRef<IDirectDrawSurface4> white = makeSurface(8, 8);
        fill(white.get(), nullptr, 0xFFFFFFFF);
        // The 8x8 white copy covers [4,12) on both axes. (3,3) lies just outside it and (160,120)
        // is far from it.
        ASSERT_EQ(DD_OK, primary->BltFast(4, 4, white.get(), nullptr, 0));
        white.reset();
        EXPECT_EQ(0xFFFFFFFFu, readPixel(primary.get(), 4, 4)) << round;
        EXPECT_EQ(0u, readPixel(primary.get(), 3, 3)) << round;
        EXPECT_EQ(0u, readPixel(primary.get(), 160, 120)) << round;
    }
}

TEST_F(DirectDrawTest, LockOfASubRectanglePointsAtItsCorner)
{
    // A 5x4 surface at 16 bits, so each pixel is 2 bytes.
    compat::ComRef<IDirectDrawSurface4> surface = makeSurface(5, 4, 16, 0xF800, 0x07E0, 0x001F);
    DDSURFACEDESC2 whole{};
    ASSERT_EQ(DD_OK, surface->Lock(nullptr, &whole, DDLOCK_WAIT, nullptr));
    DDSURFACEDESC2 part{};
    RECT rect = {2, 1, 4, 3};
    ASSERT_EQ(DD_OK, surface->Lock(&rect, &part, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)); // nested lock
    // For the rectangle {2,1,4,3}, the pointer is one row down (lPitch) plus 2 pixels of 2 bytes.
    // The pitch stays the whole surface's.
    EXPECT_EQ(static_cast<BYTE*>(whole.lpSurface) + whole.lPitch + 2 * 2, part.lpSurface);
    EXPECT_EQ(whole.lPitch, part.lPitch);
    EXPECT_EQ(DD_OK, surface->Unlock(&rect));
    // Each lock is undone by its own unlock; a third unlock finds nothing locked.
    EXPECT_EQ(DD_OK, surface->Unlock(nullptr));
    EXPECT_EQ(DDERR_NOTLOCKED, surface->Unlock(nullptr));

    // The rejected rectangles are: right edge 6 past the width of 5, a negative left, bottom 5
    // past the height of 4, and a zero width where left equals right.
    RECT outside[] = {{3, 0, 6, 1}, {-1, 0, 2, 1}, {0, 3, 1, 5}, {2, 2, 2, 3}};
    for (RECT& r : outside)
        EXPECT_EQ(DDERR_INVALIDRECT, surface->Lock(&r, &part, DDLOCK_WAIT, nullptr));
}

TEST_F(DirectDrawTest, BltFillsCopiesStretchesAndConverts)
{
    compat::ComRef<IDirectDrawSurface4> source = makeSurface(2, 2); // X8R8G8B8
    compat::ComRef<IDirectDrawSurface4> target = makeSurface(4, 4, 16, 0xF800, 0x07E0, 0x001F);
    // The source is red with a green bottom-right pixel. The target is filled with 5-6-5 blue
    // first, so any pixel the copy missed would show.
    fill(source.get(), nullptr, 0x00FF0000);
    RECT corner = {1, 1, 2, 2};
    fill(source.get(), &corner, 0x0000FF00);
    fill(target.get(), nullptr, 0x001F);

    // Stretched 2x2 -> 4x4 with conversion to 5-6-5.
    ASSERT_EQ(DD_OK, target->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(0xF800u, readPixel(target.get(), 0, 0));
    EXPECT_EQ(0xF800u, readPixel(target.get(), 1, 1));
    EXPECT_EQ(0x07E0u, readPixel(target.get(), 2, 2));
    EXPECT_EQ(0x07E0u, readPixel(target.get(), 3, 3));

    RECT beyond = {3, 3, 5, 5};
    // Without a clipper, a destination reaching past the 4x4 edge is refused. A blit with no
    // source and no colour-fill flag is refused as bad parameters.
    EXPECT_EQ(DDERR_INVALIDRECT, target->Blt(&beyond, source.get(), nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(DDERR_INVALIDPARAMS, target->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT, nullptr));

    // With a clipper the destination is clipped to the surface instead.
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateClipper(0, &clipper, nullptr));
    EXPECT_EQ(DD_OK, clipper->SetHWnd(0, nullptr));
    ASSERT_EQ(DD_OK, target->SetClipper(clipper));
    EXPECT_EQ(1u, clipper->Release()); // the surface holds a count of its own
    fill(target.get(), nullptr, 0);
    // The destination is clipped to {3,3,4,4}, which is the top-left quarter of the stretched
    // source. So (3,3) gets red and (2,2) stays at the zero fill.
    EXPECT_EQ(DD_OK, target->Blt(&beyond, source.get(), nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(0xF800u, readPixel(target.get(), 3, 3));
    EXPECT_EQ(0u, readPixel(target.get(), 2, 2));
    // Detaching the clipper drops the surface's reference to it.
    EXPECT_EQ(DD_OK, target->SetClipper(nullptr));
}

TEST_F(DirectDrawTest, BltFastSkipsTheSourceColourKey)
{
    compat::ComRef<IDirectDrawSurface4> source = makeSurface(2, 1);
    compat::ComRef<IDirectDrawSurface4> target = makeSurface(3, 1);
    RECT left = {0, 0, 1, 1};
    fill(source.get(), nullptr, 0x00123456);
    fill(source.get(), &left, 0xAAFF00FF); // the key's colour bits, with junk in the unused byte
    fill(target.get(), nullptr, 0x00000007);
    DDCOLORKEY key = {0x00FF00FF, 0x00FF00FF};
    ASSERT_EQ(DD_OK, source->SetColorKey(DDCKEY_SRCBLT, &key));

    // Source pixel 0 lands at x 1 and matches the key despite the 0xAA top byte, so it is skipped.
    // Source pixel 1 lands at x 2, and x 0 is never touched.
    ASSERT_EQ(DD_OK, target->BltFast(1, 0, source.get(), nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY));
    EXPECT_EQ(0x00000007u, readPixel(target.get(), 0, 0));
    EXPECT_EQ(0x00000007u, readPixel(target.get(), 1, 0)); // keyed pixel skipped
    EXPECT_EQ(0x00123456u, readPixel(target.get(), 2, 0));

    ASSERT_EQ(DD_OK, target->BltFast(0, 0, source.get(), nullptr, DDBLTFAST_WAIT)); // no key: copied as is
    EXPECT_EQ(0xAAFF00FFu, readPixel(target.get(), 0, 0));
    // Copied at x 2, the 2-wide source would reach x 4, past the 3-wide target. BltFast refuses it
    // rather than clipping.
    EXPECT_EQ(DDERR_INVALIDRECT, target->BltFast(2, 0, source.get(), nullptr, DDBLTFAST_WAIT));

    // A null key removes the source key, so the SRCCOLORKEY flag then skips nothing.
    ASSERT_EQ(DD_OK, source->SetColorKey(DDCKEY_SRCBLT, nullptr));
    fill(target.get(), nullptr, 0x7);
    ASSERT_EQ(DD_OK, target->BltFast(1, 0, source.get(), nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY));
    EXPECT_EQ(0xAAFF00FFu, readPixel(target.get(), 1, 0));
}

TEST_F(DirectDrawTest, LostSurfacesRefuseWorkUntilRestored)
{
    compat::ComRef<IDirectDrawSurface4> surface = makeSurface(2, 2);
    compat::ComRef<IDirectDrawSurface4> other = makeSurface(2, 2);
    compat::testing::loseAllSurfaces();
    DDSURFACEDESC2 desc{};
    DDBLTFX fx{};
    EXPECT_EQ(DDERR_SURFACELOST, surface->IsLost());
    EXPECT_EQ(DDERR_SURFACELOST, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    EXPECT_EQ(DDERR_SURFACELOST, surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(DDERR_SURFACELOST, surface->BltFast(0, 0, other.get(), nullptr, DDBLTFAST_WAIT));
    // A lost surface still describes itself; only operations on its pixels are refused.
    EXPECT_EQ(DD_OK, surface->GetSurfaceDesc(&desc));

    EXPECT_EQ(DD_OK, surface->Restore());
    EXPECT_EQ(DD_OK, surface->IsLost());
    // Restore brings back only the surface it is called on. The source was never restored, so the
    // copy still fails.
    EXPECT_EQ(DDERR_SURFACELOST, surface->BltFast(0, 0, other.get(), nullptr, DDBLTFAST_WAIT)); // source still lost
}

TEST_F(DirectDrawTest, ADepthChangeLosesSurfacesAndStrandsThePrimary)
{
    compat::ComRef<IDirectDrawSurface4> primary = makePrimary();
    compat::ComRef<IDirectDrawSurface4> image = makeSurface(2, 2);
    compat::testing::setDisplayDepth(16);
    DDSURFACEDESC2 mode{};
    ASSERT_EQ(DD_OK, dd->GetDisplayMode(&mode));
    EXPECT_EQ(16u, mode.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ(DDERR_SURFACELOST, primary->IsLost());
    EXPECT_EQ(DDERR_SURFACELOST, image->IsLost());
    // The primary cannot be restored in the new depth, while an off-screen surface can.
    EXPECT_EQ(DDERR_WRONGMODE, primary->Restore());
    EXPECT_EQ(DD_OK, image->Restore());
}

TEST_F(DirectDrawTest, CooperativeLevelAnswerIsScripted)
{
    // DD_OK is returned until a result is scripted, after which that result is returned.
    EXPECT_EQ(DD_OK, dd->TestCooperativeLevel());
    compat::testing::setTestCooperativeLevelResult(DDERR_EXCLUSIVEMODEALREADYSET);
    EXPECT_EQ(DDERR_EXCLUSIVEMODEALREADYSET, dd->TestCooperativeLevel());
}

// Records every area reported and reads the area's top-left pixel through the primary at that
// moment. This shows the drawing is already in the primary when the observer is told.
struct RecordingObserver : compat::ddraw::PresentObserver {
    void onPrimaryUpdated(IDirectDrawSurface4* primary, const RECT& area) override
    {
        areas.push_back(area);
        pixel = readPixel(primary, area.left, area.top);
    }
    std::vector<RECT> areas;
    DWORD pixel = 0;
};

TEST_F(DirectDrawTest, HostSeesWhatIsDrawnIntoThePrimary)
{
    RecordingObserver observer;
    // Set before the primary exists, and cleared at the end because the observer lives on this
    // test's stack.
    compat::ddraw::setPresentObserver(&observer);
    compat::ComRef<IDirectDrawSurface4> primary = makePrimary();
    compat::ComRef<IDirectDrawSurface4> back = makeSurface(4, 4);
    fill(back.get(), nullptr, 0x00ABCDEF);
    // Drawing into an off-screen surface does not report to the observer.
    EXPECT_TRUE(observer.areas.empty()); // off-screen drawing is not shown

    RECT target = {10, 20, 14, 24};
    // The reported area is the destination {10,20,14,24}, and its top-left pixel (10,20) already
    // holds the copied colour.
    ASSERT_EQ(DD_OK, primary->Blt(&target, back.get(), nullptr, DDBLT_WAIT, nullptr));
    ASSERT_EQ(1u, observer.areas.size());
    EXPECT_EQ(10, observer.areas[0].left);
    EXPECT_EQ(24, observer.areas[0].bottom);
    EXPECT_EQ(0x00ABCDEFu, observer.pixel);
    compat::ddraw::setPresentObserver(nullptr);
}

TEST_F(DirectDrawTest, DeviceContextAndLockExcludeEachOther)
{
    compat::ComRef<IDirectDrawSurface4> surface = makeSurface(3, 2, 16, 0xF800, 0x07E0, 0x001F);
    HDC dc = nullptr;
    ASSERT_EQ(DD_OK, surface->GetDC(&dc));
    EXPECT_NE(nullptr, dc);
    HDC again = nullptr;
    // Only one device context can be out at a time, and a lock is refused while it is held.
    EXPECT_EQ(DDERR_DCALREADYCREATED, surface->GetDC(&again));
    DDSURFACEDESC2 desc{};
    EXPECT_EQ(DDERR_SURFACEBUSY, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    ASSERT_EQ(DD_OK, surface->ReleaseDC(dc));
    // Releasing the same context a second time finds none to release.
    EXPECT_EQ(DDERR_NODC, surface->ReleaseDC(dc));

    ASSERT_EQ(DD_OK, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    // Likewise, a device context is refused while the surface is locked.
    EXPECT_EQ(DDERR_SURFACEBUSY, surface->GetDC(&dc));
    surface->Unlock(nullptr);
}

} // namespace
