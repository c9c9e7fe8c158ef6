/*
 * Implements memory-backed DirectDraw surfaces on pooled pixel blocks, checking each entry point
 * for lost, busy and bad rectangles. Blt and BltFast clip or check their rectangles and send every
 * copy through copyFrom. Fills, copies, unlocks and DC releases all report their writes through
 * updated, which takes a new process-wide content version and tells the present observer about
 * writes to the primary. A primary skips a present that repeats its last copy, and where it can
 * compare it sends only the pixels that differ. Other surfaces remember up to four plain copies,
 * so repeating one redraws only what was written over it.
 */
#include "compat/ddraw/DrawSurface.h"

#include "compat/ddraw/DisplayState.h"
#include "compat/ddraw/DrawDevice.h"
#include "compat/ddraw/PixelBlockPool.h"
#include "compat/ddraw/PixelTransfer.h"
#include "compat/ddraw/display.h"
#include "compat/win32/gdi/dib.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace compat::ddraw {

namespace {

// Larger surfaces are refused the way a driver refuses them.
constexpr DWORD maximumSide = 16384;

// Also false for empty or inverted rectangles, so a zero-size request is refused rather than
// treated as doing nothing.
bool inside(const RECT& r, const RECT& bounds)
{
    return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom &&
           r.left < r.right && r.top < r.bottom;
}

LONG rectWidth(const RECT& r)
{
    return r.right - r.left;
}
LONG rectHeight(const RECT& r)
{
    return r.bottom - r.top;
}

// Clips dest to bounds and cuts the matching part of source, in proportion for a stretch. False
// when nothing is left.
bool clipPair(RECT& dest, RECT& source, const RECT& bounds)
{
    // These are 64-bit, so the products of offsets and sizes below cannot overflow LONG.
    const long long dw = rectWidth(dest), dh = rectHeight(dest), sw = rectWidth(source), sh = rectHeight(source);
    if (dw <= 0 || dh <= 0)
        return false;
    RECT clipped = {std::max(dest.left, bounds.left), std::max(dest.top, bounds.top),
                    std::min(dest.right, bounds.right), std::min(dest.bottom, bounds.bottom)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom)
        return false;
    // Example: dest {0,0,200,100} stretched from source {0,0,100,50}, with bounds {0,0,150,100}.
    // The clipped right edge is 150, and the cut right edge is 0 + 150*100/200 = 75.
    RECT cut = {static_cast<LONG>(source.left + (clipped.left - dest.left) * sw / dw),
                static_cast<LONG>(source.top + (clipped.top - dest.top) * sh / dh),
                static_cast<LONG>(source.left + (clipped.right - dest.left) * sw / dw),
                static_cast<LONG>(source.top + (clipped.bottom - dest.top) * sh / dh)};
    // Integer division can shrink a thin clipped strip of a stretch to nothing in the source, and
    // then there is nothing to copy.
    if (cut.left >= cut.right || cut.top >= cut.bottom)
        return false;
    dest = clipped;
    source = cut;
    return true;
}

// One program-wide counter for every surface's content version, so no two surfaces share a number.
std::atomic<std::uint64_t> versions{0};

// Never returns 0, because the counter starts at 0 and is incremented first. Elsewhere 0 means
// never shown, and for contentVersion a surface not made here.
std::uint64_t nextVersion()
{
    return ++versions;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool empty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

RECT intersection(const RECT& a, const RECT& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

RECT unionOf(const RECT& a, const RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

long long areaOf(const RECT& r)
{
    return static_cast<long long>(rectWidth(r)) * rectHeight(r);
}

bool contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECT moved(const RECT& r, LONG dx, LONG dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Compares all four masks and the bit count, so two formats with the same depth but different
// channel order do not match.
bool sameLayout(const DDPIXELFORMAT& x, const DDPIXELFORMAT& y)
{
    return x.dwRGBBitCount == y.dwRGBBitCount && x.dwRBitMask == y.dwRBitMask && x.dwGBitMask == y.dwGBitMask &&
           x.dwBBitMask == y.dwBBitMask && x.dwRGBAlphaBitMask == y.dwRGBAlphaBitMask;
}

} // namespace

HRESULT DrawSurface::create(DrawDevice* creator, DWORD width, DWORD height, const DDPIXELFORMAT& format, DWORD caps,
                            DrawSurface** surface)
{
    *surface = nullptr;
    // Zero sizes are refused before the pitch math, and each side is limited to maximumSide.
    if (width == 0 || height == 0)
        return DDERR_INVALIDPARAMS;
    if (width > maximumSide)
        return DDERR_TOOBIGWIDTH;
    if (height > maximumSide)
        return DDERR_TOOBIGHEIGHT;
    const DWORD bits = format.dwRGBBitCount;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return DDERR_INVALIDPIXELFORMAT;
    // Rows are padded to 4 bytes, as display drivers do; users must step by the pitch.
    const LONG pitch = static_cast<LONG>((width * bytesPerPixel(format) + 3u) & ~3u);
    // The primary, as large as the desktop, is mostly never drawn on: its memory reads as black without
    // being cleared, and only the pages drawn on take memory.
    const bool zeroed = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
    // Example: 3 pixels at 24 bits is 9 bytes, padded to a pitch of 12, so 10 rows take 120 bytes.
    const std::size_t bytes = static_cast<std::size_t>(pitch) * height;
    PixelBlock memory = zeroed ? takeZeroedPixelBlock(bytes) : takePixelBlock(bytes);
    if (!memory)
        return DDERR_OUTOFMEMORY;
    // A surface that asks for neither memory kind is reported as system memory in its caps.
    if ((caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY)) == 0)
        caps |= DDSCAPS_SYSTEMMEMORY;
    *surface = new DrawSurface(creator, width, height, pitch, format, caps, std::move(memory), zeroed);
    return DD_OK;
}

// The surface is stamped with the current display generation, so a later mode change makes it
// lost. It also gets a fresh content version. Memory that was not zeroed starts as undefined.
DrawSurface::DrawSurface(DrawDevice* creator, DWORD width, DWORD height, LONG pitch, const DDPIXELFORMAT& format,
                         DWORD caps, PixelBlock memory, bool zeroed)
    : creator(creator), surfaceWidth(width), surfaceHeight(height), linePitch(pitch), pixelFormat(format), caps(caps),
      memory(std::move(memory)), undefined(!zeroed), generation(DisplayState::instance().generation),
      contentVersion(nextVersion())
{
}

DrawSurface::~DrawSurface()
{
    // The observer hears of the primary's end while its memory is still held, before the block
    // goes back to the pool.
    PresentObserver* observer = DisplayState::instance().observer;
    if (isPrimary() && observer != nullptr)
        observer->onPrimaryGone(this);
    // The size given back is computed from pitch and height, the same product create took from the
    // pool.
    givePixelBlock(std::move(memory), static_cast<std::size_t>(linePitch) * surfaceHeight);
}

HRESULT DrawSurface::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirectDrawSurface4) {
        *object = static_cast<IDirectDrawSurface4*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DrawSurface::AddRef()
{
    return ++references;
}

ULONG DrawSurface::Release()
{
    const ULONG remaining = --references;
    if (remaining == 0)
        delete this;
    return remaining;
}

// A surface is lost exactly when the process generation differs from the one stamped at creation
// or at the last Restore.
bool DrawSurface::lost() const
{
    return generation != DisplayState::instance().generation;
}

RECT DrawSurface::bounds() const
{
    return {0, 0, static_cast<LONG>(surfaceWidth), static_cast<LONG>(surfaceHeight)};
}

// There is no bounds check here; callers pass rectangles already checked or clipped. Example: at
// 16 bits with pitch 1280, rect left 10, top 2 starts 2*1280 + 10*2 = 2580 bytes in.
PixelView DrawSurface::view(const RECT& rect) const
{
    BYTE* origin = memory.get() + static_cast<std::ptrdiff_t>(rect.top) * linePitch +
                   static_cast<std::ptrdiff_t>(rect.left) * bytesPerPixel(pixelFormat);
    return {origin, linePitch, rectWidth(rect), rectHeight(rect), &pixelFormat};
}

void DrawSurface::describe(DDSURFACEDESC2& desc) const
{
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc.dwWidth = surfaceWidth;
    desc.dwHeight = surfaceHeight;
    desc.lPitch = linePitch;
    desc.ddpfPixelFormat = pixelFormat;
    // Only the first caps word is reported. The key is copied even when unset, and then it holds
    // zeros.
    desc.ddsCaps = DDSCAPS2{caps, 0, 0, 0};
    desc.ddckCKSrcBlt = sourceKey;
    if (hasSourceKey)
        desc.dwFlags |= DDSD_CKSRCBLT;
}

void DrawSurface::clearIfUndefined()
{
    if (!undefined)
        return;
    undefined = false;
    // The clear covers pitch times height, so the row padding is zeroed too.
    std::memset(memory.get(), 0, static_cast<std::size_t>(linePitch) * surfaceHeight);
}

void DrawSurface::definedByWhole(const RECT& area)
{
    // A write that covers the whole surface defines every pixel, so the clear is skipped. A
    // smaller write must clear first, or the rest would show old memory.
    if (sameRect(area, bounds()))
        undefined = false;
    else
        clearIfUndefined();
}

void DrawSurface::Area::add(const RECT& area)
{
    // Empty rectangles, and ones already inside a part, are dropped, so duplicates never take a
    // slot.
    if (empty(area))
        return;
    for (int i = 0; i < count; ++i) {
        if (contains(parts[static_cast<std::size_t>(i)], area))
            return;
    }
    if (count < most) {
        parts[static_cast<std::size_t>(count++)] = area;
        return;
    }
    // Full: the part that grows least takes it in.
    std::size_t best = 0;
    // -1 means no candidate yet, and ties keep the earlier part. Example: parts {0,0,10,10} and
    // {100,0,110,10} take in {10,0,20,10}. The first would grow by 100 and the second by 900, so
    // the first becomes {0,0,20,10}.
    long long growth = -1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const long long more = areaOf(unionOf(parts[i], area)) - areaOf(parts[i]);
        if (growth < 0 || more < growth) {
            growth = more;
            best = i;
        }
    }
    parts[best] = unionOf(parts[best], area);
}

RECT DrawSurface::Area::bounds() const
{
    // With no parts, the result is the all-zero rectangle.
    RECT all{};
    for (int i = 0; i < count; ++i)
        all = i == 0 ? parts[0] : unionOf(all, parts[static_cast<std::size_t>(i)]);
    return all;
}

void DrawSurface::updated(const RECT& area)
{
    // Every write path ends here. The new version makes any earlier repeat check that compares
    // versions fail.
    contentVersion = nextVersion();
    reported = true;
    for (HeldCopy& held : heldCopies) {
        // Each held copy records only the part of this write that falls inside its own
        // destination. Empty intersections are dropped by add.
        if (held.source != nullptr)
            held.overwritten.add(intersection(area, held.destRect));
    }
    // Writes are tracked only after a primary has shown this surface. Before that, the next
    // present compares everything anyway.
    if (shownVersion != 0)
        writtenSinceShown.add(area);
    PresentObserver* observer = DisplayState::instance().observer;
    if (isPrimary() && observer != nullptr)
        observer->onPrimaryUpdated(this, area);
}

// destRect must already be checked or clipped against this surface; only the source is checked
// here.
HRESULT DrawSurface::copyFrom(DrawSurface* source, RECT sourceRect, RECT destRect, bool keyed)
{
    if (source->lost())
        return DDERR_SURFACELOST;
    if (source->busy())
        return DDERR_SURFACEBUSY;
    if (!inside(sourceRect, source->bounds()))
        return DDERR_INVALIDRECT;

    // The key applies only when the caller asks for it and the source has one. Only its low value
    // is passed on.
    const DWORD* key = keyed && source->hasSourceKey ? &source->sourceKey.dwColorSpaceLowValue : nullptr;
    // Keyed copies and self-copies into the primary are not treated as presents, so they neither
    // compare nor record what was shown.
    const bool presenting = isPrimary() && key == nullptr && source != this;
    // The same source and rectangles, with neither surface written since the last present, means
    // the primary already shows exactly this.
    const bool repeat = presenting && shownSource == source && shownSourceVersion == source->contentVersion &&
                        shownOwnVersion == contentVersion && sameRect(shownSourceRect, sourceRect) &&
                        sameRect(shownDestRect, destRect);
    if (repeat)
        return DD_OK;
    const bool plain = key == nullptr && source != this && rectWidth(sourceRect) == rectWidth(destRect) &&
                       rectHeight(sourceRect) == rectHeight(destRect) && sameLayout(source->pixelFormat, pixelFormat);
    // Held copies are kept only for surfaces other than the primary. A match copies back just what
    // was overwritten.
    if (plain && !isPrimary() && repeatCopy(source, sourceRect, destRect))
        return DD_OK;
    // The source's memory is about to be read, so it is cleared first if undefined. A keyed copy
    // may leave destination pixels untouched, so it never counts as defining the whole surface.
    source->clearIfUndefined();
    if (key == nullptr)
        definedByWhole(destRect);
    else
        clearIfUndefined();
    // The unclipped rectangles are kept for rememberCopy and for the present record. A later call
    // with the same arguments then matches even when only a part was sent.
    const RECT wholeSource = sourceRect, wholeDest = destRect;
    const bool comparing = presenting && comparesWith(source, sourceRect, destRect);
    if (comparing) {
        // A frame drawn again the same way reaches nobody; a changed one only with the part that changed.
        const RECT part = changedSinceShown(source, sourceRect, destRect);
        RECT changed;
        // findDifference narrows the part to the differing pixels in the part's own coordinates,
        // and the result is shifted back by the part's offset. Example: destRect at {100,50}, part
        // {16,8,48,24}, changed {2,0,4,1}. That gives {18,8,20,9} in the copy, so dest
        // {118,58,120,59}.
        if (!empty(part) && findDifference(source->view(moved(part, sourceRect.left, sourceRect.top)),
                                           view(moved(part, destRect.left, destRect.top)), changed)) {
            changed = moved(changed, part.left, part.top);
            sourceRect = {sourceRect.left + changed.left, sourceRect.top + changed.top, sourceRect.left + changed.right,
                          sourceRect.top + changed.bottom};
            destRect = {destRect.left + changed.left, destRect.top + changed.top, destRect.left + changed.right,
                        destRect.top + changed.bottom};
        } else {
            // Nothing differs, so both rectangles are emptied. No pixels move and nothing is
            // reported, yet the present below is still recorded.
            sourceRect = destRect = RECT{};
        }
    }
    // Testing the width is enough, because every path leaves destRect either non-empty or all
    // zero.
    if (rectWidth(destRect) > 0) {
        PixelView from = source->view(sourceRect);
        std::vector<BYTE> snapshot;
        if (source == this) {
            // Copy the source out first, so an overlapping copy reads what was there before.
            const std::size_t rowBytes = static_cast<std::size_t>(rectWidth(sourceRect)) * bytesPerPixel(pixelFormat);
            snapshot.resize(rowBytes * static_cast<std::size_t>(rectHeight(sourceRect)));
            for (LONG y = 0; y < from.height; ++y)
                std::copy_n(from.origin + static_cast<std::ptrdiff_t>(y) * from.pitch, rowBytes,
                            snapshot.data() + y * rowBytes);
            from.origin = snapshot.data();
            // The snapshot is packed, so its pitch is the row width.
            from.pitch = static_cast<LONG>(rowBytes);
        }
        transferPixels(from, view(destRect), key);
        // Only the destination that was written is reported, which may be just the differing part.
        updated(destRect);
    }
    // This is reached only when no held copy matched, so a new copy is remembered.
    if (plain && !isPrimary())
        rememberCopy(source, wholeSource, wholeDest);
    if (presenting) {
        // Marking the source as shown and clearing what it wrote lets the next present compare
        // only what it writes from now on.
        source->shownVersion = source->contentVersion;
        source->writtenSinceShown.clear();
        shownSource = source;
        shownSourceVersion = source->contentVersion;
        shownOwnVersion = contentVersion;
        shownSourceRect = wholeSource;
        shownDestRect = wholeDest;
    }
    return DD_OK;
}

RECT DrawSurface::changedSinceShown(const DrawSurface* source, const RECT& sourceRect, const RECT& destRect) const
{
    // The result is in the copy's own coordinates, where 0,0 is the top-left corner of sourceRect
    // and destRect.
    const RECT whole = {0, 0, rectWidth(destRect), rectHeight(destRect)};
    // The primary holds the source as it was when it was last shown here, and neither changed since
    // but for what the source reported writing.
    const bool same = shownSource == source && shownOwnVersion == contentVersion && source->shownVersion != 0 &&
                      source->shownVersion == shownSourceVersion && sameRect(shownSourceRect, sourceRect) &&
                      sameRect(shownDestRect, destRect);
    // Any mismatch, including a source that was never shown (shownVersion 0), means everything may
    // differ.
    if (!same)
        return whole;
    RECT written{};
    for (int i = 0; i < source->writtenSinceShown.count; ++i) {
        const RECT part = intersection(source->writtenSinceShown.parts[static_cast<std::size_t>(i)], sourceRect);
        if (!empty(part))
            written = empty(written) ? part : unionOf(written, part);
    }
    // The source wrote nothing inside the copied rectangle since the last present, so copyFrom
    // sends nothing.
    if (empty(written))
        return RECT{};
    // Example: sourceRect {10,10,110,110} with a write at {20,30,40,50} gives {10,20,30,40}.
    return moved(written, -sourceRect.left, -sourceRect.top);
}

bool DrawSurface::repeatCopy(const DrawSurface* source, const RECT& sourceRect, const RECT& destRect)
{
    HeldCopy* held = nullptr;
    for (HeldCopy& candidate : heldCopies) {
        // Matches only if the source is unchanged since the copy was remembered and both
        // rectangles are the same.
        if (candidate.source == source && candidate.sourceVersion == source->contentVersion &&
            sameRect(candidate.sourceRect, sourceRect) && sameRect(candidate.destRect, destRect)) {
            held = &candidate;
            break;
        }
    }
    if (held == nullptr)
        return false;
    // Copied out, because updated below adds to this same held copy's overwritten area while the
    // loop runs.
    const Area again = held->overwritten;
    for (int i = 0; i < again.count; ++i) {
        const RECT dest = again.parts[static_cast<std::size_t>(i)];
        // Example: source {0,0,64,64} copied to dest {100,100,164,164}, overwritten
        // {120,110,130,120}, so the pixels come from {20,10,30,20}.
        const RECT from = moved(dest, sourceRect.left - destRect.left, sourceRect.top - destRect.top);
        transferPixels(source->view(from), view(dest), nullptr);
        updated(dest);
    }
    // What it copied back is the source's again.
    held->overwritten.clear();
    return true;
}

void DrawSurface::rememberCopy(const DrawSurface* source, const RECT& sourceRect, const RECT& destRect)
{
    HeldCopy* slot = nullptr;
    // First, copies whose destination the new one fully covers are dropped. Then the first free
    // slot is taken.
    for (HeldCopy& held : heldCopies) {
        // A copy wholly drawn over is gone; its place is free.
        if (held.source != nullptr && contains(destRect, held.destRect))
            held.source = nullptr;
        if (held.source == nullptr && slot == nullptr)
            slot = &held;
    }
    if (slot == nullptr) {
        // With every slot in use, slots are replaced in turn: with nextHeldCopy at 3, slot 3 is
        // replaced and the index wraps to 0.
        slot = &heldCopies[static_cast<std::size_t>(nextHeldCopy)];
        nextHeldCopy = (nextHeldCopy + 1) % static_cast<int>(heldCopies.size());
    }
    slot->source = source;
    slot->sourceVersion = source->contentVersion;
    slot->sourceRect = sourceRect;
    slot->destRect = destRect;
    slot->overwritten.clear();
}

bool DrawSurface::comparesWith(const DrawSurface* source, const RECT& sourceRect, const RECT& destRect) const
{
    // Needs a write reported since creation or Restore, so the primary's pixels are what the
    // observer was told. It also needs equal sizes, since a stretch is never compared.
    if (!reported || rectWidth(sourceRect) != rectWidth(destRect) || rectHeight(sourceRect) != rectHeight(destRect))
        return false;
    const DDPIXELFORMAT& other = source->pixelFormat;
    // The alpha mask is not part of this comparison.
    if (other.dwRGBBitCount != pixelFormat.dwRGBBitCount || other.dwRBitMask != pixelFormat.dwRBitMask ||
        other.dwGBitMask != pixelFormat.dwGBitMask || other.dwBBitMask != pixelFormat.dwBBitMask)
        return false;
    PresentObserver* observer = DisplayState::instance().observer;
    // With no observer the copy always compares. Otherwise the observer can demand the whole
    // update.
    return observer == nullptr || !observer->needsWholeUpdate(const_cast<DrawSurface*>(this));
}

HRESULT DrawSurface::Blt(LPRECT destRect, IDirectDrawSurface4* source, LPRECT sourceRect, DWORD flags,
                         LPDDBLTFX effects)
{
    if (lost())
        return DDERR_SURFACELOST;
    if (busy())
        return DDERR_SURFACEBUSY;
    // A null destination means the whole surface.
    RECT dest = destRect != nullptr ? *destRect : bounds();

    if ((flags & DDBLT_COLORFILL) != 0) {
        if (effects == nullptr)
            return DDERR_INVALIDPARAMS;
        // clipPair also cuts a source rectangle, so it is given a copy of dest whose result is
        // dropped.
        RECT unused = dest;
        // With a clipper, parts outside the surface are cut away, and a fill wholly outside
        // succeeds doing nothing. Without one, any rectangle outside the surface is an error.
        if (clipper ? !clipPair(dest, unused, bounds()) : !inside(dest, bounds()))
            return clipper ? DD_OK : DDERR_INVALIDRECT;
        // A fill defines every pixel it covers, so a whole-surface fill skips the clear.
        definedByWhole(dest);
        fillPixels(view(dest), effects->dwFillColor);
        updated(dest);
        return DD_OK;
    }

    if (source == nullptr)
        return DDERR_INVALIDPARAMS;
    auto* from = static_cast<DrawSurface*>(source);
    RECT sourceArea = sourceRect != nullptr ? *sourceRect : from->bounds();
    // The source must lie inside its surface before any clipping.
    if (!inside(sourceArea, from->bounds()))
        return DDERR_INVALIDRECT;
    if (clipper) {
        // clipPair cuts the source in proportion for a stretch. A copy clipped away entirely
        // succeeds doing nothing.
        if (!clipPair(dest, sourceArea, bounds()))
            return DD_OK;
    } else if (!inside(dest, bounds())) {
        return DDERR_INVALIDRECT;
    }
    return copyFrom(from, sourceArea, dest, (flags & DDBLT_KEYSRC) != 0);
}

HRESULT DrawSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface4* source, LPRECT sourceRect, DWORD flags)
{
    if (lost())
        return DDERR_SURFACELOST;
    if (busy())
        return DDERR_SURFACEBUSY;
    if (source == nullptr)
        return DDERR_INVALIDPARAMS;
    auto* from = static_cast<DrawSurface*>(source);
    const RECT sourceArea = sourceRect != nullptr ? *sourceRect : from->bounds();
    // Since both sides are at most maximumSide, x and y fit in LONG below.
    if (x > surfaceWidth || y > surfaceHeight)
        return DDERR_INVALIDRECT;
    // The destination takes the source's size, because BltFast never stretches. Example: x 10, y
    // 20 with a 32x16 source gives {10,20,42,36}.
    const RECT dest = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + rectWidth(sourceArea),
                       static_cast<LONG>(y) + rectHeight(sourceArea)};
    if (!inside(dest, bounds()))
        return DDERR_INVALIDRECT;
    return copyFrom(from, sourceArea, dest, (flags & DDBLTFAST_SRCCOLORKEY) != 0);
}

HRESULT DrawSurface::Flip(IDirectDrawSurface4* target, DWORD flags)
{
    // Always refused, since CreateSurface never makes flip chains.
    return DDERR_NOTFLIPPABLE;
}

HRESULT DrawSurface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface4** attached)
{
    if (attached != nullptr)
        *attached = nullptr;
    return DDERR_NOTFOUND;
}

HRESULT DrawSurface::GetDC(HDC* dc)
{
    if (dc == nullptr)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (lost())
        return DDERR_SURFACELOST;
    // Only one DC at a time, and none while locked. Lock refuses in turn while a DC is open.
    if (dcOpen)
        return DDERR_DCALREADYCREATED;
    if (locks > 0)
        return DDERR_SURFACEBUSY;
    // GDI may read the memory, so it is cleared first if undefined.
    clearIfUndefined();
    // The GDI stand-in draws DIBs straight into the surface's memory through this context.
    context =
        std::make_unique<MemoryDC>(memory.get(), linePitch, static_cast<LONG>(surfaceWidth),
                                   static_cast<LONG>(surfaceHeight), pixelFormat.dwRGBBitCount, pixelFormat.dwRBitMask,
                                   pixelFormat.dwGBitMask, pixelFormat.dwBBitMask, pixelFormat.dwRGBAlphaBitMask);
    dcOpen = true;
    *dc = context.get();
    return DD_OK;
}

HRESULT DrawSurface::ReleaseDC(HDC dc)
{
    // Only the DC this surface handed out can close it.
    if (!dcOpen || dc != context.get())
        return DDERR_NODC;
    dcOpen = false;
    context.reset();
    // What GDI drew is not known, so the whole surface is reported as written.
    updated(bounds());
    return DD_OK;
}

HRESULT DrawSurface::GetDDInterface(LPVOID* directDraw)
{
    if (directDraw == nullptr)
        return DDERR_INVALIDPARAMS;
    // The caller gets a count of its own with the pointer.
    *directDraw = static_cast<IDirectDraw4*>(compat::ComRef<DrawDevice>(creator).detach());
    return DD_OK;
}

HRESULT DrawSurface::GetSurfaceDesc(LPDDSURFACEDESC2 desc)
{
    if (desc == nullptr)
        return DDERR_INVALIDPARAMS;
    describe(*desc);
    return DD_OK;
}

HRESULT DrawSurface::IsLost()
{
    return lost() ? DDERR_SURFACELOST : DD_OK;
}

HRESULT DrawSurface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event)
{
    if (desc == nullptr)
        return DDERR_INVALIDPARAMS;
    if (lost())
        return DDERR_SURFACELOST;
    if (dcOpen)
        return DDERR_SURFACEBUSY;
    const RECT area = rect != nullptr ? *rect : bounds();
    if (!inside(area, bounds()))
        return DDERR_INVALIDRECT;
    // Discarding without read-only lets a whole-surface lock skip the clear. Any other lock may
    // read the memory, so it is cleared if undefined.
    if ((flags & DDLOCK_DISCARDCONTENTS) != 0 && (flags & DDLOCK_READONLY) == 0)
        definedByWhole(area);
    else
        clearIfUndefined();
    describe(*desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    // lpSurface points at the rectangle's first pixel, and rows still step by the full lPitch.
    desc->lpSurface = view(area).origin;
    // Locks nest, and Unlock reports only when the count drops to zero.
    ++locks;
    if ((flags & DDLOCK_READONLY) == 0) {
        // Example: nested write locks on {0,0,10,10} and {20,20,30,30} are reported as
        // {0,0,30,30}.
        lockedForWriting = writtenUnderLock ? unionOf(lockedForWriting, area) : area;
        writtenUnderLock = true;
    }
    return DD_OK;
}

HRESULT DrawSurface::Unlock(LPRECT rect)
{
    // An unbalanced Unlock is refused, so the count never goes below zero.
    if (locks == 0)
        return DDERR_NOTLOCKED;
    if (--locks == 0 && writtenUnderLock) {
        writtenUnderLock = false;
        // What the locks opened for writing is what may have changed, whatever rectangle the caller
        // names on the way out.
        updated(lockedForWriting);
    }
    return DD_OK;
}

HRESULT DrawSurface::Restore()
{
    // Restore keeps the pixels as they are; it only brings back the generation and resets the
    // tracking.
    if (!lost())
        return DD_OK;
    const DisplayMode mode = DisplayState::instance().mode;
    // A primary can come back only in a mode of its own size and depth.
    if (isPrimary() && (mode.width != surfaceWidth || mode.height != surfaceHeight ||
                        mode.format.dwRGBBitCount != pixelFormat.dwRGBBitCount))
        return DDERR_WRONGMODE;
    generation = DisplayState::instance().generation;
    // A new version makes every present record and held copy that names this surface miss from now
    // on.
    contentVersion = nextVersion();
    // Until it is written again, a copy into this primary sends everything instead of comparing.
    reported = false;
    // What the lost memory held is no longer vouched for.
    for (HeldCopy& held : heldCopies)
        held.source = nullptr;
    shownVersion = 0;
    writtenSinceShown.clear();
    return DD_OK;
}

HRESULT DrawSurface::SetClipper(LPDIRECTDRAWCLIPPER newClipper)
{
    // The new clipper is counted before the old one is let go, so setting the same one again keeps it.
    clipper = compat::ComRef<IDirectDrawClipper>(newClipper);
    return DD_OK;
}

HRESULT DrawSurface::SetColorKey(DWORD flags, LPDDCOLORKEY key)
{
    // Only source keys are supported, and a null key removes it.
    if ((flags & DDCKEY_SRCBLT) == 0)
        return DDERR_UNSUPPORTED;
    hasSourceKey = key != nullptr;
    sourceKey = key != nullptr ? *key : DDCOLORKEY{};
    return DD_OK;
}

std::uint64_t contentVersion(IDirectDrawSurface4* surface)
{
    // Surfaces not made here give 0, which no surface version ever is.
    const auto* ours = dynamic_cast<const DrawSurface*>(surface);
    return ours != nullptr ? ours->version() : 0;
}

} // namespace compat::ddraw
