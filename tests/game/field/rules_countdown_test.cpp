// The rules of the playing phase on the virtual clock: the game-over countdown of a blocked top row with
// its shaking rows, the warnings over the top row, the gold shine, the music start, a treasure taken at
// the bottom, and the floaters and header texts the modes share.
#include "FieldFixture.h"

#include "game/effects/Shine.h"
#include "game/effects/Warning.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/widget/TextSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using fieldtest::FieldFixture;
using fieldtest::TestPlayScene;

namespace {

// The helpers rewrite one layout integer, collect the live sprites of a type, find the sprite next
// to a layer marker and run several frames.
class RulesTest : public FieldFixture {
protected:
    // The field's layout with one integer entry replaced or added.
    void useLayoutInt(const std::string& id, int value)
    {
        std::string layout = fieldtest::fieldLayout();
        const std::string entry = "<Integer id=\"" + id + "\">";
        // Any existing entry is cut from its start to the end of its line. The new one is then
        // added before the closing tag, so the id appears once. For example,
        // "INT_GAME_OVER_TIME_CLASSIC" with 0 appends <Integer
        // id="INT_GAME_OVER_TIME_CLASSIC">0</Integer>.
        const std::size_t at = layout.find(entry);
        if (at != std::string::npos)
            layout.erase(at, layout.find('\n', at) - at);
        layout.insert(layout.rfind("</Layout>"), entry + std::to_string(value) + "</Integer>\n");
        loadLayout(layout);
    }

    // The sprites of the canvas that are of type T and still on it.
    template <class T> std::vector<T*> spritesOf() const
    {
        std::vector<T*> found;
        for (Sprite* sprite : canvas->getSprites())
            if (auto* made = dynamic_cast<T*>(sprite); made && !made->isObsolete())
                found.push_back(made);
        return found;
    }

    // The sprite drawn right after (above) the named layer marker, or right before (at the layer).
    Sprite* neighbour(const char* layer, int offset) const
    {
        // Uses the first sprite with the marker's name. An offset of +1 gives the sprite drawn
        // just above the marker and -1 the one just below. The result is nullptr when no marker
        // exists or the offset runs off the list.
        const auto all = canvas->getSprites();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i]->getName() == layer && static_cast<int>(i) + offset >= 0 &&
                static_cast<std::size_t>(static_cast<int>(i) + offset) < all.size())
                return all[static_cast<std::size_t>(static_cast<int>(i) + offset)];
        return nullptr;
    }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }
};

// Each frame advances the clock by 20 ms, as the 180 ms after nine frames shows.
TEST_F(RulesTest, ABlockedTopRowShakesMoreAndMoreUntilClearedOrTheCountdownEnds)
{
    // INT_GAME_OVER_TIME_CLASSIC is 1000 ms for 5 rows: one more row shakes every 200 ms.
    TestPlayScene* field = playingScene("......\nG.....\nB.....\nY.....\nP.....");
    Level* level = field->getLevel();
    frame();
    EXPECT_FALSE(field->timers.gameover.isEnabled()) << "a free top keeps the countdown stopped";
    level->setBlock(0, 0, makeRef<Block>(level, 0, 0, BlockTypeColour, 0, 1, true).get());
    frame();
    ASSERT_TRUE(field->timers.gameover.isEnabled());
    EXPECT_EQ(field->timers.gameover.getElapsed(), 0) << "started by the blocked top";
    EXPECT_EQ(level->getShakingRows(), 0);

    // The starting frame read 0 ms. Nine frames make 180 ms and the tenth makes 200 ms, enough for
    // the first row to shake.
    frames(9);
    EXPECT_EQ(level->getShakingRows(), 0) << "180 ms";
    frame();
    EXPECT_EQ(level->getShakingRows(), 1) << "200 ms";
    EXPECT_TRUE(level->getBlock(0, 0)->isShaking());
    EXPECT_FALSE(level->getBlock(0, 1)->isShaking());
    EXPECT_EQ(services.count("fadeMusicHalf"), 1) << "the earthquake starts with the first row";
    frames(10);
    EXPECT_EQ(level->getShakingRows(), 2) << "400 ms";

    // Clearing the top stops the countdown and the shaking.
    level->setBlock(0, 0, nullptr);
    frame();
    EXPECT_FALSE(field->timers.gameover.isEnabled());
    EXPECT_EQ(level->getShakingRows(), 0);
    EXPECT_FALSE(level->getBlock(0, 1)->isShaking());
    frames(100);
    EXPECT_EQ(field->getPhase(), PlayPhase::Playing);

    // The next blockage counts from 0 again and runs out after 1000 ms.
    level->setBlock(3, 0, makeRef<Block>(level, 3, 0, BlockTypeColour, 2, 1, true).get());
    frame();
    EXPECT_EQ(field->timers.gameover.getElapsed(), 0);
    // Fifty frames make exactly 1000 ms: all five rows shake, but the limit is not yet passed. One
    // more frame, at 1020 ms, passes it.
    frames(50);
    EXPECT_EQ(field->getPhase(), PlayPhase::Playing) << "1000 ms is not past the limit";
    EXPECT_EQ(level->getShakingRows(), 5);
    frame();
    EXPECT_EQ(field->getPhase(), PlayPhase::RockFall);
    EXPECT_EQ(field->getSaveState(), SaveState::Lost);
    EXPECT_EQ(level->getShakingRows(), 0);
}

// With a limit of zero or below, the frame after the one that starts the countdown already ends
// the game, with all five rows given to shake.
TEST_F(RulesTest, ACountdownWithoutTimeIsOverAtOnce)
{
    for (int limit : {0, -500}) {
        SCOPED_TRACE(limit);
        useLayoutInt("INT_GAME_OVER_TIME_CLASSIC", limit);
        TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
        frame();
        Level* level = field->getLevel();
        level->setBlock(0, 0, makeRef<Block>(level, 0, 0, BlockTypeColour, 0, 1, true).get());
        frame();
        EXPECT_EQ(field->getPhase(), PlayPhase::Playing) << "this frame starts the countdown";
        frame();
        EXPECT_EQ(field->getPhase(), PlayPhase::RockFall);
        EXPECT_EQ(PlaySceneProbe(*field).shakingRowsFor(0), 5);
        // Each row of the loop takes its field down so the next layout starts clean.
        canvas->removeSprite(field);
        field->unregisterInput();
        scene = nullptr;
    }
}

// Only columns 1 and 4 have a block in their top cell, so exactly two warnings appear. Each is at
// 40 plus 16 times its column.
TEST_F(RulesTest, WarningsStandOverEveryColumnWhoseTopCellIsTaken)
{
    TestPlayScene* field = playingScene(".R..G.\n.R..G.\n.R..G.\nRRGGBB\nRGBYPR");
    PlaySceneProbe(*field).showTopRowWarnings();
    const std::vector<Warning*> warnings = spritesOf<Warning>();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0]->getBlock(), field->getLevel()->getBlock(1, 0));
    EXPECT_EQ(warnings[1]->getBlock(), field->getLevel()->getBlock(4, 0));
    EXPECT_EQ(warnings[0]->getBaseX(), 40 + 16);
    EXPECT_EQ(warnings[1]->getBaseX(), 40 + 4 * 16);
    EXPECT_EQ(warnings[0]->getName(), "SPRITE_WARNING");
    EXPECT_EQ(*warnings[0]->getClipRect(), Rect(40, 24, 96, 80)) << "clipped like the field";
    // The warning of the rightmost column is drawn last, directly below the LAYER_WARNINGS marker.
    EXPECT_EQ(neighbour("LAYER_WARNINGS", -1), warnings[1]);
    // They drop onto the top row.
    ASSERT_TRUE(runUntil([&] { return warnings[0]->getModifiers().size() == 1; }, 200));
    // Once only one modifier is left, the warning rests at 24, the field's top row.
    EXPECT_EQ(warnings[0]->getBaseY(), 24);
}

TEST_F(RulesTest, GoldShinesNowAndThenAndAFieldWithoutGoldNever)
{
    for (const char* grid : {"......\n......\n......\nRGBYPR\nRGBYPR", "......\n......\n......\nRG$YPR\nRGBYPR"}) {
        SCOPED_TRACE(grid);
        const bool gold = std::string(grid).find('$') != std::string::npos;
        // The counter is static and is reset for each grid, so both grids get the same number of
        // chances.
        PlaySceneProbe::shineFrameCounter() = 0;
        TestPlayScene* field = playingScene(grid);
        int shines = 0;
        for (int i = 0; i < 1500; ++i) {
            frame();
            for (Shine* shine : spritesOf<Shine>()) {
                // Each shine is counted once, on the frame it meets this condition.
                if (shine->getModifiers().size() == 1 && shine->getY() == 480) {
                    ++shines;
                    EXPECT_EQ(neighbour("LAYER_SHINES", 1), shine) << "just above the shine layer";
                }
            }
        }
        // Ten chances, each taken half of the time.
        if (gold) {
            EXPECT_GE(shines, 1);
            EXPECT_LE(shines, 10);
        } else {
            EXPECT_EQ(shines, 0);
        }
        canvas->removeSprite(field);
        field->unregisterInput();
        scene = nullptr;
    }
}

TEST_F(RulesTest, TheMusicStartsOnceItsTimeHasCome)
{
    TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
    // The start time is set 100 ms ahead. Five 20 ms frames reach it without passing it, and the
    // sixth frame starts the music.
    PlaySceneProbe(*field).musicStartTime() = static_cast<int>(timeGetTime()) + 100;
    frames(5);
    EXPECT_EQ(services.count("playMusic"), 0) << "100 ms is not past";
    frame();
    EXPECT_EQ(services.count("playMusic STRING_MUSIC_INGAME"), 1);
    // -2 marks the music as started, so later frames never play it again.
    EXPECT_EQ(PlaySceneProbe(*field).musicStartTime(), -2);
    frames(5);
    EXPECT_EQ(services.count("playMusic"), 1);
}

// Offsets of 0 and 4 let the treasure in the bottom row count as reached; -4 does not.
TEST_F(RulesTest, ATreasureThatReachesTheBottomIsTakenWithoutAClick)
{
    // The bottom row's top is at 24 + 4 x 16 = 88; the border offset moves the line it must reach.
    struct Case {
        int offset;
        bool taken;
    };
    for (const Case& c : {Case{0, true}, Case{4, true}, Case{-4, false}}) {
        SCOPED_TRACE(c.offset);
        useLayoutInt("INT_TREASURE_AQUIRE_BORDER_OFFSET", c.offset);
        TestPlayScene* field = playingScene("......\n......\n......\nRGBYPR\nRGTYPR");
        frame();
        const bool tookIt =
            std::find(field->events.begin(), field->events.end(), PlayEvent::TreasureTaken) != field->events.end();
        EXPECT_EQ(tookIt, c.taken);
        EXPECT_EQ(field->getPhase(), c.taken ? PlayPhase::TreasureFound : PlayPhase::Playing);
        canvas->removeSprite(field);
        field->unregisterInput();
        scene = nullptr;
    }
}

TEST_F(RulesTest, FloatersRiseAndFadeAboveTheFloaterLayer)
{
    TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
    // The floater starts at y 100. It must rise 75 pixels, to 25, before it leaves the canvas.
    PlaySceneProbe(*field).createFloater("+12", 80, 100, 0xFFFFFF);
    Sprite* floater = neighbour("LAYER_FLOATERS", 1);
    ASSERT_NE(floater, nullptr);
    EXPECT_EQ(floater->getName(), "SPRITE_FLOATER");
    // This reference keeps the floater alive after the canvas drops it, so the loop can still read
    // it.
    Ref<Sprite> watched(floater); // looked at after it leaves the canvas
    int highest = 100;
    ASSERT_TRUE(runUntil(
        [&] {
            // The lowest y seen over all frames is the highest point the floater reached.
            highest = std::min(highest, floater->getY());
            return floater->getCanvas() == nullptr;
        },
        1000));
    EXPECT_EQ(highest, 100 - 75);
}

TEST_F(RulesTest, AHeaderTextDropsToTheMiddleOfTheFieldAndWobbles)
{
    TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
    std::string layout = fieldtest::fieldLayout();
    layout.insert(layout.rfind("</Layout>"), "<String id=\"STRING_STATS_HEADER\">12</String>\n");
    // The layout is reloaded after the field is built so the header string exists, and the static
    // big font is set to the fixture's font before the text is made.
    loadLayout(layout);
    PlaySceneProbe::bigFont() = font;
    PlaySceneProbe(*field).showHeaderText("STRING_STATS_HEADER");
    auto* header = dynamic_cast<TextSprite*>(field->headerSprite.get());
    ASSERT_NE(header, nullptr);
    // Top centre at the field's middle (40 + 6 x 16 / 2), above the screen.
    EXPECT_EQ(header->getX(), 88);
    EXPECT_EQ(header->getY(), -header->getHeight());
    // One modifier drops the text and one makes it wobble. After the first is done the text is
    // within a pixel of its target; after both it is exactly there.
    EXPECT_EQ(header->getModifiers().size(), 2u);
    canvas->addSprite(header);
    // The middle of the field less half the text's height: 24 + 5 x 16 / 2 - height / 2.
    const int target = 24 + 40 - header->getHeight() / 2;
    ASSERT_TRUE(runUntil([&] { return header->getModifiers().size() == 1; }, 500));
    EXPECT_NEAR(header->getY(), target, 1);
    ASSERT_TRUE(runUntil([&] { return header->getModifiers().empty(); }, 2000));
    EXPECT_EQ(header->getY(), target);
    EXPECT_EQ(header->getX(), 88) << "it only wobbles up and down";
}

TEST_F(RulesTest, HoveringSelectsTheGroupUnderTheMouseAndLeavingItClearsTheSelection)
{
    TestPlayScene* field = playingScene("......\n......\n......\nRR....\nRGB...");
    InputManager* input = app->getInputManager();
    // The mouse position goes in as one value: y in the high 16 bits and x in the low 16.
    auto moveTo = [&](int x, int y) {
        input->handleMessage(WM_MOUSEMOVE, 0, static_cast<std::intptr_t>((y << 16) | (x & 0xFFFF)));
        input->dispatch();
        frame();
    };
    // The red block at (0,4) joins those at (0,3) and (1,3), a group of three.
    moveTo(cellX(0), cellY(4));
    EXPECT_EQ(field->getLevel()->getSelectedCount(), 3);
    EXPECT_EQ(field->getLevel()->getBlock(1, 3)->getState(), BlockStateSelected);
    // A single block is no group: nothing stays selected.
    moveTo(cellX(2), cellY(4));
    EXPECT_EQ(field->getLevel()->getSelectedCount(), 0);
    EXPECT_EQ(field->getLevel()->getBlock(0, 4)->getState(), BlockStateNormal);
    moveTo(cellX(0), cellY(3));
    EXPECT_EQ(field->getLevel()->getSelectedCount(), 3);
    // An empty cell clears the selection.
    moveTo(cellX(4), cellY(1));
    EXPECT_EQ(field->getLevel()->getSelectedCount(), 0);
    EXPECT_EQ(canvas->findSprite("SPRITE_TEMP_FLOATER"), nullptr);
}

TEST_F(RulesTest, BlocksGoOnTheCanvasClippedAndDropOutOfTheFieldWhenTheGameIsLost)
{
    std::string layout = fieldtest::fieldLayout();
    layout.insert(
        layout.rfind("</Layout>"),
        "<Rectangle id=\"RECT_LEVEL_BLOCKS_CLIP_RECT_CLASSIC\" x=\"40\" y=\"24\" width=\"96\" height=\"80\"/>\n");
    loadLayout(layout);
    TestPlayScene* field = playingScene("......\n......\n......\n.T....\nRGo...");
    Level* level = field->getLevel();
    // Blocks go onto the canvas invisible (alpha 0) and clipped to the field's rectangle from the
    // layout.
    PlaySceneProbe(*field).putBlocksOnCanvas(true);
    for (const auto& [x, y] : {std::pair{1, 3}, std::pair{0, 4}, std::pair{2, 4}}) {
        Block* block = level->getBlock(x, y);
        EXPECT_EQ(block->getCanvas(), canvas);
        EXPECT_EQ(block->getAlpha(), 0);
        EXPECT_EQ(*block->getClipRect(), Rect(40, 24, 96, 80));
    }

    // The treasure lying in the field and a bomb with its icon fall out, one after the other, as the
    // rocks fall at the end of a game.
    PlaySceneProbe(*field).setPhase(PlayPhase::RockFall);
    Block* treasure = level->getBlock(1, 3);
    Block* bomb = level->getBlock(2, 4);
    field->droppedTreasure.reset(treasure);
    // These references keep both blocks alive after they leave the canvas, so the final checks can
    // still read them.
    Ref<Block> keepTreasure(treasure);
    Ref<Block> keepBomb(bomb);
    PlaySceneProbe(*field).dropBlockOut(treasure, 0, 0);
    // The treasure is dropped first with no extra arguments; the bomb is given 20 and 10.
    PlaySceneProbe(*field).dropBlockOut(bomb, 20, 10);
    EXPECT_EQ(field->droppedTreasure, nullptr);
    EXPECT_EQ(bomb->getIcon(), nullptr);
    EXPECT_EQ(bomb->getAlpha(), 255);
    EXPECT_EQ(bomb->getState(), BlockStateRemoving);
    EXPECT_EQ(level->getRemovingCount(), 2);
    const int bombY = bomb->getY();
    // Ten frames, 200 ms, leave the bomb where it was, since it is still waiting for its delay.
    frames(10);
    EXPECT_EQ(bomb->getY(), bombY) << "the bomb waits for its delay";
    ASSERT_TRUE(runUntil([&] { return treasure->getCanvas() == nullptr && bomb->getCanvas() == nullptr; }, 2000));
    EXPECT_EQ(level->getRemovingCount(), 0);
}

} // namespace
