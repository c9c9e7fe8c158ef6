/*
 * Tests for the high-score tables and for the player configuration file they live in. Each test's
 * fixture points XDG_DATA_HOME at a fresh temporary folder, so every file written lands under
 * dir/quarrytide. It loads a tiny layout of three places, two modes and three made-up names, and
 * ties a Highscores to a PlayerConfig whose tree takes the last-score keys. Results go in through
 * qualifies/addScore, and tables travel through write/read on a Properties tree.
 * PlayerConfig::load is fed whole, foreign, cut-off, damaged or sealed files: files not the game's
 * go aside under damagedName, and damaged nodes count as absent while the rest is kept.
 */
#include "frontend/scores/Highscores.h"

#include "compat/win32/path.h"
#include "frontend/app/GameFieldServices.h"
#include "frontend/app/PlayerConfig.h"
#include "game/stats/StatsManager.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/DebugLog.h"
#include "runtime/properties/Properties.h"
#include "runtime/streams/DataReaderFacade.h"
#include "runtime/streams/DataWriterFacade.h"
#include "runtime/streams/PlayerFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Three places a table, two modes and exactly three made-up names.
const char* const kLayout = R"xml(<Layout>
  <Integer id="INT_NUM_HIGHSCORES">3</Integer>
  <StringVector id="LIST_GAMEMODE_NAMES"><Item>CLASSIC</Item><Item>ENDLESS</Item></StringVector>
  <StringVector id="LIST_HIGHSCORE_DUMMY_NAMES"><Item>Ada</Item><Item>Bo</Item><Item>Cy</Item></StringVector>
</Layout>)xml";

// Members are built in declaration order: dir first, then playerConfig around the Highscores
// singleton, then the fixture's own scores, which SetUp ties to playerConfig.
class HighscoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty string stands for "not set", so TearDown unsets the variable rather than
        // restoring it.
        previousDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        // This must come before anything names a file, since configFile() and the player files are
        // read from this folder.
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        std::ofstream(dir.file("base.xml")) << kLayout;
        // Loading base.xml makes its three places, two modes and three names what resetToDummies
        // below and every test builds tables from.
        ASSERT_TRUE(LayoutDocument::loadFile(LayoutDocument::kBase, dir.file("base.xml")));
        playerConfig.setTree(std::make_unique<Properties>());
        // From here on a ranked result on scores writes lastscoregame/lastscorerank into
        // playerConfig's tree and saves the file; ResultsTakeTheirPlaceInOneOrder checks both.
        scores.keepIn(&playerConfig);
        // Fills every table with the made-up entries; for CLASSIC threes they are (level, score,
        // gold) = (3,1500,6), (2,1000,4), (1,500,2).
        scores.resetToDummies(playerConfig.tree());
    }
    void TearDown() override
    {
        // The tree goes before the layout documents are unloaded, and the environment is put back
        // last.
        playerConfig.setTree(nullptr);
        LayoutDocument::unloadAll();
        if (previousDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
    }
    // Tests read whether this file exists to tell whether a step wrote anything at all.
    std::filesystem::path configFile() const { return dir.path() / "quarrytide" / "Quarrytide.cfg"; }

    testsupport::TempDir dir;
    std::string previousDataHome;
    // Built on the singleton, not on `scores`: the load and save tests below see results through
    // Highscores::instance().
    PlayerConfig playerConfig{Highscores::instance()};
    Highscores scores;
};

TEST_F(HighscoresTest, MadeUpTablesFollowTheModes)
{
    // The second argument picks the tables of fours (true) or threes (false); made-up CLASSIC
    // threes rank by level, so depth stays 0.
    const Highscores::Table& classic = scores.table("CLASSIC", true);
    ASSERT_EQ(classic.size(), 3u);
    EXPECT_EQ(classic[0].score, 1500);
    EXPECT_EQ(classic[0].gold, 6);
    EXPECT_EQ(classic[0].level, 3);
    EXPECT_EQ(classic[0].depth, 0.0);
    EXPECT_EQ(classic[2].score, 500);
    const Highscores::Table& endless = scores.table("ENDLESS", false);
    // Made-up ENDLESS entries have no level and count depth instead: the third place holds depth
    // 5.
    EXPECT_EQ(endless[2].level, 0);
    EXPECT_EQ(endless[2].depth, 5.0);
    EXPECT_FALSE(endless[0].name.empty());
    Properties& config = playerConfig.tree();
    // resetToDummies also clears the last-score mark: game CLASSIC, rank 0 meaning no result
    // placed.
    EXPECT_EQ(config.getString("lastscoregame"), "CLASSIC");
    EXPECT_EQ(config.getInt("lastscorerank"), 0);
}

// The tables follow the data's list of modes; a list that lacks a mode's word still gets its tables made
// and the word named in the log once, at load.
TEST_F(HighscoresTest, TheModesListIsHeldAgainstTheModesAtLoad)
{
    // Only log text written after this length is searched, so earlier tests' messages cannot
    // match.
    std::size_t logged = DebugLog::instance().getText().size();
    scores.init();
    EXPECT_EQ(DebugLog::instance().getText().find("LIST_GAMEMODE_NAMES", logged), std::string::npos)
        << "the fixture's list names both modes";

    // The same base.xml is rewritten with ENDLESS misspelt as ENDLES, so the check at init has one
    // lacking mode and one unknown word.
    std::ofstream(dir.file("base.xml")) << R"xml(<Layout>
  <StringVector id="LIST_GAMEMODE_NAMES"><Item>CLASSIC</Item><Item>ENDLES</Item></StringVector>
</Layout>)xml";
    ASSERT_TRUE(LayoutDocument::loadFile(LayoutDocument::kBase, dir.file("base.xml")));
    logged = DebugLog::instance().getText().size();
    // A fresh instance, so init runs against the new list and not against tables made by the
    // fixture.
    Highscores fresh;
    fresh.init();
    const std::string log = DebugLog::instance().getText().substr(logged);
    EXPECT_NE(log.find("LIST_GAMEMODE_NAMES lacks the mode ENDLESS"), std::string::npos) << log;
    EXPECT_NE(log.find("\"ENDLES\", which is no mode"), std::string::npos) << log;
    // The unknown word still gets a table, while ENDLESS is only named in the log.
    EXPECT_EQ(fresh.tables().count("ENDLES"), 1u) << "the list's own words keep their tables";
}

// Each case gives the rank a CLASSIC threes result must take (0 for refused), checked through
// qualifies and addScore alike.
TEST_F(HighscoresTest, ResultsTakeTheirPlaceInOneOrder)
{
    // Against the made-up CLASSIC threes: (level, score, gold, depth 0) = (3,1500,6) (2,1000,4) (1,500,2).
    struct Case {
        const char* what;
        int level, score, gold;
        // 1 to 3 is a place in the table; 0 means the result is refused.
        int rank;
    } cases[] = {
        {"best score goes first", 1, 2000, 0, 1},
        {"equal to the first goes above it", 3, 1500, 6, 1},
        {"equal to the last goes above it", 1, 500, 2, 3},
        // Same depth and score as the last, lower level, more gold: refused by both tests alike.
        {"level counts before gold", 0, 500, 9, 0},
        {"below the last", 1, 400, 2, 0},
    };
    // Every case starts from its own instance reset to the made-up table, so no case sees
    // another's result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Highscores fresh;
        fresh.keepIn(&playerConfig);
        fresh.resetToDummies(playerConfig.tree());
        // 7 is no rank of a three-place table: a refused result must leave it, a placed one must
        // overwrite it.
        playerConfig.tree().setInt("lastscorerank", 7);
        // qualifies must predict addScore exactly: true whenever the rank is nonzero.
        EXPECT_EQ(fresh.qualifies("CLASSIC", false, c.level, c.score, 0, c.gold, 0.0), c.rank != 0);
        EXPECT_EQ(fresh.addScore("CLASSIC", false, "Zed", c.level, c.score, 0, c.gold, 0.0), c.rank);
        const Highscores::Table& table = fresh.table("CLASSIC", false);
        // The table never grows past its three places: an insert pushes the last entry out.
        EXPECT_EQ(table.size(), 3u);
        if (c.rank != 0) {
            EXPECT_EQ(table[c.rank - 1].name, "Zed");
            EXPECT_EQ(playerConfig.tree().getInt("lastscorerank"), c.rank);
            EXPECT_EQ(playerConfig.tree().getString("lastscoregame"), "CLASSIC");
            EXPECT_TRUE(std::filesystem::exists(configFile()));
        } else {
            // A refused result leaves the made-up last place (score 500) where it was.
            EXPECT_EQ(table[2].score, 500);
            EXPECT_EQ(playerConfig.tree().getInt("lastscorerank"), 7);
        }
    }
}

TEST_F(HighscoresTest, ShortTableTakesEveryResult)
{
    // Never reset to made-up entries, so the ENDLESS fours start short and take every result until
    // full.
    Highscores empty;
    empty.keepIn(&playerConfig);
    EXPECT_EQ(empty.addScore("ENDLESS", true, "A", 0, 10, 0, 0, 1.0), 1);
    EXPECT_EQ(empty.addScore("ENDLESS", true, "B", 0, 5, 0, 0, 1.0), 2);
    // C has B's score but depth 2.0 against A's 1.0, and it goes first, above A's higher score:
    // depth counts before score.
    EXPECT_EQ(empty.addScore("ENDLESS", true, "C", 0, 5, 0, 0, 2.0), 1);
    // A result in a table of fours marks lastscorequattro.
    EXPECT_EQ(playerConfig.tree().getInt("lastscorequattro"), 1);
}

// Tables outlive a configuration made for a while (a test's, a fuzz run's): once it is gone a result
// only takes its place, and nothing is written for it.
TEST_F(HighscoresTest, AResultAfterItsConfigurationIsGoneOnlyRanks)
{
    Highscores tables;
    {
        // The PlayerConfig is made with these tables; while it lives, keptIn() returns it.
        PlayerConfig gone(tables);
        tables.resetToDummies(gone.tree());
        EXPECT_EQ(tables.keptIn(), &gone);
    }
    // Its destruction leaves the tables tied to nothing.
    EXPECT_EQ(tables.keptIn(), nullptr);
    // With no configuration the result still ranks, but no file is written for it.
    EXPECT_EQ(tables.addScore("CLASSIC", false, "Zed", 1, 2000, 0, 0, 0.0), 1);
    // Even a reset that would save leaves no file: the test checks the tables went back to made-up
    // values and that nothing exists on disk.
    tables.resetAndSave();
    EXPECT_EQ(tables.table("CLASSIC", false)[0].score, 1500);
    EXPECT_FALSE(std::filesystem::exists(configFile()));
}

TEST_F(HighscoresTest, TablesSurviveTheConfigurationWithDepthTruncated)
{
    // Depth 70.9 is stored; the read below gives 70.0, so depth is truncated on the way, not
    // rounded.
    scores.addScore("ENDLESS", false, "Deep", 4, 9000, 77, 12, 70.9);
    Properties& config = playerConfig.tree();
    scores.write(config);
    Highscores back;
    back.read(config);
    const HighscoreEntry& first = back.table("ENDLESS", false)[0];
    EXPECT_EQ(first.name, "Deep");
    EXPECT_EQ(first.time, 77);
    EXPECT_EQ(first.gold, 12);
    EXPECT_EQ(first.depth, 70.0);

    // A stored entry missing values keeps the made-up ones; entries past the table are not read.
    Properties* group = config.getChild("highscores")->getChild("CLASSIC")->getChild("TRIPLE");
    // The stored CLASSIC threes are cut down to an entry "1" with only a name and an empty entry
    // "4".
    group->clear();
    group->defineChild("1");
    group->getChild("1")->setString("name", "Half");
    group->defineChild("4");
    Highscores partial;
    partial.read(config);
    const Highscores::Table& classic = partial.table("CLASSIC", false);
    // Entry "4" lies past the three places and is not read, so the size stays 3.
    ASSERT_EQ(classic.size(), 3u);
    EXPECT_EQ(classic[0].name, "Half");
    // The missing score falls back to the made-up first-place 1500 while the stored name is taken.
    EXPECT_EQ(classic[0].score, 1500);
}

// Adds writeConfig, which puts a hand-made Properties tree on disk where PlayerConfig::load looks.
class ConfigFileTest : public HighscoresTest {
protected:
    void writeConfig(const std::function<void(Properties&)>& fill)
    {
        Properties stored;
        fill(stored);
        // The quarrytide folder may not exist yet, since nothing has been saved in a fresh
        // fixture.
        std::filesystem::create_directories(configFile().parent_path());
        DataWriterFacade writer(1);
        writer.open(configFile().string());
        stored.write(writer);
        writer.close();
    }
};

// A file of the game without a current player is the game's still: it stays. A foreign one is kept
// aside. Either way the game starts by asking who plays.
TEST_F(ConfigFileTest, AFileWithoutAPlayerOrOfAnotherVersionStartsAFirstRun)
{
    struct Case {
        const char* what;
        std::function<void(Properties&)> fill;
        // Whether load must move the file to its damagedName twin instead of leaving it in place.
        bool keptAside;
    } cases[] = {
        {"foreign version",
         [](Properties& p) {
             // A version other than the 1.1.0 load writes makes the file foreign even though it
             // names a current player.
             p.setString("cfgversion", "1.0.9");
             p.setString("currentplayer", "Anna");
         },
         true},
        {"no player", [](Properties& p) { p.setString("cfgversion", "1.1.0"); }, false},
        {"empty player",
         [](Properties& p) {
             p.setString("cfgversion", "1.1.0");
             p.setString("currentplayer", "");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The twin left by an earlier case is removed, so the existence checks below see this case
        // only.
        std::filesystem::remove(damagedName(configFile().string()));
        writeConfig(c.fill);
        playerConfig.setTree(std::make_unique<Properties>());
        playerConfig.load();
        Properties& config = playerConfig.tree();
        // Exactly one of the file and its twin remains: the file when kept, the twin when kept
        // aside.
        EXPECT_EQ(std::filesystem::exists(configFile()), !c.keptAside);
        EXPECT_EQ(std::filesystem::exists(damagedName(configFile().string())), c.keptAside);
        // Whatever the case, the tree after load is a first run: the versions written fresh, no
        // current player, empty players and highscores groups.
        EXPECT_EQ(config.getInt("firstplay"), 1);
        EXPECT_EQ(config.getString("cfgversion"), "1.1.0");
        EXPECT_EQ(config.getString("gameversion"), "1.1.0");
        EXPECT_EQ(config.getString("currentplayer"), "");
        EXPECT_NE(config.getChild("players"), nullptr);
        EXPECT_NE(config.getChild("highscores"), nullptr);
    }

    // A cut-off file is no worse than a foreign one.
    std::ofstream(configFile(), std::ios::binary) << "\x03\x00";
    // Two bytes of a file cannot be read whole; load takes it as a first run all the same.
    playerConfig.setTree(std::make_unique<Properties>());
    playerConfig.load();
    EXPECT_EQ(playerConfig.tree().getInt("firstplay"), 1);

    // Nor is a foreign file cut short after its version: what was read of it is not taken either.
    std::filesystem::remove_all(configFile().parent_path());
    // A foreign file with a player, a players group and a placement, so any part read before the
    // cut would show.
    writeConfig([](Properties& p) {
        p.setString("cfgversion", "1.0.9");
        p.setString("currentplayer", "Anna");
        p.defineChild("players");
        p.getChild("players")->defineChild("Anna");
        p.setInt("game_x", 5);
    });
    const std::string whole = testsupport::readFile(configFile().string());
    // Only the last byte is cut, so everything up to it reads as it was written.
    testsupport::writeFile(configFile().string(), whole.substr(0, whole.size() - 1));
    playerConfig.setTree(std::make_unique<Properties>());
    playerConfig.load();
    Properties& config = playerConfig.tree();
    // The twin holds the cut bytes unchanged, not a rewritten tree.
    EXPECT_EQ(testsupport::readFile(damagedName(configFile().string())), whole.substr(0, whole.size() - 1));
    EXPECT_EQ(config.getString("currentplayer"), "");
    EXPECT_EQ(config.getInt("firstplay"), 1);
    // Nothing of the part that was read survives: no placement, no players.
    EXPECT_EQ(config.getValue("game_x"), nullptr);
    EXPECT_EQ(playerConfig.players().size(), 0u);
}

TEST_F(ConfigFileTest, SavedPlayersAndScoresComeBack)
{
    // No file exists yet, so this load starts a first run.
    playerConfig.load();
    EXPECT_EQ(playerConfig.tree().getInt("firstplay"), 1);
    playerConfig.selectPlayer("Anna");
    // Results go into the singleton because playerConfig was built on it and save writes its
    // tables.
    Highscores::instance().resetToDummies(playerConfig.tree());
    Highscores::instance().addScore("CLASSIC", false, "Anna", 9, 99999, 5, 5, 0.0);
    playerConfig.tree().setInt("game_x", 12);
    ASSERT_TRUE(playerConfig.save());

    playerConfig.setTree(std::make_unique<Properties>());
    playerConfig.load();
    Properties& config = playerConfig.tree();
    // firstplay 0 after the reload shows the saved current player ended the first run.
    EXPECT_EQ(config.getInt("firstplay"), 0);
    EXPECT_EQ(playerConfig.currentPlayer(), "Anna");
    EXPECT_NE(playerConfig.players().getChild("Anna"), nullptr);
    EXPECT_EQ(config.getInt("game_x"), 12);
    EXPECT_EQ(Highscores::instance().table("CLASSIC", false)[0].score, 99999);

    // The same name in other letters' case is the same player.
    playerConfig.selectPlayer("ANNA");
    // The existing spelling wins and no second entry is made: names match without regard to case.
    EXPECT_EQ(playerConfig.currentPlayer(), "Anna");
    EXPECT_EQ(playerConfig.players().size(), 1u);

    // A deleted current player does not come back when another is chosen.
    playerConfig.players().remove("Anna");
    playerConfig.selectPlayer("Bert");
    EXPECT_EQ(playerConfig.players().getChild("Anna"), nullptr);
    EXPECT_NE(playerConfig.players().getChild("Bert"), nullptr);
}

// A player no longer on the list, taken off it by hand or deleted in the game, has no record written
// again: neither when another player is chosen nor when the records are saved as the game ends.
TEST_F(ConfigFileTest, ARecordIsNeverWrittenForAPlayerOffTheList)
{
    // With the services installed, selectPlayer writes the chosen player's statistics file; they
    // are uninstalled at the end of the test.
    GameFieldServices::instance().install(playerConfig);
    playerConfig.load();
    const std::filesystem::path data = dir.path() / "quarrytide" / "data";
    // Either of the two names counts as a written record.
    auto writtenFor = [&](const std::string& name) {
        return std::filesystem::exists(data / (name + ".cfg.!")) || std::filesystem::exists(data / (name + ".cfg"));
    };
    StatsManager& stats = StatsManager::instance();
    const struct {
        const char* what;
        std::function<void()> takeOff;
    } cases[] = {
        {"left out of the list", [&] { playerConfig.players().remove("Anna"); }},
        {"deleted",
         [&] {
             playerConfig.players().remove("Anna");
             playerConfig.dropCurrentPlayer();
             stats.save();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Choosing Anna writes her record at once, which the next line checks before it is
        // deleted.
        playerConfig.selectPlayer("Anna");
        ASSERT_TRUE(writtenFor("Anna"));
        std::filesystem::remove_all(data / "Anna.cfg.!");
        std::filesystem::remove_all(data / "Anna.cfg");
        // With unsaved statistics, a save would have something to write for her, so a missing file
        // below is not just nothing to save.
        stats.dirty = true; // a game was played since the last save
        c.takeOff();
        // Choosing another player is the step that could write the previous player's statistics.
        playerConfig.selectPlayer("Bert");
        EXPECT_FALSE(writtenFor("Anna"));
        EXPECT_EQ(playerConfig.players().getChild("Anna"), nullptr);
    }
    GameFieldServices::instance().uninstall();
}

TEST_F(ConfigFileTest, ANewPlayerGetsItsStatisticsFileAtOnce)
{
    GameFieldServices::instance().install(playerConfig);
    playerConfig.load();
    // The colon cannot stand in a file name: the record appears as Ann_a.
    playerConfig.selectPlayer("Ann:a");
    GameFieldServices::instance().uninstall();
    const std::filesystem::path data = dir.path() / "quarrytide" / "data";
    EXPECT_TRUE(std::filesystem::exists(data / "Ann_a.cfg.!") || std::filesystem::exists(data / "Ann_a.cfg"));
}

// The play field writes its saved game and the statistics their file where the title and the player
// list look for them: the names the program's services give are the player files' own.
TEST_F(ConfigFileTest, PlayerFileNamesAreMadeSafe)
{
    GameFieldServices& services = GameFieldServices::instance();
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // The services' path and the player files' own name agree, in backslash form, with the colon
    // and space made underscores.
    const std::string path = services.savedGamePath("A:b c", "CLASSIC");
    EXPECT_EQ(path, savedGameName("A:b c", "CLASSIC"));
    EXPECT_TRUE(endsWith(path, "\\savegames\\A_b_c_CLASSIC.sav")) << path;
    EXPECT_FALSE(savedGameExists("A:b c", "CLASSIC"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "quarrytide" / "savegames")) << "naming makes no folder";
    createFolderOf(path);
    // A file written through hostPath of storedTwin is what savedGameExists finds; before it, the
    // name alone made nothing exist.
    std::ofstream(compat::hostPath(storedTwin(path))) << "a game";
    EXPECT_TRUE(savedGameExists("A:b c", "CLASSIC"));

    const std::string stats = services.statisticsPath("x/y");
    EXPECT_EQ(stats, statisticsName("x/y"));
    // The slash is made an underscore too, so the name cannot reach another folder.
    EXPECT_TRUE(endsWith(stats, "\\data\\x_y.cfg")) << stats;
}

} // namespace

namespace {

// The configuration file of a player who has played: Anna (current) and Bert, a real result in every
// place of the CLASSIC threes and one on top of the ENDLESS fours, the field's placement.
class DamagedConfigTest : public ConfigFileTest {
protected:
    void SetUp() override
    {
        ConfigFileTest::SetUp();
        playerConfig.load();
        // Bert is chosen first and Anna last, so both are on the list and Anna is current.
        playerConfig.selectPlayer("Bert");
        playerConfig.selectPlayer("Anna");
        Highscores& tables = Highscores::instance();
        tables.resetToDummies(playerConfig.tree());
        // Three Anna results, 10000, 20000 and 30000 at levels 20, 21 and 22, fill every place
        // above the made-up ones: the table reads 30000, 20000, 10000 with level 21 in second
        // place.
        for (int i = 0; i < 3; ++i)
            tables.addScore("CLASSIC", false, "Anna", 20 + i, 10000 * (i + 1), 7, 1, 0.0);
        // Bert's depth 44 beats every made-up depth, so he takes first place of the ENDLESS fours.
        tables.addScore("ENDLESS", true, "Bert", 0, 8000, 60, 9, 44.0);
        playerConfig.tree().setInt("game_x", 12);
        ASSERT_TRUE(playerConfig.save());
        // The sound saved file is kept aside; every loadDamaged starts again from this copy.
        std::filesystem::copy_file(configFile(), dir.file("played.cfg"));
    }

    // The saved file read back, changed by `damage`, written again and loaded as at start-up.
    void loadDamaged(const std::function<void(Properties&)>& damage)
    {
        writeConfig([&](Properties& tree) {
            DataReaderFacade reader(1);
            reader.open(dir.file("played.cfg"));
            tree.read(reader);
            reader.close();
            damage(tree);
        });
        playerConfig.setTree(std::make_unique<Properties>());
        // The singleton's tables go back to made-up values, so results from the fixture's own load
        // cannot show through where the damaged file lost them.
        Highscores::instance().resetToDummies(playerConfig.tree());
        playerConfig.load();
    }

    // Names in the order the players group lists them; the cases expect Anna before Bert.
    std::vector<std::string> players()
    {
        std::vector<std::string> names;
        for (const auto& entry : playerConfig.players().entries())
            names.push_back(entry.first);
        return names;
    }

    // Follows child names from the root; the tests only walk paths the played file has.
    static Properties& at(Properties& tree, std::initializer_list<const char*> path)
    {
        Properties* node = &tree;
        for (const char* name : path)
            node = node->getChild(name);
        return *node;
    }
};

TEST_F(DamagedConfigTest, AWrongKindOfNodeIsTreatedAsAbsentAndTheRestIsKept)
{
    const std::vector<std::string> both = {"Anna", "Bert"};
    struct Case {
        const char* what;
        std::function<void(Properties&)> damage;
        std::vector<std::string> players;
        // When false, the third CLASSIC place is the made-up 500 again, not Anna's 10000.
        bool classicKept; // the CLASSIC threes still hold Anna's results
        bool endlessKept; // the ENDLESS fours still hold Bert's result
    } cases[] = {
        {"a table is a number",
         [](Properties& t) {
             at(t, {"highscores", "CLASSIC"}).remove("TRIPLE");
             at(t, {"highscores", "CLASSIC"}).setInt("TRIPLE", 3);
         },
         both, false, true},
        {"a mode is a float",
         [](Properties& t) {
             at(t, {"highscores"}).remove("ENDLESS");
             at(t, {"highscores"}).setFloat("ENDLESS", 1.5f);
         },
         both, true, false},
        {"the highscores are a string",
         [](Properties& t) {
             t.remove("highscores");
             t.setString("highscores", "none");
         },
         both, false, false},
        {"the players are a value: the current player is kept",
         [](Properties& t) {
             t.remove("players");
             // A value where the group was: the list is rebuilt holding only the current player.
             t.setInt("players", 2);
         },
         {"Anna"},
         true,
         true},
        {"a player's entry is a value: the name is kept",
         [](Properties& t) {
             at(t, {"players"}).remove("Bert");
             // A value where Bert's group was still keeps his name on the list.
             at(t, {"players"}).setString("Bert", "x");
         },
         both, true, true},
        {"the last-score keys and the placement are groups or text",
         [](Properties& t) {
             t.remove("lastscorerank");
             t.defineChild("lastscorerank");
             t.remove("lastscoregame");
             t.setInt("lastscoregame", 1);
             t.remove("game_x");
             t.setString("game_x", "left");
             t.remove("firstplay");
             t.defineChild("firstplay");
         },
         both, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadDamaged(c.damage);
        Properties& config = playerConfig.tree();
        // In every case the current player survives, so the game does not start a first run.
        EXPECT_EQ(config.getInt("firstplay"), 0);
        EXPECT_EQ(playerConfig.currentPlayer(), "Anna");
        EXPECT_EQ(players(), c.players);
        for (const std::string& name : c.players)
            EXPECT_NE(playerConfig.players().getChild(name), nullptr) << name;
        const Highscores::Table& classic = Highscores::instance().table("CLASSIC", false);
        ASSERT_EQ(classic.size(), 3u);
        EXPECT_EQ(classic[2].score, c.classicKept ? 10000 : 500);
        EXPECT_EQ(classic[2].name == "Anna", c.classicKept);
        const Highscores::Table& endless = Highscores::instance().table("ENDLESS", true);
        EXPECT_EQ(endless[0].score, c.endlessKept ? 8000 : 1500);

        // Every key the game writes takes its value again, and the mended file loads as saved.
        config.setInt("game_x", 30);
        // A new first place in the CLASSIC fours must write lastscorerank into the tree, even
        // where that key was a group.
        EXPECT_EQ(Highscores::instance().addScore("CLASSIC", true, "Anna", 1, 99999, 1, 1, 0.0), 1);
        EXPECT_EQ(config.getInt("lastscorerank"), 1);
        // Saving and loading again shows each replaced key came back with its proper kind.
        ASSERT_TRUE(playerConfig.save());
        playerConfig.setTree(std::make_unique<Properties>());
        playerConfig.load();
        EXPECT_EQ(playerConfig.currentPlayer(), "Anna");
        EXPECT_EQ(players(), c.players);
        EXPECT_EQ(playerConfig.tree().getInt("game_x"), 30);
        EXPECT_EQ(Highscores::instance().table("CLASSIC", true)[0].score, 99999);
        // The fours result leaves the threes as the damage left them.
        EXPECT_EQ(Highscores::instance().table("CLASSIC", false)[2].score, c.classicKept ? 10000 : 500);
    }
}

TEST_F(DamagedConfigTest, DamagedEntriesKeepTheirMadeUpValuesOnly)
{
    loadDamaged([](Properties& t) {
        Properties& table = at(t, {"highscores", "CLASSIC", "TRIPLE"});
        // Entry "1" becomes a string, so the whole first place is the made-up one.
        table.remove("1");
        table.setString("1", "first");
        Properties& second = at(t, {"highscores", "CLASSIC", "TRIPLE", "2"});
        // Entry "2" keeps its level but gets a text score and a group name, so only those two fall
        // back.
        second.remove("score");
        second.setString("score", "lots");
        second.remove("name");
        second.defineChild("name");
    });
    const Highscores::Table& classic = Highscores::instance().table("CLASSIC", false);
    EXPECT_EQ(classic[0].score, 1500) << "the damaged first entry is the made-up one";
    EXPECT_NE(classic[0].name, "Anna");
    EXPECT_EQ(classic[1].score, 1000) << "a damaged score keeps the made-up score";
    EXPECT_NE(classic[1].name, "Anna");
    // Level 21 is Anna's second-place level from SetUp: the sound values of a damaged entry are
    // still read.
    EXPECT_EQ(classic[1].level, 21) << "but the entry's sound values are read";
    EXPECT_EQ(classic[2].score, 10000);
}

// A current player of the wrong kind, or none (the player deleted the one playing), leaves the game's
// own file with its players and highscores: nothing is deleted, and the game asks who plays. A version
// of the wrong kind makes the file not the game's: it is kept aside and the game starts afresh.
// A whole file whose seal holds but whose version is another or none is not the game's: nothing of it
// is taken, and it is kept aside as it was.
TEST_F(DamagedConfigTest, AWholeSealedFileOfAnotherVersionOrNoneIsNotTaken)
{
    // An empty version stands for the key removed before the save.
    for (const char* version : {"2.0.0", ""}) {
        SCOPED_TRACE(*version ? version : "no version");
        std::filesystem::copy_file(dir.file("played.cfg"), configFile(),
                                   std::filesystem::copy_options::overwrite_existing);
        // The twin from the previous version's pass must go, or the final comparison would read
        // the old one.
        std::filesystem::remove(damagedName(configFile().string()));
        playerConfig.setTree(std::make_unique<Properties>());
        playerConfig.load();
        // The copy loads whole first, so anything lost below comes from the changed version alone.
        ASSERT_EQ(players(), (std::vector<std::string>{"Anna", "Bert"}));
        if (*version)
            playerConfig.tree().setString("cfgversion", version);
        else
            playerConfig.tree().remove("cfgversion");
        ASSERT_TRUE(playerConfig.save());
        // The file as save wrote it, sealed, compared below with what load moves aside.
        const std::string sealed = testsupport::readFile(configFile().string());

        playerConfig.setTree(std::make_unique<Properties>());
        Highscores::instance().resetToDummies(playerConfig.tree());
        // The singleton's tables are reset first, so the 1500 checked below shows nothing was read
        // from the file.
        playerConfig.load();
        EXPECT_EQ(players(), std::vector<std::string>{});
        EXPECT_EQ(playerConfig.currentPlayer(), "");
        EXPECT_EQ(playerConfig.tree().getValue("game_x"), nullptr);
        EXPECT_EQ(Highscores::instance().table("CLASSIC", false)[0].score, 1500);
        EXPECT_FALSE(std::filesystem::exists(configFile()));
        EXPECT_EQ(testsupport::readFile(damagedName(configFile().string())), sealed);
    }
}

TEST_F(DamagedConfigTest, WithoutACurrentPlayerThePlayersStayAndAForeignFileGoesAside)
{
    const struct {
        const char* what;
        std::function<void(Properties&)> damage;
        // Whether the damage makes the file foreign, moved aside with its players and scores,
        // rather than a first run over the kept file.
        bool foreign;
    } cases[] = {
        {"a player of the wrong kind",
         [](Properties& t) {
             t.remove("currentplayer");
             t.setInt("currentplayer", 7);
         },
         false},
        {"no player", [](Properties& t) { t.remove("currentplayer"); }, false},
        {"a version of the wrong kind",
         [](Properties& t) {
             t.remove("cfgversion");
             t.defineChild("cfgversion");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadDamaged(c.damage);
        EXPECT_EQ(playerConfig.tree().getInt("firstplay"), 1);
        EXPECT_EQ(playerConfig.currentPlayer(), "");
        EXPECT_EQ(std::filesystem::exists(configFile()), !c.foreign);
        EXPECT_EQ(players(), (c.foreign ? std::vector<std::string>{} : std::vector<std::string>{"Anna", "Bert"}));
        // Kept files still hold Anna's 30000 in first place; a foreign one leaves the made-up
        // 1500.
        EXPECT_EQ(Highscores::instance().table("CLASSIC", false)[0].score, c.foreign ? 1500 : 30000);
        // After either outcome a new player can be chosen and becomes current.
        playerConfig.selectPlayer("Cleo");
        EXPECT_EQ(playerConfig.currentPlayer(), "Cleo");
    }
}

// Every place of every table, the last one included, is written and read back whole.
TEST_F(HighscoresTest, EveryPlaceOfEveryTableIsWrittenAndReadBack)
{
    // Counts every place of every table, so each entry gets values unlike any other and a place
    // read into the wrong slot fails.
    int n = 0;
    for (const char* mode : {"CLASSIC", "ENDLESS"})
        for (bool quattro : {false, true}) {
            Highscores::Table& table = scores.table(mode, quattro);
            for (HighscoreEntry& entry : table) {
                ++n;
                // Depths are whole numbers, since read truncates depth, as the depth test shows.
                entry = {"Real" + std::to_string(n), 100 + n, 7000 + n, 300 + n, 40 + n, 50.0 + n};
            }
        }
    Properties& config = playerConfig.tree();
    scores.write(config);
    Highscores back;
    back.read(config);
    // Walks the tables the written instance holds, mode by mode and threes and fours, comparing
    // each place field by field.
    for (const auto& [mode, groups] : scores.tables())
        for (const auto& [quattro, table] : groups) {
            SCOPED_TRACE(mode + (quattro ? " fours" : " threes"));
            const Highscores::Table& read = back.table(mode, quattro);
            ASSERT_EQ(read.size(), table.size());
            for (std::size_t i = 0; i < table.size(); ++i) {
                SCOPED_TRACE("place " + std::to_string(i + 1));
                EXPECT_EQ(read[i].name, table[i].name);
                EXPECT_EQ(read[i].level, table[i].level);
                EXPECT_EQ(read[i].score, table[i].score);
                EXPECT_EQ(read[i].time, table[i].time);
                EXPECT_EQ(read[i].gold, table[i].gold);
                EXPECT_EQ(read[i].depth, table[i].depth);
            }
        }
}

} // namespace
