// A fresh windowed display for each test, and surfaces made on it.
#pragma once

#include "compat/ddraw/ddraw.h"
#include "compat/ddraw/display.h"
#include "compat/ddraw/testing.h"
#include "compat/win32/com_ref.h"
#include "platform/surface/DirectDrawSurface.h"
#include "platform/surface/DrawError.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/SurfaceFactory.h"
#include "runtime/Ref.h"
#include "support/DirectDrawDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

// Each test starts from a reset display and draw-error state, with a new device. Surfaces made
// through hold() stay alive in held until TearDown. TearDown drops them before the device they
// were made on, then resets the display again.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        compat::testing::resetDisplay();
        resetDrawError();
        dd = testsupport::openDirectDraw();
        ASSERT_TRUE(dd) << "no DirectDraw device";
    }
    void TearDown() override
    {
        held.clear();
        dd.reset();
        compat::testing::resetDisplay();
        resetDrawError();
    }

    // The surface is released at the end of the test.
    template <class T> T* hold(T* surface)
    {
        held.emplace_back(surface);
        return surface;
    }
    template <class T> T* hold(Ref<T> surface)
    {
        // The pointer is read before the Ref is moved away, since the moved-from Ref is not used
        // afterwards.
        T* kept = surface.get();
        held.emplace_back(std::move(surface));
        return kept;
    }

    // Bits and masks default to 0. set() takes alpha first, unlike this parameter order.
    static SurfaceDesc describe(std::uint32_t width, std::uint32_t height, std::uint32_t bits = 0,
                                std::uint32_t red = 0, std::uint32_t green = 0, std::uint32_t blue = 0,
                                std::uint32_t alpha = 0)
    {
        SurfaceDesc desc;
        desc.width = width;
        desc.height = height;
        desc.format.set(alpha, red, green, blue, bits);
        return desc;
    }

    DirectDrawSurface* make32(std::uint32_t width, std::uint32_t height)
    {
        // 32 bits with no alpha mask, red highest.
        return hold(createDirectDrawSurfaceFromDesc(dd.get(), describe(width, height, 32, 0xFF0000, 0xFF00, 0xFF)));
    }
    DirectDrawSurface* make565(std::uint32_t width, std::uint32_t height)
    {
        return hold(createDirectDrawSurfaceFromDesc(dd.get(), describe(width, height, 16, 0xF800, 0x07E0, 0x001F)));
    }
    // DirectDraw's own 24-bit surface, wrapped: the rasteriser skips this depth.
    DirectDrawSurface* make24(std::uint32_t width, std::uint32_t height)
    {
        DDSURFACEDESC2 request{};
        request.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        request.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        request.dwWidth = width;
        request.dwHeight = height;
        request.ddpfPixelFormat.dwRGBBitCount = 24;
        request.ddpfPixelFormat.dwRBitMask = 0xFF0000;
        request.ddpfPixelFormat.dwGBitMask = 0xFF00;
        request.ddpfPixelFormat.dwBBitMask = 0xFF;
        compat::ComRef<IDirectDrawSurface4> raw;
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot return from a function that
        // returns a pointer.
        EXPECT_EQ(DD_OK, dd->CreateSurface(&request, raw.put(), nullptr));
        return hold(makeRef<DirectDrawSurface>(raw.get()));
    }
    MemorySurface* makeMap(std::uint32_t width, std::uint32_t height)
    {
        return hold(createMemorySurface(width, height));
    }

    compat::ComRef<IDirectDraw4> dd;
    std::vector<Ref<Surface>> held;
};

// Writes and reads native pixels by coordinates, whatever the depth.
inline void poke(Surface* s, int x, int y, std::uint32_t value)
{
    ASSERT_EQ(S_OK, s->lock());
    // Rows are addressed by pitch, not width, so row padding is skipped. x × bytes gives the
    // offset for 2, 3 or 4 bytes per pixel.
    auto* p = static_cast<std::uint8_t*>(s->pixels()) + y * s->getDesc().pitch;
    const std::uint32_t bytes = s->getDesc().format.bitsPerPixel / 8;
    std::memcpy(p + x * bytes, &value, bytes);
    s->unlock();
}

inline std::uint32_t peek(Surface* s, int x, int y)
{
    // The value starts at 0, so the bytes past a 16- or 24-bit pixel stay 0.
    std::uint32_t value = 0;
    EXPECT_EQ(S_OK, s->lock());
    const auto* p = static_cast<const std::uint8_t*>(s->pixels()) + y * s->getDesc().pitch;
    const std::uint32_t bytes = s->getDesc().format.bitsPerPixel / 8;
    std::memcpy(&value, p + x * bytes, bytes);
    s->unlock();
    return value;
}

// Sets every pixel of the surface to a value that depends on its position.
inline void pattern(Surface* s)
{
    // The pixel at (3, 2) gets 0x24. The +1 keeps (0, 0) nonzero. Values stay distinct only while
    // the width is under 16.
    for (int y = 0; y < static_cast<int>(s->getDesc().height); ++y)
        for (int x = 0; x < static_cast<int>(s->getDesc().width); ++x)
            poke(s, x, y, static_cast<std::uint32_t>(0x10 * y + x + 1));
}
