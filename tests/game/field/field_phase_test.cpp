// The play field's phase machine driven by events and by the virtual clock: every cell of the action
// table, the waits of the phases the base runs, the in-game menu with pauses requested at awkward
// moments, the hourglass keeping the countdown stopped, and the way from a lost game to leaving.
#include "FieldFixture.h"

#include "game/effects/ClearBonus.h"
#include "runtime/DebugLog.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using fieldtest::drawIndex;
using fieldtest::FieldFixture;
using fieldtest::TestPlayScene;

namespace {

// Adds nothing to the fixture; it only groups the phase machine's tests under one name.
class PhaseMachineTest : public FieldFixture {};

// Every listed phase meets every event number below kPlayEventCount. So a cell that is missing
// from the moves map is asserted to keep its phase. Each of the 18 phases is tried with every
// event, each time on a fresh playing scene.
TEST_F(PhaseMachineTest, EveryPhaseAndEventOfTheTableLeadsWhereTheTableSays)
{
    using P = PlayPhase;
    using E = PlayEvent;
    // (phase, event) -> phase afterwards, for the classic table; every other cell leaves the phase alone.
    const std::map<std::pair<PlayPhase, PlayEvent>, PlayPhase> moves = {
        {{P::Shown, E::StepDone}, P::Starting},
        {{P::Starting, E::DialogClosed}, P::Intro},
        {{P::Intro, E::StepDone}, P::Playing},
        {{P::Playing, E::Click}, P::Playing},
        {{P::Playing, E::GroupRemoved}, P::Playing},
        {{P::Playing, E::ToolUsed}, P::ToolEffect},
        {{P::Playing, E::TreasureTaken}, P::TreasureFound},
        {{P::Playing, E::GoldComplete}, P::LevelUp},
        {{P::Playing, E::GameLost}, P::RockFall},
        {{P::Playing, E::SpeedUp}, P::Playing},
        {{P::Playing, E::Pause}, P::Menu},
        {{P::FieldCleared, E::StepDone}, P::Playing},
        {{P::ToolEffect, E::StepDone}, P::Playing},
        {{P::TreasureFound, E::StepDone}, P::TreasureToDialog},
        {{P::TreasureToDialog, E::DialogClosed}, P::Playing},
        {{P::LevelUp, E::StepDone}, P::LineBonus},
        {{P::LineBonus, E::StepDone}, P::LevelSummary},
        {{P::LevelSummary, E::DialogClosed}, P::CartLeaves},
        {{P::CartLeaves, E::StepDone}, P::Intro},
        {{P::Menu, E::MenuLeave}, P::Leave},
        {{P::Menu, E::DialogClosed}, P::Playing},
        {{P::RockFall, E::StepDone}, P::GameOver},
        {{P::GameOver, E::DialogClosed}, P::Leave},
    };
    // These are the phases to probe, each set directly through the probe. Created and EndlessEnd
    // have no entry in the map, so every event must leave them where they are.
    const PlayPhase phases[] = {
        P::Created,    P::Shown,         P::Starting,         P::Intro,    P::Playing,    P::FieldCleared,
        P::ToolEffect, P::TreasureFound, P::TreasureToDialog, P::LevelUp,  P::LineBonus,  P::LevelSummary,
        P::CartLeaves, P::Menu,          P::RockFall,         P::GameOver, P::EndlessEnd, P::Leave};
    for (PlayPhase phase : phases)
        for (int eventNumber = 0; eventNumber < kPlayEventCount; ++eventNumber) {
            // Events are numbered from 0 upward, so the cast walks the enum in declaration order
            // up to kPlayEventCount.
            const auto event = static_cast<PlayEvent>(eventNumber);
            // The trace prints both as numbers, so a failure has to be read back against the order
            // of the two enums.
            SCOPED_TRACE("phase " + std::to_string(static_cast<int>(phase)) + ", event " + std::to_string(eventNumber));
            // A fresh scene for each cell keeps an earlier cell's effects, such as a requested
            // menu or a counted speed-up, out of the next one.
            TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
            // setPhase jumps straight into the phase without entering it through the machine, so
            // only the event's own effect is measured.
            PlaySceneProbe(*field).setPhase(phase);
            const auto move = moves.find({phase, event});
            field->sendEvent(event);
            // A cell that is absent from the map and a cell that maps to its own phase, like
            // Playing with Click, both expect the phase to stay as it was.
            EXPECT_EQ(field->getPhase(), move == moves.end() ? phase : move->second);
            // A pause outside play only asks for the menu; in play it opens it, in the menu it is ignored.
            EXPECT_EQ(field->isMenuRequested(), event == E::Pause && phase != P::Playing && phase != P::Menu);
            // SpeedUp is counted only when it arrives in Playing; in every other phase the count
            // must stay at 0.
            EXPECT_EQ(field->speedUps, phase == P::Playing && event == E::SpeedUp ? 1 : 0);
            // The field is taken off the canvas and out of input before the next iteration builds
            // another, so no two fields see the same frames or presses; clearing scene lets the
            // fixture make a new one.
            canvas->removeSprite(field);
            field->unregisterInput();
            scene = nullptr;
        }
}

// autoStepFrames is set to 2, so the phases that end on StepDone move on by themselves while
// runUntil advances frames.
TEST_F(PhaseMachineTest, AGameStartsThroughShownStartingAndIntoPlay)
{
    TestPlayScene* field = makeScene();
    fill("......\n......\n......\n......\nRGBYPR");
    field->autoStepFrames = 2;
    EXPECT_EQ(field->getPhase(), PlayPhase::Created);
    // Adding the field to the canvas is what moves it from Created to Shown.
    canvas->addSprite(field);
    EXPECT_EQ(field->getPhase(), PlayPhase::Shown);
    ASSERT_TRUE(runUntil([&] { return field->getPhase() == PlayPhase::Starting; }));
    // Starting: the next frame sends DialogClosed, which starts the game.
    frame();
    EXPECT_EQ(field->getPhase(), PlayPhase::Intro);
    ASSERT_TRUE(runUntil([&] { return field->getPhase() == PlayPhase::Playing; }));
    // Phase changes enable the buttons for the phase.
    EXPECT_TRUE(field->getMenuButton()->isEnabled());
    EXPECT_TRUE(field->getNewRowButton()->isEnabled());
    // Forcing the phase through the probe still updates the buttons. In Playing both buttons are
    // enabled, in ToolEffect only the menu button is, and in TreasureFound the menu button is
    // disabled.
    PlaySceneProbe(*field).setPhase(PlayPhase::ToolEffect);
    EXPECT_TRUE(field->getMenuButton()->isEnabled());
    EXPECT_FALSE(field->getNewRowButton()->isEnabled());
    PlaySceneProbe(*field).setPhase(PlayPhase::TreasureFound);
    EXPECT_FALSE(field->getMenuButton()->isEnabled());
}

TEST_F(PhaseMachineTest, AToolPhaseWaitsForTheRemovalsAndThenThreeFrames)
{
    TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
    Level* level = field->getLevel();
    // A nonzero removing count means blocks are still being taken away. While it holds, 20 frames
    // (400 ms) do not end the tool phase.
    level->setRemovingCount(2);
    field->sendEvent(PlayEvent::ToolUsed);
    ASSERT_EQ(field->getPhase(), PlayPhase::ToolEffect);
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(field->getPhase(), PlayPhase::ToolEffect) << "waits while blocks are being removed";
    level->setRemovingCount(0);
    // The frame that sees no removal restarts the wait; 150 ms later the field settles.
    frame();
    // Seven more frames make 140 ms since the wait restarted, still under 150 ms; the eighth makes
    // 160 ms and returns the field to Playing.
    for (int i = 0; i < 7; ++i)
        frame();
    EXPECT_EQ(field->getPhase(), PlayPhase::ToolEffect);
    frame();
    EXPECT_EQ(field->getPhase(), PlayPhase::Playing);
}

TEST_F(PhaseMachineTest, AClickInPlayReachesTheGroupClickAndItsRemovalSettlesTheField)
{
    TestPlayScene* field = playingScene("......\n......\n......\nG.....\nRRRGBG");
    // The press lands on the middle of the three reds in the bottom row, so the group of three is
    // removed and 7 blocks drop to 4.
    press(cellX(1), cellY(4));
    Level* level = field->getLevel();
    EXPECT_EQ(level->getBlockCount(), 4) << "the red group left the grid";
    EXPECT_EQ(level->getLowestBlockOfType(BlockTypeColour)->getColour(), 1);
    EXPECT_EQ(field->getScore(), 10) << "a group of the minimum size scores the initial value";
    // Only two events were sent: the click first, then the removal it caused.
    EXPECT_EQ(field->events, (std::vector<PlayEvent>{PlayEvent::Click, PlayEvent::GroupRemoved}));
    EXPECT_EQ(field->getPhase(), PlayPhase::Playing);
    // The settling let the green block fall into the bottom row.
    EXPECT_EQ(leveltest::LevelFixture::gridText(level), "......\n......\n......\n......\n..GGBG");

    // During the clear-bonus display a click does nothing.
    PlaySceneProbe(*field).setPhase(PlayPhase::FieldCleared);
    // In FieldCleared the press still becomes a Click, but that cell leaves the phase alone and no
    // group is taken, so the score does not move.
    const int before = field->getScore();
    press(cellX(3), cellY(4));
    EXPECT_EQ(field->getScore(), before);
    EXPECT_EQ(field->getPhase(), PlayPhase::FieldCleared);
}

// Unlike in the table test, the grid here is empty, so handling GroupRemoved in play moves on to
// FieldCleared instead of staying in Playing.
TEST_F(PhaseMachineTest, EmptyingTheFieldShowsTheClearBonusAndAddsItOnce)
{
    TestPlayScene* field = playingScene("......\n......\n......\n......\n......");
    // The game-wide stock of hint 5 is set to 1. The field's own stock of the same hint starts at
    // 6, because a new game's counts run id + 1. Clearing the field takes one from each stock.
    stats().hintCounts[5] = 1;
    field->sendEvent(PlayEvent::GroupRemoved);
    ASSERT_EQ(field->getPhase(), PlayPhase::FieldCleared);
    EXPECT_EQ(field->getLevelStats().clearcount.get(), 1);
    EXPECT_EQ(field->getHintCount(kHintClearTheField), 5) << "the game's stock of the clear hint was 6";
    EXPECT_EQ(stats().hintCounts[5], 0);
    // The bonus appears after 200 ms and counts after 550 ms.
    for (int i = 0; i < 9; ++i)
        frame();
    // Nine frames (180 ms) are still short of the 200 ms at which the arrow appears; after two
    // more frames (220 ms) the score is still unchanged, well before 550 ms.
    EXPECT_EQ(canvas->findSprite("SPRITE_BONUS_ARROW"), nullptr);
    frame();
    frame();
    EXPECT_EQ(field->getScore(), 0);
    // The first change of the score already gives the full 200, so the bonus is added in a single
    // step.
    ASSERT_TRUE(runUntil([&] { return field->getScore() != 0; }));
    EXPECT_EQ(field->getScore(), 200) << "points 100 times factor 2";
    // The raised limit lets the rest of the display finish; the score must not grow again on the
    // way back to Playing.
    ASSERT_TRUE(runUntil([&] { return field->getPhase() == PlayPhase::Playing; }, 2000));
    EXPECT_EQ(field->getScore(), 200);

    // Both stocks of the hint stay at 0 when emptied again.
    stats().hintCounts[5] = 0;
    // Each pass puts the field back into Playing, because clearing leaves it in FieldCleared.
    // Eight clearings from a field stock of 5 must stop the count at 0 rather than go negative.
    for (int i = 0; i < 8; ++i) {
        PlaySceneProbe(*field).setPhase(PlayPhase::Playing);
        field->sendEvent(PlayEvent::GroupRemoved);
    }
    EXPECT_EQ(field->getHintCount(kHintClearTheField), 0);
    EXPECT_EQ(stats().hintCounts[5], 0);
}

TEST_F(PhaseMachineTest, TheMenuPausesTheGameAndResumingGoesOnWhereItStopped)
{
    TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
    for (int i = 0; i < 10; ++i)
        frame();
    // After ten frames of play the level timer has a reading to compare against; the menu must
    // hold it there.
    const int levelTime = PlaySceneProbe(*field).getLevelTimer().getElapsed();
    // A click on the menu button in Playing opens the menu at once, so no request is left pending.
    field->onClick(field->getMenuButton());
    ASSERT_EQ(field->getPhase(), PlayPhase::Menu);
    EXPECT_FALSE(field->isMenuRequested());
    // The menu is opened over the field's rectangle, 40 24 96 80, the same bounds the scene
    // reports.
    EXPECT_EQ(services.count("openMainMenu IMAGE_GAME_MENU_CLASSIC 4 40 24 96 80"), 1);
    EXPECT_EQ(services.count("fadeMusicHalf"), 1);
    Sprite* menu = field->getOpenDialog();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getName(), "DIALOG_INGAME_MENU");
    // The dialog sits directly below the LAYER_MENU marker, the same place any sprite put at that
    // layer takes.
    EXPECT_EQ(drawIndex(canvas, menu) + 1, drawIndex(canvas, PlaySceneProbe(*field).getLayerMarker("LAYER_MENU")));
    ASSERT_NE(menu->getClipRect(), nullptr);
    EXPECT_EQ(menu->getX(), 40);
    // The menu moves by its modifiers; once the last one is gone the slide is over and its final
    // position can be checked.
    ASSERT_TRUE(runUntil([&] { return menu->getModifiers().empty(); }));
    EXPECT_EQ(menu->getY(), 30) << "slides down to the clip rectangle's top";

    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(PlaySceneProbe(*field).getLevelTimer().getElapsed(), levelTime) << "no play time passes in the menu";
    // Esc in the menu does not ask for the menu again.
    field->onChar(27);
    EXPECT_FALSE(field->isMenuRequested());

    // Resuming closes the dialog and returns to Playing within the answer itself, not on a later
    // frame.
    answer(menu, "BUTTON_MAINMENU_RESUME");
    EXPECT_EQ(field->getPhase(), PlayPhase::Playing);
    EXPECT_EQ(field->getOpenDialog(), nullptr);
    frame();
    frame();
    EXPECT_EQ(field->getPhase(), PlayPhase::Playing) << "the menu stays closed";
    // Two frames after resuming add exactly 40 ms, so the 600 ms spent in the menu are not
    // credited afterwards either.
    EXPECT_EQ(PlaySceneProbe(*field).getLevelTimer().getElapsed(), levelTime + 40);
    // The count stays at 1, because the Esc pressed in the menu left no request that would reopen
    // it.
    EXPECT_EQ(services.count("openMainMenu"), 1);
}

// Pause opens the menu, and both answers end in Leave and tell the cart once. Only BUTTON_NO marks
// the save as Lost; BUTTON_YES leaves it at None.
TEST_F(PhaseMachineTest, LeavingFromTheMenuTellsTheCartAndGivingUpMarksTheGameLost)
{
    for (const char* button : {"BUTTON_YES", "BUTTON_NO"}) {
        SCOPED_TRACE(button);
        TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
        auto* cart = keep(makeRef<fieldtest::RecordingCart>());
        field->giveCart(cart);
        field->sendEvent(PlayEvent::Pause);
        answer(field->getOpenDialog(), button);
        EXPECT_EQ(field->getPhase(), PlayPhase::Leave);
        EXPECT_EQ(cart->leaves, 1);
        EXPECT_EQ(field->getSaveState(), std::string(button) == "BUTTON_NO" ? SaveState::Lost : SaveState::None);
        canvas->removeSprite(field);
        field->unregisterInput();
        scene = nullptr;
    }
}

// A pause asked for during ToolEffect is stored, not served at once; the menu opens only on a
// frame after the field is back in Playing.
TEST_F(PhaseMachineTest, AMenuAskedForDuringAnAnimationOpensOnceBackInPlay)
{
    TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
    field->getLevel()->setRemovingCount(1);
    field->sendEvent(PlayEvent::ToolUsed);
    field->onClick(field->getMenuButton());
    frame();
    EXPECT_EQ(field->getPhase(), PlayPhase::ToolEffect);
    EXPECT_TRUE(field->isMenuRequested());
    EXPECT_EQ(services.count("openMainMenu"), 0);
    field->getLevel()->setRemovingCount(0);
    ASSERT_TRUE(runUntil([&] { return field->getPhase() != PlayPhase::ToolEffect; }));
    EXPECT_EQ(field->getPhase(), PlayPhase::Playing);
    EXPECT_EQ(services.count("openMainMenu"), 0);
    // The frame that brought the field back to Playing did not open the menu; this next frame
    // opens it and clears the request.
    frame();
    EXPECT_EQ(field->getPhase(), PlayPhase::Menu);
    EXPECT_FALSE(field->isMenuRequested());
    EXPECT_EQ(services.count("openMainMenu"), 1);
}

TEST_F(PhaseMachineTest, APauseDuringTheLevelEndWaitsForTheNextLevelsPlay)
{
    // Each stage of the level end in turn gets a pause request (menu button or key); the menu opens in
    // the first frame of the next level's play, once, over a running level.
    const PlayPhase stages[] = {PlayPhase::LevelUp, PlayPhase::LineBonus, PlayPhase::LevelSummary,
                                PlayPhase::CartLeaves, PlayPhase::Intro};
    for (PlayPhase stage : stages) {
        SCOPED_TRACE("pause in phase " + std::to_string(static_cast<int>(stage)));
        TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
        // Three frames per timed step let each stage of the level end move on by itself.
        field->autoStepFrames = 3;
        // Clearing the recorded calls makes each stage's count of openMainMenu start again from 0.
        services.calls.clear();
        field->sendEvent(PlayEvent::GoldComplete);
        bool asked = false;
        int frames = 0;
        // The cap of 200 frames turns a stuck level end into a failed assertion below instead of
        // an endless loop.
        while (field->getPhase() != PlayPhase::Playing && frames++ < 200) {
            if (field->getPhase() == stage && !asked) {
                // LevelSummary is asked with the 'p' key and the other stages with the menu
                // button, so both ways of pausing are covered.
                if (stage == PlayPhase::LevelSummary)
                    field->onChar('p');
                else
                    field->onClick(field->getMenuButton());
                asked = true;
                EXPECT_EQ(field->getPhase(), stage);
            }
            // The summary waits for DialogClosed, which the loop sends once 20 frames have passed;
            // that leads on to CartLeaves.
            if (field->getPhase() == PlayPhase::LevelSummary && frames > 20)
                field->sendEvent(PlayEvent::DialogClosed);
            frame();
        }
        ASSERT_TRUE(asked);
        ASSERT_EQ(field->getPhase(), PlayPhase::Playing);
        EXPECT_EQ(services.count("openMainMenu"), 0) << "no menu over the level end";
        EXPECT_TRUE(field->isMenuRequested());
        // The request is served on the first frame in Playing, after the next level has started.
        frame();
        EXPECT_EQ(field->getPhase(), PlayPhase::Menu);
        EXPECT_EQ(services.count("openMainMenu"), 1);
        const int levelTime = PlaySceneProbe(*field).getLevelTimer().getElapsed();
        for (int i = 0; i < 10; ++i)
            frame();
        EXPECT_EQ(PlaySceneProbe(*field).getLevelTimer().getElapsed(), levelTime);
        answer(field->getOpenDialog(), "BUTTON_MAINMENU_RESUME");
        frame();
        EXPECT_EQ(field->getPhase(), PlayPhase::Playing);
        // One frame after resuming adds 20 ms; the ten frames spent in the menu are not counted.
        EXPECT_EQ(PlaySceneProbe(*field).getLevelTimer().getElapsed(), levelTime + 20);
        EXPECT_EQ(services.count("openMainMenu"), 1);
        canvas->removeSprite(field);
        field->unregisterInput();
        scene = nullptr;
    }
}

TEST_F(PhaseMachineTest, ResumingWhileAnHourglassRunsKeepsTheCountdownStopped)
{
    TestPlayScene* field = playingScene("R.....\nR.....\nR.....\nR.....\nRGBYPR");
    auto* hourglass = keep(makeRef<Sprite>(0, 0, 4, 4));
    // The hourglass is set up by hand, with a sprite and a running hourglass timer, next to a
    // running game-over countdown.
    field->hourglassSprite.reset(hourglass);
    field->timers.hourglass.restart(timeGetTime());
    field->timers.gameover.restart(timeGetTime());
    // Pausing stops both timers. Resuming restarts the hourglass but leaves the countdown paused
    // as long as the hourglass holds it.
    field->sendEvent(PlayEvent::Pause);
    EXPECT_TRUE(field->timers.hourglass.isPaused());
    EXPECT_TRUE(field->timers.gameover.isPaused());
    answer(field->getOpenDialog(), "BUTTON_MAINMENU_RESUME");
    EXPECT_FALSE(field->timers.hourglass.isPaused());
    EXPECT_TRUE(field->timers.gameover.isPaused()) << "the hourglass holds the countdown";

    // Without the hourglass the countdown of an occupied top goes on.
    field->hourglassSprite.reset();
    // With both the sprite and its timer gone, the next resume restarts the countdown as well.
    field->timers.hourglass.stop();
    field->sendEvent(PlayEvent::Pause);
    answer(field->getOpenDialog(), "BUTTON_MAINMENU_RESUME");
    EXPECT_FALSE(field->timers.gameover.isPaused());
}

TEST_F(PhaseMachineTest, TakingATreasurePausesTheGameUntilItsDialogIsClosed)
{
    // The top row is blocked, so the game-over countdown runs too.
    TestPlayScene* field = playingScene("R.....\nG.....\nB.....\nY.....\nRGBYPR");
    // The treasure number 5 reappears below as the argument of the dialog that is opened.
    stats().currentTreasure = 5;
    for (int i = 0; i < 5; ++i)
        frame();
    const int levelTime = PlaySceneProbe(*field).getLevelTimer().getElapsed();
    const int countdown = field->timers.gameover.getElapsed();
    // After five frames the blocked top row has started the countdown, so it has a reading to
    // hold.
    ASSERT_GT(countdown, 0);
    field->sendEvent(PlayEvent::TreasureTaken);
    ASSERT_EQ(field->getPhase(), PlayPhase::TreasureFound);
    frame();
    EXPECT_EQ(services.count("openTreasureClaimedDialog 5"), 1);
    Sprite* dialog = field->getOpenDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog is created on the first frame of the phase but kept off the canvas until the
    // header has run.
    EXPECT_EQ(drawIndex(canvas, dialog), -1) << "held, not shown yet";
    // 2550 ms of header, then the way to the dialog.
    for (int i = 0; i < 126; ++i)
        frame();
    // The event plus 127 frames make 2540 ms, still short of 2550; the next frame reaches 2560 ms
    // and moves on to TreasureToDialog.
    EXPECT_EQ(field->getPhase(), PlayPhase::TreasureFound);
    frame();
    EXPECT_EQ(field->getPhase(), PlayPhase::TreasureToDialog);
    ASSERT_TRUE(runUntil([&] { return drawIndex(canvas, dialog) >= 0; }));
    // Neither the level timer nor the countdown moved during the whole treasure display.
    EXPECT_EQ(PlaySceneProbe(*field).getLevelTimer().getElapsed(), levelTime) << "the level stood still";
    EXPECT_EQ(field->timers.gameover.getElapsed(), countdown);
    // Closing the dialog returns to Playing. One frame later both timers have gone on by 20 ms
    // from the readings they were held at.
    answer(dialog, "BUTTON_CONTINUE");
    EXPECT_EQ(field->getPhase(), PlayPhase::Playing);
    frame();
    EXPECT_EQ(PlaySceneProbe(*field).getLevelTimer().getElapsed(), levelTime + 20) << "and runs again afterwards";
    EXPECT_EQ(field->timers.gameover.getElapsed(), countdown + 20) << "the countdown goes on from where it was";
}

TEST_F(PhaseMachineTest, ALostGameEntersTheHighscoreShowsItsDialogAndLeaves)
{
    TestPlayScene* field = playingScene("R.....\nR.....\nR.....\nR.....\nRGBYPR");
    // onGameStarted gives the stats a current game record, whose gameovercount is compared after
    // the loss.
    stats().onGameStarted(settings);
    const int gamesBefore = stats().current->gameovercount;
    PlaySceneProbe(*field).setScore(1234);
    PlaySceneProbe(*field).getLevelStats().gold = 7;
    // A sprite named SPRITE_WARNING on the canvas must be marked obsolete as soon as the game is
    // lost.
    auto* warning = keep(makeRef<Sprite>(0, 0, 4, 4));
    warning->setName("SPRITE_WARNING");
    canvas->addSprite(warning);
    auto* cart = keep(makeRef<fieldtest::RecordingCart>());
    field->giveCart(cart);

    field->sendEvent(PlayEvent::GameLost);
    EXPECT_EQ(field->getPhase(), PlayPhase::RockFall);
    EXPECT_TRUE(warning->isObsolete());

    // The mode's end animation leaves a header over the field.
    auto* header = keep(makeRef<Sprite>(0, -20, 100, 20));
    // The header is set as the field's header and also put on the canvas, the state an end
    // animation would leave.
    field->headerSprite.reset(header);
    canvas->addSprite(header);
    field->sendEvent(PlayEvent::StepDone);
    EXPECT_EQ(field->getPhase(), PlayPhase::GameOver);
    // Entering GameOver sends the result to the high-score list, with the score 1234 and the gold
    // 7 set above.
    EXPECT_EQ(services.count("addScore CLASSIC 0 tester 1 1234 0 7 0"), 1);
    EXPECT_EQ(field->getGameStats().highscorePlace, 3);
    EXPECT_EQ(field->getGameStats().gold, 7) << "the level's record is folded into the game's";
    // The level's gold is folded into the game's stats, and the level's own count is reset to 0.
    EXPECT_EQ(field->getLevelStats().gold, 0);
    EXPECT_EQ(stats().current->gameovercount, gamesBefore + 1);

    // The first frame in GameOver creates the dialog and switches off the hourglass and treasure
    // timers. The dialog stays off the canvas while the header slides toward it.
    frame();
    Sprite* dialog = field->getOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(field->timers.hourglass.isEnabled());
    EXPECT_FALSE(field->timers.treasure.isEnabled());
    EXPECT_EQ(drawIndex(canvas, dialog), -1) << "the header slides first";
    ASSERT_TRUE(runUntil([&] { return drawIndex(canvas, dialog) >= 0; }));
    EXPECT_EQ(header->getY(), 110) << "it stopped on the dialog's own header";
    EXPECT_TRUE(header->isObsolete());
    // Continuing from the game-over dialog leaves the field and tells the cart exactly once.
    answer(dialog, "BUTTON_CONTINUE");
    EXPECT_EQ(field->getPhase(), PlayPhase::Leave);
    EXPECT_EQ(cart->leaves, 1);
}

// Without a header sprite nothing has to slide, yet within two frames the dialog is both created
// and on the canvas.
TEST_F(PhaseMachineTest, AGameOverWithoutHeaderStillShowsItsDialog)
{
    TestPlayScene* field = playingScene("R.....\nR.....\nR.....\nR.....\nRGBYPR");
    field->sendEvent(PlayEvent::GameLost);
    field->sendEvent(PlayEvent::StepDone);
    frame();
    frame();
    ASSERT_NE(field->getOpenDialog(), nullptr);
    EXPECT_GE(drawIndex(canvas, field->getOpenDialog()), 0);
}

TEST_F(PhaseMachineTest, TheTopRowCountdownStartsStopsAndEndsTheGame)
{
    TestPlayScene* field = playingScene("R.....\nG.....\nR.....\nG.....\nRGBYPR");
    // A block in the top row starts the countdown, running and not paused, on the next frame.
    frame();
    EXPECT_TRUE(field->timers.gameover.isEnabled());
    EXPECT_FALSE(field->timers.gameover.isPaused());
    // Twenty frames (400 ms) stay below the 1000 ms limit.
    for (int i = 0; i < 20; ++i)
        frame();
    // Clearing the top row before the limit (1000 ms) stops the countdown.
    field->getLevel()->setBlock(0, 0, nullptr);
    frame();
    EXPECT_FALSE(field->timers.gameover.isEnabled());
    EXPECT_EQ(field->getLevel()->getShakingRows(), 0);
    // Blocked again: the countdown starts from 0 and, once past the limit, ends the game.
    fill("R.....\nG.....\nR.....\nG.....\nRGBYPR");
    frame();
    // One frame after the row is blocked again the reading is under 40 ms, so the countdown did
    // not carry on from the earlier 400 ms.
    EXPECT_LT(field->timers.gameover.getElapsed(), 40);
    // Up to 100 frames (2000 ms at 20 ms each) leave room past the limit. The game then ends in
    // RockFall with the save marked Lost.
    ASSERT_TRUE(runUntil([&] { return field->getPhase() != PlayPhase::Playing; }, 100));
    EXPECT_EQ(field->getPhase(), PlayPhase::RockFall);
    EXPECT_EQ(field->getSaveState(), SaveState::Lost);
    EXPECT_GT(field->timers.gameover.getElapsed(), 1000);
}

} // namespace
