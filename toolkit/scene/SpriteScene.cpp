/*
 * Wraps a root sprite canvas that is created at construction with the scene's size and tile size.
 * The frame update and painting are forwarded to that canvas. A snapshot renders the whole canvas
 * into a fresh display surface.
 */
#include "toolkit/scene/SpriteScene.h"

#include "platform/app/FrameTime.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/SurfaceFactory.h"
#include "toolkit/sprite/Sprite.h"
#include "toolkit/sprite/SpriteCanvas.h"

SpriteScene::SpriteScene(Application* owner, const std::string& name, int width, int height, int tileWidth,
                         int tileHeight)
    : Scene(owner, name), canvas(makeRef<SpriteCanvas>(width, height, tileWidth, tileHeight))
{
}

SpriteScene::~SpriteScene() = default;

void SpriteScene::setTooltipManager(Sprite* manager)
{
    tooltipManager.reset(manager);
}

void SpriteScene::updateSelf(Surface* target, const FrameTime& frameInfo)
{
    // The target surface is not used here; drawing happens only in paint.
    canvas->update(frameInfo.elapsedSeconds, frameInfo.elapsedMs, frameInfo.frameRate);
}

void SpriteScene::paint(Surface* target, const FrameTime& frameInfo)
{
    if (!target)
        return;
    // A scene marked dirty (after a lost display the back buffer is new and empty) is painted whole,
    // not only where its sprites changed.
    if (isDirty())
        canvas->invalidateAll(true);
    canvas->render(target);
}

Ref<Surface> SpriteScene::snapshotCanvas()
{
    IDirectDraw4* display = ResourceManager::getDirectDraw();
    if (!display || !canvas)
        return nullptr;
    // The new surface takes the canvas's own size, whatever the display mode.
    Ref<DirectDrawSurface> made = createDirectDrawSurface(display, static_cast<std::uint32_t>(canvas->getWidth()),
                                                          static_cast<std::uint32_t>(canvas->getHeight()));
    if (!made)
        return nullptr;
    // The canvas is invalidated first so all of it is drawn into the empty surface, not only the
    // parts that changed since the last frame.
    canvas->invalidateAll(true);
    canvas->render(made.get());
    return made;
}
