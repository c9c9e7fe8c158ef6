/*
 * Tests StatsManager's loading and saving of a player's statistics file, and the counts it keeps
 * in memory, using the StatsTest fixture's temporary home, player files and layout. Files are
 * planted in their stored form through scrambled(), and saved files are read back and parsed with
 * parseXMLBytes to check their XML. The tests cover a new player's defaults, which file a record
 * is written to after the player changes, a full round trip, a failed write under a file-size
 * limit, damaged or unreadable files, skipped bad entries, hints, unlocks and per-mode game
 * counts. Most tests call load() first, because the mode records and defaults they check only
 * exist after it.
 */
#include "game/stats/StatsManager.h"

#include "StatsFixture.h"

#include "runtime/scramble/ScrambleTable.h"
#include "runtime/streams/XMLDocumentFile.h"
#include "support/files/Unprivileged.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using statstest::LayoutValues;
using statstest::StatsTest;
using testsupport::readFile;
using testsupport::writeFile;

// Returns a copy of text passed through scrambleBuffer in place, which is the byte form a
// statistics file has on disk; a kept damaged copy is compared against this form.
std::string scrambled(std::string text)
{
    scrambleBuffer(reinterpret_cast<unsigned char*>(text.data()), text.size());
    return text;
}

// Fixture for tests that plant or inspect the current player's statistics file on disk.
class StatsFile : public StatsTest {
protected:
    // Writes a statistics file for the current player in its stored form.
    void storeFile(const std::string& xml)
    {
        // The player's data directory may not exist yet in a fresh temporary home, so it is
        // created before writing.
        std::filesystem::create_directories(std::filesystem::path(storedFile()).parent_path());
        writeFile(storedFile(), scrambled(xml));
    }
};

TEST_F(StatsFile, ANewPlayerStartsFromTheDefaultsSilentlyAndGetsAFile)
{
    // With no stored file, load falls back to the defaults, reports nothing, and marks the record
    // dirty so the first save writes it.
    stats.load();
    EXPECT_TRUE(layouttest::messages().empty());
    EXPECT_TRUE(stats.dirty);
    EXPECT_TRUE(stats.saveEnabled);
    EXPECT_EQ(stats.treasureCountdown, 40);
    EXPECT_TRUE(stats.lasttabpage);
    EXPECT_TRUE(stats.hintsEnabled);
    EXPECT_EQ(stats.hintCounts[0], 2);
    EXPECT_EQ(stats.hintCounts[2], 1);
    EXPECT_EQ(stats.distinctOwned, 0);
    EXPECT_EQ(stats.prevSettings.at("ENDLESS").difficulty, "NORMAL");
    EXPECT_EQ(stats.prevSettings.at("ENDLESS").blockset, 0);
    // Records for the listed modes and difficulties exist before any game is played, but no game
    // is current yet.
    ASSERT_NE(stats.findStats("CLASSIC", "HARD"), nullptr);
    EXPECT_EQ(stats.current, nullptr);

    // The save clears dirty. The stored bytes are parsed back (fourth argument true) and must hold
    // a Root with a GlobalStats element carrying version 2 and the countdown of 40.
    EXPECT_TRUE(stats.save());
    EXPECT_FALSE(stats.dirty);
    std::string stored = readFile(storedFile());
    ASSERT_FALSE(stored.empty());
    TiXmlDocument document;
    parseXMLBytes(document, reinterpret_cast<const unsigned char*>(stored.data()), stored.size(), true);
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_EQ(document.RootElement()->ValueStr(), "Root");
    const TiXmlElement* global = document.RootElement()->FirstChildElement("GlobalStats");
    ASSERT_NE(global, nullptr);
    EXPECT_STREQ(global->Attribute("statsversion"), "2");
    EXPECT_STREQ(global->Attribute("globaltreasurecounter"), "40");
    // Nothing changed since: no second write.
    std::filesystem::remove(storedFile());
    // With dirty cleared, save still returns true but writes nothing, so the removed file does not
    // reappear.
    EXPECT_TRUE(stats.save());
    EXPECT_FALSE(std::filesystem::exists(storedFile()));
}

TEST_F(StatsFile, NoPlayerMeansNoFile)
{
    // An empty player name lets load and save succeed without creating anything under the home
    // directory.
    files.player.clear();
    stats.load();
    EXPECT_TRUE(stats.save());
    EXPECT_FALSE(std::filesystem::exists(dir.file("home")));
    // With no player files set, the file path is empty.
    stats.setPlayerFiles(nullptr);
    stats.load();
    EXPECT_EQ(stats.statsFilePath(), "");
}

// A record is written into the file of the player it was loaded for and no other: after the current
// player changed, its save still goes to its own file; a record of nobody's (loaded while nobody played,
// or let go of when its player was deleted) is written nowhere, not even by the next player's load.
TEST_F(StatsFile, ARecordIsOnlyEverWrittenIntoItsOwnPlayersFile)
{
    // storedFile() is the fixture player's file, Anna's as the messages below name her; Bert's
    // path is built the same way.
    const std::string anna = storedFile();
    const std::string bert = dir.file("home") + "/quarrytide/data/Bert.cfg.!";
    stats.load();
    stats.totalTaken = 5;
    // Changing files.player after the load does not redirect the save, because the record belongs
    // to the player it was loaded for.
    files.player = "Bert";
    ASSERT_TRUE(stats.save());
    EXPECT_TRUE(std::filesystem::exists(anna));
    EXPECT_FALSE(std::filesystem::exists(bert)) << "Anna's record went into Bert's file";

    // Two ways a record can belong to nobody: it was loaded under an empty name, or forgetPlayer
    // let it go after loading for Anna. Either way it stays dirty and its save writes no file.
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "its player deleted" : "loaded while nobody played");
        std::filesystem::remove(anna);
        std::filesystem::remove(bert);
        files.player = deleted ? "Anna" : "";
        stats.load();
        if (deleted)
            stats.forgetPlayer();
        EXPECT_TRUE(stats.dirty);
        ASSERT_TRUE(stats.save());
        // Loading for Bert first saves the ownerless record, which must land nowhere. Only Bert's
        // own fresh record then creates his file on the next save.
        files.player = "Bert";
        stats.load();
        EXPECT_FALSE(std::filesystem::exists(anna));
        EXPECT_FALSE(std::filesystem::exists(bert)) << "nobody's record went into Bert's file";
        ASSERT_TRUE(stats.save());
        EXPECT_TRUE(std::filesystem::exists(bert)) << "Bert's own record makes his file";
    }
}

TEST_F(StatsFile, EverythingRemembersComesBackFromTheFile)
{
    // Twenty-four treasure descriptions, so that ids 3 and 7 used below exist in the table.
    LayoutValues values;
    for (int i = 0; i < 24; ++i)
        values.treasures += statstest::treasure(1, 1);
    useLayout(values);
    stats.loadTreasureDescs();
    stats.load();

    GameSettings settings;
    settings.mode = "ENDLESS";
    settings.difficulty = "HARD";
    settings.blockset = 2;
    settings.quattro = true;
    // An ENDLESS game on HARD is started and ended, which gives that record one start, one game
    // over and this game's totals. A PUZZLE game, a mode outside the list, is then started and
    // left running.
    stats.onGameStarted(settings);
    LevelStats game;
    // 61500 ms is stored as whole seconds (61) and read back as 61000 ms.
    game.time = 61500;
    game.gold = 17;
    game.biggestgroup = 9;
    game.biggestscore = 800;
    game.treasuresdropped = 2;
    game.blocksremoved.set(321);
    game.clearcount.set(2);
    stats.onGameEnded(game);
    GameSettings puzzle;
    puzzle.mode = "PUZZLE";
    puzzle.difficulty = "ODD";
    stats.onGameStarted(puzzle);
    stats.currentTreasure = 7;
    // acquireTreasure takes the treasure in currentTreasure (7), raising its count, distinctOwned
    // and totalTaken to 1 each.
    stats.acquireTreasure();
    stats.treasures[3].dropcount = 5;
    // Using hint 0 lowers it from the default 2 to 1, which the reloaded record must show.
    stats.useHint(0);
    stats.treasureCountdown = 13;
    stats.treasuresdroppedsince = 2;
    ASSERT_TRUE(stats.save());

    // A second manager on the same player files reads the file back. A clean load leaves it not
    // dirty and reports nothing.
    StatsManager back;
    back.setPlayerFiles(&files);
    back.loadTreasureDescs();
    back.load();
    EXPECT_FALSE(back.dirty);
    EXPECT_TRUE(layouttest::messages().empty());
    const DifficultyStats* hard = back.findStats("ENDLESS", "HARD");
    ASSERT_NE(hard, nullptr);
    EXPECT_EQ(hard->time, 61000u) << "whole seconds in the file";
    EXPECT_EQ(hard->gold, 17);
    EXPECT_EQ(hard->biggestgroup, 9);
    EXPECT_EQ(hard->biggestscore, 800);
    EXPECT_EQ(hard->treasuresdropped, 2);
    EXPECT_EQ(hard->blocksremoved.get(), 321);
    EXPECT_EQ(hard->clearcount.get(), 2);
    EXPECT_EQ(hard->startcount, 1);
    EXPECT_EQ(hard->gameovercount, 1);
    const DifficultyStats* odd = back.findStats("PUZZLE", "ODD");
    ASSERT_NE(odd, nullptr) << "a mode outside the list is kept";
    EXPECT_EQ(odd->startcount, 1);
    EXPECT_EQ(back.prevSettings.at("ENDLESS").difficulty, "HARD");
    EXPECT_EQ(back.prevSettings.at("ENDLESS").blockset, 2);
    EXPECT_TRUE(back.prevSettings.at("ENDLESS").quattro);
    // CLASSIC was never played, so its previous settings keep the default difficulty NORMAL.
    EXPECT_EQ(back.prevSettings.at("CLASSIC").difficulty, "NORMAL");
    EXPECT_EQ(back.treasures[7].aquirecount, 1);
    EXPECT_EQ(back.treasures[3].dropcount, 5);
    EXPECT_EQ(back.distinctOwned, 1);
    EXPECT_EQ(back.totalTaken, 1);
    EXPECT_EQ(back.hintCounts[0], 1);
    EXPECT_EQ(back.hintCounts[2], 1);
    EXPECT_EQ(back.treasureCountdown, 13);
    EXPECT_EQ(back.treasuresdroppedsince, 2);
    EXPECT_FALSE(back.lasttabpage);
    EXPECT_TRUE(back.hintsEnabled);

    // Saved again unchanged, the file is the same document.
    std::string first = readFile(storedFile());
    // dirty is forced so that save really rewrites the file; equal bytes show that a load followed
    // by a save is stable.
    back.dirty = true;
    ASSERT_TRUE(back.save());
    EXPECT_EQ(readFile(storedFile()), first);
}

TEST_F(StatsFile, AFailedWriteKeepsThePreviousFileAndTheChanges)
{
    // A first successful save gives a known previous file to compare against.
    stats.load();
    ASSERT_TRUE(stats.save());
    const std::string previous = readFile(storedFile());
    stats.treasureCountdown = 3;
    stats.dirty = true;

    // The disk "fills up" after a few bytes of the new file.
    struct rlimit old;
    // RLIMIT_FSIZE is lowered to 64 bytes so the write fails partway. SIGXFSZ is ignored first
    // because its default action ends the process, so the write returns an error instead. Both are
    // restored straight after the save, before any assertion runs.
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 64;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool saved = stats.save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    // The failed save returns false, keeps dirty for a later retry, leaves the old file byte for
    // byte, and reports one write error.
    EXPECT_FALSE(saved);
    EXPECT_TRUE(stats.dirty);
    EXPECT_EQ(readFile(storedFile()), previous);
    // Counting the regular files in the data directory catches any partial file left by the failed
    // write; only the stored file may be there.
    size_t stored = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(storedFile()).parent_path()))
        stored += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(stored, 1u) << "no temporary file is left behind";
    ASSERT_EQ(layouttest::messages().size(), 1u);
    EXPECT_EQ(layouttest::messages()[0].text, "STRING_ERROR_WRITING_STATS_TEXT");

    // With room again the same changes are written.
    EXPECT_TRUE(stats.save());
    StatsManager back;
    back.setPlayerFiles(&files);
    back.load();
    EXPECT_EQ(back.treasureCountdown, 3);
}

TEST_F(StatsFile, AnUnreadableFileIsReportedAndTheDefaultsStand)
{
    // Empty, truncated, non-XML and mismatched-tag contents, each of which must fail to load.
    const char* const damaged[] = {
        "",
        "<Root><GlobalStats globaltreasurecounter=\"7\"",
        "\x01\x02 not xml at all",
        "<Root></Wrong>",
    };
    // The first damaged file is kept as ".damaged" and later ones as ".damaged.2", ".damaged.3"
    // and so on. keptAs is moved on at the end of each pass to the name the next pass should
    // produce.
    std::string keptAs = storedFile() + ".damaged";
    for (std::size_t i = 0; i < std::size(damaged); ++i) {
        const char* text = damaged[i];
        layouttest::messages().clear();
        storeFile(text);
        // load saves a dirty record before reading (see LoadingSavesTheRecordFirst). Turning
        // saving off stops the previous pass's dirty defaults from overwriting the file just
        // planted.
        stats.saveEnabled = false;
        stats.load();
        EXPECT_EQ(stats.treasureCountdown, 40) << text;
        EXPECT_TRUE(stats.dirty) << text;
        ASSERT_EQ(layouttest::messages().size(), 1u) << text;
        EXPECT_EQ(layouttest::messages()[0].text, "STRING_ERROR_READING_STATS_TEXT");
        // The next save replaces it, but the damaged file is kept aside, not lost, and beside the
        // copies kept before.
        EXPECT_EQ(readFile(keptAs), scrambled(text)) << text;
        keptAs = storedFile() + ".damaged." + std::to_string(i + 2);
    }
    // After all four passes, the first kept copy still holds the empty file, so later copies never
    // overwrite it.
    EXPECT_EQ(readFile(storedFile() + ".damaged"), scrambled(damaged[0]));
}

// A statistics file that is there but the player may not read (no read permission, or another user's
// file) holds records the game never saw: the defaults stand for the session, the load is told, and the
// file is never written over (the refused write is told once) nor moved, not even once the player has
// made it readable. Run as an unprivileged user,
// for whom the permissions hold.
TEST_F(StatsFile, AFileThePlayerMayNotReadIsNeverReplaced)
{
    // Each way of closing the file that this system supports is tried; kinds that canClose rejects
    // are skipped.
    for (const testsupport::Closed closed : testsupport::kClosedKinds) {
        SCOPED_TRACE(testsupport::describe(closed));
        if (!testsupport::canClose(closed))
            continue;
        storeFile("<Root><GlobalStats globaltreasurecounter=\"7\"/></Root>");
        const std::string before = readFile(storedFile());
        // The directory is handed to the unprivileged test user and the file is closed against
        // that user, so only the lambda run through RUN_UNPRIVILEGED meets the refusal.
        testsupport::giveToCaseUser(dir.path());
        testsupport::closeToCaseUser(storedFile(), closed);
        auto asUser = [&] {
            layouttest::messages().clear();
            stats.saveEnabled = false;
            stats.load();
            EXPECT_EQ(stats.treasureCountdown, 40);
            ASSERT_EQ(layouttest::messages().size(), 1u);
            EXPECT_EQ(layouttest::messages()[0].text, "STRING_ERROR_READING_STATS_TEXT");
            stats.treasureCountdown = 3;
            stats.dirty = true;
            // Both saves fail and dirty stays set, yet only one more message appears: the refused
            // write is reported once.
            EXPECT_FALSE(stats.save());
            EXPECT_FALSE(stats.save());
            EXPECT_TRUE(stats.dirty);
            ASSERT_EQ(layouttest::messages().size(), 2u);
            EXPECT_EQ(layouttest::messages()[1].text, "STRING_ERROR_NOT_WRITING_STATS_TEXT");
            EXPECT_FALSE(std::filesystem::exists(storedFile() + ".damaged"));
            // The player mends the mode of a file of their own while the game runs: what it holds was
            // still never read, so it is still not written over.
            if (closed == testsupport::Closed::ModeNone) {
                // chmod 0600 makes the file readable to its owner again. The save still fails
                // because what the file holds was never loaded.
                ASSERT_EQ(::chmod(storedFile().c_str(), 0600), 0);
                EXPECT_FALSE(stats.save());
            }
        };
        RUN_UNPRIVILEGED(asUser);
        ::chmod(storedFile().c_str(), 0600);
        // Back as the test's own user, the file is reopened to compare its bytes with those stored
        // before, showing it was neither replaced nor moved.
        EXPECT_EQ(readFile(storedFile()), before);
        std::filesystem::remove(storedFile());
    }
}

TEST_F(StatsFile, DamagedEntriesAreSkippedAndTheRestIsRead)
{
    struct Case {
        const char* name;
        const char* body;
    };
    const Case cases[] = {
        {"treasure ids outside the table",
         "<TreasureStats><Item treasureid=\"-1\" aquirecount=\"4\"/><Item treasureid=\"24\" aquirecount=\"4\"/>"
         "<Item treasureid=\"99999999999\" aquirecount=\"4\"/><Item aquirecount=\"4\"/><Item treasureid=\"two\"/>"
         "<Item treasureid=\"2\" aquirecount=\"3\" dropcount=\"5\"/></TreasureStats>"},
        {"a treasure listed twice counts once",
         "<TreasureStats><Item treasureid=\"2\" aquirecount=\"1\"/><Item treasureid=\"2\" aquirecount=\"3\" "
         "dropcount=\"5\"/></TreasureStats>"},
        {"negative counts read as none", "<TreasureStats><Item treasureid=\"5\" aquirecount=\"-8\" dropcount=\"-1\"/>"
                                         "<Item treasureid=\"2\" aquirecount=\"3\" dropcount=\"5\"/></TreasureStats>"},
        {"hint ids outside the kinds",
         "<HintStats><Item id=\"16\" count=\"9\"/><Item id=\"-1\" count=\"9\"/><Item count=\"9\"/>"
         "<Item id=\"1\" count=\"4\"/></HintStats>"
         "<TreasureStats><Item treasureid=\"2\" aquirecount=\"3\" dropcount=\"5\"/></TreasureStats>"},
        {"modes and difficulties without names",
         "<GameModeStats prev_blockset=\"2\"><DifficultyStats difficulty=\"EASY\" gold=\"5\"/></GameModeStats>"
         "<GameModeStats gamemode=\"CLASSIC\"><DifficultyStats gold=\"5\"/><Other difficulty=\"EASY\" time=\"-5\" "
         "startcount=\"x\"/></GameModeStats>"
         "<TreasureStats><Item treasureid=\"2\" aquirecount=\"3\" dropcount=\"5\"/></TreasureStats>"},
    };
    for (const Case& c : cases) {
        layouttest::messages().clear();
        // Every body shares a GlobalStats with countdown 11 and hints off, plus one valid item for
        // treasure 2 with 3 taken and 5 dropped. Each case must load to exactly that state without
        // messages or dirtying.
        storeFile(std::string("<Root><GlobalStats globaltreasurecounter=\"11\" hints=\"0\"/>") + c.body + "</Root>");
        stats.load();
        EXPECT_TRUE(layouttest::messages().empty()) << c.name;
        EXPECT_FALSE(stats.dirty) << c.name;
        EXPECT_EQ(stats.treasureCountdown, 11) << c.name;
        EXPECT_FALSE(stats.hintsEnabled) << c.name;
        EXPECT_EQ(stats.distinctOwned, 1) << c.name;
        EXPECT_EQ(stats.totalTaken, 3) << c.name;
        EXPECT_EQ(stats.treasures[2].dropcount, 5) << c.name;
        // The broken items (bad, missing or non-numeric ids, negative counts, a repeated id whose
        // counts are not summed) leave every other treasure at zero.
        for (int id = 0; id < StatsManager::kTreasureCount; ++id) {
            if (id != 2) {
                EXPECT_EQ(stats.treasures[id].aquirecount, 0) << c.name << " treasure " << id;
            }
        }
        EXPECT_EQ(stats.hintCounts[0], 2) << c.name;
        // Nameless modes and difficulties, and an Other element naming EASY, add nothing: CLASSIC
        // EASY keeps zero gold and time, and the mode count stays at two.
        const DifficultyStats* easy = stats.findStats("CLASSIC", "EASY");
        ASSERT_NE(easy, nullptr) << c.name;
        EXPECT_EQ(easy->gold, 0) << c.name;
        EXPECT_EQ(easy->time, 0u) << c.name;
        EXPECT_EQ(stats.getModeStats().size(), 2u) << c.name;
    }
}

TEST_F(StatsFile, LoadingSavesTheRecordFirst)
{
    // The first load leaves the new record dirty, so the second load saves 9 before reading the
    // file back.
    stats.load();
    stats.treasureCountdown = 9;
    stats.load();
    EXPECT_EQ(stats.treasureCountdown, 9);

    // With saving switched off (another player is being selected) nothing is written.
    stats.treasureCountdown = 5;
    stats.dirty = true;
    stats.saveEnabled = false;
    // With saving off, the unsaved 5 is dropped and the file's 9 is read in its place.
    stats.load();
    EXPECT_EQ(stats.treasureCountdown, 9);
}

TEST_F(StatsTest, HintsSwitchOnWithFreshCountsAndOffWithTheLastOne)
{
    stats.load();
    stats.dirty = false;
    stats.setHintsEnabled(true);
    EXPECT_FALSE(stats.dirty) << "no change, not even dirty";

    // Defaults are 2 for hint 0 and 1 for hint 2. Uses count them down, and the use that empties
    // the last nonzero count switches hints off.
    stats.useHint(0);
    stats.useHint(2);
    EXPECT_TRUE(stats.hintsEnabled);
    stats.useHint(0);
    EXPECT_FALSE(stats.hintsEnabled) << "the last hint switches hints off";
    stats.useHint(1);
    stats.useHint(1);
    EXPECT_EQ(stats.hintCounts[1], 0) << "while off a hint only lowers its count, never below 0";
    EXPECT_FALSE(stats.hintsEnabled);
    // Kinds outside 0..15 are passed to show they leave the counts checked below undisturbed.
    stats.useHint(16);
    stats.useHint(-1);

    // Switching on again refills the counts from the layout's list: 2, 0, 1.
    stats.setHintsEnabled(true);
    EXPECT_EQ(stats.hintCounts[0], 2);
    EXPECT_EQ(stats.hintCounts[1], 0);
    EXPECT_EQ(stats.hintCounts[2], 1);

    // A list longer than the sixteen kinds fills only those.
    LayoutValues longList;
    longList.hintCounts.clear();
    // Twenty items with values 1 to 20. Kind 15 gets 16, and the four items past the sixteen kinds
    // are dropped.
    for (int i = 0; i < 20; ++i)
        longList.hintCounts += "<Item>" + std::to_string(i + 1) + "</Item>";
    useLayout(longList);
    // Hints are switched off first so that switching on really happens and reads the new list.
    stats.setHintsEnabled(false);
    stats.setHintsEnabled(true);
    EXPECT_EQ(stats.hintCounts[15], 16);
}

TEST_F(StatsTest, UnlocksFollowTheDifferentTreasuresOwned)
{
    // Thresholds 0, 3, 6, 10.
    stats.load();
    struct Case {
        int owned;
        int untilUnlock;
        bool second;
        bool third;
    };
    // With 5 owned, the next threshold is 6, so 1 remains; with 6 owned, the next is 10, so 4
    // remain. From 10 on, no threshold is left and 0 is reported.
    const Case cases[] = {
        {0, 3, false, false}, {5, 1, true, false}, {6, 4, true, true}, {10, 0, true, true}, {24, 0, true, true}};
    for (const Case& c : cases) {
        stats.distinctOwned = c.owned;
        EXPECT_EQ(stats.getTreasuresUntilUnlock(), c.untilUnlock) << c.owned;
        EXPECT_TRUE(stats.isUnlocked(kUnlockNothing)) << c.owned;
        EXPECT_EQ(stats.isUnlocked(kUnlockSecondBlockSet), c.second) << c.owned;
        EXPECT_EQ(stats.isUnlocked(kUnlockHardDifficulty), c.third) << c.owned;
        EXPECT_FALSE(stats.isUnlocked(kUnlockRainbow)) << "an index the list lacks stays locked";
        EXPECT_FALSE(stats.isUnlocked(kNoUnlock));
    }
    stats.distinctOwned = 6;
    // Six owned reads as a progress of one quarter.
    EXPECT_DOUBLE_EQ(stats.getTreasureProgress(), 0.25);
}

TEST_F(StatsTest, GamesAreCountedPerModeAndDifficulty)
{
    stats.load();
    // dirty is cleared so that the final check shows the calls below marked it.
    stats.dirty = false;
    // A game over before any start has no record to add to.
    stats.onGameEnded(LevelStats());

    GameSettings settings;
    settings.mode = "CLASSIC";
    settings.difficulty = "EASY";
    // A drop count left over from before is cleared when the game starts.
    stats.droppedThisGame = 4;
    stats.onGameStarted(settings);
    EXPECT_EQ(stats.current, stats.findStats("CLASSIC", "EASY"));
    EXPECT_EQ(stats.current->startcount, 1);
    EXPECT_EQ(stats.droppedThisGame, 0);
    EXPECT_EQ(stats.prevSettings.at("CLASSIC").difficulty, "EASY");

    stats.treasureCountdown = 31;
    LevelStats game;
    game.time = 1500;
    game.gold = 3;
    // Two game overs add up: 2 game overs, 3000 ms and 6 gold.
    stats.onGameEnded(game);
    stats.onGameEnded(game);
    EXPECT_EQ(stats.current->gameovercount, 2);
    EXPECT_EQ(stats.current->time, 3000u);
    EXPECT_EQ(stats.current->gold, 6);
    // 31 is above the maximum, so it is redrawn within 20..29. The 30 set next is kept, so 30 lies
    // inside the allowed range.
    EXPECT_GE(stats.treasureCountdown, 20) << "a countdown above the maximum is drawn anew";
    EXPECT_LE(stats.treasureCountdown, 29);

    stats.treasureCountdown = 30;
    stats.onGameEnded(game);
    EXPECT_EQ(stats.treasureCountdown, 30);
    EXPECT_TRUE(stats.dirty);
}

} // namespace
