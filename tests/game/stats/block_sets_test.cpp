// The block sets' table against the unlock list: which sets a player may use with how many different
// treasures, the set a game that asks for a locked one is played with, and the game's own data set
// holding every set of the table and the unlocks they wait for.
// First: the registry's declarations clash with a name ACE's headers define as a macro.
#include "compat/win32/registry/registry.h"
#include "game/block/Block.h"
#include "game/stats/BlockSets.h"
#include "game/support/StagedDataSetTest.h"

#include "StatsFixture.h"

#include <tinyxml.h>

#include <cstddef>
#include <string>

namespace {

// Every entry of the list asks for another count, so a set that waits for the wrong unlock shows: the
// second set needs entry 1 (4 treasures), the third entry 3 (12); entry 2 (8) opens neither.
class BlockSetsTest : public statstest::StatsTest {
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        useUnlockAmounts("<Item>0</Item><Item>4</Item><Item>8</Item><Item>12</Item>");
    }

    void useUnlockAmounts(const std::string& items)
    {
        statstest::LayoutValues values;
        values.unlockAmounts = items;
        useLayout(values);
    }
};

TEST_F(BlockSetsTest, EachSetOpensWithItsOwnUnlock)
{
    struct Case {
        int owned;
        // By set: 'o' open, '-' locked.
        std::string sets;
    };
    const Case cases[] = {{0, "o--"}, {3, "o--"}, {4, "oo-"}, {11, "oo-"}, {12, "ooo"}, {24, "ooo"}};
    for (const Case& c : cases) {
        stats.distinctOwned = c.owned;
        std::string open;
        for (int set = 0; set < kBlockSetCount; ++set)
            open += isBlockSetOpen(set, stats) ? 'o' : '-';
        EXPECT_EQ(open, c.sets) << c.owned << " treasures";
        EXPECT_FALSE(isBlockSetOpen(-1, stats)) << "no set";
        EXPECT_FALSE(isBlockSetOpen(kBlockSetCount, stats)) << "no set";
    }
    // A data set whose list stops early opens only the first set, whatever the player owns.
    useUnlockAmounts("<Item>0</Item>");
    stats.distinctOwned = 24;
    EXPECT_TRUE(isBlockSetOpen(0, stats));
    EXPECT_FALSE(isBlockSetOpen(1, stats));
    EXPECT_FALSE(isBlockSetOpen(2, stats));
}

TEST_F(BlockSetsTest, ABlockSetNotYetUnlockedFallsBackToTheBestOneThatIs)
{
    struct Case {
        int owned;
        int wanted;
        int played;
    };
    const Case cases[] = {
        {0, 0, 0},
        {3, 1, 0},
        {4, 1, 1},
        {3, 2, 0},
        {4, 2, 1},
        {11, 2, 1},
        {12, 2, 2},
        {12, 1, 1},
        {30, 2, 2},
        // A number past the last set is lowered only as far as a locked set asks; one below 0 stays.
        {3, 5, 0},
        {4, 5, 1},
        {30, 5, 5},
        {0, -1, -1},
    };
    for (const Case& c : cases) {
        stats.distinctOwned = c.owned;
        EXPECT_EQ(allowedBlockSet(c.wanted, stats), c.played) << c.owned << " treasures, set " << c.wanted;
    }
}

// The game's own data set: the block pictures hold as many sets as the table, and each set's unlock is
// an entry of the list, reached in the sets' order as the collection grows.
using BlockSetsDataSetTest = gamefixture::StagedDataSetTest;

TEST_F(BlockSetsDataSetTest, TheDataSetHoldsEverySetAndItsUnlock)
{
    const TiXmlElement* level = findLayoutElement("LEVEL_EASY_CLASSIC");
    ASSERT_NE(level, nullptr);
    int blockWidth = 0;
    ASSERT_EQ(level->QueryIntAttribute("blockwidth", &blockWidth), TIXML_SUCCESS);
    EXPECT_EQ(Block::blockSetCount(blockWidth), kBlockSetCount) << "columns of \"IMAGE_BLOCKS\"";

    const LayoutIntegerList& amounts = getResourceVector("VECTOR_TREASURE_UNLOCK_AMOUNT");
    StatsManager stats;
    int previous = 0;
    for (int set = 1; set < kBlockSetCount; ++set) {
        const Unlock unlock = kBlockSetUnlocks[set];
        ASSERT_GE(unlock, 0) << "set " << set;
        ASSERT_LT(static_cast<std::size_t>(unlock), amounts.size()) << "set " << set;
        const int needed = amounts[static_cast<std::size_t>(unlock)];
        EXPECT_GT(needed, previous) << "set " << set << " waits for more treasures than the set below it";
        stats.distinctOwned = needed - 1;
        EXPECT_EQ(allowedBlockSet(set, stats), set - 1) << "set " << set;
        stats.distinctOwned = needed;
        EXPECT_EQ(allowedBlockSet(set, stats), set) << "set " << set;
        previous = needed;
    }
}

} // namespace
