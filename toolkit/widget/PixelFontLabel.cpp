/*
 * Lays a label's text out into lines and draws them in its bitmap font. Setters only mark the
 * sprite dirty. setText also raises textChanged, so drawAt lays the text out again before its next
 * draw. invalidate runs layoutLines, which breaks the text into `lines` (carrying "^" markup in
 * `prefix`), and then placeLines, which gives each line its offset and sets textBounds. Both run
 * only when a font is set. The fit operations and shareLinesEvenly call invalidate and read its
 * results, shareLinesEvenly once for each width it tries. cutWithEllipsis is a standalone helper
 * that shortens text to whatever the caller's own fits test accepts.
 */
#include "toolkit/widget/PixelFontLabel.h"

#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/XmlAttr.h"
#include "runtime/DebugLog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>

const ClassRecord PixelFontLabel::classRecord("PixelFontLabel", &XMLSprite::classRecord);

namespace {

// Splits at every occurrence of the separator; empty pieces are kept.
std::vector<std::string> split(const std::string& s, const std::string& separator)
{
    // Example: split("a,,b", ",") gives "a", "", "b". An empty separator gives the whole string as
    // one piece, which also keeps the loop below from stalling at one position.
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.push_back(s);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(s.substr(start));
            return pieces;
        }
        pieces.push_back(s.substr(start, at - start));
        start = at + separator.size();
    }
}

// Exact, case-sensitive keyword lookup.
struct Word {
    const char* word;
    int value;
};

// A missing attribute or a word not in the table leaves `out` unchanged, so the value read earlier
// or the default stays.
template <std::size_t N> void readWord(const TiXmlElement* element, const char* name, const Word (&table)[N], int& out)
{
    std::string value;
    if (!XmlAttr::getString(element, name, value))
        return;
    for (const Word& w : table) {
        if (value == w.word) {
            out = w.value;
            return;
        }
    }
}

const Word alignHWords[] = {{"left", 0}, {"center", 4}, {"right", 1}};
const Word alignVWords[] = {{"top", 2}, {"center", 4}, {"bottom", 3}};
const Word styleWords[] = {{"normal", 0}, {"outline", 1}, {"shadow", 2}};
const Word wrapWords[] = {{"normal", 0}, {"truncate", 2}, {"line", 1}, {"word", 3}};

std::uint8_t clampAlpha(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

std::uint32_t native(Surface* target, int colour)
{
    const auto rgb = static_cast<std::uint32_t>(colour);
    // The int colour's 32 bits go to the target's pixel format, so colours passed to the font
    // match the surface they are drawn on.
    return target->getDesc().format.packPixel(&rgb);
}

} // namespace

PixelFontLabel::PixelFontLabel()
{
    // The base label is registered for key input.
    addInputFlags(InputKeyPressed | InputKeyReleased | InputKeyTyped);
}

void PixelFontLabel::readXML(const TiXmlElement* element)
{
    // The base reads its attributes first. A null element stops here, after the base has seen it.
    XMLSprite::readXML(element);
    if (!element)
        return;
    XmlAttr::getText(element, text);
    XmlAttr::getInt(element, "stylevalue", styleValue);
    XmlAttr::getInt(element, "colorbg", colorBg);
    XmlAttr::getInt(element, "colorfg", colorFg);
    XmlAttr::getInt(element, "textalpha", alpha);
    XmlAttr::getInt(element, "shadowalpha", shadowAlpha);
    XmlAttr::getFloat(element, "lineheight", lineHeight);
    XmlAttr::getBool(element, "colordraw", colorDraw);
    std::string fontId;
    // An identifier the catalogue does not hold keeps the font the label had.
    if (XmlAttr::getString(element, "font", fontId)) {
        if (BitmapFont* resource = ResourceManager::getFont(fontId))
            font = resource;
        else
            DebugLog::instance().log("PixelFontLabel: no font resource \"" + fontId + "\"\n");
    }
    readWord(element, "alignh", alignHWords, alignH);
    readWord(element, "alignv", alignVWords, alignV);
    readWord(element, "style", styleWords, style);
    readWord(element, "wrapstyle", wrapWords, wrapStyle);
}

void PixelFontLabel::setText(const std::string& newText)
{
    // The same text changes nothing. New text marks textChanged, so the next drawAt calls
    // invalidate before drawing.
    if (newText == text)
        return;
    setDirty(true);
    textChanged = true;
    text = newText;
}

void PixelFontLabel::setFont(BitmapFont* newFont)
{
    if (newFont == font)
        return;
    setDirty(true);
    font = newFont;
}

namespace {

template <class T> void store(PixelFontLabel& label, T& field, T value)
{
    // A setter that stores the same value does not dirty the sprite.
    if (field == value)
        return;
    label.setDirty(true);
    field = value;
}

} // namespace

void PixelFontLabel::setAlignH(int value)
{
    store(*this, alignH, value);
}
void PixelFontLabel::setAlignV(int value)
{
    store(*this, alignV, value);
}
void PixelFontLabel::setWrapStyle(int value)
{
    store(*this, wrapStyle, value);
}
void PixelFontLabel::setStyle(int value)
{
    store(*this, style, value);
}
void PixelFontLabel::setStyleValue(int value)
{
    store(*this, styleValue, value);
}
void PixelFontLabel::setColorDraw(bool value)
{
    store(*this, colorDraw, value);
}
void PixelFontLabel::setShadowAlpha(int value)
{
    store(*this, shadowAlpha, value);
}
void PixelFontLabel::setLineHeight(double factor)
{
    store(*this, lineHeight, factor);
}
void PixelFontLabel::setTextShown(bool shown)
{
    store(*this, textShown, shown);
}

void PixelFontLabel::setColorFg(int colour)
{
    // The colour setters dirty the sprite even when the colour is the same.
    colorFg = colour;
    setDirty(true);
}

void PixelFontLabel::setColorBg(int colour)
{
    colorBg = colour;
    setDirty(true);
}

int PixelFontLabel::styledWidth(const std::string& s) const
{
    if (!font)
        return 0;
    // An outline adds the style value on both sides, a shadow adds it once. Example: a measure of
    // 40 with styleValue 2 gives 44 outlined and 42 shadowed. An unknown style measures 0.
    switch (style) {
    case StyleNormal: return font->measureMarkup(s);
    case StyleOutline: return font->measureMarkup(s) + 2 * styleValue;
    case StyleShadow: return font->measureMarkup(s) + styleValue;
    default: return 0;
    }
}

int PixelFontLabel::styledHeight() const
{
    if (!font)
        return 0;
    switch (style) {
    case StyleNormal: return font->getLineHeight();
    case StyleOutline: return font->getLineHeight() + 2 * styleValue;
    case StyleShadow: return font->getLineHeight() + styleValue;
    default: return 0;
    }
}

bool PixelFontLabel::fits(const std::string& s) const
{
    // Strictly less on both axes, so text exactly as wide as the label does not fit.
    return styledWidth(s) < getWidth() && styledHeight() < getHeight();
}

void PixelFontLabel::updatePrefix(const std::string& line)
{
    // The prefix becomes the span from the second-to-last "^" through the last one. Example:
    // "ab^c12^xy" gives "^c12^". Fewer than two "^" keeps the previous prefix.
    const std::size_t last = line.rfind('^');
    if (last == std::string::npos || last == 0)
        return;
    const std::size_t before = line.rfind('^', last - 1);
    if (before == std::string::npos)
        return;
    prefix = line.substr(before, last - before + 1);
}

std::string PixelFontLabel::wrapCharacters(std::string remaining, bool keepLast)
{
    const int limit = getWidth();
    // Bytes of carried markup at the front of `remaining`; every cut takes at least one character past
    // them, so a character wider than the label gets a line of its own and the wrap always moves on.
    std::size_t carried = 0;
    while (!remaining.empty()) {
        // One character past the carried markup (a double-byte pair counts as one).
        std::size_t minimum = std::min(remaining.size(), carried + 1);
        // When the one character taken is the first half of a double-byte pair, its second half is
        // taken too.
        if (minimum < remaining.size() && static_cast<unsigned char>(remaining[minimum - 1]) >= 161)
            ++minimum;
        // The rest is the last piece if it fits, or if it is no longer than one character past the
        // carried markup.
        if (styledWidth(remaining) < limit || minimum >= remaining.size()) {
            if (keepLast)
                return remaining;
            lines.push_back(remaining);
            return std::string();
        }
        // The smallest count of characters that does not fit (the whole text does not).
        std::size_t n = 1;
        // n stops at the first count whose beginning no longer fits, or at the whole length.
        while (n < remaining.size() && styledWidth(remaining.substr(0, n)) < limit)
            ++n;
        const auto high = std::count_if(remaining.begin(), remaining.begin() + static_cast<long>(n),
                                        [](char c) { return static_cast<unsigned char>(c) >= 161; });
        // A double-byte character is never split.
        if (high % 2 == 0 && n >= 2)
            --n;
        // The cut never goes below `minimum`, so each pass moves on by at least one character.
        const std::size_t cut = std::max(n - 1, minimum);
        lines.push_back(remaining.substr(0, cut));
        // The markup in force is taken from the bytes measured, not only the bytes kept, so the
        // next line starts with the code that applied at the break.
        updatePrefix(remaining.substr(0, std::max(n, cut)));
        const std::string rest = remaining.substr(cut);
        if (rest.empty())
            return std::string();
        // The next line starts with the carried markup, whose bytes count as the new `carried`.
        remaining = prefix + rest;
        carried = prefix.size();
    }
    return std::string();
}

void PixelFontLabel::layoutLines()
{
    lines.clear();
    linePositions.clear();
    prefix.clear();
    // Empty text leaves no lines. placeLines then gives an empty block.
    if (text.empty())
        return;
    const int limit = getWidth();
    for (const std::string& paragraph : split(text, lineSeparator)) {
        switch (wrapStyle) {
        case WrapNormal: {
            // A normal paragraph is one line, with the markup carried from the paragraph before in
            // front of it.
            const std::string line = prefix + paragraph;
            updatePrefix(line);
            lines.push_back(line);
            break;
        }
        case WrapTruncate: {
            if (fits(paragraph)) {
                lines.push_back(paragraph);
                break;
            }
            std::string rest = paragraph;
            // Bytes come off the end until the rest plus the ellipsis fits. If nothing fits even
            // the ellipsis, the line is empty.
            while (!rest.empty() && !fits(rest + ellipsis))
                rest.pop_back();
            lines.push_back(fits(rest + ellipsis) ? rest + ellipsis : rest);
            break;
        }
        case WrapLine: wrapCharacters(paragraph, false); break;
        case WrapWord:
        default: {
            std::string current;
            bool fresh = true;
            for (const std::string& word : split(paragraph, wordSeparator)) {
                // A new word's width is estimated as the sum of the word, the line so far and one
                // space. The line breaks before any word that would reach the limit.
                if (!fresh && styledWidth(word) + styledWidth(current) + styledWidth(" ") >= limit) {
                    lines.push_back(prefix + current);
                    current.clear();
                    fresh = true;
                }
                if (fresh) {
                    current = word;
                    fresh = false;
                    // A single word at least as wide as the label is cut by characters. Its pieces
                    // go to the lines, and the last piece stays open for more words.
                    if (styledWidth(current) >= limit)
                        current = wrapCharacters(current, true);
                } else {
                    current += " " + word;
                }
            }
            // The paragraph's last line is always emitted, even if empty, so each paragraph yields
            // at least one line.
            current = prefix + current;
            updatePrefix(current);
            lines.push_back(current);
            break;
        }
        }
    }
}

void PixelFontLabel::placeLines()
{
    linePositions.clear();
    const double h = font->getLineHeight();
    const double f = lineHeight;
    const auto n = static_cast<double>(lines.size());
    // The last line counts only the font height, not the spacing after it. Example: 3 lines, h 10,
    // f 1.5 gives 45 - 5 = 40.
    const int block = std::max(0, static_cast<int>(n * h * f - (h * f - h)));
    const int labelWidth = getWidth();
    const int labelHeight = getHeight();
    int y = 0;
    switch (verticalAlign) {
    case AlignBottom: y = labelHeight - block - 1; break;
    case AlignVCenter: y = labelHeight / 2 - block / 2; break;
    default: break;
    }
    int widest = 0;
    for (const std::string& line : lines) {
        const int w = styledWidth(line);
        widest = std::max(widest, w);
        int x = 0;
        if (alignH == AlignRight)
            x = labelWidth - w - 1;
        else if (alignH == AlignHCenter)
            x = (labelWidth - w) / 2;
        linePositions.push_back(Point{x, y});
        // y is truncated after each step, so rounding builds up over the lines.
        y = static_cast<int>(y + h * f);
    }
    // The bounds sit at the sprite's absolute position, so a move alone leaves them stale until
    // the next invalidate.
    textBounds = Rect{getAbsoluteX(), getAbsoluteY(), widest, block};
}

void PixelFontLabel::invalidate()
{
    // Without a font there is nothing to measure with: the old layout stays.
    if (!font)
        return;
    layoutLines();
    placeLines();
}

void PixelFontLabel::fitHeightToText()
{
    if (!font)
        return;
    invalidate();
    // The height becomes the block height from placeLines.
    setHeight(textBounds.height);
}

void PixelFontLabel::fitSizeToText()
{
    if (!font)
        return;
    invalidate();
    setSize(textBounds.width, textBounds.height);
}

void PixelFontLabel::shareLinesEvenly()
{
    if (!font || (wrapStyle != WrapWord && wrapStyle != WrapLine))
        return;
    invalidate();
    const std::size_t taken = lines.size();
    // One line, or a label under 2 pixels wide, has nothing to share.
    if (taken < 2 || getWidth() < 2)
        return;
    // Fewer lines never come from a narrower label, so the search may halve the range.
    const int before = getWidth();
    const std::vector<std::string> first = lines;
    int narrow = 1, wide = before;
    // Wrapped at its words, no narrower than its longest word (a line breaks before a word that reaches
    // the width), or the search would keep the count of lines by cutting a word in two.
    if (wrapStyle == WrapWord)
        for (const std::string& line : first)
            for (const std::string& word : split(line, wordSeparator))
                narrow = std::max(narrow, std::min(before, styledWidth(word) + 1));
    // Binary search for the smallest width that keeps at most the original number of lines.
    // Example: narrow 30, wide 100 tries 65. If 65 keeps the count, wide becomes 65, and the
    // search goes on until the two bounds meet.
    while (narrow < wide) {
        const int width = narrow + (wide - narrow) / 2;
        setWidth(width);
        invalidate();
        if (lines.size() <= taken)
            wide = width;
        else
            narrow = width + 1;
    }
    // The search ends on the last width tried, so the layout is computed again at the width that
    // was found.
    setWidth(wide);
    invalidate();
    if (lines == first) {
        // Already even: the label stays as it was.
        setWidth(before);
        invalidate();
        return;
    }
    // The label narrows about its alignment, so its lines stay where they stood.
    if (alignH == AlignHCenter)
        setX(getX() + (before - wide) / 2);
    else if (alignH == AlignRight)
        setX(getX() + before - wide);
    // textBounds takes the absolute position, so the layout runs once more after the move.
    invalidate();
}

void PixelFontLabel::drawLine(Surface* target, int x, int y, const std::string& line)
{
    const std::uint8_t textAlpha = clampAlpha(alpha);
    // The copies' alpha is scaled by shadowAlpha/256. Example: alpha 255 with shadowAlpha 128
    // gives 127.
    const std::uint8_t copyAlpha = clampAlpha((alpha * shadowAlpha) >> 8);
    const int v = styleValue;
    if (style == StyleOutline || style == StyleShadow) {
        const std::uint32_t back = native(target, colorBg);
        // Four background copies at the corners of a 2v square, then the text at (v, v) in the
        // middle. A shadow is one copy at (v, v) under text at the origin.
        if (style == StyleOutline) {
            font->drawStringHidingMarkup(target, x, y, line, back, copyAlpha);
            font->drawStringHidingMarkup(target, x + 2 * v, y, line, back, copyAlpha);
            font->drawStringHidingMarkup(target, x + 2 * v, y + 2 * v, line, back, copyAlpha);
            font->drawStringHidingMarkup(target, x, y + 2 * v, line, back, copyAlpha);
            x += v;
            y += v;
        } else {
            font->drawStringHidingMarkup(target, x + v, y + v, line, back, copyAlpha);
        }
    }
    SurfaceHolder* image = font->getImage();
    // Coloured drawing is used when asked for or when the font has no image surface to blend from.
    // Blending draws the text without its markup.
    if (colorDraw || !image || !image->getSurface())
        font->drawStringColored(target, x, y, line, native(target, colorFg), textAlpha);
    else
        font->drawStringBlended(target, x, y, BitmapFont::withoutMarkup(line), textAlpha);
}

void PixelFontLabel::drawAt(Surface* target, int x, int y)
{
    if (!font || !textShown || !target)
        return;
    // Layout deferred by setText runs here, once per change.
    if (textChanged) {
        textChanged = false;
        invalidate();
    }
    // Bounded by both vectors in case they were filled by different layouts.
    for (std::size_t i = 0; i < lines.size() && i < linePositions.size(); ++i)
        drawLine(target, x + linePositions[i].x, y + linePositions[i].y, lines[i]);
}

std::string cutWithEllipsis(const std::string& text, const std::function<bool(const std::string&)>& fits)
{
    // Example: with fits accepting at most 6 bytes, "ab cdef" loses f, e and d, then c, and the
    // trailing blank. That leaves "ab", which gives "ab...".
    if (fits(text))
        return text;
    const std::string ellipsis = "...";
    std::string prefix = text;
    do {
        // A double-byte character goes whole.
        const bool pair =
            prefix.size() >= 2 && static_cast<unsigned char>(prefix.back()) >= 161 &&
            std::count_if(prefix.begin(), prefix.end(), [](char c) { return static_cast<unsigned char>(c) >= 161; }) %
                    2 ==
                0;
        prefix.pop_back();
        if (pair)
            prefix.pop_back();
        while (!prefix.empty() && prefix.back() == ' ')
            prefix.pop_back();
    } while (!prefix.empty() && !fits(prefix + ellipsis));
    // An empty beginning still returns "..." when the dots alone fit.
    return fits(prefix + ellipsis) ? prefix + ellipsis : std::string();
}
