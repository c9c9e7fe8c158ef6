#include "toolkit/scene/TransitionSprite.h"

#include "platform/surface/SurfaceHolder.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"

namespace {

Ref<BitmapSprite> makeImage(Surface* surface)
{
    Ref<BitmapSprite> image = makeRef<BitmapSprite>(surface, nullptr, 0, 0);
    image->fitSizeToImage();
    // A snapshot has no picture behind it to load again: the holder keeps it as the original that a
    // display lost during the transition restores from, held once (a snapshot is never drawn on).
    image->getHolder()->keepSurfaceAsSource();
    return image;
}

void removeFromItsCanvas(const Ref<BitmapSprite>& image)
{
    if (image && image->getCanvas())
        image->getCanvas()->removeSprite(image.get());
}

} // namespace

TransitionSprite::~TransitionSprite()
{
    removeImages();
}

void TransitionSprite::onRemovedFromCanvas()
{
    removeImages();
    XMLSprite::onRemovedFromCanvas();
}

void TransitionSprite::removeImages()
{
    removeFromItsCanvas(fromImage);
    removeFromItsCanvas(toImage);
}

void TransitionSprite::setImages(Surface* fromSurface, Surface* toSurface)
{
    // A second call replaces the pictures of the first.
    removeImages();
    fromImage.reset();
    toImage.reset();
    fromImage = makeImage(fromSurface);
    toImage = makeImage(toSurface);
    state = ImagesSet;
}
