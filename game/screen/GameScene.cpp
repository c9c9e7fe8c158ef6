/*
 * Runs one game for each entry into the play screen. enter lowers the block set to one the player
 * may use, drops any earlier field, makes a new one through the installed factory or
 * createGameField, and adds it to the canvas. onTransitionFinished starts that field and takes the
 * input. Each frame then checks whether the field is missing or has reached Leave; if so, it saves
 * and asks for the title screen. The factory pointer is one file-level variable shared by every
 * GameScene.
 */
#include "game/screen/GameScene.h"

#include "game/field/FieldServices.h"
#include "game/field/PlayScene.h"
#include "game/mode/GameMode.h"
#include "game/stats/BlockSets.h"
#include "game/stats/StatsManager.h"
#include "platform/app/AppEvent.h"
#include "platform/app/Application.h"
#include "runtime/DebugLog.h"
#include "toolkit/sprite/SpriteCanvas.h"

namespace {
// Program-wide; null: the game's own maker.
GameScene::PlayFieldFactory installedFactory = nullptr;
} // namespace

GameScene::GameScene(Application* owner) : TransitionScene(owner, "SCENE_PLAY", 640, 480, 640, 480) {}

GameScene::~GameScene()
{
    unregisterInput();
    dropPlayScene();
}

void GameScene::setPlayFieldFactory(PlayFieldFactory factory)
{
    installedFactory = factory;
}

Ref<PlayScene> GameScene::createGameField(GameSettings* settings)
{
    const GameMode* mode = findGameMode(settings->mode);
    return mode ? mode->makeField(settings) : nullptr;
}

void GameScene::dropPlayScene()
{
    playScene.reset();
}

void GameScene::enter()
{
    settings.blockset = allowedBlockSet(settings.blockset, StatsManager::instance());

    // Dropping first means a second entry never keeps the previous game's field next to the new
    // one.
    dropPlayScene();
    // A null installed factory means the game's own maker. The address of this screen's settings
    // member is handed to the field.
    Ref<PlayScene> field = (installedFactory ? installedFactory : &GameScene::createGameField)(&settings);
    if (field) {
        playScene = field;
        canvas->addSprite(field.get());
    } else {
        // Nothing to play: the screen goes back to the title screen at its first frame.
        DebugLog::instance().log("No play field for the mode \"" + settings.mode + "\"\n");
    }

    // Only an arrival from the title screen switches to the mode's own transition, for example
    // "TRANSITION_TITLE_TO_ENDLESS"; any other arrival leaves the transition unchanged here.
    if (cameFrom("SCENE_TITLE"))
        setTransitionFromLayout("TRANSITION_TITLE_TO_" + settings.mode);
    TransitionScene::enter();
}

void GameScene::onTransitionFinished()
{
    clearPreviousScreen();
    if (playScene)
        playScene->start();
    registerInput();
}

void GameScene::backToTitle()
{
    requestSceneFrom(getOwner(), "SCENE_TITLE", this);
}

void GameScene::updateSelf(Surface* target, const FrameTime& frameInfo)
{
    // A field that was never made, because the mode was unknown at enter, leaves the same way as a
    // finished one. storeGame then writes nothing, since there is no field.
    if (!playScene || playScene->getPhase() == PlayPhase::Leave) {
        storeGame();
        backToTitle();
        return;
    }
    TransitionScene::updateSelf(target, frameInfo);
}

void GameScene::onEvent(const AppEvent& event)
{
    if (event.id == AppEvent::DisplayLost) {
        if (playScene)
            playScene->sendEvent(PlayEvent::Pause);
        // The music fades on losing the display even when there is no field. Regaining the display
        // fades it back in but does not resume the paused field.
        FieldServices::get().fadeMusicOut(0.5f);
    } else if (event.id == AppEvent::DisplayRegained) {
        FieldServices::get().fadeMusicIn(0.5f);
    }
}

void GameScene::storeGame()
{
    if (playScene)
        playScene->saveGame();
}

void GameScene::leave()
{
    dropPlayScene();
    unregisterInput();
    removeAllChildren();
    FieldServices::get().fadeMusicOut(2.0f);
}

Ref<Surface> GameScene::takeSnapshot(const std::string&)
{
    return snapshotCanvas();
}
