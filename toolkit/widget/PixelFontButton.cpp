/*
 * Implements the captioned button. readXML loads the caption, font, colour and shadow attributes
 * on top of the PixelButton ones. drawAt draws the base image and then the caption centred on the
 * button, cut short by shownCaption, with an optional shadow under it. The caption, font and
 * shadow-colour setters mark the sprite dirty only when the value changes. The eight state colours
 * are indexed by the button's state value, and readXML, getStateColor and drawAt all use that one
 * table.
 */
#include "toolkit/widget/PixelFontButton.h"

#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/XmlAttr.h"
#include "runtime/DebugLog.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <algorithm>
#include <cstdint>

const ClassRecord PixelFontButton::classRecord("PixelFontButton", &PixelButton::classRecord);

namespace {

// The order matches stateColors, so attribute i fills state colour i.
const char* const colorAttributes[8] = {
    "normalcolor",         "highlightcolor",         "pressedcolor",         "disabledcolor",
    "selectednormalcolor", "selectedhighlightcolor", "selectedpressedcolor", "selecteddisabledcolor",
};

// Converts a 0xRRGGBB int into the target's pixel format by handing packPixel the address of the
// value.
std::uint32_t native(Surface* target, int colour)
{
    const auto rgb = static_cast<std::uint32_t>(colour);
    return target->getDesc().format.packPixel(&rgb);
}

// Alpha products outside 0..255 are clamped, not wrapped, before narrowing to a byte.
std::uint8_t clampAlpha(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

PixelFontButton::PixelFontButton()
{
    // Every state starts with DefaultCaptionColor until XML or setStateColor changes it.
    std::fill(std::begin(stateColors), std::end(stateColors), DefaultCaptionColor);
}

void PixelFontButton::readXML(const TiXmlElement* element)
{
    PixelButton::readXML(element);
    if (!element)
        return;
    XmlAttr::getText(element, caption);
    std::string fontId;
    // An identifier the catalogue does not hold keeps the font the button had.
    if (XmlAttr::getString(element, "font", fontId)) {
        if (BitmapFont* resource = ResourceManager::getFont(fontId))
            setFont(resource);
        else
            DebugLog::instance().log("PixelFontButton: no font resource \"" + fontId + "\"\n");
    }
    XmlAttr::getBool(element, "colordraw", colorDraw);
    // The loop bound matches the eight-entry table and attribute list.
    for (int i = 0; i < 8; ++i)
        XmlAttr::getInt(element, colorAttributes[i], stateColors[i]);
    XmlAttr::getInt(element, "shadowcolor", shadowColor);
    XmlAttr::getBool(element, "drawshadow", drawShadow);
    XmlAttr::getInt(element, "shadowalpha", shadowAlpha);
    XmlAttr::getInt(element, "shadowoffsetx", shadowOffsetX);
    XmlAttr::getInt(element, "shadowoffsety", shadowOffsetY);
    XmlAttr::getInt(element, "pressedoffsetx", pressedOffsetX);
    XmlAttr::getInt(element, "pressedoffsety", pressedOffsetY);
}

void PixelFontButton::setText(const std::string& text)
{
    // Dirty is raised only when the text differs, so setting the same caption again causes no
    // redraw.
    if (text != caption)
        setDirty(true);
    caption = text;
}

void PixelFontButton::setFont(BitmapFont* newFont)
{
    if (newFont != font)
        setDirty(true);
    font = newFont;
}

void PixelFontButton::setShadowColor(int colour)
{
    if (colour != shadowColor)
        setDirty(true);
    shadowColor = colour;
}

int PixelFontButton::getStateColor(int forState) const
{
    return forState >= 0 && forState < 8 ? stateColors[forState] : 0;
}

void PixelFontButton::setStateColor(int forState, int colour)
{
    // Unlike the other setters, a valid index always marks the button dirty, even when the colour
    // is unchanged.
    if (forState < 0 || forState >= 8)
        return;
    stateColors[forState] = colour;
    setDirty(true);
}

// Without a font nothing can be measured, so the caption is returned whole. The fit test allows
// the width less kCaptionInset on each side: a 100-wide button lets a cut caption measure at most
// 92 pixels.
std::string PixelFontButton::shownCaption() const
{
    if (!font)
        return caption;
    // One wider than the button (a long name in a list) keeps clear of its sides.
    return cutWithEllipsis(caption,
                           [&](const std::string& s) { return font->measure(s) <= getWidth() - 2 * kCaptionInset; });
}

void PixelFontButton::drawAt(Surface* target, int x, int y)
{
    // The base image is drawn even when there is no font or caption.
    PixelButton::drawAt(target, x, y);
    if (!target || !font || caption.empty())
        return;
    // A caption is plain text: a "^" is a character like any other, measured and drawn as such.
    const std::string shown = shownCaption();
    // Centring halves with integer division: a 50-wide button and a 21-wide caption give tx = x +
    // 25 - 10.
    const int tx = x + getWidth() / 2 - font->measure(shown) / 2;
    const int ty = y + getHeight() / 2 - font->getLineHeight() / 2;
    if (drawShadow) {
        // The shadow alpha is scaled by the sprite alpha and shifted right by 8, so an alpha of
        // 255 with the default 128 gives 127.
        font->drawStringTinted(target, tx + shadowOffsetX, ty + shadowOffsetY, shown, native(target, shadowColor),
                               clampAlpha((alpha * shadowAlpha) >> 8));
    }
    // The pressed shift applies in both pressed states, plain and selected, and moves the caption
    // but not its shadow.
    const bool pressed = state == StatePressed || state == StateSelectedPressed;
    const int cx = pressed ? tx + pressedOffsetX : tx;
    const int cy = pressed ? ty + pressedOffsetY : ty;
    SurfaceHolder* picture = font->getImage();
    // The state colour is used when colordraw is set or the font has no usable picture; otherwise
    // the picture's own colours are blended in.
    if (colorDraw || !picture || !picture->getSurface())
        font->drawStringTinted(target, cx, cy, shown, native(target, getStateColor(state)), clampAlpha(alpha));
    else
        font->drawStringBlended(target, cx, cy, shown, clampAlpha(alpha));
}
