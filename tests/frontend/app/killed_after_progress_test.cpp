// What the player wins outlives a kill: a treasure taken on the field and a finished game are written
// when they happen, not only when the program ends. The whole game plays in a child process (the
// program's start-up, frames and input as WholeGameHeadless runs them) until both are done, and the
// child is then killed with SIGKILL while it goes on running; the game started again in the same home
// has the treasure and the result.
#include "support/BoundedWait.h"
#include "support/program/WholeGameHeadless.h"

#include "frontend/scores/Highscores.h"
#include "game/block/Block.h"
#include "game/level/Level.h"
#include "game/stats/GameStats.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::kSettleFrames;

class KilledAfterProgress : public testsupport::WholeGameHeadless {
protected:
    // The first run happens in the child: the home only.
    void SetUp() override { enterHome(1024, 768); }

    // In the child: a first start, a classic game with a treasure taken and the field filled until the
    // game is over, and its statistics closed.
    void playUntilTreasureAndResult()
    {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
        // Any result enters the tables: the made-up lines there are the lowest there are.
        for (HighscoreEntry& line : Highscores::instance().table("CLASSIC", false))
            line.score = 0;
        ASSERT_NO_FATAL_FAILURE(startGame("CLASSIC"));

        // A treasure is due: the field drops one onto a column. A hammer lands right under it, and the
        // player strikes with it, which clears the column below: the treasure falls to the bottom row and
        // is the player's.
        StatsManager::instance().treasureCountdown = 0;
        Level* level = field()->getLevel();
        auto treasure = [&] { return level->getLowestBlockOfType(BlockTypeTreasure); };
        ASSERT_TRUE(runUntil([&] { return treasure() != nullptr; }, 500));
        frames(kSettleFrames * 2);
        Block* below = level->getBlock(treasure()->getColumn(), treasure()->getRow() + 1);
        ASSERT_NE(below, nullptr);
        level->repaintBlock(below, BlockTypeHammer, below->getColour());
        clickOn(below, 0);
        ASSERT_TRUE(runUntil([&] { return StatsManager::instance().totalTaken == 1; }, 500));

        // The player closes what the treasure brings up and asks for rows until the field is full.
        ASSERT_TRUE(runUntil(
            [&] {
                if (field()->getPhase() == PlayPhase::GameOver)
                    return true;
                if (Sprite* ok = find("BUTTON_OK")) {
                    clickOn(ok, 5);
                    return false;
                }
                post(WM_RBUTTONDOWN, MK_RBUTTON, 200, 200);
                post(WM_RBUTTONUP, 0, 200, 200);
                frames(5);
                return false;
            },
            3000));
        frames(kSettleFrames);
    }
};

TEST_F(KilledAfterProgress, ATakenTreasureAndAFinishedGameAreThereAfterAKill)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        playUntilTreasureAndResult();
        const char mark = HasFailure() ? 'F' : 'P';
        if (::write(ready[1], &mark, 1) != 1 || mark != 'P')
            ::_exit(1);
        // The program runs on, as it does while the player looks at the title, until it is killed.
        for (;;)
            frames(1);
    }
    ::close(ready[1]);
    char mark = 0;
    const bool told = testsupport::waitReadable(ready[0], 240) && ::read(ready[0], &mark, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(told) << "the game in the child told nothing within 240 s: it hung, or died (see above)";
    ASSERT_EQ(mark, 'P') << "the game in the child failed (see above)";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // Started again in the same home: the player, the treasure and the finished game are there. This
    // process's statistics are those of a program that has not started yet (an earlier test may have
    // left a record that would be saved first).
    StatsManager::instance().saveEnabled = false;
    ASSERT_NO_FATAL_FAILURE(startProgram());
    EXPECT_EQ(GameApp::instance()->playerConfig().currentPlayer(), "Ann");
    const StatsManager& stats = StatsManager::instance();
    EXPECT_EQ(stats.totalTaken, 1);
    EXPECT_EQ(stats.distinctOwned, 1);
    const DifficultyStats* easy = stats.findStats("CLASSIC", "EASY");
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(easy->startcount, 1);
    EXPECT_EQ(easy->gameovercount, 1);
    bool inTable = false;
    for (const HighscoreEntry& line : Highscores::instance().table("CLASSIC", false))
        inTable = inTable || line.name == "Ann";
    EXPECT_TRUE(inTable) << "the result is in the local tables";
}

} // namespace
