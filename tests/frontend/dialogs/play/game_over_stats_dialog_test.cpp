/*
 * Tests the panel that lists game-over statistics in rows of description and value under a header,
 * followed by a continue button. Its children come in order: header, then a description and value
 * label for each row, then the button. The panel keeps the given x and width and is centred
 * vertically on the field it is given. Continue notifies the listener and closes the panel. Having
 * fewer values than descriptions throws, and a button is still built when no layout is loaded.
 */
#include "frontend/dialogs/DialogTestSupport.h"
#include "frontend/dialogs/play/GameOverStatsDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace dialogtest;
using Texts = std::vector<std::string>;

const char* const kLayout = R"xml(<Layout>
  <pixelfontlabel id="LABEL_HEADER" font="FONT_TEST" alignh="center"/>
  <pixelfontlabel id="LABEL_DESCRIPTION" font="FONT_TEST" alignh="left"/>
  <pixelfontlabel id="LABEL_VALUE" font="FONT_TEST" alignh="right"/>
  <buttonblit id="BUTTON_CONTINUE" width="96" height="32"/>
</Layout>)xml";

// The test font (5 pixels a character) and the panel's layout elements; a 640 x 480 canvas.
class GameOverStatsDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        loadLayout(kLayout);
    }
};

TEST_F(GameOverStatsDialogTest, RowsPairTheirValuesAndThePanelStaysCentredOnTheField)
{
    const int fieldY = 40;
    const int fieldHeight = 400;
    // The arguments are x, field top, width, field height, header text, descriptions and values,
    // as the position checks below confirm.
    Built<GameOverStatsDialog> empty(
        makeRef<GameOverStatsDialog>(20, fieldY, 300, fieldHeight, "level done", Texts{}, Texts{}));
    ASSERT_EQ(empty->getChildren().size(), 2u) << "header and continue button only";
    EXPECT_EQ(empty->getChildren()[0], empty->getHeader());
    EXPECT_EQ(empty->getHeader()->getText(), "level done");
    EXPECT_EQ(empty->getChildren()[1]->getName(), "BUTTON_CONTINUE");

    Built<GameOverStatsDialog> full(makeRef<GameOverStatsDialog>(
        20, fieldY, 300, fieldHeight, "game over", Texts{"gold", "lines", "time"}, Texts{"120", "7", "3.5"}));
    const auto& children = full->getChildren();
    // 8 = header + 3 rows × 2 labels + button.
    ASSERT_EQ(children.size(), 8u);
    for (int row = 0; row < 3; ++row) {
        // Row r has its description at index 1 + 2r and its value at index 2 + 2r.
        Sprite* description = children[1 + 2 * row];
        Sprite* value = children[2 + 2 * row];
        EXPECT_EQ(value->getY(), description->getY()) << "row " << row << ": the value is on the same line";
        // Both labels share the row's x. The layout aligns descriptions left and values right, so
        // each value ends at the right edge of the row.
        EXPECT_EQ(value->getX(), description->getX()) << "row " << row;
        if (row > 0) {
            // Index 2r - 1 is the previous row's description. For row 1, the description at index
            // 3 starts 3 pixels below the bottom of the one at index 1.
            EXPECT_EQ(description->getY(), children[2 * row - 1]->getY() + children[2 * row - 1]->getHeight() + 3)
                << "rows are 3 pixels apart";
        }
    }
    EXPECT_EQ(static_cast<PixelFontLabel*>(children[6])->getText(), "3.5");
    // The rows were laid out 3 pixels apart, yet afterwards getGapV reads 10.
    EXPECT_EQ(full->getGapV(), 10) << "the row gap is put back";

    EXPECT_GT(full->getHeight(), empty->getHeight());
    for (GameOverStatsDialog* panel : {empty.get(), full.get()}) {
        EXPECT_EQ(panel->getX(), 20);
        EXPECT_EQ(panel->getWidth(), 300);
        // With field y 40 and height 400, a 100 pixel panel is placed at 40 + 200 - 50 = 190.
        EXPECT_EQ(panel->getY(), fieldY + fieldHeight / 2 - panel->getHeight() / 2);
    }
}

TEST_F(GameOverStatsDialogTest, ContinueAnswersTheListenerAndClosesThePanel)
{
    RecordingListener listener;
    Ref<GameOverStatsDialog> panel =
        makeRef<GameOverStatsDialog>(20, 40, 300, 400, "level done", Texts{"gold"}, Texts{"10"});
    panel->setListener(&listener);
    canvas->addSprite(panel.get());
    click(panel->getChildren().back());
    // The panel's result is the bare button name, with no dialog name in front of it.
    EXPECT_EQ(listener.results, std::vector<std::string>{"BUTTON_CONTINUE"});
    EXPECT_TRUE(panel->isObsolete());
}

TEST_F(GameOverStatsDialogTest, FewerValuesThanTextsIsRefusedAndAMissingButtonStillContinues)
{
    // Two descriptions but only one value, so construction throws std::out_of_range.
    EXPECT_THROW(
        Built<GameOverStatsDialog>(makeRef<GameOverStatsDialog>(0, 0, 300, 400, "x", Texts{"a", "b"}, Texts{"1"})),
        std::out_of_range);

    // With every layout unloaded there is no BUTTON_CONTINUE entry, yet the panel still builds a
    // named button with a width above zero.
    LayoutDocument::unloadAll();
    Built<GameOverStatsDialog> panel(makeRef<GameOverStatsDialog>(0, 0, 300, 400, "x", Texts{}, Texts{}));
    Sprite* button = panel->getChildren().back();
    EXPECT_EQ(button->getName(), "BUTTON_CONTINUE");
    EXPECT_GT(button->getWidth(), 0);
}

} // namespace
