/*
 * Runs a screen's entry in two phases. enter() builds a private canvas holding the transition
 * sprite, and while the running flag is set, updateSelf and paint serve that canvas instead of the
 * root one. The update that sees the sprite Finished tears it down and then calls
 * onTransitionFinished. The previous screen is a plain pointer set by requestSceneFrom before the
 * switch, while the transition sprite is held by reference until it has played. Transition sprites
 * are built from layout elements whose names are made from the two screens' names.
 */
#include "toolkit/scene/TransitionScene.h"

#include "platform/app/Application.h"
#include "platform/app/FrameTime.h"
#include "platform/surface/Surface.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/DebugLog.h"
#include "toolkit/scene/TransitionSprite.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <tinyxml.h>

TransitionScene::TransitionScene(Application* owner, const std::string& name, int width, int height, int tileWidth,
                                 int tileHeight)
    : SpriteScene(owner, name, width, height, tileWidth, tileHeight)
{
    // The picture this screen gives of itself is as large as the screen.
    snapshotWidth = width;
    snapshotHeight = height;
}

TransitionScene::~TransitionScene()
{
    // The running canvas goes first and then the held sprite. The previous screen is only a
    // pointer, so it is forgotten, not released.
    dropTransitionCanvas();
    setTransition(nullptr);
    previousScene = nullptr;
}

void TransitionScene::setTransition(TransitionSprite* sprite)
{
    transitionSprite.reset(sprite);
}

bool TransitionScene::cameFrom(const std::string& name) const
{
    return previousScene && previousScene->getSceneName() == name;
}

void TransitionScene::dropTransitionCanvas()
{
    running = false;
    transitionCanvas.reset();
}

void TransitionScene::clearPreviousScreen()
{
    Application* app = getOwner();
    if (!previousScene || !app)
        return;
    // The left screen is looked up again by name through the application. Only a sprite scene
    // other than this one is emptied, and removeObsolete follows removeAll so its sprites leave
    // now.
    auto* left = dynamic_cast<SpriteScene*>(app->findScene(previousScene->getSceneName()));
    if (left && left != this && left->getCanvas()) {
        left->getCanvas()->removeAll();
        left->getCanvas()->removeObsolete();
    }
}

void TransitionScene::enter()
{
    // An entry while an earlier transition still plays starts afresh.
    dropTransitionCanvas();
    // Nothing to play, or nobody to photograph: the entry is over at once.
    if (!transitionSprite || !previousScene) {
        setTransition(nullptr);
        onTransitionFinished();
        return;
    }
    // Each snapshot is ours alone; the transition sprite takes its own count.
    Ref<Surface> previous = previousScene->takeSnapshot(getName());
    Ref<Surface> own = takeSnapshot(SelfCaller);
    transitionSprite->setImages(previous.get(), own.get());
    previous.reset();
    own.reset();

    // The transition canvas copies the root canvas's size and tiles, so the two pictures cover the
    // same screen. running is set only once this canvas holds the sprite.
    transitionCanvas =
        makeRef<SpriteCanvas>(canvas->getWidth(), canvas->getHeight(), canvas->getTileWidth(), canvas->getTileHeight());
    transitionSprite->setName(getName() + " TRANSITION SPRITE...");
    transitionCanvas->addSprite(transitionSprite.get());
    running = true;
}

void TransitionScene::updateSelf(Surface* target, const FrameTime& frameInfo)
{
    // While running, the root canvas is not updated at all; only the transition canvas advances.
    if (!running) {
        SpriteScene::updateSelf(target, frameInfo);
        return;
    }
    if (transitionSprite->getState() != TransitionSprite::Finished) {
        transitionCanvas->update(frameInfo.elapsedSeconds, frameInfo.elapsedMs, frameInfo.frameRate);
        return;
    }
    // running is cleared and the sprite is marked Done before it is removed. The entry step comes
    // last, after the canvas and the held sprite are gone.
    running = false;
    transitionSprite->finish();
    transitionCanvas->removeSprite(transitionSprite.get());
    // Carries the removal out: the sprite and its pictures leave the canvas.
    transitionCanvas->update(0.0f, 0, 0.0f);
    dropTransitionCanvas();
    setTransition(nullptr);
    onTransitionFinished();
}

void TransitionScene::paint(Surface* target, const FrameTime& frameInfo)
{
    // The transition canvas is painted only while it exists and the transition runs. A missing
    // target skips the frame, as SpriteScene::paint does.
    if (running && transitionCanvas) {
        if (!target)
            return;
        if (isDirty())
            transitionCanvas->invalidateAll(true);
        transitionCanvas->render(target);
        return;
    }
    SpriteScene::paint(target, frameInfo);
}

std::string TransitionScene::transitionId(const std::string& left, const std::string& entered)
{
    // For example, transitionId(shortName("SCENE_TITLE"), "GAME") gives
    // "TRANSITION_TITLE_TO_GAME".
    return "TRANSITION_" + left + "_TO_" + entered;
}

std::string TransitionScene::shortName(const std::string& sceneName)
{
    static const std::string prefix = "SCENE_";
    // compare on a name shorter than the prefix is never equal, so "SCENE" or an empty name comes
    // back unchanged.
    if (sceneName.compare(0, prefix.size(), prefix) == 0)
        return sceneName.substr(prefix.size());
    return sceneName;
}

bool TransitionScene::setTransitionFromLayout(const std::string& id)
{
    const TiXmlElement* element = findLayoutElement(id);
    if (!element) {
        DebugLog::instance().log("No transition element " + id + ": the scene is entered without a transition\n");
        setTransition(nullptr);
        return false;
    }
    // The local reference keeps the built sprite alive until setTransition has stored it.
    Ref<TransitionSprite> transition = elementSpriteAs<TransitionSprite>(element);
    if (!transition) {
        DebugLog::instance().log("The element " + id + " builds no transition sprite: no transition\n");
        setTransition(nullptr);
        return false;
    }
    setTransition(transition.get());
    return true;
}

bool TransitionScene::chooseTransition(const std::string& previousSceneName, const std::string& entered)
{
    // The given name is checked against the previous screen actually set, so a caller name that
    // does not match gives no transition at all.
    if (!cameFrom(previousSceneName)) {
        setTransition(nullptr);
        return false;
    }
    return setTransitionFromLayout(transitionId(shortName(previousSceneName), entered));
}

Scene* requestSceneFrom(Application* owner, const std::string& sceneName, SceneSnapshot* from)
{
    Scene* target = owner != nullptr ? owner->findScene(sceneName) : nullptr;
    if (target == nullptr)
        return nullptr;
    // Only a transition scene is told where it comes from; any other screen is switched to without
    // that information.
    if (auto* entered = dynamic_cast<TransitionScene*>(target))
        entered->setPreviousScene(from);
    // The switch is only requested here, and the returned scene is not yet the current one.
    owner->setPendingScene(target);
    return target;
}
