// The modes' table: its words and table names are stored in players' files and must not change, a word
// is found only as written, each mode's level is named the way the layout names it, and the data's own
// list of the words is held against the table.
#include "game/mode/GameMode.h"
#include "game/stats/Hints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GameModeTable, TheStoredWordsAndTablesStayAsTheyAre)
{
    const struct {
        const GameMode& mode;
        const char* word;
        const char* threes;
        const char* fours;
        Hint goldHint;
        bool countsDepth;
    } rows[] = {{classicMode(), "CLASSIC", "CLASSIC", "CLASSICQUATTRO", kHintGoldClassic, false},
                {endlessMode(), "ENDLESS", "ENDLESS", "ENDLESSQUATTRO", kHintGoldEndless, true}};
    for (int index = 0; index < kGameModeCount; ++index) {
        const auto& row = rows[index];
        SCOPED_TRACE(row.word);
        EXPECT_EQ(&gameMode(index), &row.mode) << "the table's order is the title's and the score tables'";
        EXPECT_STREQ(row.mode.word, row.word);
        EXPECT_STREQ(row.mode.tableNames[0], row.threes);
        EXPECT_STREQ(row.mode.tableNames[1], row.fours);
        EXPECT_EQ(row.mode.goldHint, row.goldHint);
        EXPECT_EQ(row.mode.countsDepth, row.countsDepth);
        EXPECT_NE(row.mode.makeField, nullptr);
        EXPECT_EQ(findGameMode(row.word), &row.mode);
    }
}

TEST(GameModeTable, AWordIsFoundOnlyAsWritten)
{
    for (const char* other : {"classic", "Endless", "", "CLASSICQUATTRO", "CLASSIC "})
        EXPECT_EQ(findGameMode(other), nullptr) << '"' << other << '"';
    EXPECT_EQ(levelId("EASY", "CLASSIC"), "LEVEL_EASY_CLASSIC");
    EXPECT_EQ(levelId("HARD", endlessMode().word), "LEVEL_HARD_ENDLESS");
}

TEST(GameModeTable, TheDataListOfTheWordsIsHeldAgainstTheTable)
{
    const struct {
        const char* name;
        std::vector<std::string> words;
        std::string problems;
    } cases[] = {
        {"both modes", {"CLASSIC", "ENDLESS"}, ""},
        {"in another order", {"ENDLESS", "CLASSIC"}, ""},
        {"one lacking", {"CLASSIC"}, "LIST_GAMEMODE_NAMES lacks the mode ENDLESS\n"},
        {"empty", {}, "LIST_GAMEMODE_NAMES lacks the mode CLASSIC\nLIST_GAMEMODE_NAMES lacks the mode ENDLESS\n"},
        {"misspelt",
         {"CLASSIC", "Endless"},
         "LIST_GAMEMODE_NAMES lacks the mode ENDLESS\nLIST_GAMEMODE_NAMES names \"Endless\", which is no mode\n"},
        {"one too many", {"CLASSIC", "ENDLESS", "PUZZLE"}, "LIST_GAMEMODE_NAMES names \"PUZZLE\", which is no mode\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameModeListProblems(c.words), c.problems) << c.name;
}

} // namespace
