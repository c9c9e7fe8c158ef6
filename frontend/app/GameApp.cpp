#include "frontend/app/GameApp.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <tinyxml.h>

#include "frontend/app/FileMessages.h"
#include "frontend/app/GameFieldServices.h"
#include "frontend/app/ProgramVersion.h"
#include "frontend/app/StaleTemporaries.h"
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/scores/Highscores.h"
#include "frontend/screens/LoadScene.h"
#include "frontend/screens/QuarrytideTransition.h"
#include "game/field/PlayScene.h"
#include "game/screen/GameScene.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Scene.h"
#include "platform/sound/SoundManager.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "resources/settings/Settings.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"
#include "runtime/Random.h"
#include "runtime/containers/Buffer.h"
#include "runtime/properties/Properties.h"
#include "toolkit/dialog/Dialog.h"

#include "compat/win32/path.h"
#include "compat/win32/system/machine/timer.h"

namespace {

GameApp*& instanceSlot()
{
    static GameApp* app = nullptr;
    return app;
}

SoundManager* sound()
{
    Application* app = Application::instance();
    return app != nullptr ? app->getSoundManager() : nullptr;
}

} // namespace

namespace {

// Runs that must repeat themselves (the play-through under a virtual display) name a seed in
// QUARRYTIDE_TEST_SEED: the generator starts from it, and starts from it again whenever a game's field
// is made, so the first rows of a game do not depend on how many frames the screens before it drew.
bool testSeed(std::int64_t& seed)
{
    const char* text = std::getenv("QUARRYTIDE_TEST_SEED");
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0')
        return false;
    seed = value;
    return true;
}

Ref<PlayScene> createSeededGameField(GameSettings* settings)
{
    std::int64_t seed = 0;
    if (testSeed(seed))
        Random::global().setSeed(seed);
    return GameScene::createGameField(settings);
}

} // namespace

GameApp::GameApp()
    : Application(1, kProgramTitle, kProgramVersion, "Quarrytide", 50, 2000),
      players(std::make_unique<PlayerConfig>(Highscores::instance()))
{
    instanceSlot() = this;
    std::int64_t seed = 0;
    if (testSeed(seed)) {
        Random::global().setSeed(seed);
        GameScene::setPlayFieldFactory(createSeededGameField);
    } else {
        Random::global().setSeed(timeGetTime());
    }
}

GameApp::~GameApp()
{
    uninstallFileMessages();
    // An application that goes without its orderly exit (a start that failed half-way) gives back here
    // what it loaded; after the exit this finds nothing left.
    releaseLoaded();
    if (instanceSlot() == this)
        instanceSlot() = nullptr;
}

void GameApp::releaseLoaded()
{
    // The field's services and the statistics answer from this application's players: once it lets go
    // of them, they have none to answer from.
    if (players) {
        GameFieldServices::instance().forget(*players);
        players->setTree(nullptr);
    }
    // The layouts were loaded through this application's property store, and keep a plain pointer to
    // it: a later reader must find neither.
    if (getPropertyManager() != nullptr && LayoutDocument::propertyStore() == getPropertyManager()) {
        LayoutDocument::unloadAll();
        LayoutDocument::setPropertyStore(nullptr);
    }
}

GameApp* GameApp::instance()
{
    return instanceSlot();
}

void GameApp::updateAndDraw(Surface* target, const FrameTime& frameTime)
{
    showWaitingFileMessages();
    Application::updateAndDraw(target, frameTime);
}

namespace {

// Every screen is built from the two layout documents: a game without one would show screens without
// their buttons. The reader has told the player which file it could not read, by its whole path; the
// game then ends without a second box.
void requireLayoutDocuments(PropertyManager* store)
{
    const struct {
        int slot;
        const char* property;
    } documents[] = {{LayoutDocument::kBase, "BASE_XML_DOCUMENT"}, {LayoutDocument::kLanguage, "LANG_XML_DOCUMENT"}};
    for (const auto& document : documents) {
        const TiXmlDocument* read = LayoutDocument::document(document.slot);
        if (read == nullptr || read->RootElement() == nullptr) {
            // Named as the file read, from the folder the game runs in: the property holds a relative path
            // with backslashes.
            const std::string named = propertyText(store, document.property, document.property);
            const std::string file = std::filesystem::absolute(compat::hostPath(named)).lexically_normal().string();
            throw AlreadyToldFailure(0, "ERROR - Could not load layout document: %s.\n", file.c_str());
        }
    }
}

} // namespace

int GameApp::initGame()
{
    // From here on a file that cannot be read or written is told to the player.
    installFileMessages();
    removeStaleTemporaries();
    players->setTree(std::make_unique<Properties>());
    // The screens the load screen makes enter through this transition: its tag is there before them.
    registerQuarrytideTransitionCreator();
    GameFieldServices::instance().install(*players);
    GameFieldServices::instance().setMainMenuOpener(openMainMenu);
    GameFieldServices::instance().setTreasureClaimedOpener(openTreasureClaimedDialog);
    LayoutDocument::setPropertyStore(getPropertyManager());
    LayoutDocument::loadAll(false);
    requireLayoutDocuments(getPropertyManager());
    players->load();
    // The load screen is the only screen until loading ends: it makes the others.
    addScene(makeRef<LoadScene>(this, *players).get());
    switchSceneByName("SCENE_LOAD");
    return 0;
}

void GameApp::onResourcesLoaded()
{
    Highscores::instance().init();
    StatsManager::instance().loadTreasureDescs();
    StatsManager::instance().load();
    Application::onResourcesLoaded();
}

int GameApp::onExit()
{
    StatsManager::instance().save();
    Properties& config = players->tree();
    config.setString("lastscoregame", "");
    config.setInt("lastscorerank", 0);
    LayoutDocument::unloadAll();
    players->save();
    // Saved now, while a registry that cannot be written can still be told (the handler goes with the
    // game), rather than at process exit, where a failure would lose the player's options unsaid.
    Settings::instance().saveLoaded();
    releaseLoaded();
    return 0;
}

void GameApp::requestQuit()
{
    Scene* scene = getCurrentScene();
    if (scene != nullptr && scene->getName() == "SCENE_PLAY")
        if (auto* game = dynamic_cast<GameScene*>(scene))
            game->storeGame();
    quit();
}

void GameApp::stopMusic()
{
    if (SoundManager* s = sound())
        s->stopMusic();
}

void GameApp::fadeMusicIn(float seconds)
{
    if (SoundManager* s = sound())
        s->fadeMusic(1.0f, seconds);
}

void GameApp::fadeMusicHalf(float seconds)
{
    if (SoundManager* s = sound())
        s->fadeMusic(0.5f, seconds);
}

void GameApp::fadeMusicOut(float seconds)
{
    if (SoundManager* s = sound())
        s->fadeMusic(0.0f, seconds);
}

void GameApp::playMusic(const std::string& id, float seconds)
{
    SoundManager* s = sound();
    if (s == nullptr)
        return;
    s->stopMusic();
    // Asked for during play: a music the data set does not name leaves the game silent and in the log,
    // never ends it.
    const Application* app = Application::instance();
    const PropertyManager* store = app != nullptr ? app->getPropertyManager() : nullptr;
    const std::string* file = store != nullptr ? store->findString(id) : nullptr;
    if (store != nullptr && file == nullptr)
        DebugLog::instance().log("No music file is named by " + id + "\n");
    s->playMusicLooping(file != nullptr ? *file : std::string());
    s->setMusicVolume(Settings::instance().getMusicVolume());
    s->fadeMusic(0.0f, 0.0f);
    s->fadeMusic(1.0f, seconds);
}
