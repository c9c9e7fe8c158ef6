/*
 * Locks a rectangle of a surface for direct pixel access and remembers which path it used, so
 * unlock undoes the same one. A DirectDraw surface is locked on just the rectangle, and the
 * interface returns its top-left address. Any other surface is locked whole, and the top-left
 * address is worked out from the pitch and depth.
 */
#include "platform/raster/LockedRect.h"

#include "platform/surface/DirectDrawSurface.h"

namespace raster {

HRESULT LockedRect::lock(Surface* target, int x, int y, int width, int height, DWORD flags)
{
    // Any earlier lock is released first, so one LockedRect never holds two.
    unlock();
    if (auto* dds = dynamic_cast<DirectDrawSurface*>(target)) {
        IDirectDrawSurface4* iface = dds->getInterface();
        if (iface == nullptr)
            return E_FAIL;
        RECT area{x, y, x + width, y + height};
        DDSURFACEDESC2 ddsd{};
        ddsd.dwSize = 124; // the 32-bit size the interface expects
        const HRESULT hr = iface->Lock(&area, &ddsd, flags, nullptr);
        if (FAILED(hr))
            return hr;
        surface = target;
        directDraw = iface;
        rect = area;
        pixels = static_cast<std::uint8_t*>(ddsd.lpSurface);
        pitch = ddsd.lPitch;
        masks = {ddsd.ddpfPixelFormat.dwRBitMask, ddsd.ddpfPixelFormat.dwGBitMask, ddsd.ddpfPixelFormat.dwBBitMask};
        return S_OK;
    }

    const HRESULT hr = target->lock();
    if (FAILED(hr))
        return hr;
    surface = target;
    auto* base = static_cast<std::uint8_t*>(target->pixels());
    if (base == nullptr) {
        unlock();
        return E_FAIL;
    }
    const SurfaceDesc& desc = target->getDesc();
    // Bytes per pixel are rounded up, so 24 bits give 3 and 15 bits give 2.
    const std::ptrdiff_t bytes = (desc.format.bitsPerPixel + 7) / 8;
    pitch = desc.pitch;
    pixels = base + y * pitch + x * bytes;
    masks = {desc.format.redMask, desc.format.greenMask, desc.format.blueMask};
    return S_OK;
}

void LockedRect::unlock()
{
    if (surface == nullptr)
        return;
    if (directDraw != nullptr)
        directDraw->Unlock(&rect);
    else
        surface->unlock();
    // Clearing surface makes any later unlock, including the destructor's, return at once.
    surface = nullptr;
    directDraw = nullptr;
    pixels = nullptr;
}

} // namespace raster
