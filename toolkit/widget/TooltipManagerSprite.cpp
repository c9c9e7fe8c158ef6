#include "toolkit/widget/TooltipManagerSprite.h"

#include "platform/app/Application.h"
#include "platform/app/InputManager.h"
#include "resources/layout/XmlAttr.h"
#include "runtime/ObjectFactory.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/FrameRate.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/NestedBuild.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/sprite/TooltipSource.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/ToolTipSpriteRenderer.h"
#include "toolkit/widget/ToolTipSpriteRendererAbstract.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

const ClassRecord TooltipManagerSprite::classRecord("TooltipManagerSprite", &Sprite::classRecord);

TooltipManagerSprite::TooltipManagerSprite() = default;

TooltipManagerSprite::~TooltipManagerSprite()
{
    unregisterInput();
    renderer.reset();
    shownPictures.clear();
    controlAreas.clear();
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
    if (pressed == source)
        pressed = nullptr;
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
    pressed = nullptr;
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
    if (!value) {
        hide();
        pressHeard = false;
    }
    active = value;
}

void TooltipManagerSprite::mousePressed(int x, int y, int, int)
{
    if (!active)
        return;
    pressHeard = true;
    pressX = x;
    pressY = y;
}

void TooltipManagerSprite::rightPressed(int x, int y, int buttons, int doubleClick)
{
    mousePressed(x, y, buttons, doubleClick);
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
    registerInput();
}

void TooltipManagerSprite::onRemovedFromCanvas()
{
    unregisterInput();
    pressHeard = false;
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

// Whether the sprite stands in something that holds the input (a dialog): the screen's own tips leave
// a dialog's texts to the dialog, whose tips stay inside it.
bool insideABarrier(const Sprite* sprite)
{
    for (const Sprite* up = sprite; up != nullptr; up = up->getParent())
        if (up->isInputBarrier())
            return true;
    return false;
}

} // namespace

std::vector<Rect> TooltipManagerSprite::keepClearOf(TooltipSource* shown) const
{
    std::vector<Rect> areas;
    if (!canvas)
        return areas;
    const auto sprites = canvas->getSprites();
    // The tooltip boxes' own labels are no text of the screen.
    std::vector<const Sprite*> tipLabels;
    for (Sprite* sprite : sprites)
        if (auto* box = dynamic_cast<ToolTipSpriteRenderer*>(sprite); box != nullptr && box->getLabel() != nullptr)
            tipLabels.push_back(box->getLabel());
    for (Sprite* sprite : sprites) {
        if (sprite->isObsolete() || !sprite->isVisible())
            continue;
        if (auto* text = dynamic_cast<PixelFontLabel*>(sprite)) {
            const bool ours = roomSprite != nullptr ? insideOf(text, roomSprite) : !insideABarrier(text);
            if (!ours || !text->isTextShown() || text->getFont() == nullptr ||
                std::find(tipLabels.begin(), tipLabels.end(), text) != tipLabels.end())
                continue;
            const auto& lines = text->getLines();
            const auto& at = text->getLinePositions();
            for (std::size_t i = 0; i < lines.size() && i < at.size(); ++i)
                if (!lines[i].empty())
                    areas.emplace_back(text->getAbsoluteX() + at[i].x, text->getAbsoluteY() + at[i].y,
                                       text->styledWidth(lines[i]), text->styledHeight());
            continue;
        }
    }
    // Words drawn in pictures: a dialog's title in its header, a name in a screen's background.
    const int originX = roomSprite != nullptr ? roomSprite->getAbsoluteX() : 0;
    const int originY = roomSprite != nullptr ? roomSprite->getAbsoluteY() : 0;
    for (const Rect& words : wordsInPictures)
        areas.emplace_back(originX + words.x, originY + words.y, words.width, words.height);
    const std::vector<Rect> marks = marksShown();
    areas.insert(areas.end(), marks.begin(), marks.end());
    // The pictures a control shows or changes stand with it in a row of their own (the block sets'
    // preview between its arrows): every picture of that row.
    auto* own = dynamic_cast<Sprite*>(shown);
    Sprite* row = own != nullptr ? own->getParent() : nullptr;
    if (auto* container = dynamic_cast<SpriteContainer*>(row); container != nullptr && row != roomSprite)
        for (Sprite* part : container->getChildren())
            if (part != own && part->isVisible() && !part->isObsolete() &&
                dynamic_cast<BitmapSprite*>(part) != nullptr && dynamic_cast<PixelFontLabel*>(part) == nullptr &&
                dynamic_cast<TooltipSource*>(part) == nullptr && dynamic_cast<SpriteContainer*>(part) == nullptr)
                areas.emplace_back(part->getAbsoluteX(), part->getAbsoluteY(), part->getWidth(), part->getHeight());
    return areas;
}

std::vector<Rect> TooltipManagerSprite::otherControlsThan(TooltipSource* shown) const
{
    std::vector<Rect> areas;
    if (!canvas)
        return areas;
    for (Sprite* sprite : canvas->getSprites()) {
        if (sprite->isObsolete() || !sprite->isVisible())
            continue;
        auto* control = dynamic_cast<TooltipSource*>(sprite);
        // A container (a dialog, a row of buttons) is the room the controls stand in, not one of them.
        if (control == nullptr || control == shown || dynamic_cast<SpriteContainer*>(sprite) != nullptr ||
            isCovered(control))
            continue;
        areas.push_back(control->getTooltipRect());
    }
    return areas;
}

std::vector<Rect> TooltipManagerSprite::controlsWithoutTipsThan(TooltipSource* shown) const
{
    std::vector<Rect> areas;
    if (!canvas)
        return areas;
    auto* own = dynamic_cast<Sprite*>(shown);
    std::vector<const Sprite*> holders;
    const auto add = [&](const Sprite* sprite) {
        if (std::find(holders.begin(), holders.end(), sprite) != holders.end())
            return;
        holders.push_back(sprite);
        areas.emplace_back(sprite->getAbsoluteX(), sprite->getAbsoluteY(), sprite->getWidth(), sprite->getHeight());
    };
    for (Sprite* sprite : canvas->getSprites()) {
        if (sprite->isObsolete() || !sprite->isVisible() || sprite->isInputBarrier())
            continue;
        auto* control = dynamic_cast<TooltipSource*>(sprite);
        const bool container = dynamic_cast<SpriteContainer*>(sprite) != nullptr;
        const bool takesPointer = sprite->hasInputFlags(InputLeftPressed | InputRightPressed);
        if (control != nullptr ? container : !takesPointer)
            continue;
        if (control != nullptr ? isCovered(control) : false)
            continue;
        // One that answers the pointer without being a tooltip source.
        if (control == nullptr && sprite != own)
            add(sprite);
        // What holds a control, short of the room: a list of names, a page of treasures.
        for (const Sprite* up = sprite->getParent(); up != nullptr && up != roomSprite && !up->isInputBarrier();
             up = up->getParent())
            if (!insideOf(own, up) && up->isVisible() && !up->isObsolete())
                add(up);
    }
    for (const Ref<Sprite>& area : controlAreas)
        if (area->isVisible() && !area->isObsolete() && area->getCanvas() == canvas && !insideOf(own, area.get()))
            add(area.get());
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

void TooltipManagerSprite::setWordsInPictures(std::vector<Rect> areas)
{
    wordsInPictures = std::move(areas);
}

std::vector<Rect> TooltipManagerSprite::marksShown() const
{
    std::vector<Rect> areas;
    for (const Ref<Sprite>& picture : shownPictures) {
        auto* bitmap = dynamic_cast<BitmapSprite*>(picture.get());
        if (picture->isVisible() && !picture->isObsolete() && canvas != nullptr && picture->getCanvas() == canvas &&
            (bitmap == nullptr || bitmap->getAlpha() > 0))
            areas.emplace_back(picture->getAbsoluteX(), picture->getAbsoluteY(), picture->getWidth(),
                               picture->getHeight());
    }
    return areas;
}

void TooltipManagerSprite::countAsControl(Sprite* area)
{
    // A page turned gives up the one before: what is gone is let go of, so turning pages holds no more.
    controlAreas.erase(std::remove_if(controlAreas.begin(), controlAreas.end(),
                                      [](const Ref<Sprite>& held) { return held->isObsolete(); }),
                       controlAreas.end());
    if (area != nullptr)
        controlAreas.emplace_back(area);
}

void TooltipManagerSprite::keepClearOfPicture(Sprite* picture)
{
    if (picture != nullptr)
        shownPictures.emplace_back(picture);
}

void TooltipManagerSprite::prepareRenderer(TooltipSource* shown)
{
    if (renderer)
        giveLayout(
            {keepClearOf(shown), otherControlsThan(shown), controlsWithoutTipsThan(shown), marksShown(), room()});
}

void TooltipManagerSprite::giveLayout(Layout now)
{
    given = std::move(now);
    renderer->setKeepClear(given.keepClear);
    renderer->setOtherControls(given.controls);
    renderer->setControlsWithoutTips(given.controlsWithoutTips);
    renderer->setMarks(given.marks);
    renderer->setRoom(given.room);
}

void TooltipManagerSprite::followLayout()
{
    if (!renderer || !shown)
        return;
    // What the tip keeps clear of may change under it (a page turned, a line rewritten, the dialog
    // moved): the tip is placed again as soon as it does.
    Layout now{keepClearOf(shown), otherControlsThan(shown), controlsWithoutTipsThan(shown), marksShown(), room()};
    if (now.keepClear != given.keepClear || now.controls != given.controls ||
        now.controlsWithoutTips != given.controlsWithoutTips || now.marks != given.marks || now.room != given.room)
        giveLayout(std::move(now));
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

    // A source's rectangle is asked first: whether the control lies under another screen's barrier walks
    // the canvas, and a still pointer over no control need not ask it every frame.
    const auto under = [&](int x, int y) -> TooltipSource* {
        for (TooltipSource* source : sources) {
            if (!source->isTooltipActive())
                continue;
            const Rect r = source->getTooltipRect();
            const long long left = r.x;
            const long long top = r.y;
            if (left <= x && x < left + r.width && top <= y && y < top + r.height && !isCovered(source))
                return source;
        }
        return nullptr;
    };
    TooltipSource* found = nullptr;
    // A click may go down and up between two frames, where the button's state never shows it: the
    // press heard meanwhile counts as a button held through this frame.
    const bool heard = pressHeard;
    pressHeard = false;
    const bool held = input->isLeftDown() || input->isRightDown();
    if (heard || held) {
        // A press on a control takes its tip away until the pointer has left the control and come back:
        // the player has used it, and what it changed is to be seen.
        if (TooltipSource* on = heard ? under(pressX, pressY) : nullptr)
            pressed = on;
        if (TooltipSource* on = held ? under(px, py) : nullptr)
            pressed = on;
    } else {
        found = under(px, py);
        if (found != pressed)
            pressed = nullptr;
        else
            found = nullptr;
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
    } else {
        followLayout();
    }
}

QUARRY_REGISTER_XML_CREATOR("tooltipmanager", createAndReadXml<TooltipManagerSprite>);
