// The play field outside its phase machine: a new and a restored game, a layout that lacks the field's
// elements, the layers and widgets it puts on the canvas, the input it turns into events and the score
// that counts up to the earned one.
#include "FieldFixture.h"

#include "game/field/ScoreHandOver.h"
#include "runtime/DebugLog.h"
#include "support/TempDir.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <gtest/gtest.h>

#include <string>

using fieldtest::drawIndex;
using fieldtest::FieldFixture;
using fieldtest::TestPlayScene;

namespace {

// Writes a saved game for the player tester in classic mode under the services' save directory,
// the file the restore tests expect to be read.
class PlaySceneTest : public FieldFixture {
protected:
    void writeSavedGame(const std::string& text)
    {
        testsupport::writeFile(services.saveDirectory + "tester_CLASSIC.sav", text);
    }
};

TEST_F(PlaySceneTest, ANewGameStartsFromNothing)
{
    // Both modes are built on the same settings; only CLASSIC is expected to get a new-row button.
    for (const char* mode : {"CLASSIC", "ENDLESS"}) {
        SCOPED_TRACE(mode);
        settings.mode = mode;
        TestPlayScene* field = makeScene();
        EXPECT_EQ(field->getName(), mode);
        // The bounds 40 24 96 80 are also written to the config as game_x, game_y, game_width and
        // game_height.
        EXPECT_EQ(field->getBounds(), Rect(40, 24, 96, 80));
        EXPECT_EQ(field->getScore(), 0);
        EXPECT_EQ(field->getShownScore(), 0);
        EXPECT_EQ(field->getPhase(), PlayPhase::Created);
        EXPECT_TRUE(field->isClearBonusAllowed());
        // Sixteen counts from the longer list, in order.
        for (int id = 0; id < kHintKinds; ++id)
            EXPECT_EQ(field->getHintCount(static_cast<Hint>(id)), id + 1);
        // A new game starts with the hourglass and treasure timers off and the level timer
        // running.
        EXPECT_FALSE(PlaySceneProbe(*field).getHourglassTimer().isEnabled());
        EXPECT_FALSE(PlaySceneProbe(*field).getTreasureTimer().isEnabled());
        EXPECT_TRUE(PlaySceneProbe(*field).getLevelTimer().isEnabled());
        EXPECT_EQ(services.config.getInt("game_x"), 40);
        EXPECT_EQ(services.config.getInt("game_y"), 24);
        EXPECT_EQ(services.config.getInt("game_width"), 96);
        EXPECT_EQ(services.config.getInt("game_height"), 80);
        ASSERT_NE(field->getMenuButton(), nullptr);
        ASSERT_NE(field->getScoreLabel(), nullptr);
        EXPECT_EQ(field->getScoreLabel()->getText(), "0");
        EXPECT_EQ(field->getScoreLabel()->getWidth(), 300);
        EXPECT_EQ(field->getNewRowButton() != nullptr, std::string(mode) == "CLASSIC");
        scene = nullptr;
    }
    // The level is checked once, in CLASSIC: level number 1, at the field's x of 40, and linked
    // back to the field.
    settings.mode = "CLASSIC";
    TestPlayScene* field = makeScene();
    ASSERT_NE(field->getLevel(), nullptr);
    EXPECT_EQ(field->getLevel()->getLevelNumber(), 1);
    EXPECT_EQ(field->getLevel()->getX(), 40);
    EXPECT_EQ(field->getLevel()->getPlayField(), field);
    EXPECT_FLOAT_EQ(field->getScoreMultiplier(), 1.0f);
}

TEST_F(PlaySceneTest, AFieldWithoutItsLayoutElementsRunsOnAndNamesWhatIsMissing)
{
    // Only the game fixture's entries: no level, buttons, label or rectangles for the field.
    loadLayout(gamefixture::defaultLayout());
    // Only log text written after this point is searched, so messages from earlier tests cannot
    // satisfy the checks.
    const std::size_t logged = DebugLog::instance().getText().size();
    TestPlayScene* field = makeScene();
    const std::string log = DebugLog::instance().getText().substr(logged);
    for (const char* id : {"LEVEL_EASY_CLASSIC", "BUTTON_GAME_MENU_CLASSIC", "LABEL_SCORE_CLASSIC", "BUTTON_NEW_ROW"})
        EXPECT_NE(log.find(id), std::string::npos) << id;
    // Without a level or a menu button the field still runs; the rest of the test drives it
    // through every stage to show that the missing members are skipped.
    EXPECT_EQ(field->getLevel(), nullptr);
    EXPECT_EQ(field->getMenuButton(), nullptr);

    // Shown, started, played, paused without a menu, lost and left: nothing to trip over.
    field->autoStepFrames = 1;
    canvas->addSprite(field);
    ASSERT_TRUE(runUntil([&] { return field->getPhase() == PlayPhase::Playing; }));
    // A click on no widget and an Esc in play must not fail; the Esc asks for the menu, which
    // opens on the next frame.
    field->onClick(nullptr);
    field->onChar(27);
    frame();
    EXPECT_EQ(field->getPhase(), PlayPhase::Menu);
    // menuFails makes opening the menu fail, so a Pause in Playing leaves the field in Playing.
    services.menuFails = true;
    PlaySceneProbe(*field).setPhase(PlayPhase::Playing);
    field->sendEvent(PlayEvent::Pause);
    EXPECT_EQ(field->getPhase(), PlayPhase::Playing) << "no menu to show: play goes on";
    field->sendEvent(PlayEvent::GroupRemoved);
    field->sendEvent(PlayEvent::GameLost);
    // GroupRemoved and GameLost lead through RockFall to GameOver, even with no level to count.
    ASSERT_TRUE(runUntil([&] { return field->getPhase() == PlayPhase::GameOver; }));
    frame();
    frame();
    answer(field->getOpenDialog(), "BUTTON_CONTINUE");
    EXPECT_EQ(field->getPhase(), PlayPhase::Leave);
}

TEST_F(PlaySceneTest, ARestoredGameTakesUpItsScoreLevelAndHints)
{
    writeSavedGame(R"xml(<Root><SaveGame gamemode="CLASSIC" difficulty="EASY" levelnr="3" score="4321">
  <LevelStats gold="4"/><GameStats gold="9"/>
  <HintStats><Item id="2" count="0"/><Item id="5" count="1"/><Item id="16" count="9"/><Item id="-1" count="9"/></HintStats>
</SaveGame></Root>)xml");
    // Setting continueSaved makes makeScene read the file written above instead of starting a new
    // game.
    settings.continueSaved = 1;
    TestPlayScene* field = makeScene();
    EXPECT_EQ(field->getScore(), 4321);
    EXPECT_EQ(field->getShownScore(), 4321) << "nothing counts up";
    EXPECT_EQ(field->getLevel()->getLevelNumber(), 3);
    EXPECT_EQ(field->getLevelStats().gold, 4);
    EXPECT_EQ(field->getGameStats().gold, 9);
    // Only ids 2 and 5 take effect, at 0 and 1. Ids 16 and -1 lie outside the sixteen kinds and
    // change nothing. Every kind the file does not list stays at 0, unlike a new game's id + 1.
    EXPECT_EQ(field->getHintCount(kHintMultiplier), 0);
    EXPECT_EQ(field->getHintCount(kHintClearTheField), 1);
    EXPECT_EQ(field->getHintCount(kHintClickAGroup), 0) << "counts the saved game does not list stay 0";
    EXPECT_FALSE(field->isClearBonusAllowed());

    // The first settling of an empty field after the restore gives no bonus; a later one does.
    canvas->addSprite(field);
    // With the bonus not allowed after a restore, the first GroupRemoved on the empty field stays
    // in Playing and re-allows the bonus for the next one.
    PlaySceneProbe(*field).setPhase(PlayPhase::Playing);
    field->sendEvent(PlayEvent::GroupRemoved);
    EXPECT_EQ(field->getPhase(), PlayPhase::Playing);
    field->sendEvent(PlayEvent::GroupRemoved);
    EXPECT_EQ(field->getPhase(), PlayPhase::FieldCleared);
}

TEST_F(PlaySceneTest, AnUnusableSavedGameStartsANewGame)
{
    const char* documents[] = {
        "",                                       // no file at all
        "<Root><SaveGame score=\"12\"",           // cut off
        "<Root><Other score=\"12\"/></Root>",     // no SaveGame
        "<Root><SaveGame levelnr=\"2\"/></Root>", // no score
        // a difficulty the layout has no level for, taken up after the title offered another
        "<Root><SaveGame difficulty=\"NORMAM\" levelnr=\"2\" score=\"12\"/></Root>",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        // The empty entry writes no file, so that case covers a missing save.
        if (*text)
            writeSavedGame(text);
        settings.continueSaved = 1;
        const std::size_t logged = DebugLog::instance().getText().size();
        TestPlayScene* field = makeScene();
        // The player is told; the message's stray conversions are only text.
        const std::string log = DebugLog::instance().getText().substr(logged);
        EXPECT_NE(log.find("Saved game %d%n at " + services.saveDirectory + "tester_CLASSIC.sav unreadable"),
                  std::string::npos)
            << log;
        // A failed restore clears continueSaved, and the field is built as a new game.
        EXPECT_EQ(settings.continueSaved, 0);
        EXPECT_EQ(field->getScore(), 0);
        EXPECT_TRUE(field->isClearBonusAllowed());
        // kHintGoldClassic at 4 is a new-game count (id + 1), not one taken from any file.
        EXPECT_EQ(field->getHintCount(kHintGoldClassic), 4);
        EXPECT_EQ(field->getLevel()->getLevelNumber(), 1);
        scene = nullptr;
    }
}

TEST_F(PlaySceneTest, TheFieldPutsItsLayersLabelAndButtonsOnTheCanvasAndTakesThemAway)
{
    TestPlayScene* field = makeScene();
    canvas->addSprite(field);
    EXPECT_EQ(field->getPhase(), PlayPhase::Shown);
    int previous = -1;
    // layerNames lists the layers in order of rising draw index; each marker must be drawn after
    // the one before it.
    for (const char* layer : PlaySceneProbe::layerNames()) {
        Sprite* marker = PlaySceneProbe(*field).getLayerMarker(layer);
        ASSERT_NE(marker, nullptr) << layer;
        EXPECT_EQ(marker->getName(), layer);
        const int index = drawIndex(canvas, marker);
        EXPECT_GT(index, previous) << layer;
        previous = index;
    }
    // Each widget sits directly below its layer's marker: the score label under LAYER_SCORELABEL,
    // the menu button under LAYER_MENU_BUTTON and the new-row button under LAYER_PIPE.
    EXPECT_EQ(drawIndex(canvas, field->getScoreLabel()) + 1,
              drawIndex(canvas, PlaySceneProbe(*field).getLayerMarker("LAYER_SCORELABEL")));
    EXPECT_EQ(drawIndex(canvas, field->getMenuButton()) + 1,
              drawIndex(canvas, PlaySceneProbe(*field).getLayerMarker("LAYER_MENU_BUTTON")));
    EXPECT_EQ(drawIndex(canvas, field->getNewRowButton()) + 1,
              drawIndex(canvas, PlaySceneProbe(*field).getLayerMarker("LAYER_PIPE")));
    // A sprite put at a layer lands above what the layer already holds, below the next layer.
    auto* first = keep(makeRef<Sprite>(0, 0, 1, 1));
    auto* second = keep(makeRef<Sprite>(0, 0, 1, 1));
    PlaySceneProbe(*field).addSpriteAtLayer(first, "LAYER_STARS");
    PlaySceneProbe(*field).addSpriteAtLayer(second, "LAYER_STARS");
    EXPECT_LT(drawIndex(canvas, first), drawIndex(canvas, second));
    EXPECT_EQ(drawIndex(canvas, second) + 1, drawIndex(canvas, PlaySceneProbe(*field).getLayerMarker("LAYER_STARS")));
    EXPECT_GT(drawIndex(canvas, first),
              drawIndex(canvas, PlaySceneProbe(*field).getLayerMarker("LAYER_SPECIALBLOCKS")));
    EXPECT_TRUE(field->isRegistered());

    // After removal and one frame the field is no longer registered for input, and its markers and
    // widgets are all off the canvas.
    canvas->removeSprite(field);
    frame();
    EXPECT_FALSE(field->isRegistered());
    for (const char* layer : PlaySceneProbe::layerNames())
        EXPECT_EQ(drawIndex(canvas, PlaySceneProbe(*field).getLayerMarker(layer)), -1) << layer;
    EXPECT_EQ(drawIndex(canvas, field->getScoreLabel()), -1);
    EXPECT_EQ(drawIndex(canvas, field->getMenuButton()), -1);
    EXPECT_EQ(drawIndex(canvas, field->getNewRowButton()), -1);
}

TEST_F(PlaySceneTest, InputBecomesEventsOfThePhaseMachine)
{
    TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
    field->events.clear();
    // Space, a right press and the new-row button each send SpeedUp, so Playing counts three.
    field->onChar(' ');
    field->rightPressed(0, 0, 0, 0);
    field->onClick(field->getNewRowButton());
    EXPECT_EQ(field->speedUps, 3);
    PlaySceneProbe(*field).setPhase(PlayPhase::ToolEffect);
    // In ToolEffect a right press sends no event at all, so the list still holds three.
    field->rightPressed(0, 0, 0, 0);
    EXPECT_EQ(field->events.size(), 3u) << "the other button speeds up only in play";
    // Outside play 'p' only records a request for the menu.
    field->onChar('p');
    EXPECT_TRUE(field->isMenuRequested());
    field->events.clear();
    field->onChar('q');
    EXPECT_TRUE(field->events.empty());
    // A left press anywhere is a click, whatever the phase.
    press(600, 400);
    EXPECT_EQ(field->events, std::vector<PlayEvent>{PlayEvent::Click});
}

TEST_F(PlaySceneTest, TheShownScoreCountsUpInSteps)
{
    TestPlayScene* field = playingScene("......\n......\n......\n......\nRGBYPR");
    PlaySceneProbe(*field).setPhase(PlayPhase::Created);
    PlaySceneProbe(*field).setScore(2500);
    // One step of 1000, 13 of 100, 18 of 10 and 20 of 1 at one nominal frame each.
    for (int i = 0; i < 51; ++i)
        frame();
    // Traced, the steps go 1000, then 2300 after the hundreds, then 2480 after the tens. After 51
    // frames the ones have reached 2499, and the 52nd frame gives 2500.
    EXPECT_EQ(field->getShownScore(), 2499);
    frame();
    EXPECT_EQ(field->getShownScore(), 2500);
    EXPECT_EQ(field->getScoreLabel()->getText(), "2500");
    // The final value is also handed to ScoreHandOver.
    EXPECT_EQ(ScoreHandOver::instance().getScore(), 2500);
    // A long frame takes a longer step, but never past the score.
    PlaySceneProbe(*field).setScore(2600);
    // One 200 ms frame closes the whole gap of 100 and stops exactly at 2600.
    frame(200);
    EXPECT_EQ(field->getShownScore(), 2600);
}

} // namespace
