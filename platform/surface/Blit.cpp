/*
 * Draws a rectangle of one surface onto another, choosing among a blend through a mask map, an
 * alpha blend, a copy through a mask and a plain clipped copy. Every drawing result then goes
 * through one handler. It records failures and, on a lost surface or a bad pixel format, asks the
 * restorer (or the source) and the destination to check themselves, unless the display depth has
 * changed. A clipped variant first cuts the destination rectangle down to a clip rectangle.
 */
#include "platform/surface/Blit.h"

#include "compat/ddraw/ddraw.h"
#include "compat/win32/system/notify/beep.h"
#include "platform/raster/Blend.h"
#include "platform/surface/DisplayDepth.h"
#include "platform/surface/DrawError.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/SurfaceHolder.h"

#include <algorithm>

namespace {

// What every blit does with its drawing routine's result r.
HRESULT afterBlit(HRESULT r, Restorable* source, Restorable* dest, Restorable* restorer)
{
    if (r >= 0)
        return r;
    // The display runs in another depth than the back buffer: the display itself is being rebuilt,
    // and restoring single surfaces now would only rebuild them in the wrong format.
    if (isDisplayDepthChanged()) {
        recordDrawError(r);
        return r;
    }
    // Only these two codes trigger checks; a given restorer stands in for the source, so something
    // other than the surface drawn from can be rebuilt.
    if (r == DDERR_INVALIDPIXELFORMAT || r == DDERR_SURFACELOST) {
        Restorable* first = restorer ? restorer : source;
        if (first)
            first->check();
        if (dest)
            dest->check();
    }
    recordDrawError(r);
    return r;
}

} // namespace

HRESULT blitSurface(SurfaceHolder* source, int sourceX, int sourceY, int width, int height, Surface* dest, int destX,
                    int destY, Restorable* restorer)
{
    Surface* surface = source ? source->getSurface() : nullptr;
    if (!surface || !dest)
        return E_FAIL;
    const BlitOptions& options = *source->getOptions();
    // A holder asked to blend through a mask map that it does not have is drawn plainly.
    MemorySurface* mask = (options.flags & BlitOptions::BlendMask) ? source->getMask() : nullptr;
    bool alpha = (options.flags & BlitOptions::BlendAlpha) != 0;
    HRESULT r;
    // A mask with alpha blends through the mask at options.alpha; alpha alone blends the whole
    // rectangle; a mask alone copies through it.
    if (mask && alpha)
        r = blitBlendDispatch(surface, sourceX, sourceY, width, height, dest, destX, destY, mask, options.alpha);
    else if (alpha)
        r = blitAlphaRect(surface, sourceX, sourceY, width, height, dest, destX, destY, options.alpha);
    else if (mask)
        r = blitAlphaMask(surface, sourceX, sourceY, width, height, dest, destX, destY, mask);
    else
        r = bltFastClipped(surface, sourceX, sourceY, width, height, dest, destX, destY);
    return afterBlit(r, source, dest, restorer);
}

HRESULT blitSurfaceChecked(Surface* source, int sourceX, int sourceY, int width, int height, Surface* dest, int destX,
                           int destY, MemorySurface* mask, Restorable* restorer)
{
    if (!source || !dest)
        return E_FAIL;
    HRESULT r = mask ? blitAlphaMask(source, sourceX, sourceY, width, height, dest, destX, destY, mask)
                     : bltFastClipped(source, sourceX, sourceY, width, height, dest, destX, destY);
    return afterBlit(r, source, dest, restorer);
}

HRESULT blitSurfaceAlphaChecked(Surface* source, int sourceX, int sourceY, int width, int height, Surface* dest,
                                int destX, int destY, MemorySurface* mask, std::uint8_t alpha, Restorable* restorer)
{
    if (!source || !dest)
        return E_FAIL;
    HRESULT r = mask ? blitBlendDispatch(source, sourceX, sourceY, width, height, dest, destX, destY, mask, alpha)
                     : blitAlphaRect(source, sourceX, sourceY, width, height, dest, destX, destY, alpha);
    return afterBlit(r, source, dest, restorer);
}

void blitSurfaceClipped(SurfaceHolder* source, int sourceX, int sourceY, int width, int height, SurfaceHolder* dest,
                        int destX, int destY, int clipX, int clipY, int clipWidth, int clipHeight, Restorable* restorer)
{
    // The overlap of the destination and clip rectangles is worked out in 64 bits so that x +
    // width cannot overflow int; destX 10, width 50, clipX 20, clipWidth 100 give x0 20 and w =
    // min(60, 120) - 20 = 40.
    long long x0 = std::max(destX, clipX), y0 = std::max(destY, clipY);
    long long w = std::min(static_cast<long long>(destX) + width, static_cast<long long>(clipX) + clipWidth) - x0;
    long long h = std::min(static_cast<long long>(destY) + height, static_cast<long long>(clipY) + clipHeight) - y0;
    if (w < 1 || h < 1 || !dest)
        return;
    // The source origin moves as far as clipping moved the destination origin, 10 pixels in the
    // example, so the same pixels land where they would unclipped; this function returns nothing,
    // so a failure shows only as a recorded draw error.
    blitSurface(source, sourceX + static_cast<int>(x0 - destX), sourceY + static_cast<int>(y0 - destY),
                static_cast<int>(w), static_cast<int>(h), dest->getSurface(), static_cast<int>(x0),
                static_cast<int>(y0), restorer);
}

void beepError()
{
    // Win32 Beep: a 1000 Hz tone for 500 ms.
    Beep(1000, 500);
}
