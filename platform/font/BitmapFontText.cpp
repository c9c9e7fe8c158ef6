// Drawing and measuring of BitmapFont: the four drawing modes, text layout with "^" markup, measuring.
#include "platform/font/BitmapFont.h"

#include "platform/font/HalfWidthTable.h"
#include "platform/raster/Blend.h"
#include "platform/raster/Convert.h"
#include "platform/surface/Blit.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/SurfaceHolder.h"
#include "runtime/strings/StringUtils.h"

#include <algorithm>

// How the glyphs of one text are drawn; the colour and alpha change with inline colour markup.
struct BitmapFont::Pen {
    // Selects which of the four draw helpers drawBox calls.
    Mode mode;
    // A native pixel of the destination. Colour markup replaces it with the packed form of the
    // parsed value.
    std::uint32_t colour;
    // Used by the Blended and Tinted modes. Markup changes it only when its value has a nonzero
    // top byte.
    std::uint8_t alpha;
    // Passed to combineMask, and only in Mask mode.
    int maskMode;
};

namespace {

// One step through a text: a two-byte character (value = its GB2312 index), a single byte, or a
// markup span (the bytes between two "^", without them).
struct Step {
    enum Kind { Pair, Byte, Span } kind;
    // For a Pair, the grid index; for a Byte, the byte; 0 for a Span.
    unsigned value;
    // The byte range the step covers. For a Span, the range excludes both carets.
    std::size_t begin;
    std::size_t end;
};

// How a "^" is read: as an ordinary byte; as the start of a span that runs to the next "^" or to the
// end; or as a span only when a closing "^" follows (an unclosed one is then an ordinary byte).
enum class Carets { Literal, Span, ClosedSpan };

template <class Visit>
void forEachStep(const std::string& text, std::size_t from, std::size_t to, bool pairs, Carets carets, Visit&& visit)
{
    std::size_t i = from;
    while (i < to) {
        auto b = static_cast<unsigned char>(text[i]);
        // A pair needs both bytes above 0xA0 and both before `to`. A lead byte in the last
        // position is treated as an ordinary byte. The pair check comes first, but "^" is below
        // 0xA0, so it never starts a pair.
        if (pairs && i + 1 < to && b > 0xA0 && static_cast<unsigned char>(text[i + 1]) > 0xA0) {
            auto b1 = static_cast<unsigned char>(text[i + 1]);
            visit(Step{Step::Pair, (b - 0xA1u) * 94u + (b1 - 0xA1u), i, i + 2});
            i += 2;
            continue;
        }
        if (b == '^' && carets != Carets::Literal) {
            std::size_t close = text.find('^', i + 1);
            // The search runs past `to`, but a partner at or beyond `to` does not close the span.
            // For example, "^FF^Hi" gives a span of bytes 1 to 3, then H and i.
            bool closed = close < to;
            if (closed || carets == Carets::Span) {
                visit(Step{Step::Span, 0, i + 1, closed ? close : to});
                i = closed ? close + 1 : to;
                continue;
            }
        }
        visit(Step{Step::Byte, b, i, i + 1});
        ++i;
    }
}

// A length in the 26-pixel design cell of the half-width table, scaled to a cell of `size` pixels.
int scaled(int length, int size)
{
    // The arithmetic is done in 64 bits and truncated. For example, length 13 at size 20 gives 13
    // × 20 / 26 = 10.
    return static_cast<int>(static_cast<long long>(length) * size / halfWidthDesignCell);
}

} // namespace

void BitmapFont::drawGlyph(Surface* dest, int x, int y, int sourceX, int sourceY, int width, int height)
{
    if (!image)
        return;
    // This opaque form passes no mask, so only the surface's own colour key makes pixels
    // transparent.
    blitSurfaceChecked(image->getSurface(), sourceX, sourceY, width, height, dest, x, y, nullptr, nullptr);
}

void BitmapFont::drawGlyphBlended(Surface* dest, int x, int y, int sourceX, int sourceY, int width, int height,
                                  std::uint8_t alpha)
{
    if (!image)
        return;
    Surface* surface = image->getSurface();
    // Full alpha takes the plain blit through the mask map; anything lower takes the alpha blit.
    // Both use getMask whether or not BlendMask is set.
    if (alpha < 255)
        blitSurfaceAlphaChecked(surface, sourceX, sourceY, width, height, dest, x, y, image->getMask(), alpha, nullptr);
    else
        blitSurfaceChecked(surface, sourceX, sourceY, width, height, dest, x, y, image->getMask(), nullptr);
}

void BitmapFont::drawGlyphTinted(Surface* dest, int x, int y, int sourceX, int sourceY, int width, int height,
                                 std::uint32_t colour, std::uint8_t alpha)
{
    if (!image)
        return;
    // The colour goes on only where the mask map has coverage; without one there is nothing to draw.
    if (Surface* map = image->getMask())
        blitTinted(map, sourceX, sourceY, width, height, dest, x, y, colour, alpha);
}

void BitmapFont::drawGlyphMask(Surface* dest, int x, int y, int sourceX, int sourceY, int width, int height, int mode)
{
    // Unlike the other modes, this one requires the BlendMask option through maskMap, so a font
    // without it draws nothing here.
    if (Surface* map = maskMap())
        combineMask(map, sourceX, sourceY, width, height, dest, x, y, mode);
}

void BitmapFont::drawChar(Surface* dest, int x, int y, unsigned char c)
{
    // A byte without a glyph (-1) is skipped silently, so no bounds check on glyphs is needed.
    int i = glyphIndex(c);
    if (i >= 0) {
        const RectangleValue& g = glyphs[static_cast<std::size_t>(i)];
        drawGlyph(dest, x, y, g.x, g.y, g.width, g.height);
    }
}

void BitmapFont::drawCharBlended(Surface* dest, int x, int y, unsigned char c, std::uint8_t alpha)
{
    int i = glyphIndex(c);
    if (i >= 0) {
        const RectangleValue& g = glyphs[static_cast<std::size_t>(i)];
        drawGlyphBlended(dest, x, y, g.x, g.y, g.width, g.height, alpha);
    }
}

void BitmapFont::drawCharTinted(Surface* dest, int x, int y, unsigned char c, std::uint32_t colour, std::uint8_t alpha)
{
    int i = glyphIndex(c);
    if (i >= 0) {
        const RectangleValue& g = glyphs[static_cast<std::size_t>(i)];
        drawGlyphTinted(dest, x, y, g.x, g.y, g.width, g.height, colour, alpha);
    }
}

void BitmapFont::drawCharMask(Surface* dest, int x, int y, unsigned char c, int mode)
{
    int i = glyphIndex(c);
    if (i >= 0) {
        const RectangleValue& g = glyphs[static_cast<std::size_t>(i)];
        drawGlyphMask(dest, x, y, g.x, g.y, g.width, g.height, mode);
    }
}

void BitmapFont::drawBox(Surface* dest, int x, int y, const RectangleValue& box, const Pen& pen)
{
    switch (pen.mode) {
    case Mode::Opaque: drawGlyph(dest, x, y, box.x, box.y, box.width, box.height); break;
    case Mode::Blended: drawGlyphBlended(dest, x, y, box.x, box.y, box.width, box.height, pen.alpha); break;
    case Mode::Tinted: drawGlyphTinted(dest, x, y, box.x, box.y, box.width, box.height, pen.colour, pen.alpha); break;
    case Mode::Mask: drawGlyphMask(dest, x, y, box.x, box.y, box.width, box.height, pen.maskMode); break;
    }
}

void BitmapFont::drawText(Surface* dest, int x, int y, const std::string& text, Pen& pen, Markup markup)
{
    int penX = x, penY = y;
    // Hiding and colour markup read an unclosed "^" as a span that runs to the end of the text, so
    // the rest of the text is not drawn.
    Carets carets = markup == Markup::None ? Carets::Literal : Carets::Span;
    forEachStep(text, 0, text.size(), doubleByte != 0, carets, [&](const Step& step) {
        if (step.kind == Step::Span) {
            if (markup == Markup::Colour) {
                // The span's text is read as hexadecimal and packed into the destination's pixel
                // format. For example, "^80FF0000^" sets alpha 0x80 and a packed red. Because the
                // pen is shared, the change lasts for the rest of the text.
                auto colour = static_cast<std::uint32_t>(parseHex(text.substr(step.begin, step.end - step.begin)));
                pen.colour = dest->getDesc().format.packPixel(&colour);
                if (colour >> 24)
                    pen.alpha = static_cast<std::uint8_t>(colour >> 24);
            }
            return;
        }
        if (step.kind == Step::Pair) {
            drawBox(dest, penX, penY, cellBox(step.value), pen);
            // Grid characters all advance by the cell width, whatever their ink.
            penX += charWidth + charSpacing;
            return;
        }
        auto c = static_cast<unsigned char>(step.value);
        if (c == ' ') {
            // Spaces draw nothing. A newline returns to the starting x without adding any spacing.
            penX += spaceWidth + charSpacing;
        } else if (c == '\n') {
            penX = x;
            penY += lineHeight;
        } else if (doubleByte != 0) {
            const HalfWidthEntry& t = halfWidthEntry(c);
            // The half-width table gives the box in design units, scaled to the current cell. The
            // offset shifts only the drawing position, not the pen.
            RectangleValue box(scaled(t.x, charWidth), scaled(t.y, charHeight), scaled(t.width, charWidth),
                               scaled(t.height, charHeight));
            drawBox(dest, penX + scaled(t.offset, charWidth), penY, box, pen);
            penX += scaled(t.advance, charWidth) + charSpacing;
        } else {
            int i = glyphIndex(c);
            if (i >= 0) {
                auto g = static_cast<std::size_t>(i);
                // Drawing at pen - leftTrim and advancing by the trimmed width tightens the glyph.
                // For example, width 10, left trim 1, right trim 2 and spacing 1 draw at pen - 1
                // and move the pen 8 to the right.
                drawBox(dest, penX - leftTrim[g], penY, glyphs[g], pen);
                penX += glyphs[g].width - rightTrim[g] - leftTrim[g];
            }
            // A byte without a glyph still advances the pen by the spacing.
            penX += charSpacing;
        }
    });
}

void BitmapFont::drawString(Surface* dest, int x, int y, const std::string& text)
{
    // Opaque mode ignores colour and alpha; 255 is only a placeholder value.
    Pen pen{Mode::Opaque, 0, 255, 0};
    drawText(dest, x, y, text, pen, Markup::None);
}

void BitmapFont::drawStringBlended(Surface* dest, int x, int y, const std::string& text, std::uint8_t alpha)
{
    Pen pen{Mode::Blended, 0, alpha, 0};
    drawText(dest, x, y, text, pen, Markup::None);
}

void BitmapFont::drawStringTinted(Surface* dest, int x, int y, const std::string& text, std::uint32_t colour,
                                  std::uint8_t alpha)
{
    Pen pen{Mode::Tinted, colour, alpha, 0};
    drawText(dest, x, y, text, pen, Markup::None);
}

void BitmapFont::drawStringHidingMarkup(Surface* dest, int x, int y, const std::string& text, std::uint32_t colour,
                                        std::uint8_t alpha)
{
    // Hiding markup still draws tinted, through the mask map, so a font without one draws nothing.
    Pen pen{Mode::Tinted, colour, alpha, 0};
    drawText(dest, x, y, text, pen, Markup::Hide);
}

void BitmapFont::drawStringColored(Surface* dest, int x, int y, const std::string& text, std::uint32_t colour,
                                   std::uint8_t alpha)
{
    Pen pen{Mode::Tinted, colour, alpha, 0};
    drawText(dest, x, y, text, pen, Markup::Colour);
}

void BitmapFont::drawStringMask(Surface* dest, int x, int y, const std::string& text, int mode)
{
    Pen pen{Mode::Mask, 0, 255, mode};
    drawText(dest, x, y, text, pen, Markup::None);
}

int BitmapFont::measureText(const std::string& text, std::size_t from, std::size_t to, bool skipMarkup)
{
    long long width = 0;
    // Measuring treats an unclosed "^" as a character, which differs from drawing with markup.
    // Without skipping, every "^" counts as a byte.
    forEachStep(text, from, to, doubleByte != 0, skipMarkup ? Carets::ClosedSpan : Carets::Literal,
                [&](const Step& step) {
                    if (step.kind == Step::Span)
                        return;
                    auto c = static_cast<unsigned char>(step.value);
                    // A newline is not special here: it adds its glyph width (0 without a glyph)
                    // plus the spacing.
                    if (step.kind == Step::Pair)
                        width += charWidth;
                    else if (c == ' ')
                        width += spaceWidth;
                    else if (doubleByte != 0)
                        width += scaled(halfWidthEntry(c).advance, charWidth);
                    else
                        width += getGlyphWidth(c) - getRightTrim(c) - getLeftTrim(c);
                    // Every step adds the spacing, the last one included. For example, "ab" with
                    // widths 5 and 6, no trims and spacing 1 measures 13.
                    width += charSpacing;
                });
    return static_cast<int>(width);
}

int BitmapFont::measure(const std::string& text)
{
    return measureText(text, 0, text.size(), false);
}

int BitmapFont::measureRange(const std::string& text, int from, int to)
{
    // Both ends are clamped to the text, and from is also clamped to at most `to`, so a reversed
    // range measures 0. For example, from -3 to 100 on a 5-byte text covers bytes 0 to 5.
    std::size_t end = static_cast<std::size_t>(std::clamp(to, 0, static_cast<int>(text.size())));
    std::size_t begin = static_cast<std::size_t>(std::clamp(from, 0, static_cast<int>(end)));
    return measureText(text, begin, end, false);
}

int BitmapFont::measureMarkup(const std::string& text)
{
    return measureText(text, 0, text.size(), true);
}

int BitmapFont::measureHeight(const std::string& text)
{
    if (doubleByte != 0)
        return charHeight;
    // Each newline adds one line. For example, two newlines give 3 × lineHeight. Double-byte fonts
    // return one cell height whatever the text holds.
    return lineHeight * (1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')));
}
