#include "platform/raster/PixelConvert.h"

#include "compat/ddraw/VectorPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using raster::convertPixel;

namespace {

PixelFormat format(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t bits)
{
    PixelFormat f;
    f.set(a, r, g, b, bits);
    return f;
}

} // namespace

TEST(PixelConvert, ChannelsPassThroughEightBits)
{
    const PixelFormat rgb565 = format(0, 0xF800, 0x07E0, 0x001F, 16);
    const PixelFormat rgb555 = format(0, 0x7C00, 0x03E0, 0x001F, 16);
    const PixelFormat xrgb = format(0, 0x00FF0000, 0x0000FF00, 0x000000FF, 32);
    const PixelFormat argb = format(0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 32);
    struct Case {
        const PixelFormat* from;
        const PixelFormat* to;
        std::uint32_t in, out;
    } cases[] = {
        {&rgb565, &xrgb, 0xFFFF, 0x00F8FCF8}, // narrow channels come back with zero low bits
        {&xrgb, &rgb565, 0x00FFFFFF, 0xFFFF},   {&rgb565, &argb, 0xF800, 0x00F80000}, // a 16-bit source has no alpha
        {&argb, &xrgb, 0x80123456, 0x00123456}, {&argb, &argb, 0x80123456, 0x80123456},
        {&rgb565, &rgb555, 0x07E0, 0x03E0},     {&rgb555, &rgb565, 0x7FFF, 0xFFDF},
        {&rgb565, &rgb565, 0x1234, 0x1234},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertPixel(*c.from, *c.to, c.in), c.out) << std::hex << c.in;
}

namespace {

// Every pair of formats converted as rows, checked pixel by pixel against convertPixel.
void expectRowsMatchPixels()
{
    const PixelFormat formats[] = {
        format(0, 0xF800, 0x07E0, 0x001F, 16),                      // R5G6B5
        format(0, 0x7C00, 0x03E0, 0x001F, 16),                      // X1R5G5B5
        format(0xF000, 0x0F00, 0x00F0, 0x000F, 16),                 // A4R4G4B4
        format(0, 0x00FF0000, 0x0000FF00, 0x000000FF, 32),          // X8R8G8B8
        format(0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 32), // A8R8G8B8
        format(0, 0x000000FF, 0x0000FF00, 0x00FF0000, 32),          // X8B8G8R8: channels move
        format(0xC0000000, 0x3FF00000, 0x000FFC00, 0x000003FF, 32), // A2R10G10B10: wider than 8 bits
    };
    constexpr int width = 45, height = 3, pad = 3;
    std::uint32_t seed = 12345;
    for (const PixelFormat& from : formats)
        for (const PixelFormat& to : formats) {
            const int inBytes = static_cast<int>(from.bitsPerPixel / 8),
                      outBytes = static_cast<int>(to.bitsPerPixel / 8);
            const std::ptrdiff_t srcPitch = width * inBytes + pad, dstPitch = width * outBytes + pad;
            std::vector<std::uint8_t> src(static_cast<std::size_t>(srcPitch * height));
            for (std::uint8_t& byte : src) {
                seed = seed * 1103515245u + 12345u;
                byte = static_cast<std::uint8_t>(seed >> 16);
            }
            std::vector<std::uint8_t> dst(static_cast<std::size_t>(dstPitch * height), 0xA5);
            raster::convertRows(from, src.data(), srcPitch, to, dst.data(), dstPitch, width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    std::uint32_t in = 0, out = 0;
                    std::memcpy(&in, &src[static_cast<std::size_t>(y * srcPitch + x * inBytes)],
                                static_cast<std::size_t>(inBytes));
                    std::memcpy(&out, &dst[static_cast<std::size_t>(y * dstPitch + x * outBytes)],
                                static_cast<std::size_t>(outBytes));
                    ASSERT_EQ(out, convertPixel(from, to, in))
                        << from.bitsPerPixel << " -> " << to.bitsPerPixel << " bits, " << std::hex << from.redMask
                        << " -> " << to.redMask << " at " << x;
                }
            // The padding after each row is left alone.
            for (int y = 0; y < height; ++y)
                for (int i = 0; i < pad; ++i)
                    ASSERT_EQ(dst[static_cast<std::size_t>(y * dstPitch + width * outBytes + i)], 0xA5);
        }
}

} // namespace

// Whole rows give every pixel exactly as convertPixel does, for every pair of formats: shared
// channels, narrowing, widening, moved channels, odd and over-wide masks; rows with padding between.
// Both builds of the rows are checked (the plain one too on a processor with AVX2), with a width that
// leaves every kind of step a part: whole vector steps, a half step and single pixels.
TEST(PixelConvert, RowsMatchThePixelByPixelConversion)
{
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain path" : "the processor's path");
        compat::ddraw::holdToPlainPath(plain);
        expectRowsMatchPixels();
    }
    compat::ddraw::holdToPlainPath(false);
}