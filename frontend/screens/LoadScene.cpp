#include "frontend/screens/LoadScene.h"

#include "platform/app/AdMovieState.h"

#include "compat/ddraw/display.h"
#include "compat/win32/system/machine/timer.h"
#include "frontend/app/AdSdk.h"
#include "frontend/app/GameApp.h"
#include "frontend/app/entry/EntryShellLink.h"
#include "frontend/screens/TitleScene.h"
#include "frontend/screens/TreasureScene.h"
#include "game/screen/GameScene.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/catalogue/CatalogueSound.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/raster/Fill.h"
#include "platform/surface/Blit.h"
#include "platform/surface/DirectDrawSurface.h"
#include "platform/surface/SurfaceFactory.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "toolkit/component/AnimationComponent.h"
#include "toolkit/component/Label.h"
#include "toolkit/scene/TransitionScene.h"

#include <algorithm>

namespace {

constexpr std::uint32_t background = 0xFF000000;
constexpr std::uint32_t kTitleMusicDelayMs = 3000;

void drawImage(const char* id, Surface* target, int x, int y)
{
    SurfaceHolder* image = ResourceManager::getImage(id);
    if (image == nullptr || image->getSurface() == nullptr)
        return;
    Surface* surface = image->getSurface();
    blitSurface(image, 0, 0, static_cast<int>(surface->getDesc().width), static_cast<int>(surface->getDesc().height),
                target, x, y, nullptr);
}

// A number that changes with every write into the surface; 0 when it cannot be told.
std::uint64_t contentVersion(Surface* surface)
{
    auto* drawn = dynamic_cast<DirectDrawSurface*>(surface);
    IDirectDrawSurface4* memory = drawn != nullptr ? drawn->getInterface() : nullptr;
    return memory != nullptr ? compat::ddraw::contentVersion(memory) : 0;
}

// True when the picture, drawn whole at (0, 0), sets every pixel of a target of that description: it
// is at least as large, of the target's depth, and copied as it is (no colour key, mask or blending).
bool coversOpaquely(SurfaceHolder* image, const SurfaceDesc& target)
{
    Surface* surface = image != nullptr ? image->getSurface() : nullptr;
    if (surface == nullptr)
        return false;
    const SurfaceDesc& desc = surface->getDesc();
    if (desc.hasColorKey() || desc.format.bitsPerPixel != target.format.bitsPerPixel)
        return false;
    const BlitOptions* options = image->getOptions();
    if (options != nullptr && (options->flags & (BlitOptions::BlendAlpha | BlitOptions::BlendMask)) != 0)
        return false;
    return desc.width >= target.width && desc.height >= target.height;
}

class CatalogueSource : public LoadSource {
public:
    explicit CatalogueSource(ResourceManager& catalogue) : catalogue(catalogue) {}
    float progress() override { return catalogue.getProgress(); }
    bool isDone() override { return catalogue.isDone() != 0; }
    void step() override { catalogue.loadStep(); }

private:
    ResourceManager& catalogue;
};

} // namespace

LoadScene::LoadScene(Application* owner, PlayerConfig& config) : Scene(owner, "SCENE_LOAD"), config(config)
{
    snapshotWidth = owner != nullptr ? owner->getWidth() : 640;
    snapshotHeight = owner != nullptr ? owner->getHeight() : 480;
}

LoadScene::~LoadScene()
{
    unregisterInput();
    // Let go before the progress and the painted frame, the label first.
    label.reset();
    bar.reset();
}

void LoadScene::onAdded()
{
    // The SDK answers with the logo package only when it has one: a zero or negative answer is no package.
    AdSdk& sdk = AdSdk::instance();
    sdk.initAdSdk(EntryShellLink::instance().signedOut ? 1 : 0);
    if (sdk.queryAd(0) > 0) {
        std::string logo;
        std::string text;
        sdk.updateAdLogo(movieState().path, logo, text);
        AdSdk::instance().setChosen(0, logo);
    }
    if (ResourceManager* catalogue = ResourceManager::instance()) {
        for (const char* id : {"IMAGE_LOADSCREEN", "IMAGE_LOADBAR", "FONT_SMALL", "FONT_TINY"})
            catalogue->loadById(id);
        catalogue->beginLoading();
    }
    makeLabel();
    makeBar();
    Screen* screen = getOwner()->getScreen();
    const bool windowed = screen == nullptr || screen->isWindowed() != 0;
    progress = std::make_unique<LoadProgress>(windowed ? 0.1f : 1.2f);
}

void LoadScene::makeLabel()
{
    PropertyManager* store = getOwner()->getPropertyManager();
    BitmapFont* font = ResourceManager::getFont("FONT_SMALL");
    if (label != nullptr || font == nullptr || store == nullptr)
        return;
    // The label draws its text through the font's mask, so the words lie on the picture: a plain copy
    // of the glyph cells would bring their black with them. It keeps the font's own colours: a tint
    // would colour the font's dark rim as well and thicken every letter.
    // Unbuffered: the screen is drawn whole every frame anyway, and drawn straight each letter keeps
    // its own edges where the next one's cell overlaps it.
    const LabelOptions direct(0, 0, 1);
    label = makeRef<AnimatedLabel>(font, 0, Label::WrapNone, &direct);
    if (const std::string* properties = store->findString("LABEL_LOADING_MESSAGE"))
        readTextComponentProperties(label.get(), *properties);
    label->setColourMode(Label::FontColours);
    label->setText(LayoutDocument::storeText("MESSAGE_LOADING_THE_GAME"));
    // It does not pulse: fully shown.
    label->setSpeed(0.0f);
    label->setPhase(1.0f);
}

void LoadScene::makeBar()
{
    PropertyManager* store = getOwner()->getPropertyManager();
    SurfaceHolder* image = ResourceManager::getImage("IMAGE_LOADBAR");
    if (bar != nullptr || store == nullptr || image == nullptr || image->getSurface() == nullptr)
        return;
    const SurfaceDesc& desc = image->getSurface()->getDesc();
    barFullWidth = static_cast<int>(desc.width);
    barFullHeight = static_cast<int>(desc.height);
    bar = makeRef<AnimationComponent>(image, 0, 0, 0, 0, 1, AnimationComponent::VerticalStrip);
    const PointValue& at = store->getPoint("POINT_LOADINGBAR");
    bar->setPosition(at);
    bar->setClipped(true);
    bar->setSize(barFullWidth, barFullHeight);
    // The clip rectangle is the part of the bar that is uncovered: none until a step moves the
    // percentage.
    bar->getClipRect().set(at.x, at.y, 0, barFullHeight);
}

void LoadScene::showProgress()
{
    if (label != nullptr)
        label->setText(LayoutDocument::storeText("MESSAGE_LOADING_THE_GAME"));
    if (bar == nullptr)
        return;
    // The bar uncovers its image from the left.
    const int width = progress->barWidth(barFullWidth);
    bar->setSize(width, barFullHeight);
    bar->getClipRect().width = width;
    bar->setDirty(true);
}

void LoadScene::restoreLost()
{
    if (SurfaceHolder* picture = ResourceManager::getImage("IMAGE_LOADSCREEN"))
        picture->check();
}

void LoadScene::enter()
{
    for (Component* part : {static_cast<Component*>(label.get()), static_cast<Component*>(bar.get())})
        if (part != nullptr && part->getParent() != this)
            addChild(part);
    registerInput();
}

void LoadScene::keyPressed(int)
{
    if (progress && progress->isDone())
        requestTitle();
}

void LoadScene::mousePressed(int, int, int, int)
{
    if (progress && progress->isDone())
        requestTitle();
}

void LoadScene::startTitleMusic()
{
    GameApp::playMusic("STRING_MUSIC_SELECTIONSCREEN", 0.5f);
    musicStartTime = 0;
}

void LoadScene::leave()
{
    if (musicStartTime != 0)
        startTitleMusic();
    unregisterInput();
}

void LoadScene::updateSelf(Surface*, const FrameTime& frameInfo)
{
    if (musicStartTime != 0 && static_cast<std::int32_t>(timeGetTime() - musicStartTime) >= 0)
        startTitleMusic();
    // A screen entered before the input manager existed listens from its first frame on.
    if (isRegistered() == 0)
        registerInput();
    ResourceManager* catalogue = ResourceManager::instance();
    if (catalogue == nullptr || !progress)
        return;
    CatalogueSource source(*catalogue);
    switch (progress->update(frameInfo.elapsedSeconds, source)) {
    case LoadProgress::Frame::Moved: showProgress(); break;
    case LoadProgress::Frame::Finished:
        showProgress();
        finish();
        break;
    default: break;
    }
}

void LoadScene::finish()
{
    // The screens that need the whole catalogue and the player's data exist from here on.
    Application* app = getOwner();
    app->onResourcesLoaded();
    app->addScene(makeRef<TitleScene>(app, config).get());
    app->addScene(makeRef<GameScene>(app).get());
    app->addScene(makeRef<TreasureScene>(app).get());
    playSound("SOUND_VANTREL_TUNE", 255);
    loopSound("SOUND_MINE_AMBIENCE", 255);
    musicStartTime = timeGetTime() + kTitleMusicDelayMs;
    if (musicStartTime == 0)
        musicStartTime = 1;
    if (label != nullptr)
        label->setVisible(false);
    requestTitle();
}

void LoadScene::requestTitle()
{
    requestSceneFrom(getOwner(), "SCENE_TITLE", this);
}

Ref<Surface> LoadScene::takeSnapshot(const std::string&)
{
    IDirectDraw4* display = ResourceManager::getDirectDraw();
    if (display == nullptr)
        return nullptr;
    Ref<DirectDrawSurface> picture(createDirectDrawSurface(display, static_cast<std::uint32_t>(snapshotWidth),
                                                           static_cast<std::uint32_t>(snapshotHeight)));
    if (picture == nullptr)
        return nullptr;
    // Drawn whole, past the check that keeps the back buffer's last frame.
    Scene::draw(picture.get(), FrameTime());
    return picture;
}

void LoadScene::draw(Surface* target, const FrameTime& frameInfo)
{
    if (target == nullptr || !isEnabled() || !isVisible())
        return;
    PaintedFrame frame;
    frame.target = target;
    SurfaceHolder* picture = ResourceManager::getImage("IMAGE_LOADSCREEN");
    frame.picture = picture != nullptr ? picture->getSurface() : nullptr;
    SurfaceHolder* barImage = bar != nullptr ? bar->getImage() : nullptr;
    frame.bar = barImage != nullptr ? barImage->getSurface() : nullptr;
    frame.barWidth = bar != nullptr && bar->getParent() == this ? bar->getClipRect().width : -1;
    frame.message = label != nullptr && label->isVisible() && label->getParent() == this;
    frame.number = getOwner()->getFrameCounter();
    if (keepsLastFrame(frame)) {
        painted.number = frame.number;
        return;
    }
    const bool barOnly = redrawsBarOnly(frame, target, frameInfo);
    painted = frame;
    if (!barOnly)
        Scene::draw(target, frameInfo);
    painted.version = contentVersion(target);
}

void LoadScene::paint(Surface* target, const FrameTime&)
{
    if (target == nullptr)
        return;
    const SurfaceDesc& desc = target->getDesc();
    SurfaceHolder* picture = ResourceManager::getImage("IMAGE_LOADSCREEN");
    // The black behind the picture shows only where the picture leaves some of the screen uncovered:
    // clearing the whole screen under a full-screen picture every frame would only be written over.
    if (!coversOpaquely(picture, desc))
        fillRectClipped(target, 0, 0, static_cast<int>(desc.width), static_cast<int>(desc.height),
                        desc.format.packPixel(&background));
    drawImage("IMAGE_LOADSCREEN", target, 0, 0);
}

bool LoadScene::backHoldsLastFrame(const PaintedFrame& frame)
{
    // The back buffer still holds the last frame's picture when the last frame drew it there, nothing
    // was lost or written into it since, and presenting copies rather than flips the buffers.
    Application* app = getOwner();
    Screen* screen = app->getScreen();
    SurfaceHolder* back = screen != nullptr ? screen->getBackBuffer() : nullptr;
    const bool copiedToScreen = screen != nullptr && (screen->isWindowed() != 0 || screen->usesBlitPresent() != 0);
    return !isDirty() && copiedToScreen && app->isStatisticsOverlayOn() == 0 && back != nullptr &&
           back->getSurface() == frame.target && painted.target == frame.target && painted.version != 0 &&
           contentVersion(frame.target) == painted.version && painted.number + 1 == frame.number &&
           painted.picture == frame.picture && painted.bar == frame.bar && painted.message == frame.message;
}

bool LoadScene::keepsLastFrame(const PaintedFrame& frame)
{
    // Half the load screen's frames show what the frame before showed (a step runs, the bar moves only
    // in the next frame): drawing it again would only write the same pixels, and the unchanged buffer
    // costs nothing to present.
    return painted.barWidth == frame.barWidth && backHoldsLastFrame(frame);
}

bool LoadScene::redrawsBarOnly(const PaintedFrame& frame, Surface* target, const FrameTime& frameInfo)
{
    // The other half only move the bar's edge. Everything else on the back buffer is as the last frame
    // left it, so only the columns between the old edge and the new one are drawn again: the picture,
    // then the bar over it where it now reaches. Each pixel is blended on its own, so these are the same
    // pixels as drawing the whole screen gives. The message must lie clear of them, as it does, or the
    // whole screen is drawn.
    if (bar == nullptr || frame.barWidth < 0 || painted.barWidth < 0 || !backHoldsLastFrame(frame))
        return false;
    SurfaceHolder* picture = ResourceManager::getImage("IMAGE_LOADSCREEN");
    const SurfaceDesc& desc = target->getDesc();
    if (!coversOpaquely(picture, desc))
        return false;
    RectangleValue& clip = bar->getClipRect();
    const int from = std::min(frame.barWidth, painted.barWidth);
    const int to = std::max(frame.barWidth, painted.barWidth);
    const long long left = std::max<long long>(static_cast<long long>(clip.x) + from, 0);
    const long long top = std::max<long long>(clip.y, 0);
    const long long right = std::min<long long>(static_cast<long long>(clip.x) + to, desc.width);
    const long long bottom = std::min<long long>(static_cast<long long>(clip.y) + clip.height, desc.height);
    if (frame.message) {
        const long long x = label->getAbsoluteX(), y = label->getAbsoluteY();
        if (x < right && left < x + label->getWidth() && y < bottom && top < y + label->getHeight())
            return false;
    }
    if (left >= right || top >= bottom)
        return true;
    blitSurface(picture, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top), target, static_cast<int>(left), static_cast<int>(top), nullptr);
    if (frame.barWidth > painted.barWidth) {
        const RectangleValue uncovered = clip;
        clip.x = static_cast<int>(left);
        clip.width = static_cast<int>(right - left);
        bar->draw(target, frameInfo);
        clip = uncovered;
    }
    return true;
}
