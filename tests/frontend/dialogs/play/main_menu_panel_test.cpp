/*
 * Tests the in-game main menu panel: a column of six buttons over a 200 × 200 board, the stop-game
 * question it opens, the slide-out on resume, and the online score list. The fixture opens the
 * panel, names it and hangs a recording listener in place of the play field on it. Each result
 * therefore reads "DIALOG_INGAME_MENU:button". Frames advance the slide animation and remove
 * closed sprites. The score tests build the score address from a server constant, read the
 * signed-in user from the program arguments, and record shell opens and message boxes instead of
 * showing them.
 */
#include "compat/win32/system/notify/messagebox.h"
#include "compat/win32/system/process/shell.h"
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/dialogs/DialogTestSupport.h"
#include "frontend/dialogs/play/MainMenuPanel.h"
#include "support/desktop/DesktopOpener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dialogtest;

// The column of buttons is moved down by INT_MAINMENU_BUTTONS_YOFFSET (10). The %s in the
// no-browser text receives the score address.
const char* const kLayout = R"xml(<Layout>
  <String id="STRING_ERROR_NO_BROWSER_TEXT">No web browser could be opened for %s.</String>
  <pixelfontlabel id="LABEL_TEXT" font="FONT_TEST" alignh="center" wrapstyle="word"/>
  <buttonblit id="BUTTON_MAINMENU_HELP" width="100" height="20"/>
  <buttonblit id="BUTTON_MAINMENU_OPTIONS" width="100" height="20"/>
  <buttonblit id="BUTTON_MAINMENU_HIGHSCORE" width="100" height="20"/>
  <buttonblit id="BUTTON_MAINMENU_TREASURE" width="100" height="20"/>
  <buttonblit id="BUTTON_MAINMENU_STOP" width="100" height="20"/>
  <buttonblit id="BUTTON_MAINMENU_RESUME" width="100" height="20"/>
  <buttonblit id="BUTTON_YES" width="60" height="30"/>
  <buttonblit id="BUTTON_NO" width="60" height="30"/>
  <buttonblit id="BUTTON_CANCEL" width="60" height="30"/>
  <Integer id="INT_MAINMENU_BUTTONS_YOFFSET">10</Integer>
</Layout>)xml";

// A 200 x 200 menu board over a play area at (100, 50), shown the way the play field shows it.
class MainMenuTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        catalogue->storeImage("IMAGE_GAME_MENU_CLASSIC", picture(200, 200));
        catalogue->storeImage("IMAGE_DIALOG_STOP_GAME", picture(300, 60));
        storeImages(
            {"IMAGE_DIALOG_SIDE_LEFT", "IMAGE_DIALOG_SIDE_RIGHT", "IMAGE_DIALOG_INSIDE", "IMAGE_DIALOG_BOTTOM_BIG"}, 16,
            16);
        loadLayout(kLayout);
        Ref<Dialog> opened = openMainMenu("IMAGE_GAME_MENU_CLASSIC", 0, 7, 100, 50, 200, 200);
        panel = static_cast<MainMenuPanel*>(opened.get());
        // The name and listener are set after opening, so every result the field records begins
        // with DIALOG_INGAME_MENU.
        panel->setName("DIALOG_INGAME_MENU");
        panel->setListener(&field);
        panel->setPosition(100, 50);
        canvas->addSprite(panel);
    }
    void TearDown() override
    {
        // The canvas is cleared before the base teardown, so the panel and any question it opened
        // go before the shared fixture state does.
        clearCanvas();
        DialogTest::TearDown();
    }
    // Searches only the direct children of the button column and returns nullptr when no name
    // matches.
    Sprite* button(const std::string& id) const
    {
        for (Sprite* child : panel->getButtonColumn()->getChildren())
            if (child->getName() == id)
                return child;
        return nullptr;
    }
    // True only while the sprite is on the canvas and not marked obsolete.
    bool onCanvas(Sprite* sprite) const
    {
        for (Sprite* s : canvas->getSprites())
            if (s == sprite)
                return !s->isObsolete();
        return false;
    }

    MainMenuPanel* panel = nullptr;
    // Stands in for the play field: records each notification with the panel's result button.
    RecordingListener field;
};

TEST_F(MainMenuTest, SixButtonsInAColumnCentredOnTheBoardAndClippedToThePlayArea)
{
    EXPECT_EQ(panel->getWidth(), 200);
    EXPECT_EQ(panel->getHeight(), 200);
    int previousY = -1;
    for (const char* id : MainMenuPanel::kButtonIds) {
        Sprite* b = button(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_GT(b->getAbsoluteY(), previousY) << id;
        previousY = b->getAbsoluteY();
        // Each 100 wide button is centred on the board at x 100: 100 + (200 - 100) / 2 = 150.
        EXPECT_EQ(b->getAbsoluteX(), 100 + 50) << id;
        ASSERT_NE(b->getClipRect(), nullptr);
        // The clip rect matches the play area's left edge and height, so a button sliding out is
        // cut off at the area's edge.
        EXPECT_EQ(b->getClipRect()->x, 100);
        EXPECT_EQ(b->getClipRect()->height, 200);
    }
    SpriteContainer* column = panel->getButtonColumn();
    // The column is centred on the board's middle at 100 and moved down by 10. For example, a 120
    // pixel column sits at 100 - 60 + 10 = 50.
    EXPECT_EQ(column->getY(), 100 - column->getHeight() / 2 + 10);
}

TEST_F(MainMenuTest, StopGameCancelKeepsTheMenuAndYesOrNoTellsTheField)
{
    click(button("BUTTON_MAINMENU_STOP"));
    auto* stop = dynamic_cast<Dialog*>(canvas->findSprite("DIALOG_STOP_GAME"));
    ASSERT_NE(stop, nullptr);
    // The question does not close itself on a button, so whether it closes depends on the panel's
    // handling of each answer.
    EXPECT_FALSE(stop->getCloseOnButton());
    click(find(stop, "BUTTON_CANCEL"));
    // The frame is what takes the cancelled question off the canvas.
    frame();
    EXPECT_FALSE(onCanvas(stop));
    EXPECT_TRUE(onCanvas(panel));
    EXPECT_TRUE(field.results.empty()) << "cancel leaves the menu open";

    click(button("BUTTON_MAINMENU_STOP"));
    stop = dynamic_cast<Dialog*>(canvas->findSprite("DIALOG_STOP_GAME"));
    ASSERT_NE(stop, nullptr);
    click(find(stop, "BUTTON_NO"));
    // The panel passes NO on to the field as its own result.
    EXPECT_EQ(field.results, std::vector<std::string>{"DIALOG_INGAME_MENU:BUTTON_NO"});
    EXPECT_TRUE(onCanvas(stop)) << "the field decides what follows";
    // The field takes the panel down: one more notification with the same answer.
    panel->setObsolete(true);
    frame();
    // Marking the panel obsolete sends the stored answer a second time on the next frame.
    EXPECT_EQ(field.results,
              (std::vector<std::string>{"DIALOG_INGAME_MENU:BUTTON_NO", "DIALOG_INGAME_MENU:BUTTON_NO"}));
}

TEST_F(MainMenuTest, ResumeSlidesThePanelUpAndOutThenTellsTheField)
{
    click(button("BUTTON_MAINMENU_RESUME"));
    // Capped at 100 frames. On every frame before the panel leaves, x stays at 100 and the field
    // has heard nothing.
    for (int i = 0; i < 100 && onCanvas(panel); ++i) {
        EXPECT_EQ(panel->getX(), 100) << "only the height moves";
        EXPECT_TRUE(field.results.empty());
        frame();
    }
    EXPECT_FALSE(onCanvas(panel));
    EXPECT_EQ(field.results, std::vector<std::string>{"DIALOG_INGAME_MENU:BUTTON_MAINMENU_RESUME"});
}

TEST_F(MainMenuTest, ASlidingOutMenuTakesNoFurtherButtonAndStillReportsResume)
{
    panel->onClick(static_cast<ButtonBlit*>(button("BUTTON_MAINMENU_RESUME")));
    frame();
    // Pressed while the menu slides away: it would leave the field in its menu with no menu shown.
    panel->onClick(static_cast<ButtonBlit*>(button("BUTTON_MAINMENU_STOP")));
    EXPECT_EQ(canvas->findSprite("DIALOG_STOP_GAME"), nullptr);
    for (int i = 0; i < 100 && onCanvas(panel); ++i)
        frame();
    EXPECT_FALSE(onCanvas(panel));
    EXPECT_EQ(field.results, std::vector<std::string>{"DIALOG_INGAME_MENU:BUTTON_MAINMENU_RESUME"});
}

TEST_F(MainMenuTest, ADialogOpenedFromTheMenuGoesWithIt)
{
    click(button("BUTTON_MAINMENU_STOP"));
    // Holding a Ref keeps the question alive after it leaves the canvas, so its listener can be
    // checked and it can still be clicked.
    Ref<Dialog> stop(dynamic_cast<Dialog*>(canvas->findSprite("DIALOG_STOP_GAME")));
    ASSERT_NE(stop, nullptr);
    // The menu slides away while the question is still open.
    panel->onClick(static_cast<ButtonBlit*>(button("BUTTON_MAINMENU_RESUME")));
    for (int i = 0; i < 100 && onCanvas(panel); ++i)
        frame();
    frame();
    EXPECT_FALSE(onCanvas(panel));
    EXPECT_FALSE(onCanvas(stop.get()));
    // The question's listener is cleared, which is why the click below reaches nobody.
    EXPECT_EQ(stop->getListener(), nullptr);
    // An answer that still reaches the question tells nobody (the panel is gone).
    stop->onClick(static_cast<ButtonBlit*>(find(stop.get(), "BUTTON_NO")));
    EXPECT_EQ(field.results, std::vector<std::string>{"DIALOG_INGAME_MENU:BUTTON_MAINMENU_RESUME"});
}

TEST_F(MainMenuTest, OnlineScoresOpenInTheBrowserWithTheNameEncoded)
{
    const std::string base = std::string(MainMenuPanel::kScoreListServer) + "/interface/ScoreList.jsp?id=tbnq&type=0";
    EXPECT_EQ(scoreListAddress(false, "ann"), base);
    // Spaces become "+", and "&", "=" and "#" become %26, %3D and %23, so the name cannot add or
    // override query fields such as type.
    EXPECT_EQ(scoreListAddress(true, "a b&type=9#x"), base + "&name=a+b%26type%3D9%23x");

    struct Case {
        std::vector<std::string> arguments;
        bool signedIn;
        const char* user;
    };
    // A single argument means not signed in, and so does "/0" as the fourth. "/1" makes the fifth
    // the user, without its leading slash. A name of 200 characters is cut to 127.
    const Case cases[] = {
        {{"quarrytide"}, false, ""},
        {{"quarrytide", "/123", "/x", "/0", "/ann"}, false, ""},
        {{"quarrytide", "/123", "/x", "/1", "/ann lee"}, true, "ann lee"},
        {{"quarrytide", "/123", "/x", "/1", "/" + std::string(200, 'z')}, true, nullptr},
    };
    for (const Case& c : cases) {
        std::string user;
        EXPECT_EQ(signedInUser(c.arguments, user), c.signedIn) << c.arguments.size();
        if (c.user)
            EXPECT_EQ(user, c.user);
        else
            EXPECT_EQ(user.size(), 127u) << "the name keeps at most 127 characters";
    }

    // The fifth argument "/ann&lee" makes the name parameter ann%26lee.
    app->getArguments() = {"quarrytide", "/1", "/x", "/1", "/ann&lee"};
    // While recording is on, shell opens are captured with their arguments, and the last argument
    // is the address.
    compat::testing::recordShellOpens(true);
    click(button("BUTTON_MAINMENU_HIGHSCORE"));
    const std::vector<std::vector<std::string>> opened = compat::testing::recordedShellOpens();
    compat::testing::recordShellOpens(false);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].back(), base + "&name=ann%26lee");
    EXPECT_TRUE(field.results.empty());

    // Where no browser can be opened, one box says so and names the address; where one opens, none.
    compat::testing::takeShownMessageBoxes();
    for (const bool opener : {false, true}) {
        // Controls whether a desktop opener is found on the path. ran() reports whether it was
        // started.
        testsupport::DesktopOpenerOnPath path(opener);
        click(button("BUTTON_MAINMENU_HIGHSCORE"));
        const auto boxes = compat::testing::takeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), opener ? 0u : 1u) << (opener ? "with" : "without") << " an opener";
        if (opener)
            EXPECT_TRUE(path.ran());
        else
            EXPECT_NE(boxes[0].text.find(base + "&name=ann%26lee"), std::string::npos) << boxes[0].text;
    }
    EXPECT_TRUE(field.results.empty()) << "the menu stays open";
}

} // namespace
