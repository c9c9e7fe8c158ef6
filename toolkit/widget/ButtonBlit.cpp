/*
 * Implements the push button's state machine. Pointer events from the canvas move the button among
 * its eight looks: crossing the hit area gives the highlight, a left press on it gives pressed,
 * and a release on it clicks and then settles by the toggle and group rules. lastX and lastY hold
 * the previous pointer place so that onMouseMoved can tell an entry from an exit. pressX and
 * pressY hold where the press began, so a press that starts off the button does not click. The
 * pointer and both hotkeys share click.
 */
#include "toolkit/widget/ButtonBlit.h"

#include "platform/app/Application.h"
#include "platform/catalogue/CatalogueSound.h"
#include "resources/layout/XmlAttr.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonListener.h"

#include <tinyxml.h>

#include <limits>

const ClassRecord ButtonBlit::classRecord("ButtonBlit", &XMLSprite::classRecord);

namespace {

// Whether the application shows the shape; without an application there is no cursor to show.
bool cursorIs(CursorShape shape)
{
    Application* app = Application::instance();
    return app != nullptr && app->getCursorShape() == shape;
}

void setCursor(CursorShape shape)
{
    if (Application* app = Application::instance())
        app->setCursorShape(shape);
}

} // namespace

ButtonBlit::ButtonBlit()
{
    // By default the button consumes the presses it takes (see onLeftPressed).
    addStateFlags(StateConsumesPress);
    addInputFlags(902);
}

void ButtonBlit::readXML(const TiXmlElement* element)
{
    XMLSprite::readXML(element);
    if (!element)
        return;
    XmlAttr::getBool(element, "dohand", doHand);
    XmlAttr::getString(element, "group", group);
    XmlAttr::getBool(element, "toggle", toggle);
    std::string key;
    // An empty value means no hotkey.
    if (XmlAttr::getString(element, "hotkey", key))
        hotkey = key.empty() ? 0 : key[0];
    XmlAttr::getInt(element, "hotkeycode", hotkeyCode);
    XmlAttr::getString(element, "presssound", pressSound);
    XmlAttr::getString(element, "entersound", enterSound);
    XmlAttr::getString(element, "leavesound", leaveSound);
    XmlAttr::getString(element, "deselectsound", deselectSound);
    XmlAttr::getString(element, "tooltip", tooltip);

    // Fields that are not given default to 0 and relative to true, so a bare hit area matches the
    // sprite's own bounds.
    const TiXmlElement* area = element->FirstChildElement("hitarea");
    if (!area)
        area = XmlAttr::findChild(element, "hitarea");
    if (area) {
        HitArea rect;
        bool relative = true;
        XmlAttr::getInt(area, "left", rect.left);
        XmlAttr::getInt(area, "top", rect.top);
        XmlAttr::getInt(area, "right", rect.right);
        XmlAttr::getInt(area, "bottom", rect.bottom);
        XmlAttr::getBool(area, "relative", relative);
        setHitArea(&rect, relative);
    }
}

void ButtonBlit::setHitArea(const HitArea* area, bool relative)
{
    hitArea = area ? std::make_unique<HitArea>(*area) : nullptr;
    hitAreaRelative = relative;
}

void ButtonBlit::setState(int newState)
{
    // Setting the current state again does not mark the sprite dirty.
    if (newState == state)
        return;
    setDirty(true);
    state = newState;
}

void ButtonBlit::setUsable(bool usable)
{
    const bool selected = isSelected();
    if (usable) {
        const bool over = contains(lastX, lastY);
        setState(selected ? (over ? StateSelectedHighlight : StateSelectedNormal)
                          : (over ? StateHighlight : StateNormal));
    } else {
        setState(selected ? StateSelectedDisabled : StateDisabled);
    }
}

void ButtonBlit::setSelected(bool selected)
{
    // Example: highlight (1) made selected becomes 5, and selected-disabled (7) made unselected
    // becomes 3. A state outside 0–7 is left alone.
    if (state < 0 || state > 7)
        return;
    setState(state % 4 + (selected ? 4 : 0));
}

bool ButtonBlit::contains(int x, int y)
{
    if (!hitArea)
        return XMLSprite::contains(x, y);
    const HitArea& a = *hitArea;
    // An absolute area reads right and bottom as width and height, so left 10 with right 40
    // accepts x from 10 to 49. A relative area moves the sprite's edges, so at x 100 with width
    // 50, a left of -5 and a right of 5 accept 95 to 154.
    if (!hitAreaRelative)
        return a.left <= x && x < a.left + a.right && a.top <= y && y < a.top + a.bottom;
    const int ax = getAbsoluteX();
    const int ay = getAbsoluteY();
    return ax + a.left <= x && x < ax + getWidth() + a.right && ay + a.top <= y && y < ay + getHeight() + a.bottom;
}

Rect ButtonBlit::getTooltipRect()
{
    const int ax = getAbsoluteX();
    const int ay = getAbsoluteY();
    if (!hitArea)
        return Rect{ax, ay, getWidth(), getHeight()};
    const HitArea& a = *hitArea;
    if (!hitAreaRelative)
        return Rect{a.left, a.top, a.right, a.bottom};
    // Edge moves become a size: a width of 50 with left -5 and right 5 gives 60.
    return Rect{ax + a.left, ay + a.top, getWidth() + a.right - a.left, getHeight() + a.bottom - a.top};
}

void ButtonBlit::click()
{
    // A pointer press has already played the press sound, and the flag stops it playing twice. A
    // keyboard click never sets the flag, so it plays the sound here.
    if (pressSoundPlayed)
        pressSoundPlayed = false;
    else
        playEffect(pressSound);
    if (listener)
        listener->onClick(this);
    // If the button is no longer usable once the listener has run, the hand cursor goes back to
    // the arrow.
    if (cursorIs(CursorShape::Hand) && !isUsable())
        setCursor(CursorShape::Arrow);
}

void ButtonBlit::playEffect(const std::string& soundId)
{
    if (!soundId.empty())
        playSound(soundId, 255);
}

void ButtonBlit::enter()
{
    playEffect(enterSound);
    if (listener)
        listener->onEnter(this);
}

void ButtonBlit::leave()
{
    playEffect(leaveSound);
    if (listener)
        listener->onLeave(this);
}

void ButtonBlit::onMouseMoved(int x, int y, int buttons)
{
    // Entry and exit come from comparing this place with the last one, which is why lastX and
    // lastY are updated at the end.
    const bool now = contains(x, y);
    const bool before = contains(lastX, lastY);
    if (now && !before) {
        if (doHand && isUsable())
            setCursor(CursorShape::Hand);
        enter();
        if (state == StateNormal)
            setState(StateHighlight);
        else if (state == StateSelectedNormal)
            setState(StateSelectedHighlight);
    } else if (before && !now) {
        pointerGone();
    } else if (state == StatePressed && (buttons & 1) == 0) {
        setState(StateNormal);
    }
    // Puts the hand back when something else set the arrow while the pointer stayed over the
    // button.
    if (now && cursorIs(CursorShape::Arrow) && doHand && isUsable())
        setCursor(CursorShape::Hand);
    lastX = x;
    lastY = y;
}

void ButtonBlit::pointerGone()
{
    setCursor(CursorShape::Arrow);
    leave();
    if (state == StateHighlight)
        setState(StateNormal);
    else if (state == StateSelectedHighlight)
        setState(StateSelectedNormal);
}

void ButtonBlit::onMouseExited(int, int)
{
    if (contains(lastX, lastY))
        pointerGone();
    // No last place on the button: when the pointer is seen on it again, it enters afresh.
    lastX = std::numeric_limits<int>::min();
    lastY = std::numeric_limits<int>::min();
}

void ButtonBlit::onLeftPressed(int x, int y, int, int)
{
    if (!isUsable())
        return;
    // Stored even when the press is off the button, so the release can see that the press did not
    // start on it.
    pressX = x;
    pressY = y;
    if (!contains(x, y))
        return;
    if (isSelected()) {
        playEffect(deselectSound);
        setState(StateSelectedPressed);
    } else {
        playEffect(pressSound);
        setState(StatePressed);
    }
    if (hasStateFlags(StateConsumesPress) && getCanvas())
        getCanvas()->consumeEvent();
    pressSoundPlayed = true;
}

void ButtonBlit::onLeftReleased(int x, int y, int)
{
    if (!isUsable())
        return;
    const bool pressedDown = state == StatePressed || state == StateSelectedPressed;
    // The press and the release must both fall in the hit area. Otherwise a pressed look is undone
    // and the flag is cleared, so the next keyboard click plays its sound.
    if (!contains(pressX, pressY) || !contains(x, y)) {
        if (pressedDown) {
            setState(isSelected() ? StateSelectedNormal : StateNormal);
            pressSoundPlayed = false;
        }
        return;
    }
    click();
    // The state is read after click, so a state changed during click is kept as it is.
    if (state != StatePressed && state != StateSelectedPressed)
        return;
    // A toggle flips halves, and a group member becomes or stays selected. A plain button returns
    // to the highlight.
    if (toggle)
        setState(state == StatePressed ? StateSelectedHighlight : StateHighlight);
    else if (!group.empty())
        setState(state == StatePressed ? StateSelectedHighlight : StateSelectedPressed);
    else
        setState(StateHighlight);
}

void ButtonBlit::onKeyReleased(int key)
{
    // A negative hotkeyCode, such as the default -1, turns off the key-code hotkey.
    if (hotkeyCode >= 0 && key == hotkeyCode && isUsable())
        click();
}

void ButtonBlit::onKeyTyped(int character)
{
    // Only the low byte of the typed character is compared with the stored char.
    if (hotkey != 0 && static_cast<char>(character) == hotkey && isUsable())
        click();
}
