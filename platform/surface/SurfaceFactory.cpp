#include "platform/surface/SurfaceFactory.h"

#include <new>

namespace {

SurfaceDesc sizeOnly(std::uint32_t width, std::uint32_t height)
{
    SurfaceDesc desc;
    desc.width = width;
    desc.height = height;
    return desc;
}

} // namespace

// The surfaces are made without throwing, so that a surface whose memory cannot be had answers empty
// as the factory promises; a surface is born with no count, so the Ref's is its first, as makeRef would
// give it.
Ref<MemorySurface> createMemorySurfaceFromDesc(const SurfaceDesc& desc)
{
    Ref<MemorySurface> surface(new (std::nothrow) MemorySurface(desc));
    // Every raster routine would write through the missing buffer.
    if (surface && surface->pixels() == nullptr && desc.width != 0 && desc.height != 0)
        return nullptr;
    return surface;
}

Ref<MemorySurface> createMemorySurface(std::uint32_t width, std::uint32_t height)
{
    return createMemorySurfaceFromDesc(sizeOnly(width, height));
}

Ref<DirectDrawSurface> createDirectDrawSurfaceFromDesc(IDirectDraw4* directDraw, const SurfaceDesc& desc)
{
    return Ref<DirectDrawSurface>(new (std::nothrow) DirectDrawSurface(directDraw, desc));
}

Ref<DirectDrawSurface> createDirectDrawSurface(IDirectDraw4* directDraw, std::uint32_t width, std::uint32_t height)
{
    return createDirectDrawSurfaceFromDesc(directDraw, sizeOnly(width, height));
}
