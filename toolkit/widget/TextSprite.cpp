/*
 * Turns a text into a sprite: lines split at '\n' are stacked one line height apart and each is
 * centred on the widest one. The image surface gets the glyphs blended in, and the byte mask gets
 * each line's coverage plus a half-strength copy shifted one pixel right and down. A scratch map
 * one line tall holds each line's mask before it is combined into the full mask. The sprite then
 * takes the image and mask and fits its size to the image.
 */
#include "toolkit/widget/TextSprite.h"

#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/raster/MaskCombine.h"
#include "platform/surface/SurfaceFactory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A text without '\n' gives one line, and a trailing '\n' gives a last empty line, so "a\n" yields
// {"a", ""}.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find('\n', start);
        if (at == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

int pitchOf(const Surface* surface)
{
    const SurfaceDesc& desc = surface->getDesc();
    // A descriptor with no pitch is taken as tightly packed, one byte per pixel of width.
    return desc.pitch > 0 ? desc.pitch : static_cast<int>(desc.width);
}

// Combines the whole source byte map into the destination map at (x, y) by the mode, clipped to the
// destination; with a factor every source byte is scaled first.
void combineInto(MemorySurface* source, MemorySurface* target, int x, int y, int mode, const float* factor)
{
    const int sw = static_cast<int>(source->getDesc().width), sh = static_cast<int>(source->getDesc().height);
    const int tw = static_cast<int>(target->getDesc().width), th = static_cast<int>(target->getDesc().height);
    // Clipping example: with x = -2, sw = 10 and tw = 8, left is 2 and right is 10, so source
    // columns 2..9 land on target columns 0..7.
    const int left = std::max(0, -x), top = std::max(0, -y);
    const int right = std::min(sw, tw - x), bottom = std::min(sh, th - y);
    if (right <= left || bottom <= top || !source->pixels() || !target->pixels())
        return;
    const int sp = pitchOf(source), tp = pitchOf(target);
    const auto* src = static_cast<const std::uint8_t*>(source->pixels()) + top * sp + left;
    auto* dst = static_cast<std::uint8_t*>(target->pixels()) + (y + top) * tp + (x + left);
    raster::combineRows(mode, src, sp, dst, tp, right - left, bottom - top, factor);
}

void clearMap(MemorySurface* map)
{
    if (map->pixels())
        std::memset(map->pixels(), 0, static_cast<std::size_t>(pitchOf(map)) * map->getDesc().height);
}

} // namespace

TextSprite::TextSprite(BitmapFont* font, const std::string& text, int x, int y)
{
    // Without a font the sprite is left with no bounds and no surfaces.
    if (!font)
        return;
    const int fontHeight = font->getLineHeight();
    const int step = static_cast<int>(fontHeight * 1.0);
    const std::vector<std::string> lines = splitLines(text);
    setBounds(x, y, 0, 0);

    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, font->measure(line));
    // At least one pixel, so that an empty text still makes surfaces.
    const int width = std::max(1, widest - font->getCharSpacing() + 1);
    // The step equals the line height, so two lines of a 12-pixel font give 2*12 + 1 = 25.
    const int height = std::max(1, step * static_cast<int>(lines.size()) + 1 + (fontHeight - step));

    // The image and mask are one pixel wider and taller than the text, which leaves room for the
    // shifted copy drawn at (lineX + 1, lineY + 1).
    Ref<DirectDrawSurface> image(createDirectDrawSurface(ResourceManager::getDirectDraw(),
                                                         static_cast<std::uint32_t>(width + 1),
                                                         static_cast<std::uint32_t>(height + 1)));
    Ref<MemorySurface> mask(
        createMemorySurface(static_cast<std::uint32_t>(width + 1), static_cast<std::uint32_t>(height + 1)));
    Ref<MemorySurface> scratch(
        createMemorySurface(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(std::max(1, fontHeight))));
    // If any surface fails, nothing is set on the sprite and its bounds stay at zero size.
    if (image && mask && scratch) {
        image->fill(0);
        clearMap(mask.get());
        const float half = 0.5f;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const int lineY = static_cast<int>(i) * step;
            // Centring example: with width 40 and a 30-pixel line, the line starts at x = 5.
            const int lineX = (width - font->measure(line)) / 2;
            clearMap(scratch.get());
            font->drawStringMask(scratch.get(), 0, 0, line, MaskMaximum);
            // Both copies combine by maximum, so where the glyph overlaps its own shadow, the
            // full-strength byte stays.
            combineInto(scratch.get(), mask.get(), lineX + 1, lineY + 1, MaskMaximum, &half);
            combineInto(scratch.get(), mask.get(), lineX, lineY, MaskMaximum, nullptr);
            font->drawStringBlended(image.get(), lineX, lineY, line, 255);
        }
        setSurface(image.get());
        setMask(mask.get());
        fitSizeToImage();
        copyToOwnSurface();
    }
    // Let go of in the order they were made.
    image.reset();
    mask.reset();
    scratch.reset();
}
