// Nothing in the configuration is lost in silence: the game's own "Quarrytide.cfg" of two players with
// results in every highscore table, cut short at a spread of lengths or with one bit flipped at a spread
// of places and at every bit of its version string, goes through a start and a clean exit of the
// program. Afterwards either every player and every result is in the file the game wrote, or the
// damaged file is kept beside it byte for byte and the player was told exactly once.
#include "support/files/StreamFile.h"
#include "support/program/WholeGameHeadless.h"

#include "compat/fmod/testing.h"
#include "compat/win32/system/notify/messagebox.h"
#include "frontend/scores/Highscores.h"
#include "runtime/properties/Properties.h"
#include "runtime/streams/DataReaderFacade.h"
#include "runtime/streams/PlayerFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What a player would miss: the players' names, and every table's lines in order.
struct Held {
    std::set<std::string> players;
    std::map<std::string, std::vector<std::string>> tables;
};

// The file as any reader of the stream form takes it; a file that does not read gives nothing.
Held heldIn(const std::string& file)
{
    Held held;
    Properties config;
    if (!testsupport::readStreamFile(file, config))
        return held;
    if (const Properties* players = config.getChild("players"))
        for (const auto& entry : players->entries())
            held.players.insert(entry.first);
    const Properties* scores = config.getChild("highscores");
    for (const char* mode : {"CLASSIC", "ENDLESS"})
        for (const char* group : {"TRIPLE", "QUATTRO"}) {
            const Properties* modeChild = scores != nullptr ? scores->getChild(mode) : nullptr;
            const Properties* table = modeChild != nullptr ? modeChild->getChild(group) : nullptr;
            std::vector<std::string>& lines = held.tables[std::string(mode) + " " + group];
            for (unsigned rank = 1; table != nullptr && table->getChild(std::to_string(rank)) != nullptr; ++rank) {
                const Properties& line = *table->getChild(std::to_string(rank));
                lines.push_back(line.getString("name") + " " + std::to_string(line.getInt("score")) + " " +
                                std::to_string(line.getInt("level")) + " " + std::to_string(line.getInt("gold")) + " " +
                                std::to_string(line.getInt("depth")) + " " + std::to_string(line.getInt("time")));
            }
        }
    return held;
}

class DamagedConfiguration : public testsupport::WholeGameHeadless {
protected:
    // Silent: the starts are many, and an audio device takes a while to open and close.
    void SetUp() override
    {
        compat::testing::setAudioAvailable(false);
        enterHome(1024, 768);
    }
    void TearDown() override
    {
        WholeGameHeadless::TearDown();
        compat::testing::setAudioAvailable(true);
    }

    std::string configFile() const { return (home.path() / "quarrytide" / "Quarrytide.cfg").string(); }

    // The program's start-up as far as its first frame, and its normal end.
    void startAndExit()
    {
        ASSERT_NO_FATAL_FAILURE(launchProgram());
        app->exit();
        delete app;
        app = nullptr;
        compat::testing::resetWindows();
    }

    // Bob, then Ann, who plays; a result of their own on top of each table.
    void playTwoPlayers()
    {
        ASSERT_NO_FATAL_FAILURE(launchProgram());
        app->playerConfig().selectPlayer("Bob");
        app->playerConfig().selectPlayer("Ann");
        int n = 0;
        for (const char* mode : {"CLASSIC", "ENDLESS"})
            for (bool quattro : {false, true}) {
                ++n;
                ASSERT_EQ(Highscores::instance().addScore(mode, quattro, n % 2 ? "Ann" : "Bob", 40 + n, 900000 + n,
                                                          600 + n, 70 + n, 800.0 + n),
                          1);
            }
        app->exit();
        delete app;
        app = nullptr;
        compat::testing::resetWindows();
    }
};

TEST_F(DamagedConfiguration, EveryCutOrFlippedBitKeepsThePlayersOrIsKeptAsideAndToldOnce)
{
    ASSERT_NO_FATAL_FAILURE(playTwoPlayers());
    const std::string file = configFile();
    const std::string damaged = damagedName(file);
    const std::string original = testsupport::readFile(file);
    const Held played = heldIn(file);
    ASSERT_EQ(played.players, (std::set<std::string>{"Ann", "Bob"}));
    for (const auto& [table, lines] : played.tables)
        ASSERT_EQ(lines.size(), 10u) << table;

    struct Case {
        std::string what;
        std::string bytes;
        // The damage left the tree reading whole: every player and result stays in play.
        bool readWhole = false;
    };
    std::vector<Case> cases;
    const std::size_t spread = 300;
    std::vector<std::size_t> cuts = {40}; // inside the current player's entry
    for (std::size_t i = 0; i < spread; ++i)
        cuts.push_back(i * original.size() / spread);
    for (std::size_t length : cuts)
        cases.push_back({"cut at " + std::to_string(length), original.substr(0, length)});
    const std::size_t bits = original.size() * 8;
    std::vector<std::size_t> flips;
    for (std::size_t i = 0; i < spread; ++i)
        flips.push_back((i * 2654435761u) % bits);
    // Every bit of the current player's key and of the players list's kind.
    const std::size_t player = original.find("currentplayer");
    const std::size_t players = original.find("players") - 5;
    for (std::size_t bit = 0; bit < 8; ++bit) {
        flips.push_back(player * 8 + bit);
        flips.push_back(players * 8 + bit);
    }
    for (std::size_t flip : flips) {
        std::string bytes = original;
        bytes[flip / 8] = static_cast<char>(bytes[flip / 8] ^ (1 << (flip % 8)));
        cases.push_back({"bit " + std::to_string(flip % 8) + " of byte " + std::to_string(flip / 8), bytes});
    }
    // Every bit of the version string: the seal makes the file the game's own, "1.1.1" or not, so it is
    // read as far as it goes, which is everything.
    const std::size_t version = original.find("1.1.0", original.find("cfgversion"));
    ASSERT_NE(version, std::string::npos);
    for (std::size_t byte = version; byte < version + 5; ++byte)
        for (std::size_t bit = 0; bit < 8; ++bit) {
            std::string bytes = original;
            bytes[byte] = static_cast<char>(bytes[byte] ^ (1 << bit));
            cases.push_back(
                {"bit " + std::to_string(bit) + " of the version's byte " + std::to_string(byte), bytes, true});
        }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(damaged);
        testsupport::writeFile(file, c.bytes);
        compat::testing::takeShownMessageBoxes();
        ASSERT_NO_FATAL_FAILURE(startAndExit());
        const std::size_t boxes = compat::testing::takeShownMessageBoxes().size();

        const Held after = heldIn(file);
        const bool allThere = after.players == played.players && after.tables == played.tables;
        const bool keptAndTold =
            std::filesystem::exists(damaged) && testsupport::readFile(damaged) == c.bytes && boxes == 1;
        EXPECT_TRUE(allThere || keptAndTold)
            << after.players.size() << " players, " << boxes << " boxes, kept: " << std::filesystem::exists(damaged);
        if (c.readWhole) {
            EXPECT_TRUE(allThere && keptAndTold) << after.players.size() << " players, " << boxes << " boxes";
        }
    }
}

// A file cut inside the players list: the highscores, read whole before the cut, are all there after the
// start, and so are the players read before it. The current player, read too, stays one of them, even
// when the cut took the list's every entry.
TEST_F(DamagedConfiguration, ACutFileGoesOnWithEverythingReadBeforeTheCut)
{
    ASSERT_NO_FATAL_FAILURE(playTwoPlayers());
    const std::string file = configFile();
    const std::string original = testsupport::readFile(file);
    const Held played = heldIn(file);
    // The second damage finds the first one's copy in the way: it is kept beside it, and the first stays.
    std::map<std::string, std::string> kept;
    for (const char* inside : {"Ann", "Bob"}) {
        SCOPED_TRACE(std::string("cut inside ") + inside);
        const std::size_t at = original.find(inside, original.find("players"));
        ASSERT_NE(at, std::string::npos);
        const std::string cut = original.substr(0, at + 1);
        testsupport::writeFile(file, cut);
        compat::testing::takeShownMessageBoxes();

        ASSERT_NO_FATAL_FAILURE(startAndExit());
        EXPECT_EQ(compat::testing::takeShownMessageBoxes().size(), 1u);
        kept[kept.empty() ? damagedName(file) : damagedName(file) + ".2"] = cut;
        for (const auto& [name, bytes] : kept)
            EXPECT_EQ(testsupport::readFile(name), bytes) << name;
        const Held after = heldIn(file);
        EXPECT_EQ(after.players, std::set<std::string>{"Ann"});
        EXPECT_EQ(after.tables, played.tables);
        Properties config;
        DataReaderFacade reader(1);
        reader.open(file);
        config.read(reader);
        reader.close();
        EXPECT_EQ(config.getString("currentplayer"), "Ann");
    }
}

} // namespace
