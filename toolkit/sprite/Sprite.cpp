/*
 * Implements the sprite base. Setters store the anchor position, the size, the anchor and the
 * optional frame, source and clip rectangles. Most changes set the dirty bit in the state word and
 * never reach the canvas. updateCorner derives the bounds' corner from the position, size and
 * anchor, and each of those setters reruns it. Frame animation moves an index along a strip given
 * by the frame rectangle and a per-frame step, and writes the chosen frame into the source
 * rectangle. update runs the subclass's tick and then the modifier list, on whose entries the
 * sprite holds counts.
 */
#include "toolkit/sprite/Sprite.h"

#include "toolkit/modifier/Modifier.h"
#include "toolkit/sprite/FrameRate.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <algorithm>

const ClassRecord Sprite::classRecord("Sprite", nullptr);

namespace {

// Positions come from hand-edited layouts: sums that leave the 32-bit range wrap instead of being
// undefined.
int wrap32(long long value)
{
    // Going through the unsigned types keeps only the low 32 bits, so 2147483647 + 1 comes back as
    // -2147483648.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned long long>(value)));
}

} // namespace

Sprite::Sprite()
{
    reset();
}

Sprite::Sprite(int x, int y, int width, int height)
{
    reset();
    // The given x and y become the anchor position, top-left after reset. Any value that differs
    // from the zero start marks the sprite dirty.
    setBounds(x, y, width, height);
}

Sprite::~Sprite()
{
    frameRect.reset();
    sourceRect.reset();
    clipRect.reset();
    parent.reset();
    // Moving the modifiers into a local list empties the member list before their counts are
    // released at the end of the scope.
    std::vector<Ref<Modifier>> held;
    held.swap(modifiers);
}

void Sprite::reset()
{
    inputFlags = 0;
    stateFlags = StateEnabled | StateVisible;
    frameRect.reset();
    sourceRect.reset();
    clipRect.reset();
    canvas = nullptr;
    parent.reset();
    position = Point();
    bounds = Rect();
    drawnBounds = Rect();
    anchorMode = AnchorTopLeft;
    name.clear();
    frameStepX = 0;
    frameStepY = 0;
    frameCount = 0;
    // -1 means no frame selected, so a first setFrame(0) is never skipped as unchanged.
    frameIndex = -1;
    frameDirection = Forward;
    frameWrap = WrapNone;
}

void Sprite::onRemovedFromCanvas()
{
    removeStateFlags(StateOnCanvas);
}

void Sprite::onAddedToCanvas()
{
    addStateFlags(StateOnCanvas);
}

void Sprite::update()
{
    tick();
    runModifiers();
}

void Sprite::runModifiers()
{
    std::size_t index = 0;
    while (index < modifiers.size()) {
        // Held across its step: a modifier may take itself off the list while it runs.
        Ref<Modifier> modifier(modifiers[index]);
        modifier->update();
        if (modifier->hasState(Modifier::StateFinished)) {
            // removeModifier erases every entry of this modifier. The local reference keeps it
            // alive until the reset below.
            removeModifier(modifier.get());
            modifier.reset();
            // The next modifier moved into this place (unless the list changed in front of it).
            index = std::min(index, modifiers.size());
            continue;
        }
        // The finished check comes first, so a finished blocking modifier is removed and the walk
        // goes on. A blocking modifier still running stops the walk, and the modifiers after it
        // wait.
        const bool blocking = modifier->hasOption(Modifier::OptionBlocking);
        modifier.reset();
        if (blocking)
            break;
        ++index;
    }
}

bool Sprite::contains(int x, int y)
{
    // The edges are widened to 64 bits so left + width cannot overflow. With left 2147483600 and
    // width 100, the right edge is 2147483700, not a negative number.
    const long long left = getAbsoluteX();
    const long long top = getAbsoluteY();
    return left <= x && x < left + bounds.width && top <= y && y < top + bounds.height;
}

void Sprite::setDirty(bool dirty)
{
    if (dirty)
        addStateFlags(StateDirty);
    else
        removeStateFlags(StateDirty);
}

void Sprite::setObsolete(bool obsolete)
{
    if (obsolete)
        addStateFlags(StateObsolete);
    else
        removeStateFlags(StateObsolete);
}

void Sprite::setInputBarrier(bool barrier)
{
    if (barrier)
        addStateFlags(StateInputBarrier);
    else
        removeStateFlags(StateInputBarrier);
}

void Sprite::setMarked(bool marked)
{
    if (marked)
        addStateFlags(StateMarked);
    else
        removeStateFlags(StateMarked);
}

void Sprite::setEnabled(bool enabled)
{
    if (hasStateFlags(StateEnabled) != enabled)
        setDirty(true);
    if (enabled)
        addStateFlags(StateEnabled);
    else
        removeStateFlags(StateEnabled);
}

void Sprite::setVisible(bool visible)
{
    if (hasStateFlags(StateVisible) != visible)
        setDirty(true);
    if (visible)
        addStateFlags(StateVisible);
    else
        removeStateFlags(StateVisible);
}

int Sprite::getAbsoluteX() const
{
    // The parent's offset applies only with StateRelative set and a parent that is not obsolete,
    // and it recurses up the chain. A relative child at 10 under a relative parent at 5 under a
    // root at 100 sits at 115.
    if (parent && !parent->isObsolete() && hasStateFlags(StateRelative))
        return wrap32(static_cast<long long>(parent->getAbsoluteX()) + bounds.x);
    return bounds.x;
}

int Sprite::getAbsoluteY() const
{
    if (parent && !parent->isObsolete() && hasStateFlags(StateRelative))
        return wrap32(static_cast<long long>(parent->getAbsoluteY()) + bounds.y);
    return bounds.y;
}

void Sprite::updateCorner()
{
    // Turns the anchor position into the top-left corner. With AnchorCenter, position (100, 50)
    // and size 30 x 20, the corner is (85, 40). Division truncates, so width 31 also gives 85. An
    // anchor outside the nine leaves the corner as it was.
    const long long w = bounds.width;
    const long long h = bounds.height;
    const long long px = position.x;
    const long long py = position.y;
    long long x = bounds.x;
    long long y = bounds.y;
    switch (anchorMode) {
    case AnchorTopLeft:
        x = px;
        y = py;
        break;
    case AnchorTopCenter:
        x = px - w / 2;
        y = py;
        break;
    case AnchorTopRight:
        x = px - w;
        y = py;
        break;
    case AnchorCenterLeft:
        x = px;
        y = py - h / 2;
        break;
    case AnchorCenter:
        x = px - w / 2;
        y = py - h / 2;
        break;
    case AnchorCenterRight:
        x = px - w;
        y = py - h / 2;
        break;
    case AnchorBottomLeft:
        x = px;
        y = py - h;
        break;
    case AnchorBottomCenter:
        x = px - w / 2;
        y = py - h;
        break;
    case AnchorBottomRight:
        x = px - w;
        y = py - h;
        break;
    default: break;
    }
    bounds.x = wrap32(x);
    bounds.y = wrap32(y);
}

void Sprite::setX(int x)
{
    if (x == position.x)
        return;
    position.x = x;
    updateCorner();
    setDirty(true);
}

void Sprite::setY(int y)
{
    if (y == position.y)
        return;
    position.y = y;
    updateCorner();
    setDirty(true);
}

void Sprite::setWidth(int width)
{
    if (width == bounds.width)
        return;
    // The position stays, but for right and centre anchors the corner moves with the width, so it
    // is recomputed.
    bounds.width = width;
    updateCorner();
    setDirty(true);
}

void Sprite::setHeight(int height)
{
    if (height == bounds.height)
        return;
    bounds.height = height;
    updateCorner();
    setDirty(true);
}

void Sprite::setBoundsFrom(const Rect& rect)
{
    setBounds(rect.x, rect.y, rect.width, rect.height);
}

void Sprite::setBounds(int x, int y, int width, int height)
{
    setX(x);
    setY(y);
    setWidth(width);
    setHeight(height);
}

void Sprite::setPosition(int x, int y)
{
    setX(x);
    setY(y);
}

void Sprite::setSize(int width, int height)
{
    setWidth(width);
    setHeight(height);
}

void Sprite::setParent(Sprite* newParent)
{
    if (newParent == this)
        return;
    parent.reset(newParent);
    setDirty(true);
}

void Sprite::setClipRectFrom(const Rect* rect)
{
    if (!rect) {
        if (clipRect) {
            clipRect.reset();
            setDirty(true);
        }
        return;
    }
    if (!clipRect) {
        clipRect = std::make_unique<Rect>(*rect);
        setDirty(true);
    } else if (*clipRect != *rect) {
        clipRect->copyFrom(*rect);
        setDirty(true);
    }
}

namespace {

// Creates the rectangle on first use (which always marks dirty); afterwards a change marks dirty.
bool storeRect(std::unique_ptr<Rect>& slot, const Rect& value)
{
    if (!slot) {
        slot = std::make_unique<Rect>(value);
        return true;
    }
    if (*slot == value)
        return false;
    slot->copyFrom(value);
    return true;
}

} // namespace

void Sprite::setClipRect(int x, int y, int width, int height)
{
    if (storeRect(clipRect, Rect(x, y, width, height)))
        setDirty(true);
}

void Sprite::setAnchor(int mode)
{
    if (mode == anchorMode)
        return;
    anchorMode = mode;
    updateCorner();
}

void Sprite::setFrameRect(int x, int y, int width, int height)
{
    if (storeRect(frameRect, Rect(x, y, width, height)))
        setDirty(true);
}

void Sprite::setSourceRect(int x, int y, int width, int height)
{
    if (storeRect(sourceRect, Rect(x, y, width, height)))
        setDirty(true);
}

void Sprite::setSourceRectFrom(const Rect* rect)
{
    if (!rect) {
        sourceRect.reset();
        return;
    }
    if (!sourceRect)
        sourceRect = std::make_unique<Rect>();
    if (*sourceRect != *rect) {
        sourceRect->copyFrom(*rect);
        setDirty(true);
    }
}

void Sprite::setFrame(int n)
{
    // Frames are steps from the frame rectangle; without one there is nothing to select.
    if (!frameRect || n == frameIndex)
        return;
    frameIndex = n;
    // Frame n lies n steps from the frame rectangle. With the frame at (0, 0), step (0, 32) and n
    // = 3, the source rectangle becomes (0, 96) at the frame's size.
    setSourceRect(wrap32(frameRect->x + static_cast<long long>(n) * frameStepX),
                  wrap32(frameRect->y + static_cast<long long>(n) * frameStepY), frameRect->width, frameRect->height);
    setDirty(true);
}

void Sprite::nextFrame()
{
    // With WrapBounce and 4 frames, forward from 3 gives 4; this is pulled back to 2 and turns the
    // direction to Backward. WrapLoop jumps to the other end, and WrapNone leaves the candidate
    // out of range.
    int candidate = frameDirection == Forward ? frameIndex + 1 : frameIndex - 1;
    if (candidate >= frameCount) {
        if (frameWrap == WrapBounce) {
            candidate -= 2;
            frameDirection = frameDirection == Forward ? Backward : Forward;
        } else if (frameWrap == WrapLoop) {
            candidate = 0;
        }
    } else if (candidate < 0) {
        if (frameWrap == WrapBounce) {
            candidate += 2;
            frameDirection = frameDirection == Forward ? Backward : Forward;
        } else if (frameWrap == WrapLoop) {
            candidate = frameCount - 1;
        }
    }
    // Whatever is still out of range falls to 0. With WrapNone, stepping past the last frame
    // restarts at 0, and a single bouncing frame stays at 0.
    if (candidate < 0 || candidate >= frameCount)
        candidate = 0;
    setFrame(candidate);
}

void Sprite::setFrameCount(int n)
{
    // A count below one has no frame height; the image stays as it is.
    if (n < 1)
        return;
    // The height is split with truncation. A sprite 100 tall with n = 3 gets frames 33 tall,
    // stepping 33 down, and its own height becomes 33.
    const int frameHeight = bounds.height / n;
    setHeight(frameHeight);
    frameCount = n;
    frameWrap = WrapLoop;
    setFrameRect(0, 0, bounds.width, frameHeight);
    frameStepX = 0;
    frameStepY = frameHeight;
    setFrame(0);
}

void Sprite::addModifier(Modifier* modifier)
{
    if (!modifier)
        return;
    // The modifier learns its sprite before the list takes its count. A modifier added twice has
    // two entries and runs twice per update.
    modifier->setSprite(this);
    modifiers.emplace_back(modifier);
}

void Sprite::removeModifier(Modifier* modifier)
{
    // The entries' counts go only once the list is whole and the sprite marked.
    std::vector<Ref<Modifier>> leaving;
    for (auto it = modifiers.begin(); it != modifiers.end();) {
        if (*it == modifier) {
            leaving.push_back(std::move(*it));
            it = modifiers.erase(it);
        } else {
            ++it;
        }
    }
    setDirty(true);
}

void Sprite::removeAllModifiers()
{
    if (modifiers.empty())
        return;
    std::vector<Ref<Modifier>> leaving;
    leaving.swap(modifiers);
    setDirty(true);
}

const FrameRate& Sprite::getFrameRate() const
{
    static const FrameRate still(50.0f);
    return canvas ? canvas->getFrameRate() : still;
}
