// The saved game of the play field: writing the game when the field is left, reading it back when the
// player continues. One scrambled document per player and mode; a game in progress also keeps the
// level's cells and the field's stopwatches.
#include "game/field/PlayScene.h"

#include "game/block/Block.h"
#include "game/field/FieldServices.h"
#include "game/field/SavedGameCheck.h"
#include "game/level/Level.h"
#include "game/mode/GameMode.h"
#include "game/stats/StatsManager.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/streams/XMLDocumentFile.h"
#include "runtime/strings/StringUtils.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

std::string PlayScene::getSaveGamePath() const
{
    FieldServices& services = FieldServices::get();
    return services.savedGamePath(services.getCurrentPlayer(), mode.word);
}

void PlayScene::writeSavedGame(TiXmlElement& saveGame)
{
    saveGame.SetAttribute("gamemode", mode.word);
    saveGame.SetAttribute("difficulty", settings->difficulty);
    saveGame.SetAttribute("isquattro", settings->quattro ? 1 : 0);
    saveGame.SetAttribute("blockset", settings->blockset);
    saveGame.SetAttribute("levelnr", level ? level->getLevelNumber() : 1);
    saveGame.SetAttribute("score", score.get());

    TiXmlElement levelRecord("LevelStats");
    levelStats.saveXML(&levelRecord);
    saveGame.InsertEndChild(levelRecord);
    TiXmlElement gameRecord("GameStats");
    gameStats.saveXML(&gameRecord);
    saveGame.InsertEndChild(gameRecord);
    StatsManager::appendHintStats(saveGame, hintCounts);

    const bool inProgress = saveState == SaveState::Playing;
    saveGame.SetAttribute("isgameinprogress", inProgress ? 1 : 0);
    if (inProgress) {
        if (level)
            level->saveState(&saveGame);
        timers.save(saveGame);
    }
    saveModeState(&saveGame);
}

void PlayScene::saveGame()
{
    const int state = saveState;
    // Written already: a second call (the screen leaving, then the application quitting) keeps it.
    if (state == SaveState::Saved)
        return;
    const std::string path = getSaveGamePath();

    if (state != SaveState::Playing && state != SaveState::LevelDone && state != SaveState::Ended) {
        // Nothing worth continuing: no saved game of this player and mode is left behind (but one the
        // player may not open, which the game never saw, stays).
        removeXMLDocument(path);
        saveState = SaveState::Saved;
        saveProgress();
        return;
    }

    if (state == SaveState::LevelDone || state == SaveState::Ended) {
        gameStats.add(levelStats);
        levelStats.reset();
        // A finished level continues with the next one.
        if (state == SaveState::LevelDone && level)
            level->setLevelNumber(level->getLevelNumber() + 1);
    }

    TiXmlDocument document;
    TiXmlElement root("Root");
    TiXmlElement saveGameElement("SaveGame");
    writeSavedGame(saveGameElement);
    saveState = SaveState::Saved;
    root.InsertEndChild(saveGameElement);
    document.InsertEndChild(root);
    // The new file replaces the old one only once it is complete; a failed write keeps the old game
    // and tells the player, and the game goes on. A saved game the game could not read is refused in
    // words of its own: the disk is not full, the file is kept for what it holds.
    const std::string& message = getResourceString("STRING_ERROR_WRITING_SAVEGAME_TEXT");
    const std::string refusal = LayoutDocument::storeText("STRING_ERROR_NOT_WRITING_SAVEGAME_TEXT");
    createFolderOf(path);
    saveXMLDocument(document, path, message.c_str(), refusal.c_str());
    saveProgress();
}

void PlayScene::saveProgress()
{
    FieldServices::get().saveProgress();
}

bool PlayScene::restoreSavedGame()
{
    const std::string path = getSaveGamePath();
    auto document = std::make_unique<TiXmlDocument>();
    // The message's "%s" takes the path; nothing else in it is a conversion.
    const std::string& message = getResourceString("STRING_ERROR_READING_SAVEGAME_TEXT");
    const bool read = loadPlayerXMLDocument(*document, path, message.c_str());
    // The title offered it as playable; it is checked again as it is taken up, since the file may have
    // changed since.
    PlayableSavedGame saved;
    if (!read || !readPlayableSavedGame(*document, mode.word, saved)) {
        if (read)
            reportXMLMessage(message.c_str(), path, "STRING_ERROR_READING_XML_HEADER");
        // The new game that starts instead would replace it when it is saved: a damaged file is kept
        // aside for the player first.
        keepDamagedXMLDocument(path);
        settings->continueSaved = 0;
        return false;
    }
    TiXmlElement* element = saved.save;
    savedDocument = std::move(document);
    savedGame = element;

    int savedScore = 0;
    element->QueryIntAttribute("score", &savedScore);
    shownScore.set(savedScore);
    score.set(savedScore);
    if (const TiXmlElement* stats = element->FirstChildElement("GameStats"))
        gameStats.loadXML(stats);
    if (const TiXmlElement* stats = element->FirstChildElement("LevelStats"))
        levelStats.loadXML(stats);
    if (const TiXmlElement* hints = element->FirstChildElement("HintStats")) {
        for (const TiXmlElement* item = hints->FirstChildElement(); item; item = item->NextSiblingElement()) {
            int number = -1;
            int count = 0;
            // A stock of a number no hint has is damaged data and is passed over.
            if (item->QueryIntAttribute("id", &number) != TIXML_SUCCESS)
                continue;
            const std::optional<Hint> id = hintOfNumber(number);
            if (!id)
                continue;
            if (item->QueryIntAttribute("count", &count) == TIXML_SUCCESS)
                hintCounts[*id] = std::max(count, 0);
        }
    }
    clearBonusAllowed = false;
    return true;
}

bool PlayScene::restoreGameInProgress(bool withBlockTimer)
{
    int inProgress = 0;
    if (!savedGame || savedGame->QueryIntAttribute("isgameinprogress", &inProgress) != TIXML_SUCCESS || inProgress != 1)
        return false;
    if (level)
        level->loadState(savedGame);
    timers.load(*savedGame, withBlockTimer);
    return true;
}

void PlayScene::resumeSavedTimers(bool withBlockTimer)
{
    if (savedGame)
        timers.load(*savedGame, withBlockTimer);
    timers.resume(withBlockTimer);
    if (timers.treasure.isRunning()) {
        if (Block* treasure = level->getLowestBlockOfType(BlockTypeTreasure)) {
            droppedTreasure.reset(treasure);
            StatsManager::instance().currentTreasure = treasure->getColour();
        }
    }
    if (timers.hourglass.isRunning())
        startHourglassEffect(nullptr);
}
