// The saved game: what leaving the field writes or deletes in each state, a game in progress read back
// cell by cell, a saved game the field cannot take up kept aside, and a writer killed part-way that
// never leaves a broken saved game behind.
#include "FieldFixture.h"

#include "runtime/streams/XMLDocumentFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using fieldtest::FieldFixture;
using fieldtest::TestPlayScene;

namespace {

std::vector<std::string> toldMessages;

void recordMessage(const std::string& text, const char*)
{
    toldMessages.push_back(text);
}

const char* const kGrid = "......\n"
                          "..R...\n"
                          ".GR$..\n"
                          "BGRT#.\n"
                          "YYBBRP\n";

std::string levelText(const Level* level)
{
    std::string text;
    for (int y = 0; y < level->getHeight(); ++y) {
        for (int x = 0; x < level->getWidth(); ++x)
            text += leveltest::codeOf(level->getBlock(x, y));
        text += '\n';
    }
    return text;
}

class SavedGameTest : public FieldFixture {
protected:
    std::string savePath() const { return services.saveDirectory + "tester_CLASSIC.sav"; }
    bool anySavedFile() const
    {
        return std::filesystem::exists(savePath()) || std::filesystem::exists(savePath() + ".!");
    }

    // The saved document's "SaveGame" element, or null when nothing readable is saved.
    TiXmlElement* readSaved(TiXmlDocument& document) const
    {
        if (!loadXMLDocument(document, savePath(), "%s", false) || document.Error() || !document.RootElement())
            return nullptr;
        return document.RootElement()->FirstChildElement("SaveGame");
    }

    // A field in play on the grid, with a score, spent hints and a level statistics record.
    TestPlayScene* gameInProgress()
    {
        playingScene(kGrid);
        PlaySceneProbe(*scene).setScore(1234);
        PlaySceneProbe(*scene).hintCounts()[2] = 0;
        PlaySceneProbe(*scene).hintCounts()[15] = 9;
        scene->getLevel()->setLevelNumber(4);
        PlaySceneProbe(*scene).getLevelStats().gold = 3;
        PlaySceneProbe(*scene).getLevelStats().blocksremoved.set(20);
        PlaySceneProbe(*scene).getGameStats().gold = 10;
        PlaySceneProbe(*scene).getGameStats().blocksremoved.set(100);
        frame(500);
        PlaySceneProbe(*scene).setSaveState(SaveState::Playing);
        return scene.get();
    }
};

TEST_F(SavedGameTest, LeavingWritesOrDeletesTheSavedGameByState)
{
    struct Case {
        int state;
        bool written;
        int levelnr;
        int gold;
    };
    const Case cases[] = {
        {SaveState::None, false, 0, 0},
        {SaveState::Lost, false, 0, 0},
        // In progress: the level as it is and the records apart.
        {SaveState::Playing, true, 4, 10},
        // A finished level continues with the next one; the level's record is folded into the game's.
        {SaveState::LevelDone, true, 5, 13},
        {SaveState::Ended, true, 4, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        gameInProgress();
        // An older saved game of the player and mode, in both forms a reader takes.
        testsupport::writeFile(savePath(), "<Root><SaveGame score=\"1\"/></Root>");
        testsupport::writeFile(savePath() + ".!", "old");
        PlaySceneProbe(*scene).setSaveState(c.state);
        scene->saveGame();
        EXPECT_EQ(scene->getSaveState(), SaveState::Saved);

        TiXmlDocument document;
        TiXmlElement* saved = readSaved(document);
        if (!c.written) {
            EXPECT_FALSE(anySavedFile());
        } else {
            ASSERT_NE(saved, nullptr);
            // The plain file of the name is gone: only the new scrambled one is read.
            EXPECT_FALSE(std::filesystem::exists(savePath()));
            int value = -1;
            EXPECT_EQ(std::string(saved->Attribute("gamemode")), "CLASSIC");
            EXPECT_EQ(std::string(saved->Attribute("difficulty")), "EASY");
            saved->QueryIntAttribute("score", &value);
            EXPECT_EQ(value, 1234);
            saved->QueryIntAttribute("levelnr", &value);
            EXPECT_EQ(value, c.levelnr);
            saved->QueryIntAttribute("isgameinprogress", &value);
            EXPECT_EQ(value, c.state == SaveState::Playing ? 1 : 0);
            ASSERT_NE(saved->FirstChildElement("GameStats"), nullptr);
            saved->FirstChildElement("GameStats")->QueryIntAttribute("gold", &value);
            EXPECT_EQ(value, c.gold);
            // The running level and the stopwatches only for a game in progress, after the hints.
            std::string children;
            for (const TiXmlElement* child = saved->FirstChildElement(); child; child = child->NextSiblingElement())
                children += std::string(child->Value()) + " ";
            EXPECT_EQ(children, c.state == SaveState::Playing
                                    ? "LevelStats GameStats HintStats BlockList NewRow BlockTimer LevelTimer "
                                      "TreasureTimer HourglassTime GameoverTimer "
                                    : "LevelStats GameStats HintStats ");
        }

        // A second leave (the screen, then the application) keeps what the first one left.
        const bool before = anySavedFile();
        scene->saveGame();
        EXPECT_EQ(anySavedFile(), before);
        EXPECT_EQ(readSaved(document) != nullptr, c.written);

        canvas->removeSprite(scene.get());
        scene = nullptr;
    }
}

TEST_F(SavedGameTest, AGameInProgressComesBackCellByCell)
{
    gameInProgress();
    Level* level = scene->getLevel();
    level->setBlock(0, 0, makeRef<Block>(level, 0, 0, BlockTypeColour, leveltest::colourOfCode('B'), 3, true).get());
    const std::string before = levelText(level);
    const int levelTime = PlaySceneProbe(*scene).getLevelTimer().getElapsed();
    saveAndLeave(scene);

    settings.continueSaved = 1;
    TestPlayScene* restored = makeScene();
    ASSERT_TRUE(PlaySceneProbe(*restored).restoreGameInProgress(true));
    EXPECT_EQ(levelText(restored->getLevel()), before);
    for (int y = 0; y < restored->getLevel()->getHeight(); ++y)
        for (int x = 0; x < restored->getLevel()->getWidth(); ++x) {
            if (const Block* block = restored->getLevel()->getBlock(x, y)) {
                EXPECT_EQ(block->getMultiplier(), x == 0 && y == 0 ? 3 : 1) << x << "," << y;
            }
        }
    EXPECT_EQ(restored->getScore(), 1234);
    EXPECT_EQ(restored->getLevel()->getLevelNumber(), 4);
    EXPECT_EQ(restored->getHintCount(kHintMultiplier), 0);
    EXPECT_EQ(restored->getHintCount(kHintRainbow), 9);
    EXPECT_EQ(restored->getLevelStats().gold, 3);
    EXPECT_EQ(restored->getGameStats().blocksremoved.get(), 100);
    EXPECT_EQ(PlaySceneProbe(*restored).getLevelTimer().getElapsed(), levelTime);
    EXPECT_EQ(settings.continueSaved, 1);
}

TEST_F(SavedGameTest, AFinishedLevelIsNotTakenUpAsAGameInProgress)
{
    gameInProgress();
    PlaySceneProbe(*scene).setSaveState(SaveState::LevelDone);
    saveAndLeave(scene);

    settings.continueSaved = 1;
    TestPlayScene* restored = makeScene();
    EXPECT_FALSE(PlaySceneProbe(*restored).restoreGameInProgress(true));
    EXPECT_EQ(restored->getLevel()->getLevelNumber(), 5);
    EXPECT_EQ(restored->getScore(), 1234);
}

// A saved game the field cannot take up (one the title screen lets through) is not lost to the new game
// that starts instead: the player is told, and the file is kept aside before the new game is saved
// over it.
TEST_F(SavedGameTest, ASavedGameTheFieldRejectsIsKeptAsideForThePlayer)
{
    const char* const damaged[] = {
        "<Root><SaveGame levelnr=\"2\" difficulty=\"EASY\"/></Root>", // no score
        "<Root><Other score=\"5\"/></Root>",                          // no saved game in it
        "<Root><SaveGame score=\"",                                   // cut off
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        for (const char* form : {".!", ".damaged"})
            std::filesystem::remove(savePath() + form);
        testsupport::writeFile(savePath(), text);
        toldMessages.clear();
        setXMLMessageHandler(recordMessage);
        settings.continueSaved = 1;
        playingScene(kGrid);
        setXMLMessageHandler(nullptr);

        ASSERT_EQ(toldMessages.size(), 1u);
        EXPECT_NE(toldMessages[0].find(savePath()), std::string::npos) << toldMessages[0];
        EXPECT_EQ(settings.continueSaved, 0);
        EXPECT_EQ(scene->getScore(), 0);
        EXPECT_FALSE(std::filesystem::exists(savePath()));
        EXPECT_EQ(testsupport::readFile(savePath() + ".damaged"), text);

        // The new game, saved, takes the name; what was kept stays as it was.
        PlaySceneProbe(*scene).setSaveState(SaveState::Playing);
        scene->saveGame();
        TiXmlDocument document;
        EXPECT_NE(readSaved(document), nullptr);
        EXPECT_EQ(testsupport::readFile(savePath() + ".damaged"), text);

        canvas->removeSprite(scene.get());
        scene = nullptr;
    }
}

// A saved game the game cannot read (something that is no file in its place) is never written over, and
// the refusal says why: not that the disk is full, but that the file was not read and is left as it is.
TEST_F(SavedGameTest, ASavedGameThatCannotBeReadIsRefusedInWordsOfItsOwn)
{
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        const std::string stored = savePath() + ".!";
        std::filesystem::remove_all(stored);
        if (fifo)
            ASSERT_EQ(::mkfifo(stored.c_str(), 0600), 0);
        else
            std::filesystem::create_directories(stored);
        gameInProgress();
        toldMessages.clear();
        setXMLMessageHandler(recordMessage);
        scene->saveGame();
        setXMLMessageHandler(nullptr);
        ASSERT_EQ(toldMessages.size(), 1u);
        EXPECT_EQ(toldMessages[0], "STRING_ERROR_NOT_WRITING_SAVEGAME_TEXT");
        EXPECT_EQ(std::filesystem::is_fifo(stored), fifo);
        EXPECT_EQ(std::filesystem::is_directory(stored), !fifo);
        // A save that works again lets the next refusal be told too.
        std::filesystem::remove_all(stored);
        PlaySceneProbe(*scene).setSaveState(SaveState::Playing);
        scene->saveGame();
        ASSERT_TRUE(std::filesystem::is_regular_file(stored));
        canvas->removeSprite(scene.get());
        scene = nullptr;
    }
}

// A writer killed at any moment leaves the last complete saved game: the file is replaced whole or not
// at all.
TEST_F(SavedGameTest, AWriterKilledPartWayLeavesACompleteSavedGame)
{
    gameInProgress();
    scene->saveGame();
    std::random_device seeds;
    const unsigned seed = seeds();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(200, 20000);

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves over and over with a changing score until killed (or, bounded, gives up).
            for (int i = 0; i < 200000; ++i) {
                PlaySceneProbe(*scene).setScore(i);
                PlaySceneProbe(*scene).setSaveState(SaveState::Playing);
                scene->saveGame();
            }
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        TiXmlDocument document;
        TiXmlElement* saved = readSaved(document);
        ASSERT_NE(saved, nullptr);
        int value = -1;
        EXPECT_EQ(saved->QueryIntAttribute("score", &value), TIXML_SUCCESS);
        const TiXmlElement* cells = saved->FirstChildElement("BlockList");
        ASSERT_NE(cells, nullptr);
        int count = 0;
        for (const TiXmlElement* cell = cells->FirstChildElement(); cell; cell = cell->NextSiblingElement())
            ++count;
        EXPECT_EQ(count, 30);
        EXPECT_NE(saved->FirstChildElement("GameoverTimer"), nullptr);
    }
}

// Without a front end (a fuzzing run, a tool) the field keeps its saved game in a folder of the process,
// under the player files' own name: the player's name made safe as everywhere else.
TEST(QuietFieldServicesTest, NameTheSavedGameAsThePlayerFilesDo)
{
    FieldServices::install(nullptr);
    const std::string path = FieldServices::get().savedGamePath("A:b c", "CLASSIC");
    const std::string end = "\\" + savedGameFile("A:b c", "CLASSIC");
    ASSERT_GE(path.size(), end.size());
    EXPECT_EQ(path.substr(path.size() - end.size()), end);
    EXPECT_EQ(end, "\\A_b_c_CLASSIC.sav");
}

} // namespace
