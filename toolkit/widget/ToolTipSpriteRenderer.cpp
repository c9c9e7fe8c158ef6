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
#include <utility>

const ClassRecord ToolTipSpriteRendererAbstract::classRecord("ToolTipSpriteRendererAbstract", &XMLSprite::classRecord);
const ClassRecord ToolTipSpriteRenderer::classRecord("ToolTipSpriteRenderer",
                                                     &ToolTipSpriteRendererAbstract::classRecord);

ToolTipSpriteRenderer::ToolTipSpriteRenderer()
{
    setAlpha(200);
    setSize(100, 20);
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

bool ToolTipSpriteRenderer::clearOfOthers(int x, int y, int width, int height) const
{
    return std::none_of(keepClear.begin(), keepClear.end(), [&](const Rect& r) {
        return x < r.x + r.width && r.x < x + width && y < r.y + r.height && r.y < y + height;
    });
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

bool ToolTipSpriteRenderer::placeClear(int width, int height, const Rect& area)
{
    const auto fits = [&](int x, int y) {
        return x >= area.x && y >= area.y && x + width <= area.x + area.width && y + height <= area.y + area.height &&
               clearOfOthers(x, y, width, height);
    };
    // Below the pointer first, where a tip is looked for.
    if (fits(getX(), getY()))
        return true;
    if (!source)
        return false;
    // Moved away from the pointer, it leaves its own control in sight too.
    const Rect own = source->getTooltipRect();
    const auto offOwn = [&](int x, int y) {
        return x >= own.x + own.width || own.x >= x + width || y >= own.y + own.height || own.y >= y + height;
    };
    const int gap = 2;
    if (room.width <= 0 || room.height <= 0) {
        // A tip of the screen's own stands beside its control: under it, over it, to its right, to its
        // left; the first place clear.
        const int alongX = std::clamp(getX(), area.x, std::max(area.x, area.x + area.width - width));
        const int alongY =
            std::clamp(own.y + (own.height - height) / 2, area.y, std::max(area.y, area.y + area.height - height));
        const std::pair<int, int> beside[] = {
            {alongX, own.y + own.height + gap},
            {alongX, own.y - height - gap},
            {own.x + own.width + gap, alongY},
            {own.x - width - gap, alongY},
        };
        for (const auto& [x, y] : beside)
            if (fits(x, y)) {
                setX(x);
                setY(y);
                return true;
            }
        return false;
    }
    // A tip of a dialog takes the clear place nearest to its control. A clear place, where there is one, slides until it
    // meets an edge of the room, of the control or of something kept clear: lining the box up with
    // each of those edges finds it.
    std::vector<int> xs{getX(),
                        area.x,
                        area.x + area.width - width,
                        own.x,
                        own.x + own.width - width,
                        own.x + (own.width - width) / 2,
                        own.x + own.width + gap,
                        own.x - width - gap};
    std::vector<int> ys{getY(),
                        area.y,
                        area.y + area.height - height,
                        own.y + own.height + gap,
                        own.y - height - gap,
                        own.y + (own.height - height) / 2};
    for (const Rect& r : keepClear) {
        xs.push_back(r.x + r.width + gap);
        xs.push_back(r.x - width - gap);
        ys.push_back(r.y + r.height + gap);
        ys.push_back(r.y - height - gap);
    }
    const long long centreX = 2LL * own.x + own.width, centreY = 2LL * own.y + own.height;
    long long best = -1;
    int bestX = 0, bestY = 0;
    for (int y : ys)
        for (int x : xs) {
            if (!fits(x, y) || !offOwn(x, y))
                continue;
            const long long dx = 2LL * x + width - centreX, dy = 2LL * y + height - centreY;
            const long long distance = dx * dx + dy * dy;
            if (best < 0 || distance < best) {
                best = distance;
                bestX = x;
                bestY = y;
            }
        }
    if (best < 0)
        return false;
    setX(bestX);
    setY(bestY);
    return true;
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
    // maxwidth or the room's width; and where a tip of a dialog finds no place clear of the texts and
    // controls around it, it wraps narrower, while that gives it one.
    label->setWrapStyle(PixelFontLabel::WrapNormal);
    label->setText(text);
    label->fitSizeToText();
    const int natural = label->getWidth();
    const int widest = area.width - 2 * insetX;
    const int wrapAt = maxWidth > 0 ? std::min(maxWidth, widest) : widest;
    std::vector<int> wraps{natural > widest && widest > 0 ? wrapAt : natural};
    if (room.width > 0 && room.height > 0)
        for (int narrower = wraps.front() * 3 / 4; narrower >= widest / 3 && narrower > 0; narrower = narrower * 3 / 4)
            wraps.push_back(narrower);
    int width = 0;
    int height = 0;
    bool clear = false;
    for (std::size_t attempt = 0; attempt < wraps.size() && !clear; ++attempt) {
        width = layOut(wraps[attempt], natural) + 2 * insetX;
        height = label->getHeight() + 2 * insetY;
        placeBelowPointer(width, height, screenWidth, screenHeight);
        clear = placeClear(width, height, area);
    }
    if (!clear) {
        // Nowhere clear: the first shape, below the pointer, inside the room where it fits.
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
