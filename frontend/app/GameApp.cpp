#include "frontend/app/GameApp.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <tinyxml.h>

#include "frontend/app/FileMessages.h"
#include "frontend/app/GameFieldServices.h"
#include "frontend/app/StaleTemporaries.h"
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/scores/Highscores.h"
#include "frontend/screens/LoadScene.h"
#include "frontend/screens/QuarrytideTransition.h"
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
#include "runtime/properties/PropertiesValue.h"
#include "runtime/streams/DataReaderFacade.h"
#include "runtime/streams/DataWriterFacade.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/streams/XMLDocumentFile.h"
#include "runtime/strings/StringUtils.h"

#include "compat/win32/path.h"
#include "compat/win32/system/machine/timer.h"
#include "compat/win32/window/userdata.h"

namespace {

const char kConfigVersion[] = "1.1.0";
const char kConfigFile[] = "Quarrytide.cfg";
const char kConfigWriteError[] = "STRING_ERROR_WRITING_CONFIG_TEXT";
const char kConfigReadError[] = "STRING_ERROR_READING_CONFIG_TEXT";
const char kConfigDamaged[] = "STRING_ERROR_DAMAGED_CONFIG_TEXT";
const char kConfigRefusal[] = "STRING_ERROR_NOT_WRITING_CONFIG_TEXT";

// A configuration file that is there but could not be opened (its permissions, its owner) holds the
// players and highscores the game never saw: the game starts as on a first run, and never writes over
// it. The refused write is told as a failed one is.
struct UnreadConfig {
    bool unread = false;
};
UnreadConfig& unreadConfig()
{
    static UnreadConfig state;
    return state;
}

std::unique_ptr<Properties>& configSlot()
{
    static std::unique_ptr<Properties> slot;
    return slot;
}

GameApp*& instanceSlot()
{
    static GameApp* app = nullptr;
    return app;
}

std::string configFile()
{
    return compat::userDataPath(kConfigFile);
}

// The kinds the game gives the top-level keys of its configuration. A damaged or hand-edited file can
// hold any of them as a value of another kind; such a key is taken out, so every reader finds it absent
// and the loading below defines it afresh.
enum class Kind { Int, String, Child };
struct ConfigKey {
    const char* name;
    Kind kind;
};
const ConfigKey kConfigKeys[] = {
    {"cfgversion", Kind::String},    {"gameversion", Kind::String},   {"currentplayer", Kind::String},
    {"firstplay", Kind::Int},        {"players", Kind::Child},        {"highscores", Kind::Child},
    {"lastscoregame", Kind::String}, {"lastscorequattro", Kind::Int}, {"lastscorerank", Kind::Int},
    {"game_x", Kind::Int},           {"game_y", Kind::Int},           {"game_width", Kind::Int},
    {"game_height", Kind::Int},
};

bool isKind(const PropertiesValue& value, Kind kind)
{
    switch (kind) {
    case Kind::Int: return value.isInt();
    case Kind::String: return value.isString();
    case Kind::Child: return value.isChild();
    }
    return false;
}

// Keeps what is sound of a configuration read: keys of the wrong kind go, and a players list that was
// damaged is rebuilt holding at least the current player, as is one that was `cut` short. Each entry of
// the list is an empty group named after its player; an entry of another kind keeps its name.
void repairConfig(Properties& config, bool cut)
{
    bool playersLost = false;
    for (const ConfigKey& key : kConfigKeys) {
        const PropertiesValue* value = config.getValue(key.name);
        if (value != nullptr && !isKind(*value, key.kind)) {
            config.remove(key.name);
            if (std::string(key.name) == "players")
                playersLost = true;
        }
    }
    Properties& players = configChild(config, "players");
    std::vector<std::string> names;
    for (const auto& [name, value] : players.entries())
        if (!value->isChild())
            names.push_back(name);
    for (const std::string& name : names) {
        players.remove(name);
        players.defineChild(name);
    }
    if ((playersLost || cut) && !config.getString("currentplayer").empty())
        players.defineChild(config.getString("currentplayer"));
}

// A file the game wrote ends, after its tree, in a seal: a mark and a digest of the tree. A bit flipped
// in a name or a score still reads as a tree, but not as the tree that was sealed, so the damage is seen
// instead of being taken for the player's own data. A file without a seal (made by another writer of
// the same stream form) is taken as it reads.
constexpr std::uint32_t kSealMark = 0x51544331;

// FNV-1a: a single changed byte always changes the digest.
void digestBytes(std::uint64_t& digest, const void* bytes, std::size_t size)
{
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        digest ^= byte[i];
        digest *= 0x100000001b3ULL;
    }
}

void digestText(std::uint64_t& digest, const std::string& text)
{
    const std::uint64_t size = text.size();
    digestBytes(digest, &size, sizeof size);
    digestBytes(digest, text.data(), text.size());
}

// Every saved value with its kind and name, in the tree's order, as the stream holds them.
void digestTree(std::uint64_t& digest, const Properties& tree)
{
    for (const auto& [name, value] : tree.entries()) {
        if (!value->isSaved())
            continue;
        const unsigned char kind = value->isInt() ? 1 : value->isFloat() ? 2 : value->isString() ? 3 : 4;
        digestBytes(digest, &kind, 1);
        digestText(digest, name);
        if (value->isInt()) {
            const std::int32_t number = value->getInt();
            digestBytes(digest, &number, sizeof number);
        } else if (value->isFloat()) {
            const float number = value->getFloat();
            digestBytes(digest, &number, sizeof number);
        } else if (value->isString()) {
            digestText(digest, value->getString());
        } else if (const Properties* child = value->getChild()) {
            digestTree(digest, *child);
        }
    }
    const unsigned char end = 5;
    digestBytes(digest, &end, 1);
}

std::uint64_t treeDigest(const Properties& tree)
{
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    digestTree(digest, tree);
    return digest;
}

void writeSeal(DataWriter& writer, const Properties& config)
{
    const std::uint64_t digest = treeDigest(config);
    writer.writeLong(kSealMark);
    writer.writeLong(static_cast<std::uint32_t>(digest >> 32));
    writer.writeLong(static_cast<std::uint32_t>(digest));
}

// The next byte, or false when the data ended there (a fault of another kind is thrown on).
bool nextByte(DataReader& reader, std::uint8_t& byte)
{
    try {
        byte = reader.readByte();
    } catch (const GameException&) {
        if (reader.eof())
            return false;
        throw;
    }
    return true;
}

// After the tree: nothing, or a seal that matches it and nothing after that.
bool sealHolds(DataReader& reader, const Properties& config)
{
    std::uint8_t first = 0;
    if (!nextByte(reader, first))
        return true;
    std::uint32_t mark = first;
    for (int i = 0; i < 3; ++i)
        mark = (mark << 8) | reader.readByte();
    const std::uint32_t high = reader.readLong();
    const std::uint32_t low = reader.readLong();
    std::uint8_t more = 0;
    return !nextByte(reader, more) && mark == kSealMark && ((std::uint64_t{high} << 32) | low) == treeDigest(config);
}

// Reads the file into `config`; true when it read whole. A read that failed anywhere leaves what was
// read before the fault in `config`.
bool readConfigWhole(Properties& config, const std::string& file)
{
    DataReaderFacade reader(1);
    try {
        reader.open(file);
        config.read(reader);
        const bool whole = sealHolds(reader, config);
        reader.close();
        return whole;
    } catch (...) {
        return false;
    }
}

SoundManager* sound()
{
    Application* app = Application::instance();
    return app != nullptr ? app->getSoundManager() : nullptr;
}

} // namespace

Properties& configChild(Properties& parent, const std::string& name)
{
    if (Properties* child = parent.getChild(name))
        return *child;
    parent.remove(name);
    parent.defineChild(name);
    return *parent.getChild(name);
}

std::string formatString3(const char* format, const std::string& a, const std::string& b, const std::string& extension)
{
    int length = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str(), extension.c_str());
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
    std::snprintf(text.data(), text.size(), format, a.c_str(), b.c_str(), extension.c_str());
    return text.data();
}

std::string formatString2(const char* format, const std::string& a, const std::string& extension)
{
    int length = std::snprintf(nullptr, 0, format, a.c_str(), extension.c_str());
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
    std::snprintf(text.data(), text.size(), format, a.c_str(), extension.c_str());
    return text.data();
}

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

PlayScene* createSeededGameField(GameSettings* settings)
{
    std::int64_t seed = 0;
    if (testSeed(seed))
        Random::global().setSeed(seed);
    return GameScene::createGameField(settings);
}

} // namespace

GameApp::GameApp() : Application(1, "Quarrytide", "1.1.0", "Quarrytide", 50, 2000)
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
    deleteConfig();
    // The layouts keep a plain pointer to this application's property store; a later reader must not
    // find one that is gone.
    if (LayoutDocument::propertyStore() == getPropertyManager())
        LayoutDocument::setPropertyStore(nullptr);
    if (instanceSlot() == this)
        instanceSlot() = nullptr;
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
// their buttons. The reader has told the player which file it could not read; the game then ends as it
// does for any other data file it cannot do without.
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
            throw GameTextException(0, "ERROR - Could not load layout document: %s.\n", file.c_str());
        }
    }
}

} // namespace

int GameApp::initGame()
{
    // From here on a file that cannot be read or written is told to the player.
    installFileMessages();
    removeStaleTemporaries();
    setConfig(new Properties());
    registerQuarrytideTransitionCreator();
    GameFieldServices::instance().install();
    GameFieldServices::instance().setMainMenuOpener(openMainMenu);
    GameFieldServices::instance().setTreasureClaimedOpener(openTreasureClaimedDialog);
    LayoutDocument::setPropertyStore(getPropertyManager());
    LayoutDocument::loadAll(false);
    requireLayoutDocuments(getPropertyManager());
    loadConfig();
    // The load screen is the only screen until loading ends: it makes the others.
    addScene(new LoadScene(this));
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
    Properties& config = getConfig();
    config.setString("lastscoregame", "");
    config.setInt("lastscorerank", 0);
    LayoutDocument::unloadAll();
    saveConfig();
    // Saved now, while a registry that cannot be written can still be told (the handler goes with the
    // game), rather than at process exit, where a failure would lose the player's options unsaid.
    Settings::instance().saveLoaded();
    GameFieldServices::instance().uninstall();
    deleteConfig();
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

Properties& GameApp::getConfig()
{
    if (!configSlot())
        configSlot().reset(new Properties());
    return *configSlot();
}

void GameApp::setConfig(Properties* config)
{
    configSlot().reset(config);
}

void GameApp::deleteConfig()
{
    configSlot().reset();
}

std::string GameApp::configPath()
{
    return configFile();
}

void GameApp::loadConfig()
{
    Properties& config = getConfig();
    unreadConfig() = UnreadConfig();
    bool damaged = false;
    if (fileUnreadable(configFile())) {
        unreadConfig().unread = true;
        DebugLog::instance().log("The configuration file could not be read\n");
        reportXMLMessage(LayoutDocument::storeText(kConfigReadError).c_str(), compat::hostPath(configFile()),
                         "STRING_ERROR_READING_XML_HEADER");
    } else if (fileExists(configFile())) {
        // A file larger than any the game writes is damaged, and is not read.
        const bool whole = !playerFileOversized(configFile()) && readConfigWhole(config, configFile());
        const bool ours = config.getString("cfgversion") == kConfigVersion;
        damaged = !whole;
        if (!whole || !ours) {
            // It may hold players and highscores the game could not take, so it is kept aside byte for
            // byte and told. The game goes on with what it did read, but takes nothing from a whole file
            // that is not the game's. Should it not move, it stays unwritten like an unreadable one.
            if (whole)
                config.clear();
            const bool kept = keepDamagedFile(configFile());
            unreadConfig().unread = !kept;
            DebugLog::instance().log("The configuration file is damaged\n");
            reportXMLMessage(LayoutDocument::storeText(kConfigDamaged).c_str(),
                             compat::hostPath(kept ? damagedName(configFile()) : configFile()),
                             "STRING_ERROR_READING_XML_HEADER");
        }
    }
    // What was read keeps its players and highscores, with or without a current player (the player
    // deleted the one playing): without one the game starts by asking who plays, as on a first run.
    repairConfig(config, damaged);
    config.setString("cfgversion", kConfigVersion);
    config.defineString("currentplayer", "");
    config.setInt("firstplay", config.getString("currentplayer").empty() ? 1 : 0);
    Highscores::instance().read(config);
    config.defineChild("players");
    config.defineChild("highscores");
    config.setString("gameversion", kConfigVersion);
}

bool GameApp::saveConfig()
{
    Properties& config = getConfig();
    Highscores::instance().write(config);
    if (unreadConfig().unread) {
        reportXMLWriteFailure(LayoutDocument::storeText(kConfigRefusal).c_str(), compat::hostPath(configFile()));
        return false;
    }
    createFolderOf(configFile());
    try {
        DataWriterFacade writer(1);
        writer.open(configFile());
        config.write(writer);
        writeSeal(writer, config);
        writer.close();
        noteXMLWritten(compat::hostPath(configFile()));
        return true;
    } catch (...) {
        // The replacing writer leaves the old file whole; the next save tries again. The player is told
        // that the players and highscores were not kept.
        reportXMLWriteFailure(LayoutDocument::storeText(kConfigWriteError).c_str(), compat::hostPath(configFile()));
        return false;
    }
}

std::string GameApp::getCurrentPlayer()
{
    return getConfig().getString("currentplayer");
}

Properties* GameApp::getPlayers()
{
    return &configChild(getConfig(), "players");
}

void GameApp::selectPlayer(const std::string& name)
{
    Properties& config = getConfig();
    std::string current = getCurrentPlayer();
    if (equalsIgnoringCase(name, current))
        return;
    // The name must land as text even where the key held something else.
    if (const PropertiesValue* stored = config.getValue("currentplayer"); stored != nullptr && !stored->isString())
        config.remove("currentplayer");
    // A current player whose entry was deleted from the list stays deleted: its statistics are not
    // written back and its entry does not return.
    if (!current.empty() && getPlayers()->getChild(current) != nullptr)
        StatsManager::instance().save();
    config.setString("currentplayer", name);
    StatsManager::instance().load();
    Properties* players = getPlayers();
    if (players->getChild(name) == nullptr) {
        players->defineChild(name);
        StatsManager::instance().save();
    }
    saveConfig();
}

void GameApp::dropCurrentPlayer()
{
    // The deleted player's statistics are not written again, and no "players" child comes back.
    getConfig().setString("currentplayer", "");
    StatsManager::instance().load();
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
    std::string file;
    if (Application* app = Application::instance(); app != nullptr && app->getPropertyManager() != nullptr)
        file = app->getPropertyManager()->getString(id);
    s->playMusic(file, 306);
    s->setMusicVolume(Settings::instance().getMusicVolume());
    s->fadeMusic(0.0f, 0.0f);
    s->fadeMusic(1.0f, seconds);
}

std::string GameApp::getSaveGamePath(const std::string& name, const std::string& player, const std::string& directory)
{
    const std::string path = savedGameName(directory, player, name);
    createFolderOf(path);
    return path;
}

std::string GameApp::getPlayerFilePath(const std::string& player, const std::string& directory)
{
    const std::string path = playerFileName(directory, player, "cfg");
    createFolderOf(path);
    return path;
}

bool GameApp::saveGameExists(const std::string& name, const std::string& player, const std::string& directory)
{
    // A saved game the player may not open still exists: it is told when it is to be continued, and kept.
    const std::string stored = storedTwin(savedGameName(directory, player, name));
    return fileExists(stored) || fileUnreadable(stored);
}
