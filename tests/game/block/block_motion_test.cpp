// Blocks in motion: falls and slides frame by frame, shaking and its return home, the scroll remainder,
// and a block that outlives its level.
#include "game/block/Block.h"
#include "game/block/BlockIcon.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace gamefixture;

namespace {

// Each test gets a new level from the fixture, and blocks made here go on the fixture's canvas so
// that frames move them.
class BlockMotionTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        level = makeLevel();
    }

    // Makes an enabled block of the given type at the cell, with colour 0 and multiplier 1, and
    // shows it. keep turns the Ref into the raw pointer that the tests work with.
    Block* onCanvas(int type, int column, int row)
    {
        Block* block = keep(makeRef<Block>(level, column, row, type, 0, 1, true));
        block->addToCanvas(canvas);
        return block;
    }

    // Frames until the move has ended (at most 200).
    template <class Moving> int framesUntilStill(Moving moving, int ms)
    {
        int frames = 0;
        // The condition is checked before each frame, so a move that has already ended counts 0
        // and the frame that ends a move is the last one counted. The cap of 200 stops a move that
        // never ends from hanging the test, which then fails on the count.
        while (moving() && frames < 200) {
            frame(ms);
            ++frames;
        }
        return frames;
    }

    TestLevel* level = nullptr;
};

// Gives the left edge of a column in screen pixels. The slide cases take column 1 at x 56 and
// three columns as 48 pixels, so one column is 16 wide.
int columnX(int column)
{
    return kLevelX + column * kBlockSize;
}

// Gives the top edge of a row. The fall cases take row 1 at y 40 and row 3 at y 72.
int rowY(int row)
{
    return kLevelY + row * kBlockSize;
}

TEST_F(BlockMotionTest, FallsAccelerateAndEndExactlyOnTheTargetRow)
{
    // Progress grows by the speed, the speed by 0.002, both per nominal frame: downward from 0.07 the
    // progress passes 1 at the 13th frame (0.91 + 0.156), upward from 0.12 at the 8th (0.96 + 0.056).
    struct Case {
        const char* what;
        // firstY is the y after the first frame. frames is the total number of frames until
        // isFalling turns false, counting that first frame.
        int fromRow, toRow, ms;
        int firstY, frames;
    };
    const Case cases[] = {
        {"down", 1, 3, 20, 42, 13},       // 40 + 32 * 0.07
        {"up", 3, 1, 20, 68, 8},          // 72 - 32 * 0.12
        {"down, 40 ms", 1, 3, 40, 44, 7}, // twice the step per frame: 40 + 32 * 0.14
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Block* block = onCanvas(BlockTypeColour, 0, c.fromRow);
        block->startFall(c.toRow);
        // Only the grid cell jumps. The picture stays on the old row until frames carry it there,
        // as the next checks show.
        EXPECT_EQ(block->getRow(), c.toRow) << "the cell changes at once";
        // An upward fall starts faster, at 0.12 against 0.07, which is why it ends after 8 frames
        // instead of 13.
        EXPECT_FLOAT_EQ(block->getFallSpeed(), c.toRow < c.fromRow ? 0.12f : 0.07f);
        EXPECT_EQ(block->getY(), rowY(c.fromRow));
        frame(c.ms);
        EXPECT_EQ(block->getY(), c.firstY);
        // The first frame was already run above, hence 1 + rest.
        const int rest = framesUntilStill([&] { return block->isFalling(); }, c.ms);
        EXPECT_EQ(1 + rest, c.frames);
        EXPECT_EQ(block->getY(), rowY(c.toRow));
        // One more frame after the end checks that the block does not move on past its target row.
        frame(c.ms);
        EXPECT_EQ(block->getY(), rowY(c.toRow)) << "a finished fall stays put";
    }
}

// After two frames the level moves down 10 pixels. The block ends 10 pixels below its row in the
// same 13 frames as in a still level, so the fall follows the level's current position instead of
// one fixed at the start.
TEST_F(BlockMotionTest, FallFollowsALevelThatMoves)
{
    Block* block = onCanvas(BlockTypeGold, 0, 1);
    block->startFall(3);
    frame();
    frame();
    level->setY(level->getY() + 10);
    const int rest = framesUntilStill([&] { return block->isFalling(); }, 20);
    EXPECT_EQ(2 + rest, 13) << "the move keeps its pace";
    EXPECT_EQ(block->getY(), rowY(3) + 10);
    EXPECT_EQ(block->getIcon()->getY(), block->getY() + kBlockSize / 2 + 2) << "the icon comes along";
}

TEST_F(BlockMotionTest, SlidesEaseWithoutAccelerationAndEndOnTheTargetColumn)
{
    struct Case {
        const char* what;
        float speed, acceleration;
        // xAfterSeven is the x after seven 20 ms frames. frames is the total number of frames
        // until isSliding turns false.
        int xAfterSeven, frames;
    };
    const Case cases[] = {
        // Gravity closing a column: eased, 0.49 after seven frames eases to 0.485 of 48 pixels.
        {"eased", 0.07f, 0.0f, 56 + 23, 15},
        // Row insertion: linear, 0.14 + 0.00085 * 42 = 0.1757 of 48 pixels after seven frames.
        {"linear", 0.02f, 0.0017f, 56 + 8, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Block* block = onCanvas(BlockTypeColour, 1, 4);
        // As with a fall, the column changes at once while x stays at column 1.
        block->startSlide(4, c.speed, c.acceleration);
        EXPECT_EQ(block->getColumn(), 4);
        EXPECT_EQ(block->getX(), columnX(1));
        for (int i = 0; i < 7; ++i)
            frame();
        // Eased: 0.485 × 48 = 23.3, kept as 23. Linear: 0.1757 × 48 = 8.4, kept as 8.
        EXPECT_EQ(block->getX(), c.xAfterSeven);
        const int rest = framesUntilStill([&] { return block->isSliding(); }, 20);
        // Seven frames were already run above.
        EXPECT_EQ(7 + rest, c.frames);
        EXPECT_EQ(block->getX(), columnX(4));
    }
}

TEST_F(BlockMotionTest, ShakingRowsJitterAndComeHomeWhenStopped)
{
    // With a shaking row count of 2, the block in row 1 shakes and the one in row 2 does not. This
    // is already decided when the blocks are made, before any frame.
    level->setShakingRowCount(2);
    Block* shaking = onCanvas(BlockTypeGold, 1, 1);
    Block* still = onCanvas(BlockTypeColour, 1, 2);
    ASSERT_TRUE(shaking->isShaking());
    ASSERT_FALSE(still->isShaking());

    // Sixty frames collect the offsets seen. x only ever takes 0 or 1 and y only -1 or 0, and each
    // of these values shows up at least once.
    std::set<int> seenX, seenY;
    for (int i = 0; i < 60; ++i) {
        frame();
        seenX.insert(shaking->getShakeX());
        seenY.insert(shaking->getShakeY());
        // In every frame the shown position is the home cell plus the current offset. The gold
        // icon follows half a block plus 1 to the right, and the block outside the shaking rows
        // never moves.
        ASSERT_EQ(shaking->getX(), columnX(1) + shaking->getShakeX());
        ASSERT_EQ(shaking->getY(), rowY(1) + shaking->getShakeY());
        ASSERT_EQ(shaking->getIcon()->getX(), shaking->getX() + kBlockSize / 2 + 1);
        ASSERT_EQ(still->getX(), columnX(1));
        ASSERT_EQ(still->getY(), rowY(2));
    }
    EXPECT_EQ(seenX, (std::set<int>{0, 1}));
    EXPECT_EQ(seenY, (std::set<int>{-1, 0}));

    // Stopping resets the offsets to 0 and puts the block and its icon back home at once, without
    // waiting for a frame.
    shaking->setShaking(false);
    EXPECT_EQ(shaking->getShakeX(), 0);
    EXPECT_EQ(shaking->getShakeY(), 0);
    EXPECT_EQ(shaking->getX(), columnX(1));
    EXPECT_EQ(shaking->getY(), rowY(1));
    EXPECT_EQ(shaking->getIcon()->getX(), columnX(1) + kBlockSize / 2 + 1);

    // Moving a block out of the shaking rows stops it too.
    still->setCell(1, 1);
    // setCell into row 1 starts the shake, and setCell into row 3 stops it.
    EXPECT_TRUE(still->isShaking());
    still->setCell(1, 3);
    EXPECT_FALSE(still->isShaking());
}

TEST_F(BlockMotionTest, DrawnYAddsTheLevelsScrollRemainder)
{
    Block* block = onCanvas(BlockTypeTnt, 0, 1);
    struct Case {
        double remainder;
        int y;
    };
    // The remainder is rounded down, not toward zero: 0.75 adds nothing, 5.5 adds 5, -0.5 takes
    // away 1 and -1.25 takes away 2. getHomeY keeps the unshifted 40, and the TNT icon moves with
    // the drawn y.
    for (const Case& c : {Case{0.0, 40}, Case{0.75, 40}, Case{5.5, 45}, Case{-0.5, 39}, Case{-1.25, 38}}) {
        SCOPED_TRACE("remainder " + std::to_string(c.remainder));
        level->remainder = c.remainder;
        block->setY(40);
        EXPECT_EQ(block->getHomeY(), 40);
        EXPECT_EQ(block->getY(), c.y);
        EXPECT_EQ(block->getIcon()->getY(), c.y + kBlockSize / 2 + 2);
    }
}

TEST_F(BlockMotionTest, BlockOutlivingItsLevelTouchesNoCounter)
{
    // The case runs once with the level kept and once with it destroyed in the middle of a fall.
    // Both times the block is being removed and the level counts one removal.
    for (bool levelGone : {false, true}) {
        SCOPED_TRACE(levelGone ? "level destroyed" : "level alive");
        Ref<TestLevel> own = makeRef<TestLevel>();
        // While the level is alive, this remainder of 3 would shift the drawn y by 3. So a getY of
        // 40 after the level is gone shows that the remainder is no longer read.
        own->remainder = 3.0;
        Ref<Block> block = makeRef<Block>(own.get(), 0, 2, BlockTypeColour, 1, 1, true);
        block->addToCanvas(canvas);
        block->setState(BlockStateRemoving);
        own->setRemovingCount(1);
        block->startFall(4);
        frame();

        if (levelGone) {
            own.reset();
            EXPECT_FALSE(block->isLevelAlive());
            // Neither the fall, the scroll remainder nor the removal reach the level any more.
            frame();
            block->setY(40);
            EXPECT_EQ(block->getY(), 40);
        }
        // Removing the sprite and then the obsolete sprites finishes the removal. The state
        // becomes Removed in both runs, and with the level alive its removing count drops from 1
        // to 0.
        canvas->removeSprite(block.get());
        canvas->removeObsolete();
        EXPECT_EQ(block->getState(), BlockStateRemoved);
        if (!levelGone) {
            EXPECT_EQ(own->getRemovingCount(), 0);
            // The level is released inside the loop, so the next run starts with a new one.
            own.reset();
        }
    }
}

} // namespace
