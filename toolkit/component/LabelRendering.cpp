// How a label reaches the screen: its off-screen buffer (made, captured from the background, rendered
// again only when invalid), the drawing of its lines and drop shadow, and its repair after a lost
// display.
#include "toolkit/component/Label.h"

#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/raster/Blend.h"
#include "platform/raster/Fill.h"
#include "platform/raster/MaskCombine.h"
#include "platform/surface/Blit.h"
#include "platform/surface/DrawError.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceFactory.h"
#include "platform/surface/SurfaceHolder.h"

#include <climits>
#include <cstring>

namespace {

// Packs a 0xRRGGBB colour into the pixel format of the given surface, so fills and tinted text
// match that surface.
std::uint32_t native(Surface* surface, std::uint32_t rgb)
{
    return surface->getDesc().format.packPixel(&rgb);
}

int pitchOf(const Surface* surface)
{
    const SurfaceDesc& desc = surface->getDesc();
    // A surface that reports no pitch is treated as one whose rows are exactly its width apart.
    return desc.pitch > 0 ? desc.pitch : static_cast<int>(desc.width);
}

// Zeroes every row of the mask so that no coverage from the previous render remains. A null mask,
// or one without pixels, is skipped.
void clearMask(MemorySurface* mask)
{
    if (mask && mask->pixels())
        std::memset(mask->pixels(), 0, static_cast<std::size_t>(pitchOf(mask)) * mask->getDesc().height);
}

} // namespace

void Label::createBuffer()
{
    buffer.reset(); // the old one goes before the new one is made
    // A holder is made even when the size turns out to be empty. The buffer is then non-null with
    // no surface, so renderBuffer does not try to create it again in every frame, and paint simply
    // draws nothing.
    buffer = makeRef<SurfaceHolder>();
    // The size is computed in long long so that adding the shadow offset cannot overflow int. A
    // 100x20 label with the default 2,2 shadow gets a 102x22 buffer.
    long long width = size.width, height = size.height;
    if (isShadow()) {
        width += shadow.offset.x;
        height += shadow.offset.y;
    }
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return; // nothing to draw into
    SurfaceDesc desc;
    desc.width = static_cast<std::uint32_t>(width);
    desc.height = static_cast<std::uint32_t>(height);
    desc.memoryType = static_cast<std::uint32_t>(options.memoryType);
    // A failed creation leaves the holder without a surface, and every later step checks for that.
    if (FAILED(buffer->createSurface(ResourceManager::getDirectDraw(), desc)))
        buffer->setSurface(nullptr);
    if (Surface* surface = buffer->getSurface()) {
        std::string fontName = "???";
        SurfaceHolder* image = font ? font->getImage() : nullptr;
        if (image && image->getSurface())
            fontName = image->getSurface()->getName();
        else if (image && image->getMask())
            fontName = image->getMask()->getName();
        surface->setName("LabelBuffer[" + fontName + "]");
    }
    // Without background capture, the buffer gets a zeroed mask of the same size and the
    // blend-mask flag. The glyph shapes are later written into the mask, so that only text pixels
    // show when the buffer is blitted.
    if (!isCaptureBackground()) {
        Ref<MemorySurface> mask = createMemorySurface(desc.width, desc.height);
        if (mask) {
            clearMask(mask.get());
            buffer->setMask(mask.get());
            buffer->getOptions()->flags |= BlitOptions::BlendMask;
        }
    }
}

void Label::copyBackground(Surface* target, int x, int y)
{
    Surface* surface = buffer ? buffer->getSurface() : nullptr;
    if (!surface || !target)
        return;
    // Copies the buffer-sized area of the target at the label's place, which holds the pixels
    // under the label. A failure is recorded, and renderBuffer's final check turns that into
    // another try.
    recordDrawError(bltFastClipped(target, x, y, static_cast<int>(surface->getDesc().width),
                                   static_cast<int>(surface->getDesc().height), surface, 0, 0));
}

void Label::drawLines(Surface* surface, int x, int y, bool tinted, std::uint32_t rgb, std::uint8_t a)
{
    // The loop is bounded by both arrays, so if lines and positions differ in length, only the
    // matching pairs are drawn.
    for (unsigned i = 0; i < lines.size() && i < linePositions.size(); ++i) {
        const PointValue& at = *linePositions.elementAt(i);
        const std::string& line = *lines.elementAt(i);
        // Tinted text lets the font draw the line in the one packed colour. Otherwise the markup
        // is removed and the font's own colours are blended at alpha a.
        if (tinted)
            font->drawStringColored(surface, x + at.x, y + at.y, line, native(surface, rgb), a);
        else
            font->drawStringBlended(surface, x + at.x, y + at.y, BitmapFont::withoutMarkup(line), a);
    }
}

void Label::drawShadow(Surface* surface, int x, int y)
{
    // The shadow's alpha is scaled by the label's alpha: 255 and 255 give (65025 >> 8) = 254,
    // while 128 and 255 give 127.
    const auto a = static_cast<std::uint8_t>((shadow.alpha * alpha) >> 8);
    const std::uint32_t shade = native(surface, shadow.colour);
    for (unsigned i = 0; i < lines.size() && i < linePositions.size(); ++i) {
        const PointValue& at = *linePositions.elementAt(i);
        font->drawStringHidingMarkup(surface, x + at.x + shadow.offset.x, y + at.y + shadow.offset.y,
                                     *lines.elementAt(i), shade, a);
    }
}

void Label::renderBuffer(Surface* target)
{
    if (!font)
        return;
    const int ax = getAbsoluteX(), ay = getAbsoluteY();
    // On the first render the buffer is made; with capture, the background is copied into it at
    // once.
    if (!buffer) {
        createBuffer();
        if (isCaptureBackground())
            copyBackground(target, ax, ay);
    } else if (!isCaptureBackground()) {
        if (Surface* surface = buffer->getSurface())
            surface->fill(0);
        clearMask(buffer->getMask());
    } else {
        copyBackground(target, ax, ay);
    }
    Surface* surface = buffer->getSurface();
    if (surface) {
        // With capture, the shadow is drawn into the buffer under the text. Without capture, paint
        // draws the shadow straight onto the target in every frame instead.
        if (isShadow() && isCaptureBackground())
            drawShadow(surface, 0, 0);
        if (isCaptureBackground()) {
            drawLines(surface, 0, 0, colourMode == Tinted, colour, alpha);
        } else {
            // Without capture, a tinted label fills the whole surface with its colour and lets the
            // mask give the glyph shapes. In font-colours mode the glyphs are drawn into the
            // surface. Either way, the mask records their coverage at full strength.
            MemorySurface* mask = buffer->getMask();
            if (colourMode == Tinted)
                fillRectClipped(surface, 0, 0, static_cast<int>(surface->getDesc().width),
                                static_cast<int>(surface->getDesc().height), native(surface, colour));
            for (unsigned i = 0; i < lines.size() && i < linePositions.size(); ++i) {
                const PointValue& at = *linePositions.elementAt(i);
                const std::string plain = BitmapFont::withoutMarkup(*lines.elementAt(i));
                if (colourMode != Tinted)
                    font->drawString(surface, at.x, at.y, plain);
                if (mask)
                    font->drawStringMask(mask, at.x, at.y, plain, MaskMaximum);
            }
        }
    }
    // A render that failed is tried again in the next frame.
    invalid = hasDrawError() ? 1 : 0;
}

void Label::paint(Surface* target, const FrameTime&)
{
    if (!font || !target)
        return;
    const int ax = getAbsoluteX(), ay = getAbsoluteY();
    if (isInvalid()) {
        // refresh runs first because renderBuffer draws at the line positions it sets.
        // renderBuffer then clears the invalid mark, unless the draw failed.
        refresh();
        renderBuffer(target);
    }
    // An unbuffered label draws its shadow and lines straight onto the target in every frame.
    if (!isBuffered()) {
        if (isShadow())
            drawShadow(target, ax, ay);
        drawLines(target, ax, ay, colourMode == Tinted, colour, alpha);
        return;
    }
    if (isShadow() && !isCaptureBackground())
        drawShadow(target, ax, ay);
    Surface* surface = buffer ? buffer->getSurface() : nullptr;
    if (!surface)
        return;
    const int width = static_cast<int>(surface->getDesc().width), height = static_cast<int>(surface->getDesc().height);
    // A masked buffer with partial alpha is blended through the mask at the label's alpha. A
    // captured buffer already holds the blended result over its background, so it is copied whole.
    if (!isCaptureBackground() && alpha != 255)
        blitSurfaceAlphaChecked(surface, 0, 0, width, height, target, ax, ay, buffer->getMask(), alpha, buffer.get());
    else
        blitSurface(buffer.get(), 0, 0, width, height, target, ax, ay, nullptr);
}

void Label::restoreLost()
{
    // Both surfaces are checked first, then the label is invalidated so that the next paint lays
    // out and renders everything again.
    if (font && font->getImage())
        font->getImage()->check();
    if (buffer)
        buffer->check();
    setInvalid(true);
}
