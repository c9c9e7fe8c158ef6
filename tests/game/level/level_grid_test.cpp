// The block grid's rules: what a click selects, the order and delays of a removal, gravity with columns
// closing toward the middle, the row pushed in from below, the top row, and the grid kept in a saved game.
#include "LevelTestSupport.h"

#include "game/stats/StatsManager.h"
#include "toolkit/modifier/ModifierAlpha.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using leveltest::LevelFixture;
using leveltest::RecordingRemover;

namespace {

using Entry = RecordingRemover::Entry;

// Every test here builds its level with the fixture's levelFromGrid, where blocks are 16 by 16.
// Cell (x, y) therefore sits at the level's position plus 16 per column and per row.
class LevelGridTest : public LevelFixture {};

// One click case: the grid text, the clicked cell, the expected selection as selectionText draws
// it, and the number of selected blocks.
struct SelectionCase {
    const char* name;
    const char* grid;
    int x, y;
    const char* selected;
    int count;
};

TEST_F(LevelGridTest, ClickSelectsWhatEachKindOfBlockAffects)
{
    // Bomb case traced: the 5 by 5 square around (1,1) spans columns -1 to 3, cut to 0 to 3 on
    // three rows, giving 12 cells with the blocker among them. Hammer: itself plus columns 0 to 2
    // of both rows below, 1 + 6 = 7. Rainbow: its colour 0 takes both R blocks but not the second
    // rainbow.
    const SelectionCase cases[] = {
        {"colour group is 4-connected", "RRG\nGRG\nRGR", 0, 0, "**-\n-*-\n---", 3},
        {"gold groups with gold", "$$R\n$RR", 0, 0, "**-\n*--", 3},
        {"blocker selects nothing", "#R", 0, 0, "--", 0},
        {"treasure above the bottom row", "T\nR", 0, 0, "-\n-", 0},
        {"treasure in the bottom row", "R\nT", 0, 1, "-\n*", 1},
        {"bomb: 5x5 square, blockers too", "RGBYPR\nRo#YPR\nRGBYPR", 1, 1, "****--\n****--\n****--", 12},
        {"colour bomb counts itself once", "cRGR\nRRGG", 0, 0, "**-*\n**--", 5},
        {"colour bomb takes other colour bombs", "cG\nGc", 0, 0, "*-\n-*", 2},
        {"rainbow with its colour", "rRG\nrGR", 0, 0, "**-\n--*", 3},
        {"line bomb: its row", "RGB\nlYP\nRRR", 0, 1, "---\n***\n---", 3},
        {"hammer: strip below", "RhRR\nGBYP\nGBYP", 1, 0, "-*--\n***-\n***-", 7},
        {"bucket: 3x3 square once", "RRRR\nRuRR\nRRRR", 1, 1, "***-\n***-\n***-", 9},
        {"hourglass: itself", "gR", 0, 0, "*-", 1},
        {"tnt: everything", "xR\nG.", 0, 0, "**\n*.", 3},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own level, and the fixture keeps all of them alive until TearDown.
        Level* level = levelFromGrid(c.grid);
        level->selectGroup(level->getBlock(c.x, c.y));
        EXPECT_EQ(selectionText(level), c.selected);
        EXPECT_EQ(level->getSelectedCount(), c.count);

        // Clearing must leave no '*' anywhere and a selected count of zero.
        level->deselectAll();
        EXPECT_EQ(level->getSelectedCount(), 0);
        EXPECT_EQ(selectionText(level).find('*'), std::string::npos);
    }
}

// Taking a selection back finds every selected block where it stands now: one that gravity moved, one
// selected by hand, and one that came into the grid selected from a saved game. A block taken out of the
// grid keeps its state.
TEST_F(LevelGridTest, DeselectingFindsEverySelectedBlockWhereverItStands)
{
    // Clicking (0,0) selects (0,0) and (1,0); the R at (0,2) is cut off by the empty row.
    Level* level = levelFromGrid("RRG\n..B\nR.Y");
    level->selectGroup(level->getBlock(0, 0));
    // Column 0's selected R lands at (0,1) and column 1's R at (1,2).
    level->applyGravity(); // the group falls a row
    level->getBlock(2, 2)->setState(BlockStateSelected);
    Ref<Block> removed(level->getBlock(2, 1));
    removed->setState(BlockStateSelected);
    // The Ref keeps the block alive after the grid lets go of its cell, so its state can still be
    // read.
    level->setBlock(2, 1, nullptr);

    TiXmlDocument document;
    // State 2 is the selected state, as saveState writes it; this entry fills the empty cell
    // (0,0).
    document.Parse("<s><BlockList><BlockDescription x='0' y='0' type='1' color='1' state='2'/></BlockList></s>");
    level->loadState(document.RootElement());
    // (0,1) and (1,2) were moved by gravity, (2,2) was set by hand and (0,0) was loaded; (0,2) was
    // never part of the group.
    ASSERT_EQ(selectionText(level), "*.-\n*..\n-**");

    level->deselectAll();
    EXPECT_EQ(selectionText(level), "-.-\n-..\n---");
    EXPECT_EQ(level->getSelectedCount(), 0);
    // deselectAll reaches only blocks that are in the grid.
    EXPECT_EQ(removed->getState(), BlockStateSelected);
}

TEST_F(LevelGridTest, MinimumGroupIsThreeOrFourForColourAndGoldOnly)
{
    // Only colour and gold need a group, of 3 or of 4 when the flag is set; every other kind acts
    // alone.
    for (int type = BlockTypeColour; type < kBlockKindCount; ++type) {
        const bool grouped = type == BlockTypeColour || type == BlockTypeGold;
        EXPECT_EQ(Level::getMinimumGroup(type, false), grouped ? 3 : 1) << type;
        EXPECT_EQ(Level::getMinimumGroup(type, true), grouped ? 4 : 1) << type;
    }
}

// One removal case: the grid, the clicked cell, the delay handed to removeGroup, and the expected
// entries in call order.
struct RemovalCase {
    const char* name;
    const char* grid;
    int x, y, delay;
    std::vector<Entry> removed;
};

TEST_F(LevelGridTest, RemovalOrderAndDelaysPerKind)
{
    // Colour trace from (0,1): up to (0,0), whose right neighbour (1,0) follows before the walk
    // comes back down to (0,2). The bomb adds 8 per ring of distance. A line bomb's first
    // neighbour leaves 8 after it and each further cell 4 more. The hammer adds 3 per row in its
    // centre column, and the sides leave 8 after their centre. Tnt adds 8 per ring, so (3,1), two
    // columns away, leaves at 16.
    const RemovalCase cases[] = {
        // Depth first: left, right, up, down; the whole group at one delay.
        {"colour group", "RR.\nRG.\nR..", 0, 1, 5, {{0, 1, 5}, {0, 0, 5}, {1, 0, 5}, {0, 2, 5}}},
        {"gold group", "$$R\n$RR", 0, 0, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"bomb rings 8 frames apart, blocker and treasure too",
         "o#T\nRRR",
         0,
         0,
         2,
         {{0, 0, 2}, {0, 1, 10}, {1, 0, 10}, {1, 1, 10}, {2, 0, 18}, {2, 1, 18}}},
        {"line bomb in column 0", "lRRRR", 0, 0, 0, {{0, 0, 0}, {1, 0, 8}, {2, 0, 12}, {3, 0, 16}, {4, 0, 20}}},
        {"line bomb: left first, then right", "RlRR", 1, 0, 0, {{1, 0, 0}, {0, 0, 8}, {2, 0, 8}, {3, 0, 12}}},
        {"hammer: centre 3 per row, sides 8 later",
         ".h.\nRRR\nRRR",
         1,
         0,
         0,
         {{1, 0, 0}, {0, 1, 11}, {1, 1, 3}, {2, 1, 11}, {0, 2, 14}, {1, 2, 6}, {2, 2, 14}}},
        {"tnt: rows top to bottom by distance",
         "RxRR\nRRRR",
         1,
         0,
         0,
         {{1, 0, 0}, {0, 0, 8}, {2, 0, 8}, {3, 0, 16}, {0, 1, 8}, {1, 1, 8}, {2, 1, 8}, {3, 1, 16}}},
        {"hourglass", "gR", 0, 0, 4, {{0, 0, 4}}},
        {"treasure in the bottom row", "R\nT", 0, 1, 0, {{0, 1, 0}}},
        {"treasure above the bottom row", "T\nR", 0, 0, 0, {}},
        {"blocker", "#R", 0, 0, 0, {}},
    };
    // Each case checks order and delays through Entry's operator==. It then checks that the block
    // count fell, the removing count rose and the cells emptied, each by the number of entries.
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Level* level = levelFromGrid(c.grid);
        const int before = level->getBlockCount();
        level->removeGroup(level->getBlock(c.x, c.y), c.delay);
        EXPECT_EQ(removerOf(level).removed, c.removed);
        EXPECT_EQ(level->getBlockCount(), before - static_cast<int>(c.removed.size()));
        EXPECT_EQ(level->getRemovingCount(), static_cast<int>(c.removed.size()));
        for (const Entry& e : c.removed)
            EXPECT_EQ(level->getBlock(e.x, e.y), nullptr);
    }
}

TEST_F(LevelGridTest, ColourBombRemovesItsColourShuffledWithGrowingOffsets)
{
    // Ten R blocks, five in each row, plus the bomb itself; the G keeps its place.
    Level* level = levelFromGrid("cRRRRR\nRRRRRG");
    level->removeGroup(level->getBlock(0, 0), 3);
    const std::vector<Entry>& removed = removerOf(level).removed;
    ASSERT_EQ(removed.size(), 11u);
    // The bomb leaves first, at the delay given.
    EXPECT_EQ(removed[0], (Entry{0, 0, 3}));

    // Ten blocks leave at these offsets in the shuffled order, each exactly once.
    const int offsets[] = {0, 1, 1, 4, 6, 7, 7, 10, 12, 13};
    // Delays are checked by position, while the shuffle decides which cell takes which offset; the
    // set proves each cell left exactly once.
    std::set<std::pair<int, int>> cells;
    for (std::size_t i = 1; i < removed.size(); ++i) {
        EXPECT_EQ(removed[i].delay, 3 + offsets[i - 1]) << i;
        cells.insert({removed[i].x, removed[i].y});
    }
    EXPECT_EQ(cells.size(), 10u);
    // The removed cells are emptied at once, since no gravity has run.
    EXPECT_EQ(gridText(level), "......\n.....G");
}

TEST_F(LevelGridTest, BucketRepaintsItsSquareAndRemovesNothing)
{
    // The bucket at (1,1) covers columns 0 to 2 of all three rows.
    Level* level = levelFromGrid("$GBY\nGuYP\n$BRo");
    ASSERT_EQ(level->getGoldCount(), 2);
    level->removeGroup(level->getBlock(1, 1), 0);
    EXPECT_TRUE(removerOf(level).removed.empty());
    // Every block in that square becomes colour 0, both golds and the bucket itself included; the
    // bomb in column 3 is left alone.
    EXPECT_EQ(gridText(level), "RRRY\nRRRP\nRRRo");
    // Repainting the golds takes them off the gold count, while the block count stays 12.
    EXPECT_EQ(level->getGoldCount(), 0);
    EXPECT_EQ(level->getBlockCount(), 12);
}

TEST_F(LevelGridTest, ARemovalRunsOnceForABlockAlreadyRemoving)
{
    Level* level = levelFromGrid("RRR");
    // The second call finds the block already removing and adds no entries, so three blocks stay
    // three entries.
    Block* first = level->getBlock(0, 0);
    level->removeGroup(first, 0);
    level->removeGroup(first, 0);
    EXPECT_EQ(removerOf(level).removed.size(), 3u);
}

TEST_F(LevelGridTest, WithoutAPlayFieldTheLevelCountsTheRemovalItself)
{
    Level* level = levelFromGrid("RR\nGG");
    // With no play field there is no recorder to raise the removing count or to hold the block.
    level->setPlayField(nullptr);
    // The Ref keeps the block alive once the level takes it out of the grid.
    Ref<Block> kept(level->getBlock(0, 1));
    level->removeBlock(kept.get(), 5);
    // The level itself sets the removing state and raises its removing count.
    EXPECT_EQ(kept->getState(), BlockStateRemoving);
    EXPECT_EQ(level->getRemovingCount(), 1);
    EXPECT_EQ(level->getBlockCount(), 3);
}

// One gravity case: the grid text before and after applyGravity.
struct GravityCase {
    const char* name;
    const char* before;
    const char* after;
};

TEST_F(LevelGridTest, GravityDropsBlocksThenClosesEmptyColumnsTowardTheMiddle)
{
    // Blocks first fall within their columns, then empty columns close: the left half moves right
    // and the right half moves left. At width 5 the middle column 2 belongs to the right half, so
    // in "RG.BY" B and Y shift into columns 2 and 3. At width 6 the halves are columns 0 to 2 and
    // 3 to 5.
    const GravityCase cases[] = {
        {"fall into gaps", "R.B\n.GG\nG.B", "..B\nR.G\nGGB"},
        {"width 5, columns 1 and 3 empty", "R.G.B", ".RGB."},
        {"middle gap closes from both sides", "RG..BY", ".RGBY."},
        {"odd width: the middle column belongs to the right", "RG.BY", "RGBY."},
        {"fall then close", "RG.B\n.R..", ".G..\nRRB."},
        {"both halves close after the fall", "R..G\nR...\n#..B", ".R..\n.RG.\n.#B."},
        {"empty field", "..\n..", "..\n.."},
    };
    for (const GravityCase& c : cases) {
        SCOPED_TRACE(c.name);
        Level* level = levelFromGrid(c.before);
        const int count = level->getBlockCount();
        level->applyGravity();
        EXPECT_EQ(gridText(level), c.after);
        // Gravity moves blocks but never adds or removes one.
        EXPECT_EQ(level->getBlockCount(), count);
    }
}

TEST_F(LevelGridTest, GravityStartsTheMovesOfTheBlocksThatMove)
{
    Level* level = levelFromGrid("R.\n..\n.G");
    Block* falling = level->getBlock(0, 0);
    Block* sliding = level->getBlock(1, 2);
    level->applyGravity(); // R falls to row 2; nothing closes (both columns stand)
    EXPECT_TRUE(falling->isFalling());
    // The fall target is the level's Y plus the row times the block height of 16.
    EXPECT_EQ(falling->getFallTargetY(), level->getY() + 2 * 16);
    // G already stands in the bottom row and its column is not empty, so it does not slide.
    EXPECT_FALSE(sliding->isSliding());

    // Width 4 splits into columns 0 and 1 against 2 and 3, so G in column 3 slides left to column
    // 2.
    Level* wide = levelFromGrid("R..G");
    Block* right = wide->getBlock(3, 0);
    wide->applyGravity();
    EXPECT_TRUE(right->isSliding());
    EXPECT_EQ(right->getSlideTargetX(), wide->getX() + 2 * 16);
}

TEST_F(LevelGridTest, InsertRowPushesTheFieldUpAndTheWaitingRowInFromTheRight)
{
    ClassicLevel* level = levelFromGrid("...\nR..\nGB.");
    // Both blocks are made at (0,2); insertRow gives them their columns.
    Ref<Block> first = makeRef<Block>(level, 0, 2, BlockTypeColour, 3, 1, true);  // Y
    Ref<Block> second = makeRef<Block>(level, 0, 2, BlockTypeColour, 4, 1, true); // P
    // The first block appended goes to the rightmost column and the second next to it.
    level->appendNewRowBlock(first.get());
    level->appendNewRowBlock(second.get());
    // The waiting row lies in the pipe, one row below the field.
    first->setY(level->getY() + 3 * 16);
    const int rows = level->getRowsAdded();
    level->insertRow();
    // The empty top row leaves the field, the other rows move up by one, and Y and P enter as
    // ".PY".
    EXPECT_EQ(gridText(level), "R..\nGB.\n.PY");
    EXPECT_TRUE(level->getNewRow().empty());
    EXPECT_EQ(level->getRowsAdded(), rows + 1);
    // The three blocks already in the field plus the two from the waiting row.
    EXPECT_EQ(level->getBlockCount(), 5);
    EXPECT_TRUE(first->isSliding());
    // It rises into the bottom row with the rows above it.
    EXPECT_TRUE(first->isFalling());
    EXPECT_EQ(first->getFallTargetY(), level->getY() + 2 * 16);
}

TEST_F(LevelGridTest, TopRowAndShakingRows)
{
    Level* level = levelFromGrid("...\n.R.\nRGB");
    // No block stands in row 0 yet, and the top block is the highest one, (1,1).
    EXPECT_FALSE(level->isTopReached());
    EXPECT_EQ(level->getTopBlock(), level->getBlock(1, 1));
    // Any block in row 0 counts as reaching the top, a gold one included.
    level->setBlock(2, 0, makeRef<Block>(level, 2, 0, BlockTypeGold, 0, 1, true).get());
    EXPECT_TRUE(level->isTopReached());
    // The lowest colour blocks lie in row 2, and (0,2) is the one returned.
    EXPECT_EQ(level->getLowestBlockOfType(BlockTypeColour), level->getBlock(0, 2));
    EXPECT_EQ(level->getLowestBlockOfType(BlockTypeGold), level->getBlock(2, 0));

    // Two shaking rows are the top two, rows 0 and 1; the bottom row stays still, and a value of 0
    // stops all shaking.
    level->setShakingRows(2);
    EXPECT_TRUE(level->getBlock(2, 0)->isShaking());
    EXPECT_TRUE(level->getBlock(1, 1)->isShaking());
    EXPECT_FALSE(level->getBlock(0, 2)->isShaking());
    level->setShakingRows(0);
    EXPECT_FALSE(level->getBlock(1, 1)->isShaking());
}

TEST_F(LevelGridTest, CountsFollowPlacementRepaintAndClear)
{
    Level* level = levelFromGrid("$R\nRR");
    EXPECT_EQ(level->getBlockCount(), 4);
    EXPECT_EQ(level->getGoldCount(), 1);
    // The new block takes the gold's cell, so the block count stays 4 while the gold count drops.
    level->setBlock(0, 0, makeRef<Block>(level, 0, 0, BlockTypeColour, 1, 1, true).get()); // replaces the gold
    EXPECT_EQ(level->getBlockCount(), 4);
    EXPECT_EQ(level->getGoldCount(), 0);
    // Repainting to gold raises the gold count without changing the block count.
    level->repaintBlock(level->getBlock(1, 0), BlockTypeGold, 0);
    EXPECT_EQ(level->getGoldCount(), 1);
    level->setBlock(5, 5, nullptr); // outside: ignored
    EXPECT_EQ(level->getBlock(-1, 0), nullptr);

    // clear empties every cell and sets both counts to zero.
    level->clear();
    EXPECT_EQ(gridText(level), "..\n..");
    EXPECT_EQ(level->getBlockCount(), 0);
    EXPECT_EQ(level->getGoldCount(), 0);
}

TEST_F(LevelGridTest, MultiplierProductCoversGridAndWaitingRow)
{
    Level* level = levelFromGrid("..\n..");
    // These are colour 2 with multiplier 3 and colour 1 with multiplier 4; the waiting row block
    // adds colour 2 with multiplier 2.
    level->setBlock(0, 1, makeRef<Block>(level, 0, 1, BlockTypeColour, 2, 3, true).get());
    level->setBlock(1, 1, makeRef<Block>(level, 1, 1, BlockTypeColour, 1, 4, true).get());
    level->appendNewRowBlock(makeRef<Block>(level, 1, 1, BlockTypeColour, 2, 2, true).get());
    // Colour 2 gives 3·2 = 6 across grid and waiting row, colour 1 gives 4, and colour 0 has no
    // blocks and gives 1.
    EXPECT_EQ(level->getMultiplierProduct(2), 6);
    EXPECT_EQ(level->getMultiplierProduct(1), 4);
    EXPECT_EQ(level->getMultiplierProduct(0), 1);
}

TEST_F(LevelGridTest, FadesReplaceTheModifiersOfBlocksNotBeingRemoved)
{
    Level* level = levelFromGrid("RGB");
    Block* removing = level->getBlock(2, 0);
    // A removing block is skipped by both fades.
    removing->setState(BlockStateRemoving);
    // This modifier must be replaced, so (0,0) ends with one modifier, just like (1,0).
    ModifierAlpha::start(level->getBlock(0, 0), 0, 255, 0.5f, 0);
    level->fadeOutBlocks();
    for (int x = 0; x < 2; ++x) {
        const auto fades = level->getBlock(x, 0)->getModifiers();
        ASSERT_EQ(fades.size(), 1u) << x;
        auto* fade = static_cast<ModifierAlpha*>(fades[0]);
        EXPECT_EQ(fade->getClass(), &ModifierAlpha::classRecord);
        // The fade out starts fully opaque at 255 and is blocking.
        EXPECT_EQ(fade->getStartAlpha(), 255.0f);
        EXPECT_TRUE(fade->hasOption(Modifier::OptionBlocking));
    }
    EXPECT_TRUE(removing->getModifiers().empty());

    Ref<Block> waiting = makeRef<Block>(level, 0, 0, BlockTypeColour, 1, 1, true);
    level->appendNewRowBlock(waiting.get());
    waiting->setAlpha(0);
    // Fading in also reaches the waiting row, and each grid block gets a fade starting at alpha 0.
    level->fadeInBlocks(0.25f);
    EXPECT_EQ(waiting->getModifiers().size(), 1u);
    EXPECT_EQ(level->getBlock(1, 0)->getModifiers().size(), 1u);
    EXPECT_EQ(static_cast<ModifierAlpha*>(level->getBlock(1, 0)->getModifiers()[0])->getStartAlpha(), 0.0f);
    EXPECT_TRUE(removing->getModifiers().empty());
}

// ----- saved state

std::string savedText(Level* level)
{
    // No indentation or line breaks, so the whole state prints as one line that compares with a
    // literal.
    TiXmlElement root("SaveGame");
    level->saveState(&root);
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    root.Accept(&printer);
    return printer.CStr();
}

TEST_F(LevelGridTest, SavedStateWritesEveryCellAndTheWaitingRow)
{
    Level* level = levelFromGrid("R.\n$c");
    level->getBlock(0, 0)->setState(BlockStateSelected);
    level->appendNewRowBlock(makeRef<Block>(level, 1, 1, BlockTypeColour, 4, 2, true).get());
    // Cells are written in reading order. An empty cell carries only its place and type 0; a
    // selected block has state 2, gold type 2, and the colour bomb type 6. The waiting row entry's
    // x is its slot 0, not the column the block was made for.
    EXPECT_EQ(savedText(level),
              "<SaveGame><BlockList>"
              "<BlockDescription x=\"0\" y=\"0\" type=\"1\" color=\"0\" multiplier=\"1\" state=\"2\" />"
              "<BlockDescription x=\"1\" y=\"0\" type=\"0\" />"
              "<BlockDescription x=\"0\" y=\"1\" type=\"2\" color=\"0\" multiplier=\"1\" state=\"0\" />"
              "<BlockDescription x=\"1\" y=\"1\" type=\"6\" color=\"0\" multiplier=\"1\" state=\"0\" />"
              "</BlockList><NewRow>"
              "<BlockDescription x=\"0\" y=\"1\" type=\"1\" color=\"4\" multiplier=\"2\" state=\"0\" />"
              "</NewRow></SaveGame>");
}

TEST_F(LevelGridTest, SavedStateRoundTrips)
{
    // Twelve cells with one empty, one gold and one selected block, plus a waiting row of two.
    Level* original = levelFromGrid("RGB.\n$#Tc\nruxY");
    original->getBlock(0, 0)->setState(BlockStateSelected);
    original->appendNewRowBlock(makeRef<Block>(original, 3, 2, BlockTypeColour, 1, 3, true).get());
    original->appendNewRowBlock(makeRef<Block>(original, 2, 2, BlockTypeHammer, 0, 1, true).get());
    TiXmlElement saved("SaveGame");
    original->saveState(&saved);

    // Loading into a blank level of the same size must give the same grid and write the same text
    // back.
    Level* restored = levelFromGrid("....\n....\n....");
    restored->loadState(&saved);
    EXPECT_EQ(gridText(restored), gridText(original));
    EXPECT_EQ(savedText(restored), savedText(original));
    EXPECT_EQ(restored->getBlockCount(), 11);
    EXPECT_EQ(restored->getGoldCount(), 1);
    EXPECT_EQ(restored->getSelectedCount(), 1);
    ASSERT_EQ(restored->getNewRow().size(), 2u);
    EXPECT_EQ(restored->getNewRowBlock(0)->getMultiplier(), 3);
    EXPECT_EQ(restored->getNewRowBlock(1)->getType(), BlockTypeHammer);
}

TEST_F(LevelGridTest, DamagedSavedEntriesAreSkipped)
{
    struct Case {
        const char* name;
        const char* entry;
        bool taken;
    };
    // The grid is 2 by 2, so only x and y of 0 or 1 fit. States 0 and 1 are taken but 3, removing,
    // is not; types run 1 to 12; colours run 0 to 4, except that a treasure (type 4) keeps its id
    // in the colour field, from 0 to 23.
    const Case cases[] = {
        {"a plain block", "x='1' y='1' type='1' color='2' multiplier='2' state='0'", true},
        {"state 1 is kept", "x='1' y='1' type='1' color='2' multiplier='1' state='1'", true},
        {"empty cell", "x='1' y='1' type='0'", false},
        {"a block being removed", "x='1' y='1' type='1' color='2' multiplier='1' state='3'", false},
        {"unknown state", "x='1' y='1' type='1' color='2' multiplier='1' state='9'", false},
        {"negative state", "x='1' y='1' type='1' color='2' multiplier='1' state='-1'", false},
        {"unknown type", "x='1' y='1' type='13' color='2' multiplier='1' state='0'", false},
        {"negative type", "x='1' y='1' type='-4' color='2' multiplier='1' state='0'", false},
        {"colour out of range", "x='1' y='1' type='1' color='5' multiplier='1' state='0'", false},
        {"negative colour", "x='1' y='1' type='6' color='-1' multiplier='1' state='0'", false},
        {"treasure id in range", "x='1' y='1' type='4' color='23' multiplier='1' state='0'", true},
        {"treasure id out of range", "x='1' y='1' type='4' color='24' multiplier='1' state='0'", false},
        {"cell right of the grid", "x='2' y='1' type='1' color='0' multiplier='1' state='0'", false},
        {"cell below the grid", "x='0' y='2' type='1' color='0' multiplier='1' state='0'", false},
        {"cell far outside", "x='-2147483648' y='2147483647' type='1' color='0' multiplier='1' state='0'", false},
        {"no type at all", "x='1' y='1' color='0'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiXmlDocument document;
        document.Parse(
            (std::string("<SaveGame><BlockList><BlockDescription ") + c.entry + "/></BlockList></SaveGame>").c_str());
        // Each case loads into a fresh empty 2 by 2 level, and (1,1) must hold a block exactly
        // when the entry is taken.
        Level* level = levelFromGrid("..\n..");
        level->loadState(document.RootElement());
        EXPECT_EQ(level->getBlockCount(), c.taken ? 1 : 0);
        EXPECT_EQ(level->getBlock(1, 1) != nullptr, c.taken);
    }
}

TEST_F(LevelGridTest, DamagedWaitingRowEntriesAndMultipliersAreMended)
{
    TiXmlDocument document;
    // Entries under BlockList are read whatever their tag, as the Cell entry shows.
    document.Parse("<SaveGame>"
                   "<BlockList><Cell x='0' y='1' type='1' color='1' multiplier='0' state='0'/></BlockList>"
                   "<NewRow>"
                   "<BlockDescription x='2' y='1' type='1' color='3' multiplier='-7' state='0'/>"
                   "<BlockDescription x='3' y='1' type='1' color='3' multiplier='1' state='0'/>"
                   "<BlockDescription x='100000000' y='1' type='1' color='3' multiplier='1' state='0'/>"
                   "<BlockDescription x='-1' y='1' type='1' color='3' multiplier='1' state='0'/>"
                   "</NewRow></SaveGame>");
    Level* level = levelFromGrid("...\n...");
    level->loadState(document.RootElement());
    // A multiplier of 0 is mended to 1.
    ASSERT_NE(level->getBlock(0, 1), nullptr);
    EXPECT_EQ(level->getBlock(0, 1)->getMultiplier(), 1);
    // The waiting row keeps one slot per column, 3 here, and an entry's x is its slot. x values 3,
    // 100000000 and -1 fall outside and are dropped, leaving slots 0 and 1 empty; the x 2 entry
    // takes slot 2 with its -7 mended to 1.
    ASSERT_EQ(level->getNewRow().size(), 3u);
    EXPECT_EQ(level->getNewRowBlock(0), nullptr);
    EXPECT_EQ(level->getNewRowBlock(1), nullptr);
    ASSERT_NE(level->getNewRowBlock(2), nullptr);
    EXPECT_EQ(level->getNewRowBlock(2)->getMultiplier(), 1);
}

TEST_F(LevelGridTest, SavedStateWithoutItsListsLeavesThemEmpty)
{
    TiXmlDocument document;
    // Neither list is present, and other elements and text are ignored.
    document.Parse("<SaveGame><Other/>text</SaveGame>");
    Level* level = levelFromGrid("..\n..");
    level->loadState(document.RootElement());
    // A null element is accepted and leaves the level as it was.
    level->loadState(nullptr);
    EXPECT_EQ(level->getBlockCount(), 0);
    EXPECT_TRUE(level->getNewRow().empty());
}

TEST_F(LevelGridTest, MakeNextBlockFillsTheWaitingRowFromTheRightAndCountsDownTreasure)
{
    ClassicLevel* level = levelFromXml("<classiclevel width='3' height='4' blockwidth='16' blockheight='16'>"
                                       "<level color1ratio='1' nroflines='50'/></classiclevel>");
    level->setLevelNumber(2);
    level->startLevel();
    // Each made block counts the treasure countdown down by one, so two blocks take 10 to 8.
    StatsManager::instance().treasureCountdown = 10;
    Ref<Block> first = level->makeNextBlock();
    Ref<Block> second = level->makeNextBlock();
    EXPECT_EQ(StatsManager::instance().treasureCountdown, 8);
    // Slot i of the waiting row stands for column width - 1 - i. The first block takes slot 0 and
    // column 2, the second slot 1 and column 1, and slot 2 stays empty.
    EXPECT_EQ(first->getColumn(), 2);
    EXPECT_EQ(second->getColumn(), 1);
    // The waiting row blocks belong to row 3, the bottom row of a 4-row grid.
    EXPECT_EQ(first->getRow(), 3);
    EXPECT_EQ(level->getNewRowBlock(1), second.get());
    EXPECT_EQ(level->getNewRowBlock(2), nullptr);
    EXPECT_TRUE(level->isNewRowSettled());
}

TEST_F(LevelGridTest, ABlockThatOutlivesItsLevelSeesItGone)
{
    Level* level = levelFromGrid("R");
    Ref<Block> block(level->getBlock(0, 0));
    // The block asks the level's token rather than the level, so it can still tell after the level
    // is gone.
    LevelToken* token = level->getToken();
    EXPECT_TRUE(token->alive);
    // find compares each Ref with the raw pointer to take this level's Ref out of the fixture's
    // list.
    const auto listed = std::find(levels.begin(), levels.end(), level);
    Ref<Level> last = std::move(*listed);
    levels.erase(listed);
    // The recorders go too, since each holds a raw pointer to its level.
    removers.clear();
    // Dropping the last Ref must free the level while the block, held by its own Ref, lives on.
    last.reset();
    EXPECT_FALSE(block->isLevelAlive());
}

} // namespace
