#include "toolkit/widget/TooltipManagerSprite.h"

#include "platform/app/Application.h"
#include "platform/app/InputManager.h"
#include "resources/layout/XmlAttr.h"
#include "runtime/ObjectFactory.h"
#include "toolkit/sprite/FrameRate.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/NestedBuild.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/sprite/TooltipSource.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/ToolTipSpriteRendererAbstract.h"

#include <tinyxml.h>

#include <algorithm>

const ClassRecord TooltipManagerSprite::classRecord("TooltipManagerSprite", &Sprite::classRecord);

TooltipManagerSprite::TooltipManagerSprite() = default;

TooltipManagerSprite::~TooltipManagerSprite()
{
    renderer.reset();
}

void TooltipManagerSprite::readXML(const TiXmlElement* element)
{
    if (!element)
        return;
    // A "renderer" child that builds no renderer leaves a manager that shows nothing.
    NestedBuild self(element);
    const TiXmlElement* child = XmlAttr::findChild(element, "renderer");
    using Renderer = ToolTipSpriteRendererAbstract;
    if (Ref<Renderer> made(keepSpriteAs<Renderer>(createNestedSpriteFromXml(child))); made)
        setRenderer(made.get());
    XmlAttr::getInt(element, "delaytime", delayTime);
}

void TooltipManagerSprite::addSource(TooltipSource* source)
{
    if (source && std::find(sources.begin(), sources.end(), source) == sources.end())
        sources.push_back(source);
}

void TooltipManagerSprite::removeSource(TooltipSource* source)
{
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
    // A source that goes may be about to be destroyed: nothing keeps pointing at it.
    if (hovered == source)
        hovered = nullptr;
    if (shown == source) {
        shown = nullptr;
        if (renderer)
            renderer->setSource(nullptr);
    }
}

void TooltipManagerSprite::clearSources()
{
    sources.clear();
    hide();
}

void TooltipManagerSprite::hide()
{
    hovered = nullptr;
    shown = nullptr;
    resetCountdown();
    if (renderer)
        renderer->setSource(nullptr);
}

void TooltipManagerSprite::setActive(bool value)
{
    if (!value)
        hide();
    active = value;
}

void TooltipManagerSprite::setRenderer(ToolTipSpriteRendererAbstract* newRenderer)
{
    if (newRenderer != renderer) {
        Ref<ToolTipSpriteRendererAbstract> held(newRenderer);
        if (renderer) {
            if (SpriteCanvas* owner = renderer->getCanvas())
                owner->removeSprite(renderer.get());
            renderer.reset();
        }
        renderer = std::move(held);
        if (renderer && canvas && hasStateFlags(StateOnCanvas))
            canvas->addSprite(renderer.get());
    }
    if (renderer)
        renderer->bringToFront();
}

void TooltipManagerSprite::onAddedToCanvas()
{
    Sprite::onAddedToCanvas();
    if (renderer && canvas) {
        renderer->setObsolete(false);
        canvas->addSprite(renderer.get());
    }
}

void TooltipManagerSprite::onRemovedFromCanvas()
{
    if (renderer && canvas)
        canvas->removeSprite(renderer.get());
    Sprite::onRemovedFromCanvas();
}

bool TooltipManagerSprite::isCovered(TooltipSource* source)
{
    auto* sprite = dynamic_cast<Sprite*>(source);
    SpriteCanvas* on = sprite != nullptr ? sprite->getCanvas() : nullptr;
    if (on == nullptr)
        return false;
    const auto order = on->getSprites();
    auto at = std::find(order.begin(), order.end(), sprite);
    if (at == order.end())
        return false;
    return std::any_of(std::next(at), order.end(),
                       [](Sprite* above) { return !above->isObsolete() && above->isInputBarrier(); });
}

namespace {

bool insideOf(const Sprite* sprite, const Sprite* outer)
{
    for (const Sprite* up = sprite; up != nullptr; up = up->getParent())
        if (up == outer)
            return true;
    return false;
}

} // namespace

std::vector<Rect> TooltipManagerSprite::keepClearOf(TooltipSource* shown) const
{
    std::vector<Rect> areas;
    if (!canvas)
        return areas;
    for (Sprite* sprite : canvas->getSprites()) {
        if (sprite->isObsolete() || !sprite->isVisible())
            continue;
        if (auto* text = dynamic_cast<PixelFontLabel*>(sprite)) {
            if (roomSprite == nullptr || !insideOf(text, roomSprite) || !text->isTextShown() ||
                text->getFont() == nullptr)
                continue;
            const auto& lines = text->getLines();
            const auto& at = text->getLinePositions();
            for (std::size_t i = 0; i < lines.size() && i < at.size(); ++i)
                if (!lines[i].empty())
                    areas.emplace_back(text->getAbsoluteX() + at[i].x, text->getAbsoluteY() + at[i].y,
                                       text->styledWidth(lines[i]), text->styledHeight());
            continue;
        }
        auto* control = dynamic_cast<TooltipSource*>(sprite);
        // A container (a dialog, a row of buttons) is the room the controls stand in, not one of them.
        if (control == nullptr || control == shown || dynamic_cast<SpriteContainer*>(sprite) != nullptr ||
            isCovered(control))
            continue;
        areas.push_back(control->getTooltipRect());
    }
    return areas;
}

void TooltipManagerSprite::setRoomSprite(Sprite* sprite, int insetX)
{
    roomSprite = sprite;
    roomInsetX = insetX;
}

Rect TooltipManagerSprite::room() const
{
    if (roomSprite == nullptr)
        return {};
    return Rect(roomSprite->getAbsoluteX() + roomInsetX, roomSprite->getAbsoluteY(),
                roomSprite->getWidth() - 2 * roomInsetX, roomSprite->getHeight());
}

void TooltipManagerSprite::prepareRenderer(TooltipSource* shown)
{
    if (!renderer)
        return;
    renderer->setKeepClear(keepClearOf(shown));
    renderer->setRoom(room());
}

void TooltipManagerSprite::tick()
{
    if (!active)
        return;
    Application* app = Application::instance();
    InputManager* input = app ? app->getInputManager() : nullptr;
    if (!input)
        return;
    const int px = input->getMouseX();
    const int py = input->getMouseY();

    TooltipSource* found = nullptr;
    if (!input->isLeftDown() && !input->isRightDown()) {
        // The pointer's place is asked first: whether a control lies under another screen's barrier
        // walks the canvas, and a still pointer over no control need not ask it every frame.
        for (TooltipSource* source : sources) {
            if (!source->isTooltipActive())
                continue;
            const Rect r = source->getTooltipRect();
            const long long left = r.x;
            const long long top = r.y;
            if (left <= px && px < left + r.width && top <= py && py < top + r.height && !isCovered(source)) {
                found = source;
                break;
            }
        }
    }

    bool changed = false;
    if (found == hovered) {
        if (hovered && shown != hovered) {
            countdown -= getFrameRate().getElapsedMs();
            if (countdown < 1) {
                countdown = 0;
                shown = hovered;
                changed = true;
            }
        }
    } else if (!found) {
        resetCountdown();
        hovered = nullptr;
        shown = nullptr;
        changed = true;
    } else {
        resetCountdown();
        hovered = found;
        if (found != shown) {
            shown = nullptr;
            changed = true;
        }
    }
    if (changed && renderer) {
        if (shown)
            prepareRenderer(shown);
        renderer->setSource(shown);
        renderer->setPosition(px, py);
    }
}

QUARRY_REGISTER_XML_CREATOR("tooltipmanager", createAndReadXml<TooltipManagerSprite>);
