// A label's settings, fitting it to its text, and breaking and placing its lines; the animated label
// that moves along a range. Drawing is in LabelRendering.cpp.
#include "toolkit/component/Label.h"

#include "platform/font/BitmapFont.h"
#include "platform/surface/SurfaceHolder.h"
#include "runtime/strings/StringUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Bytes above 0xA0 are halves of double-byte characters: a cut after an odd number of them would
// split one.
bool splitsDoubleByte(const std::string& s, std::size_t length)
{
    // Example: for the bytes 'a', 0xB0, 0xB1, a cut after two bytes counts one high byte, an odd
    // number, so it splits; a cut after three counts two and does not.
    std::size_t halves = 0;
    for (std::size_t i = 0; i < length && i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) > 0xA0)
            ++halves;
    return (halves % 2) != 0;
}

int toInt(double value)
{
    // Only NaN compares unequal to itself, and it becomes 0; other values are clamped to the int
    // range first, so the cast stays defined.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

Label::Label(BitmapFont* newFont, int newWrapMode, const LabelOptions* newOptions)
    : InteractiveComponent(0.0f, 0.0f, 0, 0), wrapMode(newWrapMode)
{
    setType(TypeLabel);
    setFlag(0, true);
    setFont(newFont);
    if (newOptions)
        options = *newOptions;
    setInvalid(true);
}

Label::~Label()
{
    font.reset();
    buffer.reset();
}

void Label::setWidth(int width)
{
    InteractiveComponent::setWidth(width);
    // Only size changes set bufferStale, so refresh recreates the buffer after these and not after
    // text, font or style changes.
    bufferStale = 1;
    setDirty(true);
    setInvalid(true);
}

void Label::setHeight(int height)
{
    InteractiveComponent::setHeight(height);
    bufferStale = 1;
    setDirty(true);
    setInvalid(true);
}

void Label::setSize(int width, int height)
{
    InteractiveComponent::setSize(width, height);
    bufferStale = 1;
    setDirty(true);
    setInvalid(true);
}

void Label::setAlignV(int a)
{
    alignV = a;
    setInvalid(true);
}

void Label::setAlignH(int a)
{
    alignH = a;
    setInvalid(true);
}

void Label::setLineSpacing(float f)
{
    lineSpacing = f;
    setInvalid(true);
}

void Label::setText(const std::string& newText)
{
    if (newText != text) {
        text = newText;
        setDirty(true);
        setInvalid(true);
    }
    if (isAutoSize())
        fitToText();
}

void Label::setFont(BitmapFont* newFont)
{
    font.reset(newFont);
    setDirty(true);
    setInvalid(true);
}

// Lines are broken before they are placed because placeLines reads them; the buffer is recreated
// only when a size change left it stale.
void Label::refresh()
{
    layoutLines();
    placeLines();
    if (bufferStale) {
        createBuffer();
        bufferStale = 0;
    }
}

void Label::setBuffered(bool b)
{
    options.buffered = b ? 1 : 0;
    setInvalid(true);
}

void Label::setWrapMode(int m)
{
    wrapMode = m;
    setInvalid(true);
}

void Label::setEllipsis(const std::string& value)
{
    ellipsis = value;
    setInvalid(true);
}

void Label::setWordSeparator(const std::string& value)
{
    wordSeparator = value;
    setInvalid(true);
}

void Label::setCaptureBackground(bool b)
{
    options.captureBackground = b ? 1 : 0;
    setInvalid(true);
}

void Label::setColour(std::uint32_t rgb)
{
    colour = rgb;
    if (isBuffered())
        setInvalid(true);
    setDirty(true);
}

void Label::setColourMode(int m)
{
    colourMode = m;
    setInvalid(true);
}

void Label::setAlpha(std::uint8_t a)
{
    if (a == alpha)
        return;
    if (isBuffered())
        setInvalid(true);
    setDirty(true);
    alpha = a;
}

void Label::setShadow(bool b)
{
    shadowOn = b ? 1 : 0;
    setDirty(true);
}

void Label::fitToText()
{
    if (!font)
        return;
    // Wrapping modes are first sized to the unwrapped text width plus one because word wrapping
    // breaks a line whose width reaches the label width: text 80 wide in a label 80 wide would be
    // cut, in 81 it stays whole. The label then shrinks to the laid-out bounds.
    if (wrapMode != WrapNone)
        setSize(widthOf(text) + 1, font->measureHeight(text));
    // After a setSize above, the label is invalid, so this lays the text out at the new width.
    if (isInvalid())
        refresh();
    setSize(textBounds.width + 1, textBounds.height);
}

void Label::fitWidthToText()
{
    if (!font)
        return;
    if (wrapMode != WrapNone)
        setWidth(widthOf(text) + 1);
    if (isInvalid())
        refresh();
    setSize(textBounds.width + 1, size.height);
}

void Label::fitHeightToText()
{
    if (!font)
        return;
    if (isInvalid())
        refresh();
    setSize(size.width, textBounds.height);
}

void Label::setAutoSize(bool b)
{
    autoSize = b ? 1 : 0;
    if (b)
        fitToText();
}

int Label::widthOf(const std::string& s) const
{
    return font->measureMarkup(s);
}

int Label::fontHeight() const
{
    return font->getLineHeight();
}

void Label::splitParagraphs(Lines& out) const
{
    splitAtChar(text, out, lineSeparator, false, true, false);
}

void Label::addLine(const std::string& line)
{
    lines.addElement(new std::string(line));
}

void Label::layoutLines()
{
    lines.deleteAll();
    if (!font)
        return;
    switch (wrapMode) {
    case WrapNone: wrapNone(); break;
    case WrapTruncate: wrapTruncate(); break;
    case WrapWord: wrapWord(); break;
    default: break;
    }
}

void Label::wrapNone()
{
    if (!font)
        return;
    Lines paragraphs(10, 10, true);
    splitParagraphs(paragraphs);
    for (unsigned i = 0; i < paragraphs.size(); ++i)
        addLine(*paragraphs.elementAt(i));
}

void Label::wrapTruncate()
{
    if (!font)
        return;
    Lines paragraphs(10, 10, true);
    splitParagraphs(paragraphs);
    const int e = widthOf(ellipsis);
    const long long w = size.width, hLimit = size.height, h = fontHeight();
    long long y = 0;
    for (unsigned i = 0; i < paragraphs.size(); ++i) {
        const std::string& p = *paragraphs.elementAt(i);
        std::string line = p;
        if (widthOf(p) > w) {
            // The longest prefix that leaves room for the ellipsis strictly inside the width, cut
            // between characters.
            long long best = -1;
            for (std::size_t k = 0; k <= p.size(); ++k) {
                // The prefix grows a byte at a time until its width plus the ellipsis reaches the
                // label width; best keeps the last shorter length that does not split a
                // double-byte character.
                if (static_cast<long long>(widthOf(p.substr(0, k))) + e >= w)
                    break;
                if (!splitsDoubleByte(p, k))
                    best = static_cast<long long>(k);
            }
            line = (best < 0 ? p : p.substr(0, static_cast<std::size_t>(best))) + ellipsis;
        }
        // A line is kept only if its bottom fits. Example: font height 16, label height 40:
        // bottoms at 16 and 32 fit, the third at 48 does not, so the rest of the text is dropped.
        y += h;
        if (y > hLimit)
            return;
        addLine(line);
    }
}

void Label::wrapWord()
{
    if (!font)
        return;
    Lines paragraphs(10, 10, true);
    splitParagraphs(paragraphs);
    // y runs across all paragraphs, so the height limit covers the whole text and the first
    // paragraph that overflows ends the layout.
    int y = 0;
    for (unsigned i = 0; i < paragraphs.size(); ++i) {
        const std::string& p = *paragraphs.elementAt(i);
        if (p.empty()) {
            addLine(std::string());
            continue;
        }
        if (!wrapParagraph(p, y))
            return;
    }
}

bool Label::wrapParagraph(const std::string& paragraph, int& y)
{
    const long long w = size.width;
    const long long hLimit = size.height;
    const int h = fontHeight();
    const int separatorWidth = widthOf(wordSeparator);
    // Moves y one line down, saturating, and reports whether that line's bottom still fits; lines
    // are added only after it succeeds.
    auto advance = [&]() {
        y = static_cast<int>(std::clamp<long long>(static_cast<long long>(y) + h, INT_MIN, INT_MAX));
        return y <= hLimit;
    };

    std::string line;
    bool atStart = true;
    std::size_t position = 0;
    while (position < paragraph.size()) {
        // find_first_of splits at any single character of wordSeparator; runs of separators give
        // empty words, which are skipped.
        const std::size_t end = paragraph.find_first_of(wordSeparator, position);
        const std::size_t stop = end == std::string::npos ? paragraph.size() : end;
        const std::string word = paragraph.substr(position, stop - position);
        position = stop == paragraph.size() ? stop : stop + 1;
        if (word.empty())
            continue;

        if (!atStart && static_cast<long long>(widthOf(word)) + widthOf(line) + separatorWidth >= w) {
            if (!advance())
                return false;
            addLine(line);
            line.clear();
            atStart = true;
        }
        if (!atStart) {
            line += wordSeparator + word;
            continue;
        }
        line = word;
        atStart = false;
        // A word wider than the label is cut by characters.
        while (!line.empty() && widthOf(line) >= w) {
            // n grows until its prefix reaches the width, so n - 1 characters fit. Example:
            // 10-pixel characters, width 35: 10, 20 and 30 stay under, 40 does not, so n is 4 and
            // three characters go on the line.
            std::size_t n = 1;
            while (n < line.size() && widthOf(line.substr(0, n)) < w)
                ++n;
            if (n == 1)
                return false; // not even one character fits
            std::size_t k = n - 1;
            if (splitsDoubleByte(line, k))
                --k;
            // A double-byte character that fits only by halves goes whole, so every cut makes
            // progress.
            if (k == 0)
                k = std::min<std::size_t>(2, line.size());
            // The piece left narrower than the width stays in line as an unfinished line, so
            // following words can join it.
            addLine(line.substr(0, k));
            line.erase(0, k);
        }
    }
    if (!line.empty()) {
        if (!advance())
            return false;
        addLine(line);
    }
    return true;
}

void Label::placeLines()
{
    linePositions.deleteAll();
    const unsigned n = lines.size();
    if (!font || n == 0) {
        textBounds.set(0, 0, 0, 0);
        return;
    }
    const int h = fontHeight();
    // s is the distance between line tops, and the block runs from the first top to the last
    // bottom. Example: height 16, spacing 1.5, three lines: s is 24 and the block 64; centred in a
    // label 100 high, y0 is 18 and the lines start at 18, 42 and 66.
    const float s = static_cast<float>(h) * lineSpacing;
    const float block = static_cast<float>(h) + static_cast<float>(n - 1) * s;
    int y0 = 0;
    if (alignV == AlignCentreV)
        y0 = toInt((static_cast<double>(size.height) - block) / 2.0);
    else if (alignV == AlignBottom)
        y0 = toInt(static_cast<float>(size.height) - block);
    int left = INT_MAX, widest = 0;
    for (unsigned i = 0; i < n; ++i) {
        const int lineWidth = widthOf(*lines.elementAt(i));
        int x = 0;
        if (alignH == AlignCentreH)
            x = toInt((static_cast<long long>(size.width) - lineWidth) / 2);
        else if (alignH == AlignRight)
            x = toInt(static_cast<double>(size.width) - lineWidth);
        const int y = toInt(static_cast<float>(y0) + static_cast<float>(i) * s);
        linePositions.addElement(new PointValue(x, y));
        left = std::min(left, x);
        widest = std::max(widest, lineWidth);
    }
    // The height counts n full spacings, 72 in the example above, rather than the block height; at
    // least one line exists here, so element 0 is present.
    textBounds.set(left, linePositions.elementAt(0)->y, widest, toInt(static_cast<float>(n) * s));
}

AnimatedLabel::AnimatedLabel(BitmapFont* font, int value, int wrapMode, const LabelOptions* options)
    : Label(font, wrapMode, options), value(value)
{
    phase = 0.0f;
    speed = 1.0f;
    angle = 0.0f;
    setRange(0.0f, 1.0f);
}

void AnimatedLabel::setPhase(float p)
{
    phase = p;
    setDirty(true);
}

void AnimatedLabel::setAngle(float a)
{
    angle = a;
    setDirty(true);
}

void AnimatedLabel::setSpeed(float s)
{
    speed = s;
    setDirty(true);
}

void AnimatedLabel::setRange(float newMinimum, float newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
    range = newMaximum - newMinimum;
    setDirty(true);
}

void AnimatedLabel::updateSelf(Surface*, const FrameTime& frameInfo)
{
    if (speed > 0.0f) {
        // The angle grows by speed times 3.14 radians per second, so at speed 1 the cosine cycles
        // about every two seconds and phase sweeps 0 to 1; at speed zero or below phase keeps the
        // value setPhase gave.
        angle = angle + frameInfo.elapsedSeconds * speed * 3.14f;
        phase = (std::cos(angle) + 1.0f) * 0.5f;
    }
    // Example with the default range 0 to 1: phase 0.5 gives 127.5, truncated to 127.
    const double level = (static_cast<double>(phase) * range + minimum) * 255.0;
    // A range outside 0..1 must not wrap the byte around.
    setAlpha(static_cast<std::uint8_t>(std::clamp(toInt(level), 0, 255)));
}
