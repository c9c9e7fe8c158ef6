/*
 * Keeps a component's place and size and turns them into screen coordinates, through the anchor
 * offset and, for a relative component, the absolute place of its visual parent, looked up
 * recursively. Every setter of place, size, spare values and anchor marks the component dirty. The
 * single-field setters and both setBounds forms go through setPosition and setSize, so an override
 * of those two sees every such change. Hit tests, the debug outline and the tooltip rectangle all
 * use the same absolute place and size.
 */
#include "toolkit/component/VisualComponent.h"

#include "platform/raster/Fill.h"
#include "platform/surface/Surface.h"

namespace {

// Start gives 0, centre gives half the extent (an extent of 101 gives 50), and end gives the whole
// extent. An unknown mode keeps the offset it had.
int anchorOffsetFor(int mode, int extent, int current)
{
    switch (mode) {
    case VisualComponent::AnchorStart: return 0;
    case VisualComponent::AnchorCentre: return extent / 2;
    case VisualComponent::AnchorEnd: return extent;
    default: return current;
    }
}

// Float to int toward zero, held inside the int range (a cast of an out-of-range float is undefined).
int truncate(float value)
{
    // NaN is the only value that is unequal to itself; it becomes 0.
    if (!(value == value))
        return 0;
    // 2147483520 is the largest float below 2^31, so any larger value clamps there and the cast
    // stays defined.
    if (value >= 2147483520.0f)
        return 2147483520;
    // -2^31 is exactly representable as a float and is the int minimum, so values at or below it
    // clamp to it.
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

VisualComponent::VisualComponent(float x, float y, int width, int height)
{
    setType(TypeVisual);
    setFlag(0, true);
    // The bounds are set before the anchor, because anchor offsets are computed from the current
    // size.
    setBounds(x, y, width, height);
    setAnchor(AnchorStart, AnchorStart);
    setDirty(true);
}

void VisualComponent::setBounds(const RectangleValue& rect)
{
    setPosition(static_cast<float>(rect.x), static_cast<float>(rect.y));
    setSize(rect.width, rect.height);
}

void VisualComponent::setBounds(float x, float y, int width, int height)
{
    setPosition(x, y);
    setSize(width, height);
}

void VisualComponent::setX(float x)
{
    setPosition(x, position.y);
}

void VisualComponent::setY(float y)
{
    setPosition(position.x, y);
}

void VisualComponent::setWidth(int width)
{
    setSize(width, size.height);
}

void VisualComponent::setHeight(int height)
{
    setSize(size.width, height);
}

void VisualComponent::setPosition(const PointValue& point)
{
    setPosition(static_cast<float>(point.x), static_cast<float>(point.y));
}

void VisualComponent::setPosition(float x, float y)
{
    position.x = x;
    position.y = y;
    setDirty(true);
}

void VisualComponent::setSize(int width, int height)
{
    size.width = width;
    size.height = height;
    setDirty(true);
}

void VisualComponent::setSpareA(int value)
{
    spareA = value;
    setDirty(true);
}

void VisualComponent::setSpareB(int value)
{
    spareB = value;
    setDirty(true);
}

int VisualComponent::getAbsoluteX() const
{
    // An absolute component sits at its position minus the anchor offset. At x 100 with width 40
    // anchored at the centre, it starts at 80.
    if (!isRelative())
        return truncate(position.x - static_cast<float>(anchorOffset.x));
    // A relative component under a parent without a place sits as if under the screen's corner.
    const auto* owner = dynamic_cast<const VisualComponent*>(getParent());
    const float base = owner ? static_cast<float>(owner->getAbsoluteX()) : 0.0f;
    return truncate(base + position.x - static_cast<float>(anchorOffset.x));
}

int VisualComponent::getAbsoluteY() const
{
    if (!isRelative())
        return truncate(position.y - static_cast<float>(anchorOffset.y));
    const auto* owner = dynamic_cast<const VisualComponent*>(getParent());
    const float base = owner ? static_cast<float>(owner->getAbsoluteY()) : 0.0f;
    return truncate(base + position.y - static_cast<float>(anchorOffset.y));
}

void VisualComponent::setAnchor(int horizontal, int vertical)
{
    // The offsets are fixed when the anchor is set; setSize does not recompute them. A later
    // resize therefore keeps the old offset until setAnchor is called again.
    anchorOffset.x = anchorOffsetFor(horizontal, size.width, anchorOffset.x);
    anchorOffset.y = anchorOffsetFor(vertical, size.height, anchorOffset.y);
    setDirty(true);
}

bool VisualComponent::contains(int x, int y) const
{
    // long long keeps left + width from overflowing near the int limits.
    const long long left = getAbsoluteX(), top = getAbsoluteY();
    return left <= x && x < left + size.width && top <= y && y < top + size.height;
}

bool VisualComponent::passFocus()
{
    // Focus moves only from a focused component that has a next one; the return value tells
    // whether it moved.
    if (!isFocused() || !nextFocus)
        return false;
    setFocused(false);
    nextFocus->setFocused(true);
    return true;
}

void VisualComponent::drawBounds(Surface* target)
{
    if (!target)
        return;
    const std::uint32_t red = 0xFF0000;
    // The outline is red, packed into the target's own pixel format.
    drawRect(target, getAbsoluteX(), getAbsoluteY(), size.width, size.height, target->getDesc().format.packPixel(&red));
}

Rect VisualComponent::getTooltipRect()
{
    return Rect(getAbsoluteX(), getAbsoluteY(), size.width, size.height);
}
