/*
 * Public entry points for blending one surface into another, plus a clipped hardware copy. Each
 * entry point clips the rectangle with raster::clipBlit against the destination, the source and
 * any mask map. It then either hands the rectangle to DirectDraw BltFast or locks the surfaces and
 * runs one worker over a BlendJob. The dispatchers pick the fast or plain worker family by hasMmx
 * and by the source's colour key. runBlend holds the shared sequence of clip, format check, lock,
 * run and unlock, and runMaskBlend first checks that the mask is a MemorySurface. blitTinted locks
 * only the destination and blends a constant colour through the map.
 */
#include "platform/raster/Blend.h"

#include "compat/ddraw/ddraw.h"
#include "platform/raster/BlendJob.h"
#include "platform/raster/Clip.h"
#include "platform/raster/LockedRect.h"
#include "platform/surface/DirectDrawSurface.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/Surface.h"
#include "platform/system/CpuFeatures.h"

#include <algorithm>

namespace {

using Worker = void (*)(const raster::BlendJob&);

// The result for a format that has no blending code (24-bit, 8-bit, unset).
constexpr HRESULT kNoBlending = -1;

// These are the four formats the workers handle; any other format code makes runBlend and
// blitTinted return kNoBlending instead of running a worker.
bool hasBlending(int formatCode)
{
    return formatCode == raster::kFormat555 || formatCode == raster::kFormat565 ||
           formatCode == raster::kFormatOther16 || formatCode == raster::kFormat32;
}

// A mask map's bytes and the width its rows advance by; empty when there is no map to read.
struct MaskMap {
    const std::uint8_t* bytes = nullptr;
    // This is pixels per row, which is also the row stride in bytes because the map holds one byte
    // per pixel; the callers clip against it.
    long long width = 0;
    long long height = 0;
};

// Only a byte map may serve: its bytes are read without a lock, which is safe for memory surfaces
// alone (a DirectDraw surface's pixels exist only while it is locked).
bool isByteMap(Surface* mask)
{
    // Only the dynamic type is checked, so a MemorySurface of any pixel format passes.
    return dynamic_cast<MemorySurface*>(mask) != nullptr;
}

// Takes width and height from the mask's descriptor and the bytes from pixels(), without locking.
MaskMap readMaskMap(Surface* mask)
{
    const SurfaceDesc& desc = mask->getDesc();
    const auto* bytes = static_cast<const std::uint8_t*>(mask->pixels());
    // With no pixel memory the map stays empty, and its zero width and height then clip every
    // rectangle away in the callers, so they return S_OK with nothing drawn.
    if (bytes == nullptr)
        return {};
    return {bytes, desc.width, desc.height};
}

// A job over the clipped rectangle of the locked destination, reading `map` (when it has bytes) from
// the rectangle's source corner; the caller adds the source, key, colour and alpha.
raster::BlendJob destinationJob(int formatCode, const raster::BlitRect& r, const raster::LockedRect& to,
                                const MaskMap& map)
{
    // Source fields stay unset here; runBlend fills them, while the tint leaves src null.
    raster::BlendJob job;
    job.formatCode = formatCode;
    job.width = r.width;
    job.height = r.height;
    job.dst = to.pixels;
    job.dstPitch = to.pitch;
    job.dstMasks = to.masks;
    // Without a map, map stays null and mapPitch stays 0; the rectangle workers do not read them.
    if (map.bytes != nullptr) {
        // The map is addressed at source coordinates. For example, a map 100 wide with srcX 3 and
        // srcY 2 starts at byte 203.
        job.map = map.bytes + r.srcY * map.width + r.srcX;
        job.mapPitch = map.width;
    }
    return job;
}

// Clip, format check, locks (destination, then source read-only), one worker over the rectangle,
// unlocks (destination, then source). `mask` is read at source coordinates when given.
HRESULT runBlend(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX, int dstY,
                 Surface* mask, std::uint32_t alpha, Worker worker)
{
    if (source == nullptr || destination == nullptr)
        return E_POINTER;
    const SurfaceDesc& src = source->getDesc();
    const SurfaceDesc& dst = destination->getDesc();
    // The readable area starts as the source size and shrinks to the mask size. For example, a
    // 200x100 source with a 150x120 mask gives 150x100, so the clipped rectangle lies inside both.
    long long readableWidth = src.width, readableHeight = src.height;
    MaskMap map;
    if (mask != nullptr) {
        map = readMaskMap(mask);
        readableWidth = std::min(readableWidth, map.width);
        readableHeight = std::min(readableHeight, map.height);
    }

    raster::BlitRect r{srcX, srcY, width, height, dstX, dstY};
    // clipBlit rewrites r in place. False means nothing is left, which counts as success and takes
    // no locks.
    if (!raster::clipBlit(r, dst.width, dst.height, readableWidth, readableHeight))
        return S_OK;
    // This check comes after clipping, so a blit clipped away entirely succeeds even when the
    // formats differ.
    if (src.format.formatCode != dst.format.formatCode)
        return DDERR_INVALIDPIXELFORMAT;

    raster::LockedRect to, from;
    // Only the clipped rectangle is locked. If the source lock then fails, the destination is
    // unlocked before returning.
    HRESULT hr = to.lock(destination, r.dstX, r.dstY, r.width, r.height, DDLOCK_WAIT);
    if (FAILED(hr))
        return hr;
    hr = from.lock(source, r.srcX, r.srcY, r.width, r.height, DDLOCK_WAIT | DDLOCK_READONLY);
    if (FAILED(hr)) {
        to.unlock();
        return hr;
    }

    // For a format without blending the result stays kNoBlending, but both unlocks below still
    // run.
    HRESULT result = kNoBlending;
    if (hasBlending(dst.format.formatCode)) {
        raster::BlendJob job = destinationJob(dst.format.formatCode, r, to, map);
        job.src = from.pixels;
        job.srcPitch = from.pitch;
        job.srcMasks = from.masks;
        // A source without a colour key gets key 0; only the keyed workers read it.
        job.colorKey = src.hasColorKey() ? src.nativeColorKey : 0;
        job.alpha = alpha;
        // The worker runs while both locks are held, through the pixel pointers and pitches they
        // returned.
        worker(job);
        result = S_OK;
    }
    to.unlock();
    from.unlock();
    return result;
}

HRESULT runMaskBlend(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                     int dstY, Surface* mask, std::uint32_t alpha, Worker worker)
{
    if (mask == nullptr)
        return E_POINTER;
    if (!isByteMap(mask))
        return E_INVALIDARG;
    return runBlend(source, srcX, srcY, width, height, destination, dstX, dstY, mask, alpha, worker);
}

} // namespace

HRESULT drawSurfaceClipped(Surface* source, Surface* destination, int x, int y)
{
    // A null destination is checked in bltFastClipped.
    if (source == nullptr)
        return E_POINTER;
    const SurfaceDesc& desc = source->getDesc();
    return bltFastClipped(source, 0, 0, static_cast<int>(desc.width), static_cast<int>(desc.height), destination, x, y);
}

HRESULT bltFastClipped(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                       int dstY)
{
    if (source == nullptr || destination == nullptr)
        return E_POINTER;
    const SurfaceDesc& src = source->getDesc();
    const SurfaceDesc& dst = destination->getDesc();
    raster::BlitRect r{srcX, srcY, width, height, dstX, dstY};
    if (!raster::clipBlit(r, dst.width, dst.height, src.width, src.height))
        return S_OK;
    // Only the depth is compared here, so two layouts of the same depth pass, whereas runBlend
    // compares format codes.
    if (src.format.bitsPerPixel != dst.format.bitsPerPixel)
        return DDERR_INVALIDPIXELFORMAT;

    // Only a pair of DirectDrawSurfaces with live interfaces can be copied; any other surface
    // gives E_FAIL.
    auto* from = dynamic_cast<DirectDrawSurface*>(source);
    auto* to = dynamic_cast<DirectDrawSurface*>(destination);
    if (from == nullptr || to == nullptr || from->getInterface() == nullptr || to->getInterface() == nullptr)
        return E_FAIL;
    // RECT's right and bottom edges are exclusive, so srcX + width is one past the last column.
    RECT area{r.srcX, r.srcY, r.srcX + r.width, r.srcY + r.height};
    // When the source has a colour key, source pixels of that key leave the destination unchanged.
    const DWORD flags = DDBLTFAST_WAIT | (src.hasColorKey() ? DDBLTFAST_SRCCOLORKEY : 0);
    HRESULT hr;
    // The copy is retried for as long as DirectDraw reports that the surface is still drawing.
    do {
        hr = to->getInterface()->BltFast(static_cast<DWORD>(r.dstX), static_cast<DWORD>(r.dstY), from->getInterface(),
                                         &area, flags);
    } while (hr == DDERR_WASSTILLDRAWING);
    return hr;
}

HRESULT blitAlpha(Surface* source, Surface* destination, int x, int y, std::uint8_t alpha)
{
    // Null destinations are caught later in runBlend.
    if (source == nullptr)
        return E_POINTER;
    const SurfaceDesc& desc = source->getDesc();
    return blitAlphaRect(source, 0, 0, static_cast<int>(desc.width), static_cast<int>(desc.height), destination, x, y,
                         alpha);
}

HRESULT blitAlphaRect(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                      int dstY, std::uint8_t alpha)
{
    if (source == nullptr)
        return E_POINTER;
    // A keyed source goes to a keyed worker, which skips pixels equal to the key instead of
    // blending them.
    const bool keyed = source->getDesc().hasColorKey();
    // hasMmx selects the parallel family; otherwise the plain family runs.
    if (hasMmx)
        return (keyed ? blendRectKeyedMmx : blendRectMmx)(source, srcX, srcY, width, height, destination, dstX, dstY,
                                                          alpha);
    return (keyed ? blendRectKeyedPlain : blendRectPlain)(source, srcX, srcY, width, height, destination, dstX, dstY,
                                                          alpha);
}

HRESULT blitAlphaMask(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                      int dstY, Surface* mask)
{
    // Null and non-byte-map masks are rejected in runMaskBlend.
    return (hasMmx ? blendMaskMmx : blendMaskPlain)(source, srcX, srcY, width, height, destination, dstX, dstY, mask);
}

HRESULT blitBlendDispatch(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                          int dstY, Surface* mask, std::uint8_t alpha)
{
    // There is no parallel variant of the scaled mask blend.
    return blendMaskAlpha(source, srcX, srcY, width, height, destination, dstX, dstY, mask, alpha);
}

// mapX and mapY index the mask map rather than a source surface, and the rectangle is clipped
// against the map alone.
HRESULT blitTinted(Surface* mask, int mapX, int mapY, int width, int height, Surface* destination, int dstX, int dstY,
                   std::uint32_t tint, std::uint8_t alpha)
{
    if (mask == nullptr || destination == nullptr)
        return E_POINTER;
    if (!isByteMap(mask))
        return E_INVALIDARG;
    const MaskMap map = readMaskMap(mask);
    const SurfaceDesc& dst = destination->getDesc();
    raster::BlitRect r{mapX, mapY, width, height, dstX, dstY};
    // The map's size stands in for a source size here.
    if (!raster::clipBlit(r, dst.width, dst.height, map.width, map.height))
        return S_OK;

    raster::LockedRect to;
    const HRESULT hr = to.lock(destination, r.dstX, r.dstY, r.width, r.height, DDLOCK_WAIT);
    if (FAILED(hr))
        return hr;
    // The format check follows the lock, so the lock has already been taken when kNoBlending is
    // returned.
    if (!hasBlending(dst.format.formatCode))
        return kNoBlending;
    raster::BlendJob job = destinationJob(dst.format.formatCode, r, to, map);
    // The tint is a native pixel of the destination's format, and no source pixels are read.
    job.color = tint;
    job.alpha = alpha;
    // The tint always uses the plain worker, whatever hasMmx says.
    raster::plain::tint(job);
    return S_OK;
}

HRESULT blendRectPlain(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                       int dstY, std::uint8_t alpha)
{
    // A null mask means the job's map pointer stays null.
    return runBlend(source, srcX, srcY, width, height, destination, dstX, dstY, nullptr, alpha,
                    raster::plain::blendRect);
}

HRESULT blendRectKeyedPlain(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                            int dstY, std::uint8_t alpha)
{
    return runBlend(source, srcX, srcY, width, height, destination, dstX, dstY, nullptr, alpha,
                    raster::plain::blendRectKeyed);
}

HRESULT blendRectMmx(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                     int dstY, std::uint8_t alpha)
{
    return runBlend(source, srcX, srcY, width, height, destination, dstX, dstY, nullptr, alpha,
                    raster::fast::blendRect);
}

HRESULT blendRectKeyedMmx(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                          int dstY, std::uint8_t alpha)
{
    return runBlend(source, srcX, srcY, width, height, destination, dstX, dstY, nullptr, alpha,
                    raster::fast::blendRectKeyed);
}

HRESULT blendMaskPlain(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                       int dstY, Surface* mask)
{
    // Alpha 0 is passed because the mask workers take each pixel's alpha from the map byte.
    return runMaskBlend(source, srcX, srcY, width, height, destination, dstX, dstY, mask, 0, raster::plain::blendMask);
}

HRESULT blendMaskMmx(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                     int dstY, Surface* mask)
{
    return runMaskBlend(source, srcX, srcY, width, height, destination, dstX, dstY, mask, 0, raster::fast::blendMask);
}

HRESULT blendMaskAlpha(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                       int dstY, Surface* mask, std::uint8_t alpha)
{
    // Only a plain worker exists for the scaled mask blend.
    return runMaskBlend(source, srcX, srcY, width, height, destination, dstX, dstY, mask, alpha,
                        raster::plain::blendMaskAlpha);
}
