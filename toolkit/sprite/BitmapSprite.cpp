/*
 * Draws a picture, a mask or both at the sprite's position. The picture is held through a surface
 * holder, which can restore it after a lost display, and the mask through its own reference. The
 * setters mark the sprite dirty only on a real change, so an unchanged value costs no repaint.
 * drawAt clips the source rectangle to the clip rectangle and picks a blit according to what is
 * present and the alpha. A failed blit restores the picture and leaves the sprite dirty for the
 * next frame.
 */
#include "toolkit/sprite/BitmapSprite.h"

#include "platform/catalogue/ResourceManager.h"
#include "platform/raster/Blend.h"
#include "platform/surface/DrawError.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"

const ClassRecord BitmapSprite::classRecord("BitmapSprite", &Sprite::classRecord);

BitmapSprite::BitmapSprite(Surface* image, Surface* surfaceMask, int x, int y)
{
    // The holder is made before setSurface, which reads it. The size then follows the picture, or
    // the mask when there is no picture.
    holder = makeRef<SurfaceHolder>();
    setSurface(image);
    setMask(surfaceMask);
    setX(x);
    setY(y);
    fitSizeToImage();
}

BitmapSprite::~BitmapSprite()
{
    // The mask is released before the holder.
    mask.reset();
    holder.reset();
}

void BitmapSprite::setSurface(Surface* surface)
{
    // Setting the same surface again leaves the sprite clean.
    if (surface == holder->getSurface())
        return;
    holder->setSurface(surface);
    setDirty(true);
}

Surface* BitmapSprite::getSurface() const
{
    return holder->getSurface();
}

void BitmapSprite::setMask(Surface* newMask)
{
    if (newMask == mask)
        return;
    mask.reset(newMask);
    setDirty(true);
}

void BitmapSprite::setAlpha(int newAlpha)
{
    if (newAlpha == alpha)
        return;
    alpha = newAlpha;
    setDirty(true);
}

void BitmapSprite::setMaskColor(std::uint32_t colour)
{
    if (colour == maskColor)
        return;
    maskColor = colour;
    setDirty(true);
}

void BitmapSprite::fitSizeToImage()
{
    const Surface* image = getSurface();
    // Without a picture the mask's size is used; with neither, the size is left as it was.
    const Surface* source = image ? image : mask.get();
    if (source)
        setSize(static_cast<int>(source->getDesc().width), static_cast<int>(source->getDesc().height));
}

void BitmapSprite::setFrames(int count, int width, int height)
{
    frameCount = count;
    // Frames are stepped by zero across and one frame height down, and the sprite shows one
    // frame's area starting at the top left.
    frameStepX = 0;
    frameStepY = height;
    setSize(width, height);
    setFrameRect(0, 0, width, height);
}

void BitmapSprite::setFrameCountFromImage(int count)
{
    const Surface* image = getSurface();
    const Surface* source = image ? image : mask.get();
    // A count below 1 would divide by zero, so it changes nothing. For example, a 64 by 256
    // picture with count 4 gives four frames of 64 by 64.
    if (count < 1 || !source)
        return;
    setFrames(count, static_cast<int>(source->getDesc().width), static_cast<int>(source->getDesc().height) / count);
}

void BitmapSprite::copyToOwnSurface()
{
    Surface* image = getSurface();
    if (!image)
        return;
    // Makes the holder's source surface with the picture's description and copies the whole
    // picture into it. If creation fails, nothing is copied.
    if (FAILED(holder->createSource(ResourceManager::getDirectDraw(), image->getDesc())) || !holder->getSource())
        return;
    bltFastClipped(image, 0, 0, static_cast<int>(image->getDesc().width), static_cast<int>(image->getDesc().height),
                   holder->getSource(), 0, 0);
}

void BitmapSprite::restoreImage()
{
    holder->check();
}

void BitmapSprite::draw(Surface* target)
{
    drawAt(target, getAbsoluteX(), getAbsoluteY());
}

void BitmapSprite::drawAt(Surface* target, int x, int y)
{
    if (!target)
        return;
    // Without a frame rectangle, the whole sprite area is drawn from the picture's top left.
    const Rect source = sourceRect ? *sourceRect : Rect(0, 0, bounds.width, bounds.height);
    // In 64 bits: clip rectangles and positions come from hand-edited layouts.
    long long sx = source.x, sy = source.y, width = source.width, height = source.height;
    long long dx = x, dy = y;
    if (clipRect) {
        const Rect& c = *clipRect;
        // Clipping on the left or top moves the source start by the same amount. Drawing at x -10
        // with a clip at 0 skips 10 source columns and draws at 0.
        if (dx < c.x) {
            const long long d = c.x - dx;
            sx += d;
            width -= d;
            dx = c.x;
        }
        if (dy < c.y) {
            const long long d = c.y - dy;
            sy += d;
            height -= d;
            dy = c.y;
        }
        // The right and bottom edges only shorten the copy. At dx 600 with width 100, against a
        // clip starting at 0 and 640 wide, the width becomes 40.
        if (dx + width > static_cast<long long>(c.x) + c.width)
            width = static_cast<long long>(c.x) + c.width - dx;
        if (dy + height > static_cast<long long>(c.y) + c.height)
            height = static_cast<long long>(c.y) + c.height - dy;
    }
    // Clipped away entirely, or fully transparent: nothing is drawn.
    if (width < 1 || height < 1 || alpha <= 0)
        return;
    // Anything still beyond the 32-bit range lies far outside every surface.
    const long long limit = 0x7FFFFFFF;
    if (sx < -limit || sx > limit || sy < -limit || sy > limit || width > limit || height > limit)
        return;

    Surface* image = getSurface();
    // Any alpha of 255 or more counts as opaque and is drawn without blending.
    const bool opaque = alpha >= 255;
    const auto blend = static_cast<std::uint8_t>(opaque ? 255 : alpha);
    HRESULT result = S_OK;
    const int srcX = static_cast<int>(sx), srcY = static_cast<int>(sy);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    x = static_cast<int>(dx);
    y = static_cast<int>(dy);
    // A picture alone is copied plainly when opaque and blended otherwise. A picture with a mask
    // is shaped by the mask. A mask alone paints the mask colour through it, converted to the
    // target's pixel format.
    if (image && !mask) {
        result = opaque ? bltFastClipped(image, srcX, srcY, w, h, target, x, y)
                        : blitAlphaRect(image, srcX, srcY, w, h, target, x, y, blend);
    } else if (image && mask) {
        result = opaque ? blitAlphaMask(image, srcX, srcY, w, h, target, x, y, mask.get())
                        : blitBlendDispatch(image, srcX, srcY, w, h, target, x, y, mask.get(), blend);
    } else if (mask) {
        const std::uint32_t tint = target->getDesc().format.packPixel(&maskColor);
        result = blitTinted(mask.get(), srcX, srcY, w, h, target, x, y, tint, blend);
    } else {
        return;
    }
    if (result < 0) {
        restoreImage();
        // Not drawn in this frame: marked, and recorded so that the canvas keeps the mark, the rebuilt
        // picture is drawn in the next one (also as a child of a container).
        recordDrawError(result);
        setDirty(true);
    }
}
