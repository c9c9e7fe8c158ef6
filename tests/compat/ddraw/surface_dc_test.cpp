/*
 * Creates a 2 x 1 system-memory surface in 16-bit 5:6:5 format, draws a two-pixel 24-bit bitmap
 * into it through the surface's device context, then locks the surface and reads the raw pixels
 * back. The display is reset before and after, so the test neither depends on nor leaves display
 * state.
 */
#include "compat/ddraw/ddraw.h"
#include "compat/ddraw/testing.h"
#include "compat/win32/com_ref.h"
#include "compat/win32/gdi/gdi.h"
#include "support/DirectDrawDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

// A device context of a surface takes device-independent bitmaps in the surface's own format.
TEST(SurfaceDeviceContext, StretchDIBitsConvertsIntoTheSurface)
{
    compat::testing::resetDisplay();
    compat::ComRef<IDirectDraw4> dd = testsupport::openDirectDraw();
    ASSERT_TRUE(dd) << "no DirectDraw device";

    DDSURFACEDESC2 request{};
    request.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    request.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    request.dwWidth = 2;
    request.dwHeight = 1;
    request.ddpfPixelFormat.dwRGBBitCount = 16;
    request.ddpfPixelFormat.dwRBitMask = 0xF800;
    request.ddpfPixelFormat.dwGBitMask = 0x07E0;
    request.ddpfPixelFormat.dwBBitMask = 0x001F;
    compat::ComRef<IDirectDrawSurface4> surface;
    ASSERT_EQ(DD_OK, dd->CreateSurface(&request, surface.put(), nullptr));

    // A 2 x 1 24-bit bitmap: red, then blue.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // 24-bit bitmap pixels are stored blue, green, red, so 00 00 FF is red and FF 00 00 is blue;
    // the 6-byte row is padded to 8, a multiple of 4.
    const std::uint8_t bits[8] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0};

    HDC dc = nullptr;
    ASSERT_EQ(DD_OK, surface->GetDC(&dc));
    // StretchDIBits returns the number of scan lines copied, here the single row.
    EXPECT_EQ(1, StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY));
    ASSERT_EQ(DD_OK, surface->ReleaseDC(dc));

    DDSURFACEDESC2 locked{};
    ASSERT_EQ(DD_OK, surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr));
    std::uint16_t pixels[2];
    // A single row, so the pitch does not matter; only the first two pixels are copied out.
    std::memcpy(pixels, locked.lpSurface, sizeof pixels);
    surface->Unlock(nullptr);
    // With the masks asked for above, full red is all five top bits (0xF800) and full blue is the
    // low five (0x001F).
    EXPECT_EQ(0xF800, pixels[0]);
    EXPECT_EQ(0x001F, pixels[1]);

    // The surface is released before the device that made it.
    surface.reset();
    dd.reset();
    compat::testing::resetDisplay();
}
