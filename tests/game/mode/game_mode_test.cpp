// The modes' table: its words and table names are stored in players' files and must not change, a word
// is found only as written, and each mode's level is named the way the layout names it.
#include "game/mode/GameMode.h"
#include "game/stats/Hints.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GameModeTable, TheStoredWordsAndTablesStayAsTheyAre)
{
    const struct {
        const GameMode& mode;
        const char* word;
        const char* threes;
        const char* fours;
        int goldHint;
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

} // namespace
