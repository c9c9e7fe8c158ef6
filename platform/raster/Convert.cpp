/*
 * Copies a rectangle between surfaces of 16 or 32 bits per pixel with format conversion, and
 * combines 8-bit mask maps byte by byte under a mode. Each routine clips against the surfaces'
 * descriptions, locks both through LockedPair, clips again against the descriptions as locked, and
 * only then hands raw row pointers to convertRows or combineRows. Every entry point returns S_OK,
 * and a failed lock goes to recordDrawError.
 */
#include "platform/raster/Convert.h"

#include "platform/raster/Clip.h"
#include "platform/raster/PixelConvert.h"
#include "platform/surface/DrawError.h"
#include "platform/surface/Surface.h"

#include <algorithm>
#include <cstring>

namespace {

// Both surfaces locked whole for the length of one copy: the source first, then the destination;
// unlocked in the other order. A failure is recorded and leaves nothing locked.
class LockedPair {
public:
    // overwritten: the copy writes every pixel of the destination, which need not keep what it held.
    LockedPair(Surface* source, Surface* destination, bool overwritten = false)
        : source(source), destination(destination)
    {
        HRESULT hr = source->lock();
        if (FAILED(hr)) {
            recordDrawError(hr);
            return;
        }
        hr = overwritten ? destination->lockToOverwrite() : destination->lock();
        if (FAILED(hr)) {
            recordDrawError(hr);
            source->unlock();
            return;
        }
        sourceBytes = static_cast<std::uint8_t*>(source->pixels());
        destinationBytes = static_cast<std::uint8_t*>(destination->pixels());
        locked = true;
    }
    ~LockedPair()
    {
        if (locked) {
            destination->unlock();
            source->unlock();
        }
    }
    LockedPair(const LockedPair&) = delete;
    LockedPair& operator=(const LockedPair&) = delete;

    // A lock can succeed and still expose no memory, so both pointers are checked; no bytes may be
    // touched unless this holds.
    bool ready() const { return locked && sourceBytes != nullptr && destinationBytes != nullptr; }

    Surface* source;
    Surface* destination;
    const std::uint8_t* sourceBytes = nullptr;
    std::uint8_t* destinationBytes = nullptr;

private:
    bool locked = false;
};

// The widest rectangle of whole pixels that each row of the surface holds.
long long usableWidth(const SurfaceDesc& desc, long long bytesPerPixel)
{
    // Widths count only whole pixels that fit the pitch. For example, a pitch of 1030 at 4 bytes
    // holds 257 pixels, so a described width of 260 is cut to 257. A pitch of 0 or less gives 0,
    // and clipBlit then reports nothing to draw.
    const long long rowPixels = desc.pitch > 0 ? desc.pitch / bytesPerPixel : 0;
    return std::min<long long>(desc.width, rowPixels);
}

// Clips to both surfaces as they stand; locking may have refreshed their descriptions.
bool clipTo(raster::BlitRect& r, const Surface* source, const Surface* destination, long long sourceBpp,
            long long destinationBpp)
{
    const SurfaceDesc& src = source->getDesc();
    const SurfaceDesc& dst = destination->getDesc();
    return raster::clipBlit(r, usableWidth(dst, destinationBpp), dst.height, usableWidth(src, sourceBpp), src.height);
}

bool isConvertedDepth(std::uint32_t bits)
{
    return bits == 16 || bits == 32;
}

HRESULT combine(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX, int dstY,
                int mode, const float* factor)
{
    // Masks are byte maps, so both clips below count one byte per pixel. An inactive mode or a
    // null surface returns before any lock is taken.
    if (!raster::isActiveMaskMode(mode) || source == nullptr || destination == nullptr)
        return S_OK;
    raster::BlitRect r{srcX, srcY, width, height, dstX, dstY};
    // The clip before locking saves a lock when nothing would be drawn. The clip after locking is
    // the one the row pointers are built on.
    if (!clipTo(r, source, destination, 1, 1))
        return S_OK;
    LockedPair locks(source, destination);
    if (!locks.ready() || !clipTo(r, source, destination, 1, 1))
        return S_OK;
    const std::ptrdiff_t srcPitch = source->getDesc().pitch;
    const std::ptrdiff_t dstPitch = destination->getDesc().pitch;
    raster::combineRows(mode, locks.sourceBytes + r.srcY * srcPitch + r.srcX, srcPitch,
                        locks.destinationBytes + r.dstY * dstPitch + r.dstX, dstPitch, r.width, r.height, factor);
    return S_OK;
}

} // namespace

HRESULT blitConverted(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                      int dstY)
{
    if (source == nullptr || destination == nullptr)
        return S_OK;
    const std::uint32_t srcBits = source->getDesc().format.bitsPerPixel;
    const std::uint32_t dstBits = destination->getDesc().format.bitsPerPixel;
    // Any depth other than 16 or 32 on either side returns without locking.
    if (!isConvertedDepth(srcBits) || !isConvertedDepth(dstBits))
        return S_OK;
    // For example, 16 bits gives 2 bytes per pixel. This is used both for the usable width and for
    // the byte offsets of r.srcX and r.dstX.
    const long long srcBytes = srcBits / 8, dstBytes = dstBits / 8;
    raster::BlitRect r{srcX, srcY, width, height, dstX, dstY};
    if (!clipTo(r, source, destination, srcBytes, dstBytes))
        return S_OK;
    const SurfaceDesc& before = destination->getDesc();
    // Overwrite locking is asked for only when the clipped copy covers the destination exactly:
    // from (0, 0), at its full width and height.
    const bool wholeDestination = r.dstX == 0 && r.dstY == 0 && static_cast<std::uint32_t>(r.width) == before.width &&
                                  static_cast<std::uint32_t>(r.height) == before.height;
    LockedPair locks(source, destination, wholeDestination);
    // A lock may report another format than the description held (a rebuilt surface): check again.
    const SurfaceDesc& src = source->getDesc();
    const SurfaceDesc& dst = destination->getDesc();
    const raster::BlitRect asked = r;
    // The copy goes ahead only if the lock is usable, neither depth differs from what was read
    // before locking, and the rectangle still clips to something.
    const bool clipped = locks.ready() && src.format.bitsPerPixel == srcBits && dst.format.bitsPerPixel == dstBits &&
                         clipTo(r, source, destination, srcBytes, dstBytes);
    // Zeroing happens when the overwrite lock was taken but the copy will not write exactly that
    // rectangle, either because it fails or because the second clip changed it. The zeroing covers
    // pitch times height bytes.
    if (wholeDestination && locks.destinationBytes != nullptr && dst.pitch > 0 &&
        (!clipped || std::memcmp(&asked, &r, sizeof r) != 0)) {
        // The destination was locked on the promise of being written whole: keep it from showing
        // whatever its memory held.
        std::memset(locks.destinationBytes, 0, static_cast<std::size_t>(dst.pitch) * dst.height);
    }
    if (!clipped)
        return S_OK;
    // Row starts use the pitches and depths read after locking, so the offsets match the memory
    // the locks exposed.
    raster::convertRows(src.format, locks.sourceBytes + r.srcY * src.pitch + r.srcX * srcBytes, src.pitch, dst.format,
                        locks.destinationBytes + r.dstY * dst.pitch + r.dstX * dstBytes, dst.pitch, r.width, r.height);
    return S_OK;
}

HRESULT drawSurfaceConverted(Surface* source, Surface* destination, int x, int y)
{
    if (source == nullptr)
        return S_OK;
    const SurfaceDesc& desc = source->getDesc();
    // The whole source goes from its (0, 0) corner to (x, y) on the destination. The clip cuts off
    // whatever falls outside either surface.
    return blitConverted(source, 0, 0, static_cast<int>(desc.width), static_cast<int>(desc.height), destination, x, y);
}

HRESULT combineMask(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                    int dstY, int mode)
{
    return combine(source, srcX, srcY, width, height, destination, dstX, dstY, mode, nullptr);
}

HRESULT drawMaskCombined(Surface* source, Surface* destination, int x, int y, int mode)
{
    if (source == nullptr)
        return S_OK;
    const SurfaceDesc& desc = source->getDesc();
    return combineMask(source, 0, 0, static_cast<int>(desc.width), static_cast<int>(desc.height), destination, x, y,
                       mode);
}

HRESULT combineMaskScaled(Surface* source, int srcX, int srcY, int width, int height, Surface* destination, int dstX,
                          int dstY, int mode, float factor)
{
    // combineAll reads the factor through this address only while the call runs, so the parameter
    // outlives every use.
    return combine(source, srcX, srcY, width, height, destination, dstX, dstY, mode, &factor);
}

HRESULT drawMaskCombinedScaled(Surface* source, Surface* destination, int x, int y, int mode, float factor)
{
    if (source == nullptr)
        return S_OK;
    const SurfaceDesc& desc = source->getDesc();
    return combineMaskScaled(source, 0, 0, static_cast<int>(desc.width), static_cast<int>(desc.height), destination, x,
                             y, mode, factor);
}
