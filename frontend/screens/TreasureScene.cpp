/*
 * Shows the treasure screen: each entry refills the canvas with the cave background and a chest
 * dialog whose listener is this scene, and plays the title's layout transition only when coming
 * from the title. Input starts once the transition ends and stops on leaving, which also empties
 * the screen; any close of the chest asks for the title screen.
 */
#include "frontend/screens/TreasureScene.h"

#include "frontend/dialogs/DialogOpeners.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "toolkit/dialog/Dialog.h"
#include "toolkit/sprite/SpriteCanvas.h"

TreasureScene::TreasureScene(Application* owner) : TransitionScene(owner, "SCENE_TREASURE", 640, 480, 640, 480) {}

TreasureScene::~TreasureScene()
{
    unregisterInput();
}

void TreasureScene::enter()
{
    if (canvas) {
        // A chest left from an earlier visit (when the screen returned to did not clear this one) goes
        // first, so only one chest is ever shown.
        canvas->removeAll();
        canvas->removeObsolete();
        SurfaceHolder* background = ResourceManager::getImage("IMAGE_TREASURESCENE_BACKGROUND");
        canvas->setBackground(background ? background->getSurface() : nullptr);
        Ref<Dialog> chest = openTreasureChestDialog();
        chest->setListener(this);
        chest->setCloseOnButton(false);
        canvas->addSprite(chest.get());
    }
    // Cleared first, so an entry from any screen but the title plays no transition left from an
    // earlier visit.
    setTransition(nullptr);
    if (cameFrom("SCENE_TITLE"))
        setTransitionFromLayout("TRANSITION_TITLE_TO_TREASURE");
    TransitionScene::enter();
}

void TreasureScene::onTransitionFinished()
{
    clearPreviousScreen();
    // Input is registered only after the transition, so clicks during it reach nothing.
    registerInput();
}

void TreasureScene::leave()
{
    unregisterInput();
    removeAllChildren();
}

void TreasureScene::onDialogClosed(Dialog*)
{
    requestSceneFrom(getOwner(), "SCENE_TITLE", this);
}

Ref<Surface> TreasureScene::takeSnapshot(const std::string&)
{
    return snapshotCanvas();
}
