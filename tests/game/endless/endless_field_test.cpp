// The endless field on the field fixture's canvas and virtual clock: the fast scroll of a new game, the
// depth read from the scroll, a new row entering without a jump, the field standing still when a due
// row meets an occupied top and the countdown ending the game, a new depth span writing the progress, the
// saved scroll, and the depth formats.
#include "../field/FieldFixture.h"

#include "game/effects/Floater.h"
#include "game/endless/EndlessActors.h"
#include "game/endless/EndlessLevel.h"
#include "game/endless/EndlessPlayScene.h"
#include "game/field/ScoreHandOver.h"
#include "runtime/Random.h"
#include "runtime/streams/XMLDocumentFile.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/modifier/ModifierLocationWave.h"
#include "toolkit/sprite/ScrollSprite.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBlock = 16;
constexpr int kRows = 5;
constexpr float kSpeedUp = 4.0f;
constexpr float kLevelSpeed = 0.5f;
constexpr int kGameOverMs = 200;

std::string endlessLayout()
{
    std::string text = fieldtest::fieldLayout();
    text.erase(text.rfind("</Layout>"));
    return text + R"xml(
  <endlesslevel id="LEVEL_EASY_ENDLESS" width="6" height="5" blockwidth="16" blockheight="16" nrofinitlines="2">
    <level leveldepth="100" minspeed="0.5" maxspeed="0.5" nroflines="1000" color1ratio="1" color2ratio="1"/>
  </endlesslevel>
  <scrollsprite id="SCROLL_GAME_ENDLESS" name="SCROLL_GAME_ENDLESS"/>
  <pixelfontlabel id="LABEL_DEPTH_ENDLESS" font="FONT_MUL" x="200" y="4"/>
  <String id="STRING_DEPTH_LABEL_TEMPLATE">%.2f m</String>
  <String id="STRING_GAMEOVER_DEPTH_FORMAT">%.1f m</String>
  <Rectangle id="RECT_LEVEL_BLOCKS_CLIP_RECT_ENDLESS" x="40" y="24" width="96" height="80"/>
  <Integer id="INT_MUSIC_START_DELAY">1000</Integer>
  <Float id="INT_LEVEL_RESUME_FADE_SPEED_ENDLESS">0.5</Float>
  <Integer id="INT_ENDLESS_SLOWDOWN_HEIGHT">0</Integer>
  <Float id="FLOAT_ENDLESS_SPEEDUP_SCROLL_SPEED">4.0</Float>
  <Float id="FLOAT_ENDLESS_SLOWDOWN_SCROLL_SPEED_MULTIPLIER">0.5</Float>
  <Integer id="INT_GAME_OVER_TIME_ENDLESS">200</Integer>
  <Integer id="INT_JACK_ROPE_HEIGHT">40</Integer>
  <IntegerVector id="INT_MINE_CART_GOLD_XOFFSET_ENDLESS"><i>4</i><i>8</i></IntegerVector>
  <IntegerVector id="INT_MINE_CART_GOLD_YOFFSET_ENDLESS"><i>2</i><i>3</i></IntegerVector>
  <Integer id="INT_TOOL_ICON_REMOVE_MOVES_PER_FRAME">1</Integer>
  <Float id="FLOAT_GOLD_FLY_DAMPING">0.12</Float>
  <Float id="FLOAT_GOLD_FLY_SPRINGINESS">0.75</Float>
  <Float id="FLOAT_JACK_ASCEND_SPEED">0.1</Float>
  <Integer id="INT_NR_OF_MINE_CART_GOLD_STAGES_ENDLESS">5</Integer>
</Layout>)xml";
}

// Keeps the rows of the game-over dialog it builds.
class FigureServices : public fieldtest::RecordingServices {
public:
    Ref<Dialog> openGameOverStatsDialog(int x, int y, int width, int height, const std::string& header,
                                        const std::vector<std::string>& texts,
                                        const std::vector<std::string>& values) override
    {
        rowValues = values;
        return RecordingServices::openGameOverStatsDialog(x, y, width, height, header, texts, values);
    }
    std::vector<std::string> rowValues;
};

class EndlessProbe : public EndlessPlayScene {
public:
    using EndlessPlayScene::EndlessPlayScene;
    using PlayScene::speedUpActive;
    using PlayScene::pendingSprites;
    using PlayScene::droppedTreasure;
};

class EndlessFieldTest : public fieldtest::FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        loadLayout(endlessLayout());
        settings.mode = "ENDLESS";
        // The cart's gold strip: five stages of 8 pixels.
        addImage("IMAGE_CART_GOLD_ENDLESS", 24, 40, 0xFFE27A);
        Random::global().setSeed(7);
    }

    void TearDown() override
    {
        dropField(field);
        FieldFixture::TearDown();
    }

    EndlessProbe* playing()
    {
        return showField(field, [&] { return field->getPhase() == PlayPhase::Playing; });
    }

    // A field in play on the layout with one piece of its text changed.
    EndlessProbe* playingWith(const std::string& piece, const std::string& changed)
    {
        std::string layout = endlessLayout();
        layout.replace(layout.find(piece), piece.size(), changed);
        loadLayout(layout);
        return playing();
    }

    // A field taken up from the saved game, stopped right after the restore (before any scrolling).
    EndlessProbe* restored()
    {
        settings.continueSaved = 1;
        return showField(field, [&] { return field->getPhase() >= PlayPhase::Intro; });
    }

    // A block of alternating colours in every cell of the top row, shown.
    void fillTopRow(Level* level)
    {
        for (int x = 0; x < level->getColumns(); ++x) {
            Ref<Block> block = makeRef<Block>(level, x, 0, BlockTypeColour, x % 2, 1, true);
            level->setBlock(x, 0, block.get());
            block->addToCanvas(canvas);
        }
    }

    // Rewrites attributes of the saved game's "SaveGame" element, as a hand-edited file would.
    void editSavedGame(const std::vector<std::pair<const char*, const char*>>& attributes)
    {
        const std::string path = services.savedGamePath("tester", "ENDLESS");
        TiXmlDocument document;
        ASSERT_TRUE(loadXMLDocument(document, path, nullptr, false));
        TiXmlElement* game = document.RootElement()->FirstChildElement("SaveGame");
        ASSERT_NE(game, nullptr);
        for (const auto& [name, value] : attributes)
            game->SetAttribute(name, value);
        ASSERT_TRUE(saveXMLDocument(document, path, nullptr));
    }

    Ref<EndlessProbe> field;
};

std::string newRowText(Level* level)
{
    std::string text;
    for (const Ref<Block>& block : level->getNewRow())
        text += leveltest::codeOf(block.get());
    return text;
}

TEST_F(EndlessFieldTest, NewGameScrollsFastUntilARowEntersThenAtTheLevelSpeed)
{
    EndlessProbe* scene = playing();
    EndlessLevel* level = scene->getEndlessLevel();
    ASSERT_EQ(level->getRowsAdded(), 2);
    EXPECT_TRUE(scene->speedUpActive);
    // The waiting row is full and stands just below the bottom row.
    ASSERT_EQ(static_cast<int>(level->getNewRow().size()), 6);

    const double before = scene->getScrollPosition();
    frame();
    EXPECT_DOUBLE_EQ(scene->getScrollPosition(), before - kSpeedUp);

    // The third row is due once the field has scrolled past (2 + 1) rows.
    ASSERT_TRUE(runUntil([&] { return level->getRowsAdded() == 3; }, 100));
    const double at = scene->getScrollPosition();
    EXPECT_LT(at, -3.0 * kBlock);
    EXPECT_GE(at, -3.0 * kBlock - kSpeedUp);
    EXPECT_FALSE(scene->speedUpActive);
    // The bottom row now holds blocks, drawn where the waiting row stood: no jump.
    for (int x = 0; x < 6; ++x) {
        Block* block = level->getBlock(x, kRows - 1);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getY(), static_cast<int>(level->getY() + (kRows - 1) * kBlock + level->scrollRemainder()));
    }
    EXPECT_EQ(static_cast<int>(level->getNewRow().size()), 6);

    // The depth is six rows a unit, counted from the field's height, and the label shows it.
    EXPECT_NEAR(level->getDepth(), (kRows * kBlock - at) / kBlock / 6.0, 1e-4);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2f m", static_cast<double>(level->getDepth()));
    EXPECT_EQ(scene->getDepthLabel()->getText(), expected);

    const double slow = scene->getScrollPosition();
    frame();
    EXPECT_NEAR(scene->getScrollPosition(), slow - kLevelSpeed, 1e-6);
}

// The menu button comes in from beyond the left edge and ends there fully visible: a button left at
// the alpha it starts with could not be seen.
TEST_F(EndlessFieldTest, TheMenuButtonSlidesInToTheLeftEdgeAndShows)
{
    EndlessProbe* scene = playing();
    ButtonBlit* menu = scene->getMenuButton();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(runUntil([&] { return menu->getModifiers().empty(); }, 200));
    EXPECT_EQ(menu->getX(), 0);
    EXPECT_EQ(menu->getY(), 10);
    EXPECT_EQ(menu->getAlpha(), 255);
}

// A new game's waiting row comes in hidden and fades in with the field; a depth label left invisible
// fades back once nothing moves it; a score preview, placed at its group's rows, rides with the scroll.
TEST_F(EndlessFieldTest, TheWaitingRowAndTheDepthFadeInAndTheScorePreviewRidesWithTheField)
{
    EndlessProbe* scene = playing();
    EndlessLevel* level = scene->getEndlessLevel();
    ASSERT_FALSE(level->getNewRow().empty());
    for (const Ref<Block>& block : level->getNewRow()) {
        ASSERT_TRUE(block);
        EXPECT_LT(block->getAlpha(), 255) << "shown before the field faded in";
        EXPECT_FALSE(block->getModifiers().empty()) << "no fade-in";
    }
    ASSERT_TRUE(runUntil([&] { return level->getNewRow()[0]->getModifiers().empty(); }, 100));
    for (const Ref<Block>& block : level->getNewRow())
        EXPECT_EQ(block->getAlpha(), 255);

    PixelFontLabel* depth = scene->getDepthLabel();
    ASSERT_NE(depth, nullptr);
    ASSERT_TRUE(runUntil([&] { return scene->getMenuButton()->getModifiers().empty(); }, 200));
    depth->setAlpha(0);
    frame();
    ASSERT_FALSE(depth->getModifiers().empty()) << "the depth stays invisible";
    ASSERT_TRUE(runUntil([&] { return depth->getModifiers().empty(); }, 200));
    EXPECT_EQ(depth->getAlpha(), 255);

    Block* bottom = level->getBlock(0, kRows - 1);
    ASSERT_NE(bottom, nullptr);
    level->selectGroup(bottom);
    PlaySceneProbe(*scene).showScorePreview();
    auto* preview = dynamic_cast<Floater*>(canvas->findSprite("SPRITE_TEMP_FLOATER"));
    ASSERT_NE(preview, nullptr);
    frame();
    ASSERT_EQ(canvas->findSprite("SPRITE_TEMP_FLOATER"), preview);
    EXPECT_EQ(preview->getYOffset(), static_cast<int>(level->scrollRemainder()));
    EXPECT_EQ(preview->getY(), std::max(0, preview->getBaseY() + preview->getYOffset()));
}

// A damaged layout that gives the depth label and the scroll elements of each other's kind: the field
// plays without a depth label and with a scroll of its own, and the sprites made of the wrong kind go
// at once (the sanitizer build's leak check fails this test when one is kept).
TEST_F(EndlessFieldTest, LayoutElementsOfAnotherKindAreLeftOutAndPlayGoesOn)
{
    std::string text = endlessLayout();
    const auto swapId = [&text](const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    swapId(R"(<scrollsprite id="SCROLL_GAME_ENDLESS" name="SCROLL_GAME_ENDLESS"/>)",
           R"(<scrollsprite id="LABEL_DEPTH_ENDLESS" name="LABEL_DEPTH_ENDLESS"/>)");
    swapId(R"(<pixelfontlabel id="LABEL_DEPTH_ENDLESS")", R"(<pixelfontlabel id="SCROLL_GAME_ENDLESS")");
    loadLayout(text);
    EndlessProbe* scene = playing();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getPhase(), PlayPhase::Playing);
}

TEST_F(EndlessFieldTest, ASpeedUpScrollsFastUntilTheNextRowEntersAndIsRefusedAtAFullTop)
{
    EndlessProbe* scene = playing();
    EndlessLevel* level = scene->getEndlessLevel();
    ASSERT_TRUE(runUntil([&] { return level->getRowsAdded() == 3; }, 100));
    frame();
    scene->sendEvent(PlayEvent::SpeedUp);
    EXPECT_TRUE(scene->speedUpActive);
    const double before = scene->getScrollPosition();
    frame();
    EXPECT_DOUBLE_EQ(scene->getScrollPosition(), before - kSpeedUp);
    ASSERT_TRUE(runUntil([&] { return level->getRowsAdded() == 4; }, 100));
    EXPECT_FALSE(scene->speedUpActive);

    // With the top row occupied a speed-up is refused.
    Ref<Block> block = makeRef<Block>(level, 1, 0, BlockTypeColour, 0, 1, true);
    level->setBlock(1, 0, block.get());
    block->addToCanvas(canvas);
    scene->sendEvent(PlayEvent::SpeedUp);
    EXPECT_FALSE(scene->speedUpActive);
}

TEST_F(EndlessFieldTest, GoldFliesIntoTheCartItsPointsCountAtOnceAndPlayGoesOn)
{
    EndlessProbe* scene = playing();
    EndlessLevel* level = scene->getEndlessLevel();
    // Two selected gold blocks side by side in the top row.
    for (int x = 0; x < 2; ++x) {
        Ref<Block> block = makeRef<Block>(level, x, 0, BlockTypeGold, 0, 1, true);
        level->setBlock(x, 0, block.get());
        block->addToCanvas(canvas);
        block->setState(BlockStateSelected);
    }
    PlaySceneProbe(*scene).setMouseCell(0, 0);
    const int score = scene->getScore();
    scene->sendEvent(PlayEvent::GoldComplete);
    EXPECT_EQ(scene->getPhase(), PlayPhase::LevelUp);
    EXPECT_EQ(scene->getScore(), score + 2 * 25);
    const int flying = static_cast<int>(scene->pendingSprites.size());

    ASSERT_TRUE(runUntil([&] { return scene->getPhase() == PlayPhase::Playing; }, 500))
        << scene->getPhase() << " " << scene->getSubStep() << " " << scene->pendingSprites.size() << " " << flying;
    EXPECT_TRUE(scene->pendingSprites.empty());
    EXPECT_EQ(scene->getMineCart()->getGoldLevel(), flying);
    EXPECT_EQ(scene->getScore(), score + 2 * 25);
}

TEST_F(EndlessFieldTest, ADueRowAtAnOccupiedTopStopsTheFieldAndTheCountdownEndsTheGame)
{
    EndlessProbe* scene = playing();
    EndlessLevel* level = scene->getEndlessLevel();
    // Fill the top row: nothing happens until the next row becomes due.
    fillTopRow(level);
    frame();
    EXPECT_FALSE(scene->isTopAlarm());
    EXPECT_EQ(scene->getPhase(), PlayPhase::Playing);

    ASSERT_TRUE(runUntil([&] { return scene->isTopAlarm(); }, 100));
    const double stopped = scene->getScrollPosition();
    EXPECT_LT(stopped, -3.0 * kBlock);
    EXPECT_EQ(level->getRowsAdded(), 2);
    frame();
    frame();
    EXPECT_DOUBLE_EQ(scene->getScrollPosition(), stopped);
    EXPECT_EQ(scene->getPhase(), PlayPhase::Playing);

    // The countdown runs out after its time and the rock fall begins.
    ASSERT_TRUE(runUntil([&] { return scene->getPhase() != PlayPhase::Playing; }, kGameOverMs / 20 + 3));
    EXPECT_EQ(scene->getPhase(), PlayPhase::RockFall);
    EXPECT_EQ(scene->getSaveState(), SaveState::Lost);
}

TEST_F(EndlessFieldTest, ALostGameShowsTheDepthReachedAndLeavesThroughTheEndlessEnd)
{
    FigureServices figures;
    FieldServices::install(&figures);
    EndlessProbe* scene = playing();
    EndlessLevel* level = scene->getEndlessLevel();
    fillTopRow(level);
    PlaySceneProbe(*scene).setScore(75);
    ASSERT_TRUE(runUntil([&] { return scene->getPhase() == PlayPhase::GameOver; }, 600));
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(level->getBlock(x, y), nullptr);
    ASSERT_TRUE(runUntil([&] { return scene->getOpenDialog() && scene->getOpenDialog()->getCanvas(); }, 300));
    EXPECT_EQ(scene->getOpenDialog()->getName(), "DIALOG_HIGHSCORE_STATS");
    char depth[32];
    std::snprintf(depth, sizeof depth, "%.1f m", scene->getGameStats().depth);
    ASSERT_EQ(figures.rowValues.size(), 5u);
    EXPECT_EQ(figures.rowValues[0], depth);
    EXPECT_EQ(figures.rowValues[1], "75");

    // The figures answered (and the score hand-over question after them, when it comes), the menu
    // button slides away, leaves the canvas and the field, and the field is left.
    answer(scene->getOpenDialog(), "BUTTON_OK");
    if (scene->getOpenDialog() && scene->getOpenDialog()->getName() == "DIALOG_UPDATE_SCORES")
        answer(scene->getOpenDialog(), "BUTTON_NO");
    const Ref<ButtonBlit> menuButton(scene->getMenuButton());
    ASSERT_TRUE(menuButton);
    ASSERT_TRUE(runUntil([&] { return scene->getPhase() == PlayPhase::EndlessEnd; }, 100)) << scene->getPhase();
    ASSERT_TRUE(runUntil([&] { return scene->getPhase() == PlayPhase::Leave; }, 300));
    EXPECT_LE(menuButton->getX(), -menuButton->getWidth() + 1);
    EXPECT_EQ(menuButton->getCanvas(), nullptr);
    EXPECT_EQ(scene->getMenuButton(), nullptr);
    ScoreHandOver::instance().reset();
    FieldServices::install(&services);
}

// The end of the rock fall: a while after the blocks, the cart rocks where it hangs, then jumps up and
// falls out of the bottom of the screen with its miner, while the game-over figures come up.
TEST_F(EndlessFieldTest, ALostGameDropsTheCartWithItsMinerOutOfTheScreen)
{
    EndlessProbe* scene = playing();
    fillTopRow(scene->getEndlessLevel());
    ASSERT_TRUE(runUntil([&] { return scene->getPhase() == PlayPhase::RockFall; }, 100));
    MineCart* cart = scene->getMineCart();
    Jack* miner = scene->getJack();
    ASSERT_TRUE(cart->getModifiers().empty());
    const int hangX = cart->getX();
    const int hangY = cart->getY();
    const int riderX = miner->getAbsoluteX() - hangX;
    const int riderY = miner->getAbsoluteY() - hangY;
    const auto reading = [&] { return PlaySceneProbe(*scene).getPhaseTimer().getElapsed() / 50; };
    // The jump goes 100 pixels up, but no higher than the top of the cart's ride on its rope (40 up
    // here): higher, the rope's lower end would show below the cart.
    const int jumpTop = std::max(hangY - 100, std::min(hangY, -40));
    ASSERT_GT(jumpTop, hangY - 100) << "the cart hangs where a full jump would lift it past its rope";

    // Nothing moves the cart until the reading passes 15; then it rocks, with the drop waiting behind.
    int frames = 0;
    while (scene->getSubStep() < 3 && frames < 100) {
        EXPECT_TRUE(cart->getModifiers().empty()) << "frame " << frames;
        EXPECT_LE(reading(), 15);
        frame();
        ++frames;
    }
    ASSERT_EQ(scene->getSubStep(), 3);
    EXPECT_EQ(scene->getPhase(), PlayPhase::RockFall);
    EXPECT_GT(reading(), 15);
    const std::vector<Modifier*> moves = cart->getModifiers().toVector();
    ASSERT_EQ(moves.size(), 2u);
    auto* wave = dynamic_cast<ModifierLocationWave*>(moves[0]);
    ASSERT_NE(wave, nullptr);
    EXPECT_TRUE(wave->hasOption(Modifier::OptionBlocking));
    EXPECT_FALSE(wave->getAdjustX());
    EXPECT_EQ(wave->getStart().y, hangY);
    auto* drop = dynamic_cast<ModifierLocationDrop*>(moves[1]);
    ASSERT_NE(drop, nullptr);
    EXPECT_FALSE(drop->getAdjustX());
    EXPECT_TRUE(drop->getEaseInOut());
    EXPECT_EQ(drop->getStart().y, jumpTop);
    EXPECT_EQ(drop->getEnd().y, 480);
    EXPECT_FLOAT_EQ(drop->getSpeed(), 0.01f);
    EXPECT_FLOAT_EQ(drop->getAcceleration(), 0.001f);

    // Frame by frame until the cart has left: the phase ends after a reading of 35 from sub-step 3 while
    // the cart still rocks; the rocking keeps within its radius of 4 around where it hung; the jump
    // takes the cart up to its top, and from there it only falls, to the screen's bottom edge. The
    // miner rides along all the way.
    const int rockStart = frames;
    int jumpFrame = -1;
    int lowest = hangY;
    int lastY = hangY;
    bool rocking = true;
    while (!cart->getModifiers().empty() && frames < rockStart + 400) {
        const int stepBefore = scene->getSubStep();
        const bool falling = scene->getPhase() == PlayPhase::RockFall;
        const int elapsed = PlaySceneProbe(*scene).getPhaseTimer().getElapsed();
        frame();
        ++frames;
        if (falling && scene->getPhase() != PlayPhase::RockFall) {
            EXPECT_EQ(stepBefore, 3);
            EXPECT_GT((elapsed + 20) / 50, 35) << "the reading of the frame that ended the phase";
            EXPECT_TRUE(rocking) << "the figures come while the cart still hangs";
        }
        const int y = cart->getY();
        EXPECT_EQ(cart->getX(), hangX);
        EXPECT_EQ(miner->getAbsoluteX() - cart->getX(), riderX) << "frame " << frames;
        EXPECT_EQ(miner->getAbsoluteY() - y, riderY) << "frame " << frames;
        if (rocking && y < hangY - 4) {
            rocking = false;
            jumpFrame = frames;
            EXPECT_EQ(y, jumpTop);
        } else if (rocking) {
            EXPECT_LE(std::abs(y - hangY), 4) << "frame " << frames;
        } else {
            EXPECT_GE(y, lastY) << "frame " << frames;
        }
        lowest = std::min(lowest, y);
        lastY = y;
    }
    EXPECT_EQ(scene->getPhase(), PlayPhase::GameOver);
    ASSERT_NE(jumpFrame, -1) << "the cart never jumped";
    // The rocking runs its whole course first: 250 frames at 0.004 of its angle a frame.
    EXPECT_NEAR(jumpFrame - rockStart, 250, 3);
    EXPECT_EQ(lowest, jumpTop);
    EXPECT_TRUE(cart->getModifiers().empty());
    EXPECT_EQ(cart->getY(), 480);
    EXPECT_EQ(miner->getAbsoluteY(), 480 + riderY);
    ScoreHandOver::instance().reset();
}

TEST_F(EndlessFieldTest, ANonPositiveCountdownEndsABlockedGameAtOnce)
{
    EndlessProbe* scene =
        playingWith("<Integer id=\"INT_GAME_OVER_TIME_ENDLESS\">200<", "<Integer id=\"INT_GAME_OVER_TIME_ENDLESS\">0<");
    EndlessLevel* level = scene->getEndlessLevel();
    Ref<Block> block = makeRef<Block>(level, 2, 0, BlockTypeColour, 0, 1, true);
    level->setBlock(2, 0, block.get());
    block->addToCanvas(canvas);
    ASSERT_TRUE(runUntil([&] { return scene->isTopAlarm(); }, 100));
    ASSERT_TRUE(runUntil([&] { return scene->getPhase() == PlayPhase::RockFall; }, 3));
}

TEST_F(EndlessFieldTest, ClearingTheTopLetsTheDueRowInAndTheFieldScrollsOn)
{
    EndlessProbe* scene = playing();
    EndlessLevel* level = scene->getEndlessLevel();
    Ref<Block> block = makeRef<Block>(level, 0, 0, BlockTypeColour, 0, 1, true);
    level->setBlock(0, 0, block.get());
    block->addToCanvas(canvas);
    ASSERT_TRUE(runUntil([&] { return scene->isTopAlarm(); }, 100));

    canvas->removeSprite(block.get());
    level->setBlock(0, 0, nullptr);
    frame();
    EXPECT_FALSE(scene->isTopAlarm());
    EXPECT_EQ(level->getRowsAdded(), 3);
    EXPECT_EQ(scene->getPhase(), PlayPhase::Playing);
}

// Each new depth span is a new level of the endless game, and the player's progress is written when it
// is reached, not only when the game is left.
TEST_F(EndlessFieldTest, ReachingANewDepthSpanWritesTheProgress)
{
    // Spans of one unit: the second begins six rows down, well before the top fills.
    EndlessProbe* scene = playingWith("leveldepth=\"100\"", "leveldepth=\"1\"");
    EndlessLevel* level = scene->getEndlessLevel();
    const int firstEnd = level->getNextLevelEnd();
    const int levelNumber = level->getLevelNumber();
    const int written = services.count("saveProgress");
    ASSERT_LT(level->getDepth(), static_cast<float>(firstEnd));

    ASSERT_TRUE(runUntil([&] { return level->getDepth() >= static_cast<float>(firstEnd); }, 200));
    frame(); // once, not in every frame of the new span
    EXPECT_EQ(level->getPrevLevelEnd(), firstEnd);
    EXPECT_EQ(level->getNextLevelEnd(), firstEnd + 1);
    EXPECT_EQ(level->getLevelNumber(), levelNumber + 1);
    EXPECT_EQ(services.count("saveProgress"), written + 1);
    EXPECT_EQ(scene->getPhase(), PlayPhase::Playing);
}

TEST_F(EndlessFieldTest, TheMenuButtonOpensTheMenuWhilePlaying)
{
    EndlessProbe* scene = playing();
    scene->onClick(scene->getMenuButton());
    frame();
    EXPECT_EQ(scene->getPhase(), PlayPhase::Menu);
    EXPECT_EQ(services.count("openMainMenu"), 1);
}

TEST_F(EndlessFieldTest, SavedScrollIsAWholeNumber)
{
    EndlessProbe* scene = playing();
    for (int i = 0; i < 3; ++i)
        frame();
    scene->getScrollSprite()->scroll(0.75);
    TiXmlElement element("SaveGame");
    PlaySceneProbe(*scene).saveModeState(&element);
    int saved = 1;
    ASSERT_EQ(element.QueryIntAttribute("levelypos", &saved), TIXML_SUCCESS);
    EXPECT_EQ(saved, static_cast<int>(scene->getScrollPosition()));
    EXPECT_NE(element.Attribute("minecartgoldamount"), nullptr);
}

TEST_F(EndlessFieldTest, ASavedGameComesBackAtItsScrollWithItsRows)
{
    EndlessProbe* scene = playing();
    ASSERT_TRUE(runUntil([&] { return scene->getEndlessLevel()->getRowsAdded() == 4; }, 200));
    scene->getScrollSprite()->scroll(0.75);
    PlaySceneProbe(*scene).setScore(321);
    scene->getMineCart()->setGoldLevel(3);
    const int savedAt = static_cast<int>(scene->getScrollPosition());
    const std::string before = gridText(scene->getLevel());
    scene->saveGame();
    canvas->removeSprite(scene);
    field = nullptr;

    settings.continueSaved = 1;
    EndlessProbe* restored = playing();
    EndlessLevel* level = restored->getEndlessLevel();
    // The field stands where it was saved (whole pixels), at the level speed, with the rows it had.
    EXPECT_FALSE(restored->speedUpActive);
    EXPECT_NEAR(restored->getScrollPosition(), savedAt, kLevelSpeed * 3);
    EXPECT_EQ(level->getRowsAdded(), 4);
    EXPECT_EQ(gridText(level), before);
    EXPECT_EQ(restored->getScore(), 321);
    EXPECT_EQ(restored->getMineCart()->getGoldAmount(), 3);
    EXPECT_EQ(settings.continueSaved, 0);
    // The waiting row is back below the bottom row.
    ASSERT_EQ(static_cast<int>(level->getNewRow().size()), 6);
    for (const Ref<Block>& block : level->getNewRow())
        EXPECT_EQ(block->getY(), static_cast<int>(level->getY() + kRows * kBlock + level->scrollRemainder()));
}

TEST_F(EndlessFieldTest, ARestoredGameHoldsEveryCellTheScrollTheCartAndTheDepthSpan)
{
    EndlessProbe* scene = playing();
    ASSERT_TRUE(runUntil([&] { return scene->getEndlessLevel()->getRowsAdded() == 4; }, 200));
    scene->getScrollSprite()->scroll(0.75);
    scene->getMineCart()->setGoldLevel(2);
    Level* before = scene->getLevel();
    before->repaintBlock(before->getBlock(2, 4), BlockTypeGold, 0);
    const int savedAt = static_cast<int>(scene->getScrollPosition());
    const std::string grid = gridText(before);
    const std::string waiting = newRowText(before);
    const int prevEnd = scene->getEndlessLevel()->getPrevLevelEnd();
    const int nextEnd = scene->getEndlessLevel()->getNextLevelEnd();
    saveAndLeave(field);

    EndlessProbe* back = restored();
    EndlessLevel* level = back->getEndlessLevel();
    EXPECT_EQ(back->getScrollPosition(), savedAt);
    EXPECT_EQ(level->getScrollPosition(), savedAt);
    EXPECT_EQ(back->getMineCart()->getGoldAmount(), 2);
    EXPECT_EQ(level->getRowsAdded(), 4);
    EXPECT_EQ(level->getPixelsCreated(), 4 * kBlock);
    EXPECT_EQ(level->getPrevLevelEnd(), prevEnd);
    EXPECT_EQ(level->getNextLevelEnd(), nextEnd);
    EXPECT_EQ(gridText(level), grid);
    EXPECT_EQ(newRowText(level), waiting);
    EXPECT_EQ(level->getGoldCount(), std::count(grid.begin(), grid.end(), '$'));
    EXPECT_EQ(back->getSaveState(), SaveState::Playing);
}

// The program continues an endless game through the field's start with the continue flag: in the frame
// of the restore and in every frame of the fade-in, the cells, the waiting row, the score, the level and
// the timers are those that were left, the timers running on from where they stood.
TEST_F(EndlessFieldTest, AContinuedGameHoldsAsLeftThroughItsFadeIn)
{
    EndlessProbe* scene = playing();
    ASSERT_TRUE(runUntil([&] { return scene->getEndlessLevel()->getRowsAdded() == 4; }, 200));
    PlaySceneProbe(*scene).setScore(555);
    scene->getLevel()->setLevelNumber(3);
    frame();
    const std::string grid = gridText(scene->getLevel());
    const std::string waiting = newRowText(scene->getLevel());
    const int levelTime = PlaySceneProbe(*scene).getLevelTimer().getElapsed();
    ASSERT_GT(levelTime, 0);
    saveAndLeave(field);

    EndlessProbe* back = restored();
    Level* level = back->getLevel();
    const auto faded = [&] {
        for (int y = 0; y < level->getRows(); ++y)
            for (int x = 0; x < level->getColumns(); ++x)
                if (const Block* block = level->getBlock(x, y); block != nullptr && block->getAlpha() != 255)
                    return false;
        return true;
    };
    EXPECT_FALSE(faded());
    int frames = 0;
    do {
        SCOPED_TRACE(frames);
        EXPECT_EQ(gridText(level), grid);
        EXPECT_EQ(newRowText(level), waiting);
        EXPECT_EQ(back->getScore(), 555);
        EXPECT_EQ(level->getLevelNumber(), 3);
        EXPECT_EQ(PlaySceneProbe(*back).getLevelTimer().getElapsed(), levelTime + frames * 20);
        EXPECT_FALSE(PlaySceneProbe(*back).getTreasureTimer().isRunning());
        EXPECT_FALSE(PlaySceneProbe(*back).getHourglassTimer().isRunning());
        if (faded())
            break;
        frame();
    } while (++frames < 100);
    EXPECT_TRUE(faded());
    EXPECT_GT(frames, 1);
}

TEST_F(EndlessFieldTest, ATreasureStillFallingComesBackAsTheFieldsTreasure)
{
    EndlessProbe* scene = playing();
    Level* level = scene->getLevel();
    level->setBlock(1, 3, makeRef<Block>(level, 1, 3, BlockTypeTreasure, 2, 1, true).get());
    level->setBlock(4, 4, makeRef<Block>(level, 4, 4, BlockTypeTreasure, 5, 1, true).get());
    PlaySceneProbe(*scene).getTreasureTimer().restart(timeGetTime());
    saveAndLeave(field);
    stats().currentTreasure = -1;

    EndlessProbe* back = restored();
    // The lowest treasure, scanning rows from the bottom up.
    EXPECT_EQ(back->droppedTreasure, back->getLevel()->getBlock(4, 4));
    EXPECT_EQ(stats().currentTreasure, 5);
}

TEST_F(EndlessFieldTest, DamagedScrollAndRowCountsOfASavedGameStayWithinTheFieldsNumbers)
{
    struct Case {
        const char* levelypos;
        const char* rows;
        const char* nextEnd;
        double scroll;
    } cases[] = {
        {"nan", "3", "2147483647", 0.0},
        {"1e300", "3", "2147483647", 0.0},
        {"-1e300", "3", "2147483647", 0.0},
        {"-37.5", "3", "2147483647", -37.5},
        {"-20", "2147483647", "2147483647", -20.0},
        // A span of a few units far below the depth reached.
        {"-20", "3", "-2147483549", -20.0},
    };
    for (const Case& c : cases) {
        playing();
        saveAndLeave(field);
        editSavedGame({{"levelypos", c.levelypos},
                       {"nrlinescreated", c.rows},
                       {"prevlevelend", "-2147483648"},
                       {"nextlevelend", c.nextEnd}});
        EndlessProbe* back = restored();
        EndlessLevel* level = back->getEndlessLevel();
        EXPECT_EQ(back->getScrollPosition(), c.scroll) << c.levelypos;
        EXPECT_GT(level->getRowsAdded(), 0) << c.rows;
        EXPECT_EQ(static_cast<long long>(level->getPixelsCreated()),
                  static_cast<long long>(level->getRowsAdded()) * kBlock);
        EXPECT_TRUE(std::isfinite(level->getSpeed()));
        // The field plays on from there and saves whole pixels again.
        for (int i = 0; i < 5; ++i)
            frame();
        TiXmlElement element("SaveGame");
        PlaySceneProbe(*back).saveModeState(&element);
        int saved = 1;
        EXPECT_EQ(element.QueryIntAttribute("levelypos", &saved), TIXML_SUCCESS);
        canvas->removeSprite(back);
        field = nullptr;
    }
}

TEST_F(EndlessFieldTest, TheCartRidesWithTheFieldUntilTheRopeIsSpentThenTheElevatorPullsItUp)
{
    auto* miner = keep(makeRef<JackEndless>());
    auto* cart = keep(makeRef<MineCartEndless>(1, miner));
    cart->setPosition(400, 0);
    canvas->addSprite(cart);

    for (double y : {0.0, -10.5, -25.0, -40.0}) {
        cart->followScroll(y);
        EXPECT_EQ(cart->getY(), static_cast<int>(y)) << y;
        EXPECT_TRUE(cart->getModifiers().empty());
    }
    cart->followScroll(-41.0);
    EXPECT_FALSE(cart->getModifiers().empty());
    EXPECT_EQ(miner->getPose(), 2);
    const int channel = cart->getElevatorChannel();
    // While the move runs the cart ignores the field and starts no second sound.
    cart->followScroll(-60.0);
    EXPECT_EQ(cart->getElevatorChannel(), channel);

    ASSERT_TRUE(runUntil([&] { return cart->getModifiers().empty(); }, 200));
    frame();
    EXPECT_EQ(cart->getY(), 0);
    EXPECT_EQ(cart->getX(), 400);
    EXPECT_EQ(cart->getElevatorChannel(), -1);
    // The offset is measured anew from the top; the miner calms down.
    cart->followScroll(-70.0);
    EXPECT_EQ(cart->getY(), 0);
    EXPECT_EQ(miner->getPose(), 1);
    cart->followScroll(-80.0);
    EXPECT_EQ(cart->getY(), -10);
    canvas->removeSprite(cart);
}

TEST_F(EndlessFieldTest, ALeavingCartIsEmptiedOnceItsMoveEnds)
{
    auto* cart = keep(makeRef<MineCartEndless>(1, nullptr));
    cart->setGoldLevel(5);
    cart->setLeaving(true);
    cart->followScroll(-5.0);
    EXPECT_FALSE(cart->isLeaving());
    EXPECT_EQ(cart->getGoldAmount(), 0);
}

} // namespace
