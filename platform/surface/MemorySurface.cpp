/*
 * Builds an 8-bit byte map from any description, forcing one byte per pixel and a pitch equal to
 * the width, and fills it through the clipped rectangle fill.
 */
#include "platform/surface/MemorySurface.h"

#include "platform/raster/Fill.h"

#include <new>

MemorySurface::MemorySurface(const SurfaceDesc& desc) : Surface(desc)
{
    description.kind = SurfaceDesc::MemoryKind;
    // All four masks are 0xFF at shift 0, so packing a colour ORs its four bytes into one.
    description.format.set(0xFF, 0xFF, 0xFF, 0xFF, 8);
    description.pitch = static_cast<std::int32_t>(description.width);
    const std::size_t bytes = static_cast<std::size_t>(description.width) * description.height;
    buffer = compat::memory::takeLargeBlock(bytes);
}

HRESULT MemorySurface::fill(std::uint32_t colour)
{
    return fillRectClipped(this, 0, 0, static_cast<int>(description.width), static_cast<int>(description.height),
                           colour);
}
