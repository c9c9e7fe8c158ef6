/*
 * Backs a surface with a DirectDraw surface: it creates an offscreen surface from a description or
 * wraps an existing one, and it locks, fills, colour-keys and rebuilds it. Creation asks for video
 * or system memory as the description says and retries in system memory on some failures. The
 * description is then refreshed from what DirectDraw actually made. The DDSURFACEDESC2 held in
 * ddsd is reused by lock and refreshDesc, and its lpSurface is what pixels() returns, so pixels
 * mean something only between lock and unlock. A surface that is lost, or left in an old display
 * depth, is rebuilt in the display's current format by restoreLost.
 */
#include "platform/surface/DirectDrawSurface.h"

#include "runtime/GameException.h"

namespace {

constexpr DWORD ddsdSize = 124;
constexpr DWORD pixelFormatSize = 32;

// Running out of video memory or having no hardware always justifies a system-memory retry; size
// errors do so only when video memory was asked, since a system-memory request that was too big
// would fail again.
bool fallsBackToSystemMemory(HRESULT result, bool videoMemoryAsked)
{
    if (result == DDERR_OUTOFVIDEOMEMORY || result == DDERR_NODIRECTDRAWHW)
        return true;
    return videoMemoryAsked &&
           (result == DDERR_TOOBIGHEIGHT || result == DDERR_TOOBIGWIDTH || result == DDERR_TOOBIGSIZE);
}

} // namespace

DirectDrawSurface::DirectDrawSurface(IDirectDraw4* directDraw, const SurfaceDesc& desc) : Surface(desc)
{
    description.kind = SurfaceDesc::DirectDrawKind;
    freshDDSD();
    createResult = create(directDraw);
}

DirectDrawSurface::DirectDrawSurface(IDirectDrawSurface4* existing) : surface(existing)
{
    wrapped = 1;
    description.kind = SurfaceDesc::DirectDrawKind;
    freshDDSD();
    if (surface) {
        createResult = refreshDesc();
    } else {
        createResult = E_FAIL;
    }
}

DirectDrawSurface::~DirectDrawSurface() = default;

void DirectDrawSurface::freshDDSD()
{
    // A fresh zeroed description with dwSize set, which DirectDraw needs before it fills the
    // structure; any pixel pointer taken from the old one no longer applies.
    ddsd = std::make_unique<DDSURFACEDESC2>();
    ddsd->dwSize = ddsdSize;
}

void* DirectDrawSurface::pixels()
{
    return ddsd ? ddsd->lpSurface : nullptr;
}

HRESULT DirectDrawSurface::lock()
{
    if (!surface)
        return E_FAIL;
    const HRESULT result = surface->Lock(nullptr, ddsd.get(), DDLOCK_WAIT, nullptr);
    description.updateFromDDSD(*ddsd);
    return result;
}

HRESULT DirectDrawSurface::lockToOverwrite()
{
    if (!surface)
        return E_FAIL;
    // The write-only and discard flags let DirectDraw hand out memory without keeping the old
    // contents, so callers must write every pixel they need.
    const HRESULT result =
        surface->Lock(nullptr, ddsd.get(), DDLOCK_WAIT | DDLOCK_WRITEONLY | DDLOCK_DISCARDCONTENTS, nullptr);
    description.updateFromDDSD(*ddsd);
    return result;
}

void DirectDrawSurface::unlock()
{
    if (surface)
        surface->Unlock(nullptr);
}

HRESULT DirectDrawSurface::restore()
{
    return surface ? surface->Restore() : S_OK;
}

HRESULT DirectDrawSurface::fill(std::uint32_t value)
{
    if (!surface)
        return E_FAIL;
    DDBLTFX effects{};
    effects.dwSize = 100;
    effects.dwFillColor = value;
    return surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}

void DirectDrawSurface::setColorKey(const std::uint32_t* colour)
{
    // The key goes into the description first, so a key set while no interface exists is kept and
    // create applies it later.
    description.setColorKey(colour);
    if (!surface)
        return;
    if (colour == nullptr) {
        surface->SetColorKey(DDCKEY_SRCBLT, nullptr);
        return;
    }
    // Equal low and high values make a single-colour source key in the surface's native format.
    DDCOLORKEY key = {description.nativeColorKey, description.nativeColorKey};
    surface->SetColorKey(DDCKEY_SRCBLT, &key);
}

void DirectDrawSurface::setColorKeyValue(std::uint32_t colour)
{
    setColorKey(&colour);
}

HRESULT DirectDrawSurface::refreshDesc()
{
    const HRESULT result = surface->GetSurfaceDesc(ddsd.get());
    if (SUCCEEDED(result))
        description.updateFromDDSD(*ddsd);
    return result;
}

HRESULT DirectDrawSurface::create(IDirectDraw4* directDraw)
{
    const bool videoMemory = description.usesVideoMemory();
    DDSURFACEDESC2 request{};
    request.dwSize = ddsdSize;
    request.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    request.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (videoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
    const PixelFormat& format = description.format;
    // At 32 bpp and a width of 640, the requested pitch is 640 * 4 = 2560 bytes.
    if (format.bitsPerPixel == 16 || format.bitsPerPixel == 32) {
        // Other depths (0 in particular) give no format: DirectDraw uses the display's.
        request.dwFlags |= DDSD_PITCH | DDSD_PIXELFORMAT;
        request.lPitch = static_cast<LONG>(description.width * (format.bitsPerPixel / 8));
        if (format.bitsPerPixel == 32) {
            request.ddpfPixelFormat.dwSize = pixelFormatSize;
            request.ddpfPixelFormat.dwFlags = DDPF_RGB;
        }
        request.ddpfPixelFormat.dwRGBBitCount = format.bitsPerPixel;
        request.ddpfPixelFormat.dwRBitMask = format.redMask;
        request.ddpfPixelFormat.dwGBitMask = format.greenMask;
        request.ddpfPixelFormat.dwBBitMask = format.blueMask;
        request.ddpfPixelFormat.dwRGBAlphaBitMask = format.alphaMask;
    }
    request.dwWidth = description.width;
    request.dwHeight = description.height;

    HRESULT result = directDraw->CreateSurface(&request, surface.put(), nullptr);
    if (FAILED(result) && fallsBackToSystemMemory(result, videoMemory)) {
        request.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        result = directDraw->CreateSurface(&request, surface.put(), nullptr);
    }
    // This is checked after the retry, so running out of memory on either attempt throws instead
    // of returning.
    if (result == E_OUTOFMEMORY)
        throw GameTextException(0, "ERROR - There is not enough memory to continue the game!\n");
    if (FAILED(result))
        return result;

    const HRESULT refreshed = refreshDesc();
    setColorKey(description.colorKey.get()); // a key set before creation reaches the new surface
    return refreshed;
}

HRESULT DirectDrawSurface::recreate()
{
    if (!surface)
        return E_FAIL;
    compat::ComRef<IDirectDraw4> directDraw;
    // The DirectDraw object is taken from the old surface before that surface is released; after
    // the reset there would be nowhere to get it.
    HRESULT result = surface->GetDDInterface(directDraw.putVoid());
    if (FAILED(result))
        return result;
    surface.reset();
    // A zero format makes the new surface take the display's current format.
    description.format.set(0, 0, 0, 0, 0);
    description.kind = SurfaceDesc::DirectDrawKind;
    freshDDSD();
    return create(directDraw.get());
}

bool DirectDrawSurface::isStale()
{
    if (!surface)
        return false;
    if (surface->IsLost() != DD_OK)
        return true;
    // Every DirectDraw object shares the one display, so the surface's own creator tells its depth.
    compat::ComRef<IDirectDraw4> directDraw;
    if (FAILED(surface->GetDDInterface(directDraw.putVoid())))
        return false;
    // A display depth that differs from the surface's, such as 16 against 32, marks the surface
    // stale even when it is not lost; failing to get the interface counts as not stale.
    return getDisplayBitDepth(directDraw.get()) != description.format.bitsPerPixel;
}

void DirectDrawSurface::restoreLost()
{
    // Stale surfaces are recreated rather than restored, so their old contents are gone and must
    // be redrawn.
    if (isStale())
        recreate();
}

std::uint32_t getDisplayBitDepth(IDirectDraw4* directDraw)
{
    DDSURFACEDESC2 mode{};
    mode.dwSize = 124;
    // The result is ignored; after a failure the zeroed mode gives a bit count of 0.
    directDraw->GetDisplayMode(&mode);
    return mode.ddpfPixelFormat.dwRGBBitCount;
}
