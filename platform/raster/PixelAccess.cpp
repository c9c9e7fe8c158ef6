/*
 * Clips rectangles to a surface's described size, reads one raw pixel, and blends a rectangle of a
 * 16- or 32-bit surface toward grey. getPixel and blendRect lock the surface for the length of the
 * call. A failed lock is recorded through recordDrawError; getPixel then returns 0 and blendRect
 * does nothing.
 */
#include "platform/raster/PixelAccess.h"
#include "platform/raster/PixelMath.h"

#include "platform/surface/DrawError.h"
#include "platform/surface/Surface.h"

#include <cmath>

bool clipRectToSurface(const SurfaceDesc& desc, int& x, int& y, int& width, int& height)
{
    const long long surfaceWidth = desc.width;
    const long long surfaceHeight = desc.height;
    // Sums are done in 64 bits so x + width cannot overflow. On a 100-wide surface, x = -10 with
    // width 30 becomes x = 0, width 20, and x = 90 with width 30 becomes width 10. The arguments
    // are written back only when something remains.
    long long left = x, top = y, w = width, h = height;
    if (left >= surfaceWidth || top >= surfaceHeight || left + w < 1 || top + h < 1)
        return false;
    if (left < 0) {
        w += left;
        left = 0;
    }
    if (top < 0) {
        h += top;
        top = 0;
    }
    if (left + w > surfaceWidth)
        w = surfaceWidth - left;
    if (top + h > surfaceHeight)
        h = surfaceHeight - top;
    if (w <= 0 || h <= 0)
        return false;
    x = static_cast<int>(left);
    y = static_cast<int>(top);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::uint32_t Surface::getPixel(Surface* surface, int x, int y)
{
    // Negative coordinates return 0 without locking. 0 is also returned out of range, for depths
    // other than 8, 16 and 32, and on a failed lock, as well as for a stored zero.
    if (x < 0 || y < 0)
        return 0;
    const HRESULT locked = surface->lock();
    if (FAILED(locked)) {
        recordDrawError(locked);
        return 0;
    }
    const SurfaceDesc& desc = surface->getDesc();
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels());
    std::uint32_t value = 0;
    if (row != nullptr && static_cast<std::uint32_t>(x) < desc.width && static_cast<std::uint32_t>(y) < desc.height) {
        row += static_cast<std::ptrdiff_t>(y) * desc.pitch;
        // The stored value is returned raw, not unpacked to a colour.
        switch (desc.format.bitsPerPixel) {
        case 8: value = row[x]; break;
        case 16: value = raster::load16(row + 2 * static_cast<std::ptrdiff_t>(x)); break;
        case 32: value = raster::load32(row + 4 * static_cast<std::ptrdiff_t>(x)); break;
        default: break;
        }
    }
    surface->unlock();
    return value;
}

namespace {

// c x keep + grey, truncated toward zero, kept to its low 8 bits (also for factors above 1).
std::uint32_t drainChannel(std::uint32_t channel, float keep, double grey)
{
    double value = std::fmod(std::trunc(static_cast<double>(channel) * keep + grey), 256.0);
    // fmod keeps the sign, so a negative value is moved into 0..255. For example, at factor 2 the
    // pixel (255, 0, 0) gives grey 85 and red 255 x -1 + 85 = -170, which is stored as 86.
    if (value < 0)
        value += 256.0;
    return static_cast<std::uint32_t>(value);
}

} // namespace

HRESULT Surface::blendRect(Surface* surface, int x, int y, int width, int height, float factor)
{
    // A factor at or below 0, NaN or an infinity leaves the surface unchanged.
    if (!(factor > 0) || !std::isfinite(factor))
        return S_OK;
    const float keep = 1.0f - factor;
    const float share = factor / 6.0f;

    const std::int32_t code = surface->getDesc().format.formatCode;
    std::uint32_t bytesPerPixel;
    // The pixel size is chosen from the format code before locking. After locking, the bits per
    // pixel must still agree, otherwise nothing is written.
    if (code == PixelFormat::Rgb555 || code == PixelFormat::Rgb565 || code == PixelFormat::Other16)
        bytesPerPixel = 2;
    else if (code == PixelFormat::Bits32)
        bytesPerPixel = 4;
    else
        return S_OK;

    const HRESULT locked = surface->lock();
    if (FAILED(locked)) {
        recordDrawError(locked);
        return S_OK;
    }
    const SurfaceDesc& desc = surface->getDesc();
    auto* base = static_cast<std::uint8_t*>(surface->pixels());
    if (base != nullptr && desc.format.bitsPerPixel == bytesPerPixel * 8 &&
        clipRectToSurface(desc, x, y, width, height)) {
        for (int row = 0; row < height; ++row) {
            std::uint8_t* p = base + static_cast<std::ptrdiff_t>(y + row) * desc.pitch +
                              static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
            for (int column = 0; column < width; ++column, p += bytesPerPixel) {
                const std::uint32_t pixel = bytesPerPixel == 2 ? raster::load16(p) : raster::load32(p);
                const std::uint32_t colour = desc.format.unpackPixel(&pixel);
                const std::uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
                // Green counts four times and red and blue once each, over the 6 folded into
                // share. At factor 1 each channel becomes (r + 4g + b) / 6, so (240, 0, 0) gives
                // 40 in all three.
                const double grey = static_cast<double>(r + 4 * g + b) * share;
                const std::uint32_t drained =
                    drainChannel(r, keep, grey) << 16 | drainChannel(g, keep, grey) << 8 | drainChannel(b, keep, grey);
                const std::uint32_t packed = desc.format.packPixel(&drained);
                if (bytesPerPixel == 2)
                    raster::store16(p, packed);
                else
                    raster::store32(p, packed);
            }
        }
    }
    surface->unlock();
    return S_OK;
}
