/*
 * Shows one frame at a time from an image that holds several frames, advancing by elapsed time.
 * setup takes the image, sizes the component to one frame and calls setFrame, whose placeSource
 * turns the frame number into sourcePosition, that frame's corner in the image. updateSelf banks
 * elapsed milliseconds and calls step once per whole frame time, and step moves the frame by
 * direction and loop mode. paint copies the frame-sized area at sourcePosition to the screen, cut
 * to clipRect when clipping is on.
 */
#include "toolkit/component/AnimationComponent.h"

#include "platform/surface/Blit.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"

#include <algorithm>
#include <climits>

namespace {

// Yields 0 when there is no holder or no surface, which leaves a zero size in setup and no grid
// columns in placeSource.
int imageWidth(const SurfaceHolder* image)
{
    const Surface* surface = image ? image->getSurface() : nullptr;
    return surface ? static_cast<int>(surface->getDesc().width) : 0;
}

int imageHeight(const SurfaceHolder* image)
{
    const Surface* surface = image ? image->getSurface() : nullptr;
    return surface ? static_cast<int>(surface->getDesc().height) : 0;
}

int clampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

AnimationComponent::AnimationComponent(SurfaceHolder* image, int originX, int originY, int frameWidth, int frameHeight,
                                       int frameCount, int layout)
    : InteractiveComponent(0.0f, 0.0f, 0, 0)
{
    setType(TypeAnimation);
    setFlag(0, true);
    // Without an image the defaults stay: one frame, stopped, zero size.
    if (image)
        setup(image, originX, originY, frameWidth, frameHeight, frameCount, layout);
}

AnimationComponent::~AnimationComponent()
{
    releaseImage();
}

void AnimationComponent::setFrameTime(int ms)
{
    frameTime = std::max(1, ms);
    setDirty(true);
}

void AnimationComponent::setFrameRate(float fps)
{
    // A rate above 1000 (or none at all) would give a frame time of 0: stepping could never end.
    const float ms = fps > 0.0f ? 1000.0f / fps : 0.0f;
    // Example: 30 fps gives 33.33 ms, truncated to 33; 2000 fps gives 0.5 ms, raised to 1.
    frameTime = ms >= 1.0f ? static_cast<int>(std::min(static_cast<double>(ms), static_cast<double>(INT_MAX))) : 1;
    setDirty(true);
}

void AnimationComponent::setFrame(int n)
{
    currentFrame = n % frameCount;
    placeSource();
}

void AnimationComponent::setFrameCount(int n)
{
    frameCount = std::max(1, n);
    setDirty(true);
}

void AnimationComponent::setClipped(bool b)
{
    clipped = b ? 1 : 0;
    setDirty(true);
}

void AnimationComponent::setDirection(int d)
{
    direction = d;
    setDirty(true);
}

void AnimationComponent::setLoopMode(int m)
{
    loopMode = m;
    setDirty(true);
}

void AnimationComponent::setup(SurfaceHolder* newImage, int originX, int originY, int frameWidth, int frameHeight,
                               int count, int newLayout)
{
    Ref<SurfaceHolder> held(newImage); // counted before the old image goes, which may be the same one
    releaseImage();
    image = std::move(held);
    layout = newLayout;
    sourceOrigin.set(originX, originY);
    frameCount = std::max(1, count);
    if (frameCount == 1)
        direction = Stopped;
    if (frameWidth == 0 && frameHeight == 0)
        setSize(imageWidth(image.get()), imageHeight(image.get()));
    else
        setSize(frameWidth, frameHeight);
    // Comes after setSize because placeSource multiplies by the frame size.
    setFrame(0);
}

void AnimationComponent::releaseImage()
{
    image.reset();
}

void AnimationComponent::placeSource()
{
    const long long f = currentFrame, w = size.width, h = size.height;
    switch (layout) {
    case VerticalStrip: sourcePosition.set(sourceOrigin.x, clampToInt(sourceOrigin.y + f * h)); break;
    case HorizontalStrip: sourcePosition.set(clampToInt(sourceOrigin.x + f * w), sourceOrigin.y); break;
    case Grid: {
        // Columns count across the whole image width. Example: image 100 wide, frames 30 by 20,
        // frame 7: three columns, so column 1 and row 2, at the origin plus (30, 40).
        const long long columns = w > 0 ? imageWidth(image.get()) / w : 0;
        // An image narrower than one frame has no columns: frame 0 is all it can show.
        if (columns <= 0)
            sourcePosition = sourceOrigin;
        else
            sourcePosition.set(clampToInt(sourceOrigin.x + (f % columns) * w),
                               clampToInt(sourceOrigin.y + (f / columns) * h));
        break;
    }
    default: break;
    }
}

// One frame time's worth of stepping. On the step that turns a bouncing forward run around, both
// branches run, so the last frame gives way to the one before it within that step.
void AnimationComponent::step()
{
    int f = currentFrame;
    if (direction == Forward) {
        ++f;
        if (f >= frameCount) {
            if (loopMode == Wrap) {
                f = 0;
            } else if (loopMode == Bounce) {
                direction = Backward;
                f = frameCount - 1;
            }
        }
        setFrame(f);
    }
    if (direction == Backward) {
        --f;
        // Example: bouncing back from frame 0, f becomes -1, so the direction turns forward and
        // frame 1 follows.
        if (f < 0) {
            if (loopMode == Wrap) {
                f = frameCount - 1;
            } else if (loopMode == Bounce) {
                direction = Forward;
                f = 1;
            }
        }
        setFrame(f);
    }
}

void AnimationComponent::updateSelf(Surface*, const FrameTime& frameInfo)
{
    // Example: frame time 17, 10 ms carried, 30 ms elapsed: total 40, two steps, 6 ms carried on.
    const long long total = static_cast<long long>(accumulator) + frameInfo.elapsedMs;
    if (total < frameTime) {
        accumulator = clampToInt(total);
        return;
    }
    long long steps = total / frameTime;
    accumulator = static_cast<int>(total % frameTime);
    // Time is consumed even while stopped, so a restart does not replay the stopped interval.
    if (direction != Forward && direction != Backward)
        return;
    // The frame and direction repeat with a period that divides 2 x count x max(count - 1, 1) once
    // the first period has run; an oversized step (a long stall) skips whole periods.
    const long long n = frameCount;
    const long long period = 2 * n * std::max(n - 1, 1LL);
    // Example with 4 frames: the period is 24; of 100 steps, 3 periods (72) are dropped, leaving
    // 28. At least period + 2 steps always remain.
    if (period <= steps && steps > 2 * period + 2)
        steps -= ((steps - period - 2) / period) * period;
    for (long long i = 0; i < steps; ++i)
        step();
}

void AnimationComponent::paint(Surface* target, const FrameTime&)
{
    if (!image || !target)
        return;
    const int x = getAbsoluteX(), y = getAbsoluteY();
    const int w = size.width, h = size.height;
    if (w <= 0 || h <= 0)
        return;
    if (!isClipped()) {
        blitSurface(image.get(), sourcePosition.x, sourcePosition.y, w, h, target, x, y, nullptr);
        return;
    }
    // The drawn area is the frame's screen rectangle intersected with clipRect. Example: frame at
    // x 10, width 50, clip from 30, width 100: columns 30 to 60 are drawn.
    const long long left = std::max<long long>(x, clipRect.x), top = std::max<long long>(y, clipRect.y);
    const long long right =
        std::min(static_cast<long long>(x) + w, static_cast<long long>(clipRect.x) + clipRect.width);
    const long long bottom =
        std::min(static_cast<long long>(y) + h, static_cast<long long>(clipRect.y) + clipRect.height);
    if (right <= left || bottom <= top)
        return;
    // The source corner moves in by as much as the edges did, 20 pixels in the example, so the
    // visible part stays where it is unclipped.
    blitSurface(image.get(), clampToInt(sourcePosition.x + (left - x)), clampToInt(sourcePosition.y + (top - y)),
                static_cast<int>(right - left), static_cast<int>(bottom - top), target, static_cast<int>(left),
                static_cast<int>(top), nullptr);
}

void AnimationComponent::restoreLost()
{
    if (image)
        image->check();
}
