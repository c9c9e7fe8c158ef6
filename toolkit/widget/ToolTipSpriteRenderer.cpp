#include "toolkit/widget/ToolTipSpriteRenderer.h"

#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/raster/Fill.h"
#include "platform/surface/DrawError.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceFactory.h"
#include "resources/layout/XmlAttr.h"
#include "runtime/ObjectFactory.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/NestedBuild.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/TooltipSource.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

const ClassRecord ToolTipSpriteRendererAbstract::classRecord("ToolTipSpriteRendererAbstract", &XMLSprite::classRecord);
const ClassRecord ToolTipSpriteRenderer::classRecord("ToolTipSpriteRenderer",
                                                     &ToolTipSpriteRendererAbstract::classRecord);

ToolTipSpriteRenderer::ToolTipSpriteRenderer()
{
    setAlpha(200);
    setSize(100, 20);
}

void ToolTipSpriteRenderer::setAlpha(int newAlpha)
{
    seeThroughAlpha = newAlpha;
    XMLSprite::setAlpha(newAlpha);
}

ToolTipSpriteRenderer::~ToolTipSpriteRenderer()
{
    label.reset();
}

void ToolTipSpriteRenderer::readXML(const TiXmlElement* element)
{
    if (!element)
        return;
    // A "label" child that builds no label leaves the box without text: it never shows.
    NestedBuild self(element);
    const TiXmlElement* child = XmlAttr::findChild(element, "label");
    if (Ref<PixelFontLabel> made(keepSpriteAs<PixelFontLabel>(createNestedSpriteFromXml(child))); made)
        setLabel(made.get());
    int colour = 0;
    if (XmlAttr::getInt(element, "bordercolor", colour))
        setBorderColor(colour);
}

void ToolTipSpriteRenderer::setLabel(PixelFontLabel* newLabel)
{
    if (newLabel == label)
        return;
    Ref<PixelFontLabel> held(newLabel);
    if (label) {
        if (SpriteCanvas* owner = label->getCanvas())
            owner->removeSprite(label.get());
        label.reset();
    }
    label = std::move(held);
    if (label && canvas && hasStateFlags(StateOnCanvas))
        canvas->addSpriteAfter(label.get(), this);
    setDirty(true);
}

void ToolTipSpriteRenderer::onAddedToCanvas()
{
    XMLSprite::onAddedToCanvas();
    if (label && canvas) {
        // A box that comes back brings its label back too.
        label->setObsolete(false);
        canvas->addSpriteAfter(label.get(), this);
    }
}

void ToolTipSpriteRenderer::onRemovedFromCanvas()
{
    if (label && canvas)
        canvas->removeSprite(label.get());
    XMLSprite::onRemovedFromCanvas();
}

void ToolTipSpriteRenderer::setSource(TooltipSource* newSource)
{
    if (newSource != source)
        setDirty(true);
    source = newSource;
}

void ToolTipSpriteRenderer::setPosition(int x, int y)
{
    pointerX = x;
    pointerY = y;
}

void ToolTipSpriteRenderer::bringToFront()
{
    if (!canvas)
        return;
    canvas->bringToFront(this);
    if (label)
        canvas->bringToFront(label.get());
}

void ToolTipSpriteRenderer::setKeepClear(const std::vector<Rect>& areas)
{
    keepClear = areas;
    setDirty(true);
}

void ToolTipSpriteRenderer::setOtherControls(const std::vector<Rect>& areas)
{
    otherControls = areas;
    setDirty(true);
}

void ToolTipSpriteRenderer::setControlsWithoutTips(const std::vector<Rect>& areas)
{
    controlsWithoutTips = areas;
    setDirty(true);
}

void ToolTipSpriteRenderer::setMarks(const std::vector<Rect>& areas)
{
    marks = areas;
    setDirty(true);
}

void ToolTipSpriteRenderer::setRoom(const Rect& area)
{
    room = area;
    setDirty(true);
}

Rect ToolTipSpriteRenderer::placeRoom(int screenWidth, int screenHeight) const
{
    const int m = screenMargin;
    const Rect inside(m, m, screenWidth - 2 * m, screenHeight - 2 * m);
    if (room.width <= 0 || room.height <= 0)
        return inside;
    const int left = std::max(inside.x, room.x), top = std::max(inside.y, room.y);
    const int right = std::min(inside.x + inside.width, room.x + room.width);
    const int bottom = std::min(inside.y + inside.height, room.y + room.height);
    return Rect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void ToolTipSpriteRenderer::placeBelowPointer(int width, int height, int screenWidth, int screenHeight)
{
    const int m = screenMargin;
    int x = pointerX + offsetX;
    int y = pointerY + offsetY;
    if (x < m)
        x = m;
    else if (x + width > screenWidth - m)
        x = screenWidth - width - m;
    if (y < m) {
        y = m;
    } else if (y + height > screenHeight - m) {
        // No room below the pointer: the box goes above it, and stays on the screen.
        y = pointerY - height;
        if (y > screenHeight - m)
            y = screenHeight - m;
        if (y < m)
            y = m;
    }
    setX(x);
    setY(y);
}

namespace {

bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

long long overlapArea(const Rect& a, const Rect& b)
{
    const long long w = std::min<long long>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min<long long>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The words of a text, parted by blanks and line breaks.
std::size_t wordsIn(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        count += end > at ? 1 : 0;
        at = end + 1;
    }
    return count;
}

// Whether every line the text was wrapped into holds at least `fewest` words, or all of its paragraph's
// where the paragraph has fewer. The lines hold the text's words in order, none of them cut.
bool keepsWordsTogether(const std::string& text, const std::vector<std::string>& lines, std::size_t fewest)
{
    std::size_t line = 0;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::size_t inParagraph = wordsIn(text.substr(at, end - at));
        // A paragraph takes one line at least, an empty one too.
        for (std::size_t taken = 0; line < lines.size();) {
            const std::size_t onLine = wordsIn(lines[line++]);
            if (onLine < std::min(fewest, inParagraph))
                return false;
            taken += onLine;
            if (taken >= inParagraph)
                break;
        }
        at = end + 1;
    }
    return true;
}

} // namespace

long long ToolTipSpriteRenderer::coveredBy(const Rect& box, const std::vector<Rect>& areas)
{
    long long covered = 0;
    for (const Rect& r : areas)
        covered += overlapArea(box, r);
    return covered;
}

ToolTipSpriteRenderer::Place ToolTipSpriteRenderer::placeBeside(int width, int height, const Rect& area,
                                                                bool fartherOut) const
{
    Place best;
    const auto inside = [&](const Rect& box) {
        return box.x >= area.x && box.y >= area.y && box.x + box.width <= area.x + area.width &&
               box.y + box.height <= area.y + area.height;
    };
    const Rect own = source ? source->getTooltipRect() : Rect();
    // A place is looked at in order; the first that covers nothing is taken, else the one that covers
    // least (the first of equals).
    const auto consider = [&](int x, int y) {
        if (best.clear())
            return;
        const Rect box(x, y, width, height);
        if (!inside(box) || (source && overlap(box, own)))
            return;
        const Place place{true, x, y, coveredBy(box, keepClear), coveredBy(box, otherControls)};
        if (place.better(best))
            best = place;
    };
    // Below the pointer, where a tip is looked for, when that leaves its control in sight.
    consider(getX(), getY());
    if (!source)
        return best;
    const int gap = 2;
    // Along a side the box slides until it meets an edge of the room, of its control or of something
    // kept clear, while it stays level with the control; the places nearest the pointer (below
    // and above) or the control's middle (at the sides) first.
    const auto along = [&](int preferred, int ownStart, int ownLength, int areaStart, int areaLength, int size,
                           bool horizontal) {
        std::vector<int> at{preferred,
                            ownStart,
                            ownStart + ownLength - size,
                            ownStart + (ownLength - size) / 2,
                            areaStart,
                            areaStart + areaLength - size};
        for (const std::vector<Rect>* areas : {&keepClear, &otherControls})
            for (const Rect& r : *areas) {
                const int start = horizontal ? r.x : r.y, length = horizontal ? r.width : r.height;
                at.push_back(start + length + gap);
                at.push_back(start - size - gap);
            }
        // Level with the control: at least half of the shorter of the two lies side by side.
        const auto level = [&](int p) {
            const int shared = std::min(p + size, ownStart + ownLength) - std::max(p, ownStart);
            return shared > 0 && 2 * shared >= std::min(size, ownLength);
        };
        at.erase(std::remove_if(at.begin(), at.end(), [&](int p) { return !level(p); }), at.end());
        std::stable_sort(at.begin(), at.end(), [&](int a, int b) {
            return std::abs(static_cast<long long>(a) - preferred) < std::abs(static_cast<long long>(b) - preferred);
        });
        return at;
    };
    const std::vector<int> xs = along(getX(), own.x, own.width, area.x, area.width, width, true);
    const std::vector<int> ys =
        along(own.y + (own.height - height) / 2, own.y, own.height, area.y, area.height, height, false);
    // Next to the control, or just past a mark it shows against that side.
    const auto past = [&](int edge, bool after, bool horizontal, int size) {
        std::vector<int> at{after ? edge + gap : edge - size - gap};
        for (const Rect& r : marks) {
            const int start = horizontal ? r.x : r.y, length = horizontal ? r.width : r.height;
            const int acrossStart = horizontal ? r.y : r.x, acrossLength = horizontal ? r.height : r.width;
            const int ownStart = horizontal ? own.y : own.x, ownLength = horizontal ? own.height : own.width;
            const bool level = acrossStart < ownStart + ownLength && ownStart < acrossStart + acrossLength;
            const bool against = after ? start + length > edge && start <= edge + kPictureHop
                                       : start < edge && start + length >= edge - kPictureHop;
            if (level && against)
                at.push_back(after ? start + length + gap : start - size - gap);
        }
        return at;
    };
    for (int y : past(own.y + own.height, true, false, height))
        for (int x : xs)
            consider(x, y);
    for (int y : past(own.y, false, false, height))
        for (int x : xs)
            consider(x, y);
    for (int x : past(own.x + own.width, true, true, width))
        for (int y : ys)
            consider(x, y);
    for (int x : past(own.x, false, true, width))
        for (int y : ys)
            consider(x, y);
    if (!fartherOut)
        return best;
    // Farther out on a side, still near the control: just past what stands next to it there, or against
    // what stands beyond (a rule, a heading), the nearest first. A one-line gap between the two is where a
    // tip keeps its words on a line clear of both.
    const auto farther = [&](int edge, bool after, bool horizontal, int size, int areaStart, int areaLength) {
        std::vector<int> at;
        const auto add = [&](int p) {
            const int apart = after ? p - edge : edge - (p + size);
            if (apart > gap && apart <= kFarthestOff)
                at.push_back(p);
        };
        for (const std::vector<Rect>* areas : {&keepClear, &otherControls})
            for (const Rect& r : *areas) {
                const int start = horizontal ? r.x : r.y, length = horizontal ? r.width : r.height;
                add(start + length + gap);
                add(start - size - gap);
            }
        add(after ? areaStart + areaLength - size : areaStart);
        std::stable_sort(at.begin(), at.end(), [&](int a, int b) { return after ? a < b : a > b; });
        return at;
    };
    for (int y : farther(own.y + own.height, true, false, height, area.y, area.height))
        for (int x : xs)
            consider(x, y);
    for (int y : farther(own.y, false, false, height, area.y, area.height))
        for (int x : xs)
            consider(x, y);
    for (int x : farther(own.x + own.width, true, true, width, area.x, area.width))
        for (int y : ys)
            consider(x, y);
    for (int x : farther(own.x, false, true, width, area.x, area.width))
        for (int y : ys)
            consider(x, y);
    return best;
}

void ToolTipSpriteRenderer::setFont(BitmapFont* font)
{
    if (label)
        label->setFont(font);
}

BitmapFont* ToolTipSpriteRenderer::getFont() const
{
    return label ? label->getFont() : nullptr;
}

void ToolTipSpriteRenderer::setTextColor(int colour)
{
    if (label)
        label->setColorFg(colour);
}

int ToolTipSpriteRenderer::getTextColor() const
{
    return label ? label->getColorFg() : 0;
}

void ToolTipSpriteRenderer::setBoxColor(int colour)
{
    if (label)
        label->setColorBg(colour);
}

int ToolTipSpriteRenderer::getBoxColor() const
{
    return label ? label->getColorBg() : 0;
}

void ToolTipSpriteRenderer::setMaxWidth(int width)
{
    maxWidth = width;
    setDirty(true);
}

int ToolTipSpriteRenderer::layOut(int wrapWidth, int natural)
{
    if (wrapWidth >= natural) {
        label->setWrapStyle(PixelFontLabel::WrapNormal);
        label->fitSizeToText();
        return label->getWidth();
    }
    // The label keeps its wrapping width (a narrower one would wrap its lines again); the box takes the
    // widest line.
    label->setWrapStyle(PixelFontLabel::WrapWord);
    label->setWidth(wrapWidth);
    label->shareLinesEvenly();
    label->fitHeightToText();
    int textWidth = 0;
    for (const std::string& line : label->getLines())
        textWidth = std::max(textWidth, label->styledWidth(line));
    return textWidth;
}

void ToolTipSpriteRenderer::rebuild()
{
    if (!source || !label)
        return;
    const std::string text = source->getTooltip();
    if (text.empty()) {
        label->setTextShown(false);
        return;
    }
    label->setTextShown(true);
    int screenWidth = 0;
    int screenHeight = 0;
    Application::screenSize(screenWidth, screenHeight);
    const Rect area = placeRoom(screenWidth, screenHeight);
    // One line per paragraph: the box grows with its text, whatever maxwidth says, as long as its room
    // (the dialog it explains, else the screen) holds it. A text wider than that wraps at its words, at
    // maxwidth or the room's width; and where the tip finds no place beside its control clear of what
    // the player reads, it wraps narrower, while that gives it one.
    label->setWrapStyle(PixelFontLabel::WrapNormal);
    label->setText(text);
    label->fitSizeToText();
    const int natural = label->getWidth();
    const int widest = area.width - 2 * insetX;
    const int wrapAt = maxWidth > 0 ? std::min(maxWidth, widest) : widest;
    std::vector<int> wraps{natural > widest && widest > 0 ? wrapAt : natural};
    // Narrower, down to the longest word: a tall tip beside its control rather than one over a text.
    int longestWord = 1;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        if (end > at)
            longestWord = std::max(longestWord, label->styledWidth(text.substr(at, end - at)));
        at = end + 1;
    }
    // (A line is broken before a word that would reach the wrapping width.)
    for (int narrower = wraps.front() * 3 / 4; narrower > longestWord; narrower = narrower * 3 / 4)
        wraps.push_back(narrower);
    const std::size_t wordCount = wordsIn(text);
    int width = 0;
    int height = 0;
    // The shape and place that cover least; the first shape that is no column and covers nothing ends the
    // search. Only where no shape finds such a place beside its control are the places farther out looked
    // at, and one of them taken only where it is clear.
    Place best;
    std::size_t bestWrap = 0;
    for (const bool fartherOut : {false, true}) {
        if (best.clear() && !best.column)
            break;
        for (std::size_t attempt = 0; attempt < wraps.size(); ++attempt) {
            width = layOut(wraps[attempt], natural) + 2 * insetX;
            height = label->getHeight() + 2 * insetY;
            // A tip of more lines than a few, or with a word cut, is read no better than one over something.
            const std::vector<std::string>& lines = label->getLines();
            std::size_t wordsLaidOut = 0;
            for (const std::string& line : lines)
                wordsLaidOut += wordsIn(line);
            if (attempt > 0 && (lines.size() > kMostLinesNarrowed || wordsLaidOut != wordCount))
                break;
            placeBelowPointer(width, height, screenWidth, screenHeight);
            Place place = placeBeside(width, height, area, fartherOut);
            if (fartherOut && !place.clear())
                continue;
            // A column (a line of a single word where its paragraph has more) reads worse than a tip over a
            // control: it is taken only where every other shape covers more to read.
            place.column = attempt > 0 && !keepsWordsTogether(text, lines, kFewestWordsALine);
            if (place.found && place.better(best)) {
                best = place;
                bestWrap = attempt;
            }
            if (best.clear() && !best.column)
                break;
        }
    }
    if (best.found) {
        width = layOut(wraps[bestWrap], natural) + 2 * insetX;
        height = label->getHeight() + 2 * insetY;
        setX(best.x);
        setY(best.y);
    } else {
        // No place beside the control in the room: the first shape, below the pointer, inside the room
        // where it fits.
        width = layOut(wraps.front(), natural) + 2 * insetX;
        height = label->getHeight() + 2 * insetY;
        placeBelowPointer(width, height, screenWidth, screenHeight);
        if (width <= area.width && height <= area.height) {
            setX(std::clamp(getX(), area.x, area.x + area.width - width));
            setY(std::clamp(getY(), area.y, area.y + area.height - height));
        }
    }
    setSize(width, height);
    label->Sprite::setPosition(getX() + insetX, getY() + insetY);
    // Seen through, a tip over a control (with a tip of its own or without) or a text would mix what lies
    // under it with its own words: such a tip is drawn opaque.
    const Rect shown(getX(), getY(), width, height);
    const bool coversSomething = coveredBy(shown, keepClear) > 0 || coveredBy(shown, otherControls) > 0 ||
                                 coveredBy(shown, controlsWithoutTips) > 0;
    XMLSprite::setAlpha(coversSomething ? 255 : seeThroughAlpha);

    Surface* box = getSurface();
    if (box && static_cast<int>(box->getDesc().width) == width && static_cast<int>(box->getDesc().height) == height)
        return;
    if (width < 1 || height < 1)
        return;
    Ref<Surface> made(createDirectDrawSurface(ResourceManager::getDirectDraw(), static_cast<std::uint32_t>(width),
                                              static_cast<std::uint32_t>(height)));
    if (!made)
        return;
    fillRectClipped(made.get(), 0, 0, width, height, 0xFF000000u | static_cast<std::uint32_t>(label->getColorBg()));
    drawRect(made.get(), 0, 0, width, height, 0xFF000000u | static_cast<std::uint32_t>(borderColor));
    setSurface(made.get());
}

void ToolTipSpriteRenderer::draw(Surface* target)
{
    if (!source) {
        if (label)
            label->setTextShown(false);
        return;
    }
    if (isDirty() || source->isTooltipChanged()) {
        rebuild();
        setDirty(false);
    }
    if (!getSurface() || !label || !label->isTextShown())
        return;
    const bool failedBefore = hasDrawError() != 0;
    XMLSprite::draw(target);
    if (!failedBefore && hasDrawError()) {
        // The box's surface went with the display: made again, shown at the next redraw.
        setSurface(nullptr);
        rebuild();
        setDirty(true);
    }
}

QUARRY_REGISTER_XML_CREATOR("tooltiprenderer", createAndReadXml<ToolTipSpriteRenderer>);
