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

void ToolTipSpriteRenderer::place(int width, int height, int screenWidth, int screenHeight)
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
    if (!source || clearOfOthers(x, y, width, height)) {
        setX(x);
        setY(y);
        return;
    }
    // Beside the control: under it, over it, to its right, to its left; each kept on the screen.
    const Rect own = source->getTooltipRect();
    const int gap = 2;
    const int alongX = std::clamp(x, m, std::max(m, screenWidth - width - m));
    const int alongY = std::clamp(own.y + (own.height - height) / 2, m, std::max(m, screenHeight - height - m));
    const std::pair<int, int> beside[] = {
        {alongX, own.y + own.height + gap},
        {alongX, own.y - height - gap},
        {own.x + own.width + gap, alongY},
        {own.x - width - gap, alongY},
    };
    for (const auto& [bx, by] : beside) {
        const bool onScreen = bx >= m && by >= m && bx + width <= screenWidth - m && by + height <= screenHeight - m;
        if (onScreen && clearOfOthers(bx, by, width, height)) {
            setX(bx);
            setY(by);
            return;
        }
    }
    setX(x);
    setY(y);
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
    const int m = screenMargin;
    // One line per paragraph: the box grows with its text, whatever maxwidth says, as long as the
    // screen holds it. A text wider than the screen wraps at its words, at maxwidth, instead of being
    // cut at an edge.
    label->setWrapStyle(PixelFontLabel::WrapNormal);
    label->setText(text);
    label->fitSizeToText();
    int textWidth = label->getWidth();
    const int widest = screenWidth - 2 * m - 2 * insetX;
    if (textWidth > widest && widest > 0) {
        // The label keeps the wrapping width (a narrower one would wrap its lines again); the box
        // takes the widest line.
        label->setWrapStyle(PixelFontLabel::WrapWord);
        label->setWidth(maxWidth > 0 ? std::min(maxWidth, widest) : widest);
        label->fitHeightToText();
        textWidth = 0;
        for (const std::string& line : label->getLines())
            textWidth = std::max(textWidth, label->styledWidth(line));
    }

    const int width = textWidth + 2 * insetX;
    const int height = label->getHeight() + 2 * insetY;
    setSize(width, height);

    place(width, height, screenWidth, screenHeight);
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
