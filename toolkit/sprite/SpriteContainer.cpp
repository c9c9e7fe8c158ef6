/*
 * Manages a container's child sprites and where they sit. adopt links a child to the container
 * and, once the container is on a canvas, lists it there right after the container; addChild then
 * positions the child against the reference box and makes that child the new reference, so
 * repeated calls chain children into rows or columns. The reference box starts at the margins and
 * can be set, moved or taken from any sprite. The fitting methods take the children's bounding
 * box, resize the container to it plus margins, and shift the children to start at the margins.
 * Obsolete, enabled and visible states pass down to the children, and tick drops obsolete ones.
 */
#include "toolkit/sprite/SpriteContainer.h"

#include "toolkit/sprite/SpriteCanvas.h"

#include <algorithm>

const ClassRecord SpriteContainer::classRecord("SpriteContainer", nullptr);

namespace {

// Toward zero, held inside the 32-bit range (a float outside it has no integer value).
int truncate(float value)
{
    // Only NaN fails the self-comparison, so NaN maps to 0.
    if (!(value == value))
        return 0;
    // 2147483647.0f rounds to 2^31 as a float, so this catches every value above the int range:
    // 3e9 gives 2147483647.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

SpriteContainer::SpriteContainer()
{
    // With no margins set this puts the reference at (0, 0), the container's width wide and 0
    // high.
    resetReference();
}

SpriteContainer::SpriteContainer(int x, int y, int width, int height, int left, int right, int top, int bottom,
                                 int gapH, int gapV)
    : Sprite(x, y, width, height), marginLeft(left), marginRight(right), marginTop(top), marginBottom(bottom),
      gapH(gapH), gapV(gapV)
{
    // Example: width 100, left and right margins 10, top 5 gives a reference of (10, 5, 80, 0);
    // PlaceBelowLeft with gapV 4 then puts the first child at (10, 9).
    resetReference();
}

SpriteContainer::~SpriteContainer()
{
    // The children go in order, from a list no longer reachable through this container.
    std::vector<Ref<Sprite>> held;
    held.swap(children);
}

bool SpriteContainer::adopt(Sprite* child)
{
    // A null child or the container itself is refused, and nothing changes.
    if (!child || child == this)
        return false;
    child->addStateFlags(StateRelative);
    child->setParent(this);
    children.emplace_back(child);
    // Before the container reaches a canvas, onAddedToCanvas lists the children instead. Each
    // later child is listed directly after the container, so it comes before the children already
    // listed there.
    if (canvas && hasStateFlags(StateOnCanvas))
        canvas->addSpriteAfter(child, this);
    return true;
}

void SpriteContainer::addChildRelativeTo(Sprite* child, Sprite* reference, int mode)
{
    // A null reference keeps the current reference box.
    if (reference)
        takeChildAsReference(reference);
    addChild(child, mode);
}

void SpriteContainer::addChild(Sprite* child, int mode)
{
    if (!adopt(child))
        return;
    const float rx = referenceX;
    const float ry = referenceY;
    const float rw = referenceWidth;
    const float rh = referenceHeight;
    const float gh = static_cast<float>(gapH);
    const float gv = static_cast<float>(gapV);
    const float w = static_cast<float>(child->getWidth());
    const float h = static_cast<float>(child->getHeight());
    float x = 0.0f;
    float y = 0.0f;
    switch (mode) {
    // The child keeps its own position, but it still becomes the reference below.
    case PlaceAsIs:
        x = static_cast<float>(child->getX());
        y = static_cast<float>(child->getY());
        break;
    case PlaceOnCorner:
        x = rx;
        y = ry;
        break;
    case PlaceRightTop:
        x = rx + rw + gh;
        y = ry;
        break;
    case PlaceRightMiddle:
        // Example: reference (10, 5, 80, 20), gapH 6 and a child 10 high gives x = 96 and y = 5 +
        // (20 - 10) / 2 = 10.
        x = rx + rw + gh;
        y = ry + (rh - h) / 2.0f;
        break;
    case PlaceRightBottom:
        x = rx + rw + gh;
        y = ry + rh - h;
        break;
    case PlaceLeftTop:
        x = rx - w - gh;
        y = ry;
        break;
    case PlaceLeftMiddle:
        x = rx - w - gh;
        y = ry + (rh - h) / 2.0f;
        break;
    case PlaceLeftBottom:
        x = rx - w - gh;
        y = ry + rh - h;
        break;
    case PlaceBelowLeft:
        x = rx;
        y = ry + rh + gv;
        break;
    case PlaceBelowCenter:
        x = rx + (rw - w) / 2.0f;
        y = ry + rh + gv;
        break;
    case PlaceBelowRight:
        x = rx + rw - w;
        y = ry + rh + gv;
        break;
    case PlaceAboveLeft:
        x = rx;
        y = ry - h - gv;
        break;
    case PlaceAboveCenter:
        x = rx + (rw - w) / 2.0f;
        y = ry - h - gv;
        break;
    case PlaceAboveRight:
        x = rx + rw - w;
        y = ry - h - gv;
        break;
    // An unknown mode places the child at (0, 0).
    default: break;
    }
    child->setPosition(truncate(x), truncate(y));
    // The next child is placed against this one, so PlaceRightTop repeated lays out a row.
    takeChildAsReference(child);
}

void SpriteContainer::addChildAsIs(Sprite* child)
{
    if (adopt(child))
        takeChildAsReference(child);
}

void SpriteContainer::fitChildWidth(Sprite* child)
{
    if (!child)
        return;
    // Stretches the child between the margins using the container's current width.
    child->setX(marginLeft);
    child->setWidth(getWidth() - marginLeft - marginRight);
}

bool SpriteContainer::childExtent(float& minX, float& minY, float& maxRight, float& maxBottom) const
{
    if (children.empty())
        return false;
    // The first child always replaces these starting values.
    minX = 99999.0f;
    minY = 99999.0f;
    maxRight = -99999.0f;
    maxBottom = -99999.0f;
    for (const Ref<Sprite>& child : children) {
        const float x = static_cast<float>(child->getX());
        const float y = static_cast<float>(child->getY());
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxRight = std::max(maxRight, x + static_cast<float>(child->getWidth()));
        maxBottom = std::max(maxBottom, y + static_cast<float>(child->getHeight()));
    }
    return true;
}

void SpriteContainer::fitSizeToChildren()
{
    float minX, minY, maxRight, maxBottom;
    if (!childExtent(minX, minY, maxRight, maxBottom))
        return;
    // Example: children spanning x 20 to 120 with margins 10 and 10 give width 120, and each child
    // moves by -20 + 10, so the leftmost lands at x 10.
    setSize(truncate(static_cast<float>(marginLeft) + (maxRight - minX) + static_cast<float>(marginRight)),
            truncate(static_cast<float>(marginTop) + (maxBottom - minY) + static_cast<float>(marginBottom)));
    for (const Ref<Sprite>& child : children)
        child->setPosition(truncate(static_cast<float>(child->getX()) - minX + static_cast<float>(marginLeft)),
                           truncate(static_cast<float>(child->getY()) - minY + static_cast<float>(marginTop)));
}

void SpriteContainer::fitWidthToChildren()
{
    float minX, minY, maxRight, maxBottom;
    if (!childExtent(minX, minY, maxRight, maxBottom))
        return;
    setWidth(truncate(static_cast<float>(marginLeft) + (maxRight - minX) + static_cast<float>(marginRight)));
    for (const Ref<Sprite>& child : children)
        child->setX(truncate(static_cast<float>(child->getX()) - minX + static_cast<float>(marginLeft)));
}

void SpriteContainer::fitHeightToChildren()
{
    float minX, minY, maxRight, maxBottom;
    if (!childExtent(minX, minY, maxRight, maxBottom))
        return;
    float height = static_cast<float>(marginTop) + (maxBottom - minY) + static_cast<float>(marginBottom);
    // ExtraHeight (200) is added only to the height; the children are shifted by the margin alone.
    if (extraHeight)
        height += static_cast<float>(ExtraHeight);
    setHeight(truncate(height));
    for (const Ref<Sprite>& child : children)
        child->setY(truncate(static_cast<float>(child->getY()) - minY + static_cast<float>(marginTop)));
}

void SpriteContainer::setReferenceBox(float x, float y, float w, float h)
{
    setReferencePosition(x, y);
    setReferenceSize(w, h);
}

void SpriteContainer::takeChildAsReference(Sprite* sprite)
{
    if (!sprite)
        return;
    // The reference takes the sprite's integer position and size at this moment and does not
    // follow later moves.
    referenceX = static_cast<float>(sprite->getX());
    referenceY = static_cast<float>(sprite->getY());
    referenceWidth = static_cast<float>(sprite->getWidth());
    referenceHeight = static_cast<float>(sprite->getHeight());
}

void SpriteContainer::moveReference(float dx, float dy)
{
    referenceX += dx;
    referenceY += dy;
}

void SpriteContainer::setReferencePosition(float x, float y)
{
    referenceX = x;
    referenceY = y;
}

void SpriteContainer::setReferenceSize(float w, float h)
{
    referenceWidth = w;
    referenceHeight = h;
}

void SpriteContainer::resetReference()
{
    // Uses the width at the time of the call, so after resizing call it again to stretch the
    // reference.
    referenceX = static_cast<float>(marginLeft);
    referenceY = static_cast<float>(marginTop);
    referenceWidth = static_cast<float>(getWidth() - marginLeft - marginRight);
    referenceHeight = 0.0f;
}

void SpriteContainer::onAddedToCanvas()
{
    addStateFlags(StateOnCanvas);
    if (!canvas)
        return;
    // Each child goes right after the container, the last first, so they end up in child order.
    const std::vector<Ref<Sprite>> listed(children);
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
        canvas->addSpriteAfter(it->get(), this);
}

void SpriteContainer::tick()
{
    bool dropped = true;
    while (dropped) {
        dropped = false;
        // Erasing invalidates the iterators, so each removal restarts the scan; the loop ends
        // after a pass that removes nothing.
        for (auto it = children.begin(); it != children.end(); ++it) {
            if ((*it)->isObsolete()) {
                // The count is held until the erase is done, in case it is the last one.
                const Ref<Sprite> leaving = std::move(*it);
                children.erase(it);
                dropped = true;
                break;
            }
        }
    }
}

void SpriteContainer::setObsolete(bool obsolete)
{
    Sprite::setObsolete(obsolete);
    // Each child loses its parent when made obsolete and gets this container back when the mark is
    // cleared; nested containers pass the change further down.
    const std::vector<Ref<Sprite>> listed(children);
    for (const Ref<Sprite>& child : listed) {
        child->setParent(obsolete ? nullptr : this);
        child->setObsolete(obsolete);
    }
}

bool SpriteContainer::removeChild(Sprite* child)
{
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return false;
    // Held until the list is consistent again, in case this was the last count.
    const Ref<Sprite> leaving = std::move(*it);
    children.erase(it);
    return true;
}

void SpriteContainer::setEnabled(bool enabled)
{
    Sprite::setEnabled(enabled);
    // The children take the container's state, overriding any state they had of their own.
    for (const Ref<Sprite>& child : children)
        child->setEnabled(enabled);
}

void SpriteContainer::setVisible(bool visible)
{
    Sprite::setVisible(visible);
    for (const Ref<Sprite>& child : children)
        child->setVisible(visible);
}

Rect SpriteContainer::getTooltipRect()
{
    // Uses the on-screen position, because the container's own coordinates may be relative to a
    // parent.
    return Rect(getAbsoluteX(), getAbsoluteY(), getWidth(), getHeight());
}
