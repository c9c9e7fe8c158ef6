// Every dialog of the game checked from its sprites' rectangles on the headless host, so a machine
// without a display runs the check too: each button lies inside its dialog's frame, and the tooltip it
// shows when the pointer rests on its middle stays inside the frame and covers no other control's text.
// At every stop the play screen's pieces are checked too: no figure and not the hourglass's timer on a
// button, the timer on no figure, the classic pipe's shaft under every dialog, every figure on the
// screen; the endless cart and its miner are followed through whole rides of the elevator, and the
// depth's words are measured against their boxes at every depth a player reaches. The score table
// stands in the middle of its dialog and keeps its place when paged; labels stand one distance from
// their choice boxes; a dialog ends with as much rock under its buttons as over its text; no paragraph
// of a dialog, no hint and no treasure description leaves a word alone on its last line where sharing
// its words evenly gives it company.
// The dialogs are reached by the same tour as the screens' pictures test takes under a virtual X server
// (the same clicks, the same seeds); every tooltip of every dialog is held to it, with no exception.
#include "support/desktop/ScreenTour.h"

#include "frontend/support/DialogLayoutFaults.h"
#include "frontend/support/SpriteBoxes.h"
#include "frontend/support/StandingFaults.h"
#include "frontend/support/TooltipFaults.h"
#include "support/PlaySceneProbe.h"

#include "compat/host/testing.h"

#include "game/effects/HintSprite.h"
#include "game/endless/EndlessActors.h"
#include "game/endless/EndlessPlayScene.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/strings/DataText.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::kSettleFrames;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class DialogRectangles : public testsupport::ScreenTour {
protected:
    // The dialogs shown now are in order, their tooltips too.
    void look(const std::string& stop, double, bool) override
    {
        SpriteCanvas* shown = canvas();
        ASSERT_NE(shown, nullptr) << stop;
        for (const testsupport::RectangleFault& fault : testsupport::dialogRectangleFaults(*shown))
            ADD_FAILURE() << stop << ": " << fault.text;
        for (const testsupport::StandingFault& fault : testsupport::standingFaults(*shown, kWidth, kHeight, painted))
            ADD_FAILURE() << stop << ": " << fault.text;
        for (const std::string& fault : testsupport::tooltipsOffScreen(*shown, kWidth, kHeight))
            ADD_FAILURE() << stop << ": " << fault;
        for (const std::string& fault : testsupport::tooltipsOverDialogButtons(*shown))
            ADD_FAILURE() << stop << ": " << fault;
        for (const testsupport::LayoutFault& fault : testsupport::dialogLayoutFaults(*shown))
            ADD_FAILURE() << stop << ": " << fault.text;
        for (const testsupport::LayoutFault& fault : testsupport::tableFaults(*shown, painted))
            ADD_FAILURE() << stop << ": " << fault.text;
        for (const testsupport::LayoutFault& fault : testsupport::choiceLabelFaults(*shown, painted))
            ADD_FAILURE() << stop << ": " << fault.text;
        for (const testsupport::LayoutFault& fault : testsupport::loneWordFaults(*shown))
            ADD_FAILURE() << stop << ": " << fault.text;
        // The picture the headless host was given last: this frame's.
        const compat::host::Picture frame = compat::testing::headlessState().lastFrame;
        if (frame.width == kWidth && frame.height == kHeight)
            for (const testsupport::LayoutFault& fault : testsupport::dialogMarginFaults(
                     *shown, [&](int x, int y) { return frame.at(x, y); }, kHeight))
                ADD_FAILURE() << stop << ": " << fault.text;
    }

    // Whether a label shows its text on one line inside its own box.
    static ::testing::AssertionResult oneLineInside(PixelFontLabel* label)
    {
        label->invalidate();
        const auto& lines = label->getLines();
        const auto& at = label->getLinePositions();
        if (lines.size() != 1 || at.size() != 1)
            return ::testing::AssertionFailure() << "\"" << label->getText() << "\" takes " << lines.size() << " lines";
        const testsupport::Box words{at[0].x, at[0].y, label->styledWidth(lines[0]), label->styledHeight()};
        if (!words.inside({0, 0, label->getWidth(), label->getHeight()}))
            return ::testing::AssertionFailure() << "\"" << lines[0] << "\" " << words << " leaves its box "
                                                 << label->getWidth() << "x" << label->getHeight();
        return ::testing::AssertionSuccess();
    }

    testsupport::PaintedAreas painted;
};

TEST_F(DialogRectangles, EveryDialogOfEveryScreenKeepsItsButtonsAndTooltipsInItsFrame)
{
    ASSERT_NO_FATAL_FAILURE(tourTitle());
    ASSERT_NO_FATAL_FAILURE(tourTreasures());
    ASSERT_NO_FATAL_FAILURE(tourClassicGame());
}

TEST_F(DialogRectangles, AnEndlessGameAndTheTitleWithItsSavedGame)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    tourEndlessGame();
}

// A classic game kept for later: the classic button's tooltip, the longest the game shows, stays on
// the screen.
TEST_F(DialogRectangles, TheTitlesLongestTooltipsStayOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    ASSERT_NO_FATAL_FAILURE(startGame("CLASSIC"));
    clickOn(field()->getMenuButton());
    click("BUTTON_MAINMENU_STOP");
    click("BUTTON_YES", 0);
    ASSERT_TRUE(runUntil([&] { return sceneReady("SCENE_TITLE"); }, 3000));
    frames(kSettleFrames);
    const std::string tip = dynamic_cast<ButtonBlit*>(find("BUTTON_TITLE_CLASSIC"))->getTooltip();
    ASSERT_NE(tip.find(getResourceString("TOOLTIP_SAVEGAME")), std::string::npos) << tip;
    look("title-saved-classic", kSparkling, false);
}

// What the title's buttons paint: the grid of the four small ones stands in the middle under the two
// mode buttons.
TEST_F(DialogRectangles, TheTitlesSmallButtonsStandInTheMiddleUnderTheModeButtons)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    std::vector<Sprite*> shown;
    for (Sprite* sprite : canvas()->getSprites())
        testsupport::detail::collect(sprite, shown);
    auto painted = [&](const std::vector<std::string>& names) {
        int left = INT_MAX, right = INT_MIN;
        for (const std::string& name : names) {
            auto at = std::find_if(shown.begin(), shown.end(), [&](Sprite* s) { return s->getName() == name; });
            if (at == shown.end()) {
                ADD_FAILURE() << name << " is not on the title screen";
                continue;
            }
            const testsupport::Box box = testsupport::paintedBox(*at, this->painted);
            left = std::min(left, box.x);
            right = std::max(right, box.x + box.width);
        }
        return std::make_pair(left, right);
    };
    const auto [modeLeft, modeRight] = painted({"BUTTON_TITLE_CLASSIC", "BUTTON_TITLE_ENDLESS"});
    const auto [gridLeft, gridRight] =
        painted({"BUTTON_TITLE_HELP", "BUTTON_TITLE_HIGHSCORE", "BUTTON_TITLE_QUIT", "BUTTON_TITLE_OPTIONS"});
    EXPECT_NEAR(gridLeft + gridRight, modeLeft + modeRight, 1)
        << "the small buttons paint x " << gridLeft << " to " << gridRight << ", the mode buttons " << modeLeft
        << " to " << modeRight;
}

// The name list's well, the list, the row of ADD and CLEAR and OK all stand in the middle of the dialog.
TEST_F(DialogRectangles, TheNameListAndItsButtonsStandInTheMiddleOfTheirDialog)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    click("BUTTON_TITLE_CHANGENAME");
    Dialog* dialog = dialogNamed("DIALOG_NAME_SELECT");
    ASSERT_NE(dialog, nullptr);
    const testsupport::Box whole = testsupport::boxOf(dialog);
    ASSERT_GE(dialog->getChildren().size(), 4u);
    for (Sprite* child : dialog->getChildren()) {
        const testsupport::Box box = testsupport::boxOf(child);
        EXPECT_NEAR(2 * box.x + box.width, 2 * whole.x + whole.width, 2)
            << (child->getName().empty() ? "a child" : child->getName()) << " " << box << " in " << whole;
    }
}

// A score table shown with no line marked (no newest result, or the newest is another table's) keeps
// the room of the marking bar on both sides of its columns: opened so, each table's columns stand in the
// middle of the dialog, where a marked table's stand. The tour only opens tables with a marked line.
TEST_F(DialogRectangles, AScoreTableWithNoLineMarkedStandsInTheMiddleOfItsDialog)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    ASSERT_NO_FATAL_FAILURE(openHighscores("CLASSIC", 3));
    const int markedColumns = highscoreColumnsX();
    ASSERT_GE(markedColumns, 0);
    click("BUTTON_OK");
    for (const char* mode : {"CLASSIC", "ENDLESS"}) {
        SCOPED_TRACE(mode);
        ASSERT_NO_FATAL_FAILURE(openHighscores(mode, 0));
        auto* dialog = dynamic_cast<HighscoreDialog*>(dialogNamed("DIALOG_HIGHSCORE"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->getTable(), nullptr);
        ASSERT_EQ(dialog->getTable()->getName(), mode);
        for (Sprite* child : dialog->getTable()->getChildren())
            ASSERT_NE(child->getName(), "IMAGE_HIGHSCORE_HIGHLIGHT") << "a line is marked";
        for (const testsupport::LayoutFault& fault : testsupport::tableFaults(*canvas(), painted))
            ADD_FAILURE() << fault.text;
        EXPECT_EQ(highscoreColumnsX(), markedColumns) << "the columns stand elsewhere than a marked table's";
        click("BUTTON_OK");
        EXPECT_EQ(dialogNamed("DIALOG_HIGHSCORE"), nullptr);
    }
}

// A player who has every choice: each choice box of the start dialog, the difficulties and the group
// sizes, has its label at the one distance the options' boxes have theirs, the question about the group
// leaves no word alone, and the tips of the choices
// the others never see (the group sizes) stay on the screen and off the dialog's buttons.
TEST_F(DialogRectangles, TheStartDialogWithEveryChoiceKeepsItsLabelsAndTooltipsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    StatsManager::instance().distinctOwned = StatsManager::kTreasureCount;
    click("BUTTON_TITLE_ENDLESS");
    ASSERT_NE(dialogNamed("DIALOG_START_GAME"), nullptr);
    for (const char* choice : {"TOGGLE_HARD", "TOGGLE_THREE", "TOGGLE_FOUR"})
        ASSERT_NE(find(choice), nullptr) << choice;
    for (const testsupport::LayoutFault& fault : testsupport::choiceLabelFaults(*canvas(), painted))
        ADD_FAILURE() << fault.text;
    for (const testsupport::LayoutFault& fault : testsupport::loneWordFaults(*canvas()))
        ADD_FAILURE() << fault.text;
    for (const std::string& fault : testsupport::tooltipsOffScreen(*canvas(), kWidth, kHeight))
        ADD_FAILURE() << fault;
    for (const std::string& fault : testsupport::tooltipsOverDialogButtons(*canvas()))
        ADD_FAILURE() << fault;
}

// Every treasure's close-up, from the chest and from the field: its description, however many lines it
// takes, keeps the dialog's margin from the buttons below it.
TEST_F(DialogRectangles, EveryTreasuresDescriptionKeepsItsMarginFromTheButtons)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    for (int treasure = 0; treasure < StatsManager::kTreasureCount; ++treasure)
        for (bool fromField : {false, true}) {
            Ref<Dialog> dialog = openTreasureClaimedDialog(treasure, fromField);
            ASSERT_NE(dialog.get(), nullptr);
            canvas()->addSprite(dialog.get());
            for (const testsupport::LayoutFault& fault : testsupport::dialogLayoutFaults(*canvas()))
                ADD_FAILURE() << "treasure " << treasure << (fromField ? " from the field" : " from the chest") << ": "
                              << fault.text;
            dialog->setObsolete(true);
            frames(1);
        }
}

// The cart rides up with the field by the rope's height and the elevator brings it back; the whole ride
// is every place the cart takes while the field scrolls. Two rides, each frame checked: once the cart
// has come down into the shaft, the miner's picture stays whole below the top bar, not cut by it.
TEST_F(DialogRectangles, TheEndlessCartAndItsMinerStayOnTheScreenWhileTheFieldScrolls)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    ASSERT_NO_FATAL_FAILURE(startGame("ENDLESS"));
    auto* play = dynamic_cast<EndlessPlayScene*>(field());
    ASSERT_NE(play, nullptr);
    auto* cart = dynamic_cast<MineCartEndless*>(play->getMineCart());
    ASSERT_NE(cart, nullptr);
    int rides = 0, highest = 0;
    bool riding = !cart->getModifiers().empty();
    const int shaftTop = getResourceInt("INT_ENDLESS_SHAFT_TOP");
    ASSERT_GT(shaftTop, 0);
    Jack* miner = play->getJack();
    ASSERT_NE(miner, nullptr);
    std::vector<Sprite*> minerParts{miner, miner->getBlinkSprite()};
    for (int pose = 0; pose < Jack::PoseCount; ++pose)
        minerParts.push_back(miner->getPoseSprite(pose));
    // The top row the miner's picture paints, as if nothing clipped it.
    const auto minerTop = [&] {
        int top = INT_MAX;
        for (Sprite* part : minerParts) {
            auto* bitmap = dynamic_cast<BitmapSprite*>(part);
            // Every picture of the miner has its mask; a part without one paints nothing of him.
            if (bitmap == nullptr || bitmap->getMask() == nullptr || !part->isVisible() || bitmap->getAlpha() == 0 ||
                part->getCanvas() == nullptr)
                continue;
            const Rect* source = part->getSourceRect();
            const testsupport::Box frame{source ? source->x : 0, source ? source->y : 0, part->getWidth(),
                                         part->getHeight()};
            const testsupport::Box shown = painted.of(bitmap->getMask(), frame);
            if (!shown.empty())
                top = std::min(top, part->getAbsoluteY() + shown.y);
        }
        return top;
    };
    bool toldTop = false;
    bool arrived = false;                            // the elevator lowers the cart from above the screen first
    std::set<testsupport::StandingFault::Kind> told; // the first fault of each kind is enough
    for (int frame = 0; frame < 6000 && rides < 2; ++frame) {
        frames(1);
        ASSERT_EQ(play->getPhase(), PlayPhase::Playing) << "frame " << frame;
        highest = std::min(highest, cart->getY());
        arrived = arrived || cart->getY() >= 0;
        if (const int top = minerTop(); arrived && top < shaftTop && !toldTop) {
            toldTop = true;
            ADD_FAILURE() << "frame " << frame << ", cart at y " << cart->getY() << ": the miner's picture begins at y "
                          << top << ", in the top bar above the shaft's top " << shaftTop;
        }
        const bool moving = !cart->getModifiers().empty();
        rides += moving && !riding ? 1 : 0;
        riding = moving;
        for (const testsupport::StandingFault& fault : testsupport::standingFaults(*canvas(), kWidth, kHeight, painted))
            if (told.insert(fault.kind).second)
                ADD_FAILURE() << "frame " << frame << ", cart at y " << cart->getY() << ": " << fault.text;
    }
    EXPECT_EQ(rides, 2) << "the elevator never brought the cart back twice";
    EXPECT_LE(highest, -getResourceInt("INT_JACK_ROPE_HEIGHT")) << "the cart rode up the rope's whole height";
}

// "Depth %.0f m" over the field and "%.0f m" on the game-over panel, for the depths a player reaches:
// each on one line inside its label's box, and the panel's value clear of its row's words.
TEST_F(DialogRectangles, TheDepthFitsItsBoxAtEveryDepthOverTheFieldAndOnTheGameOverPanel)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    ASSERT_NO_FATAL_FAILURE(startGame("ENDLESS"));
    auto* play = dynamic_cast<EndlessPlayScene*>(field());
    ASSERT_NE(play, nullptr);
    PixelFontLabel* label = play->getDepthLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(oneLineInside(label)) << "as the field shows it first";
    const testsupport::Box shown = testsupport::boxOf(label);
    EXPECT_TRUE(shown.inside({0, 0, kWidth, kHeight})) << shown;

    // Every count of digits, the widest digits, and fractions the format rounds.
    for (double depth :
         {0.0, 3.0, 9.4, 10.0, 44.0, 99.0, 100.0, 888.0, 999.0, 1000.0, 4444.0, 8888.0, 9999.0, 9998.6}) {
        SCOPED_TRACE(depth);
        label->setText(formatDataText(getResourceString("STRING_DEPTH_LABEL_TEMPLATE"), {depth}));
        EXPECT_TRUE(oneLineInside(label));

        // The panel is shown as the field shows it, and taken down again before the next.
        PlaySceneProbe(*play).getGameStats().depth = depth;
        PlaySceneProbe(*play).openDialog(PlayDialog::GameOver);
        auto* panel = dynamic_cast<Dialog*>(play->getOpenDialog());
        ASSERT_NE(panel, nullptr);
        canvas()->addSprite(panel);
        frames(1);
        ASSERT_GE(panel->getChildren().size(), 3u);
        auto* words = dynamic_cast<PixelFontLabel*>(panel->getChildren()[1]);
        auto* value = dynamic_cast<PixelFontLabel*>(panel->getChildren()[2]);
        ASSERT_NE(words, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(words->getText(), getResourceString("STRING_GAMEOVER_DEPTH_REACHED"));
        EXPECT_TRUE(oneLineInside(words));
        EXPECT_TRUE(oneLineInside(value));
        const testsupport::Box wordsBox{words->getLinePositions()[0].x, 0, words->styledWidth(words->getLines()[0]), 1};
        const testsupport::Box valueBox{value->getX() - words->getX() + value->getLinePositions()[0].x, 0,
                                        value->styledWidth(value->getLines()[0]), 1};
        EXPECT_FALSE(wordsBox.overlaps(valueBox))
            << "\"" << value->getText() << "\" runs into \"" << words->getText() << "\"";
        panel->setObsolete(true);
        frames(1);
    }
}

// Texts read evenly: a hint panel is no taller than its text needs and leaves no word alone on its last
// line; a treasure's description fills the lines of its column, and ends with more than one word.
TEST_F(DialogRectangles, HintsAndTreasureDescriptionsLeaveNoWordAlone)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    const auto words = [](const std::string& line) {
        std::istringstream in(line);
        return static_cast<int>(std::distance(std::istream_iterator<std::string>(in), {}));
    };
    for (const std::string& hint : getResourceList("STRINGS_HINTS")) {
        SCOPED_TRACE(hint);
        Ref<PixelFontLabel> label(createPixelFontLabel(hint, findLayoutElement("LABEL_HINT")));
        label->setFont(ResourceManager::getFont("FONT_TINY"));
        const int room = label->getWidth();
        label->invalidate();
        const std::size_t needed = label->getLines().size();
        fitHintText(*label);
        label->invalidate(); // as the panel draws it
        const auto& lines = label->getLines();
        EXPECT_EQ(lines.size(), needed) << "the panel grew";
        EXPECT_LE(label->getWidth(), room);
        if (lines.size() > 1) {
            EXPECT_GE(words(lines.back()), 2) << "\"" << lines.back() << "\" stands alone on the last line";
        }
    }
    for (int treasure = 0; treasure < StatsManager::kTreasureCount; ++treasure) {
        SCOPED_TRACE("treasure " + std::to_string(treasure));
        Ref<Dialog> dialog = openTreasureClaimedDialog(treasure, false);
        ASSERT_NE(dialog, nullptr);
        canvas()->addSprite(dialog.get());
        frames(1);
        auto* description = dynamic_cast<PixelFontLabel*>(find("LABEL_TREASURE_DESCRIPTION"));
        ASSERT_NE(description, nullptr);
        const auto& lines = description->getLines();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_GE(3 * description->styledWidth(lines[i]), 2 * description->getWidth())
                << "\"" << lines[i] << "\" fills less than two thirds of its column, " << description->getWidth()
                << " pixels wide";
        if (lines.size() > 1) {
            EXPECT_GE(words(lines.back()), 2) << "\"" << lines.back() << "\" stands alone on the last line";
        }
        dialog->setObsolete(true);
        frames(1);
    }
}

} // namespace
