#include "frontend/app/GameApp.h"
#include "frontend/app/PlayerConfig.h"
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/dialogs/DialogTestSupport.h"
#include "frontend/dialogs/title/HighscoreDialog.h"
#include "frontend/scores/Highscores.h"
#include "game/stats/StatsManager.h"
#include "platform/sound/SoundManager.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/properties/Properties.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dialogtest;

// Three rows per table. HIGHSCORE_HEADERS holds one title per table, in the order classic,
// endless, classic fours, endless fours, and the stepping tests expect the tables to follow that
// order. The two dummy names are what a cleared table is refilled with.
const char* const kLayout = R"xml(<Layout>
  <pixelfontlabel id="LABEL_TEXT" font="FONT_TEST" alignh="center" wrapstyle="word"/>
  <pixelfontlabel id="LABEL_HIGHSCORE_HEADER" font="FONT_TEST" alignh="center" width="120"/>
  <pixelfontlabel id="LABEL_HIGHSCORE_COLUMN" font="FONT_TEST" alignh="left" lineheight="1.0"/>
  <buttonblit id="BUTTON_OK" width="60" height="20"/>
  <buttonblit id="BUTTON_CLEAR" width="60" height="20"/>
  <buttonblit id="BUTTON_YES" width="60" height="20"/>
  <buttonblit id="BUTTON_NO" width="60" height="20"/>
  <buttonblit id="BUTTON_PREV" width="20" height="20"/>
  <buttonblit id="BUTTON_NEXT" width="20" height="20"/>
  <Integer id="INT_NUM_HIGHSCORES">3</Integer>
  <IntegerVector id="VECTOR_TREASURE_UNLOCK_AMOUNT"><Item>1</Item><Item>2</Item><Item>3</Item><Item>4</Item><Item>5</Item><Item>6</Item></IntegerVector>
  <StringVector id="LIST_GAMEMODE_NAMES"><Item>CLASSIC</Item><Item>ENDLESS</Item></StringVector>
  <StringVector id="LIST_HIGHSCORE_DUMMY_NAMES"><Item>Ada</Item><Item>Bo</Item></StringVector>
  <StringVector id="HIGHSCORE_HEADERS"><Item>c3</Item><Item>e3</Item><Item>c4</Item><Item>e4</Item></StringVector>
  <StringVector id="CLASSIC_HIGHSCORE_HEADER_TEXTS"><Item>#</Item><Item>Name</Item><Item>Score</Item><Item>Level</Item></StringVector>
  <StringVector id="ENDLESS_HIGHSCORE_HEADER_TEXTS"><Item>#</Item><Item>Name</Item><Item>Depth</Item><Item>Gold</Item><Item>Extra</Item></StringVector>
  <String id="STRING_GAMEOVER_DEPTH_FORMAT">%.1f m</String>
  <String id="HIGHSCORE_CONFIRM_CLEAR">Clear?</String>
</Layout>)xml";

// Classic has every list; endless has five headings but only three widths (so three columns).
const char* const kProperties = R"xml(<ArrayString id="CLASSIC_HIGHSCORE_COLUMNS">
  <String></String><String>name</String><String>score</String><String>level</String></ArrayString>
<ArrayInteger id="CLASSIC_HIGHSCORE_LABEL_WIDTHS"><Integer>20</Integer><Integer>60</Integer><Integer>50</Integer><Integer>40</Integer></ArrayInteger>
<ArrayString id="ENDLESS_HIGHSCORE_COLUMNS">
  <String></String><String>name</String><String>depth</String><String>gold</String><String>odd</String></ArrayString>
<ArrayInteger id="ENDLESS_HIGHSCORE_LABEL_WIDTHS"><Integer>20</Integer><Integer>60</Integer><Integer>50</Integer></ArrayInteger>)xml";

class HighscoreDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        // The data home is set to this test's directory before the base setup runs, so anything
        // stored there during the test stays out of the real user's directory.
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        DialogTest::SetUp();
        // The dialog backdrop and the highlight bar get sizes of their own; the frame pieces below
        // share one 16 by 16 size.
        catalogue->storeImage("IMAGE_DIALOG_HIGHSCORE", picture(300, 60));
        catalogue->storeImage("IMAGE_HIGHSCORE_HIGHLIGHT", picture(200, 10));
        storeImages({"IMAGE_DIALOG_SIDE_LEFT", "IMAGE_DIALOG_SIDE_RIGHT", "IMAGE_DIALOG_INSIDE",
                     "IMAGE_DIALOG_BOTTOM_SMALL", "IMAGE_DIALOG_BOTTOM_BIG", "IMAGE_DIALOG_ERASE_SCORES"},
                    16, 16);
        loadLayout(kLayout);

        // Highscores reads from an empty tree, and then the tables are overwritten. Classic has
        // two lines, so its rank column reads "1\n2"; endless has a single line.
        playerConfig.setTree(std::make_unique<Properties>());
        Highscores::instance().read(playerConfig.tree());
        Highscores::Table& classic = Highscores::instance().table("CLASSIC", false);
        classic.assign(2, HighscoreEntry{});
        classic[0].name = "Kim";
        classic[0].score = 900;
        classic[0].level = 7;
        classic[1].name = "Lu";
        classic[1].score = 500;
        classic[1].level = 3;
        Highscores::Table& endless = Highscores::instance().table("ENDLESS", false);
        endless.assign(1, HighscoreEntry{});
        endless[0].name = "Mo";
        // 12.25 is exact in binary, so "%.1f" rounds the tie to even and the endless depth shows
        // as "12.2 m".
        endless[0].depth = 12.25;
        endless[0].gold = 4;
        Properties& config = playerConfig.tree();
        config.setString("lastscoregame", "CLASSIC");
        config.setInt("lastscorequattro", 0);
        config.setInt("lastscorerank", 2);
        // With nothing owned, the tables of fours are locked; the tests set 6 to unlock them.
        StatsManager::instance().distinctOwned = 0;
    }
    void TearDown() override
    {
        // The base teardown runs while the config tree still exists; the tree is dropped and the
        // environment restored only afterwards.
        DialogTest::TearDown();
        playerConfig.setTree(nullptr);
        unsetenv("XDG_DATA_HOME");
    }
    // The application with the column lists of the score table in its property store.
    std::unique_ptr<Application> makeApp() override
    {
        Ref<PropertyManager> store = makeRef<PropertyManager>(nullptr);
        const std::string file = testsupport::TestApplication::propertyDocument(kProperties);
        // parse returning 1 is taken as success. The store is lent to the application rather than
        // handed over.
        EXPECT_EQ(store->parse(file.c_str()), 1);
        return std::make_unique<testsupport::TestApplication>(testsupport::AppOptions().lending(store.get()));
    }
    // Comes from outside the sprite, clicks it and runs a frame.
    void click(Sprite* sprite)
    {
        canvas->mouseMoved(0, 0, 0);
        DialogTest::click(sprite);
        // The frame lets the click's result, such as a table change or a closed dialog, take
        // effect before the caller checks it.
        frame();
    }
    // The labels of the table's columns, left to right: heading, values.
    static std::vector<PixelFontLabel*> labels(SpriteContainer* table)
    {
        // Children that are not containers, such as the highlight bar, are skipped. Every child of
        // a column container is taken to be a label, so index 2k is column k's heading and 2k+1
        // its values.
        std::vector<PixelFontLabel*> out;
        for (Sprite* child : table->getChildren())
            if (auto* column = dynamic_cast<SpriteContainer*>(child))
                for (Sprite* label : column->getChildren())
                    out.push_back(static_cast<PixelFontLabel*>(label));
        return out;
    }
    // Where the table's first column begins on the screen.
    static int columnsX(HighscoreDialog* dialog)
    {
        // The highlight bar is skipped, so the result is the first column's x. It is -1 when no
        // column exists.
        for (Sprite* child : dialog->getTable()->getChildren())
            if (dynamic_cast<SpriteContainer*>(child) != nullptr)
                return child->getAbsoluteX();
        return -1;
    }
    HighscoreDialog* open()
    {
        Ref<Dialog> dialogHeld = openHighscoreDialog(playerConfig);
        auto* dialog = static_cast<HighscoreDialog*>(dialogHeld.get());
        // The canvas is given the dialog before dialogHeld goes out of scope.
        canvas->addSprite(dialog);
        return dialog;
    }

    // Initialised with the fixture, before SetUp runs; it works on the same Highscores singleton
    // the tests fill.
    PlayerConfig playerConfig{Highscores::instance()};
};

TEST_F(HighscoreDialogTest, OpensOnTheNewestResultWithItsLineMarkedOnce)
{
    HighscoreDialog* dialog = open();
    EXPECT_EQ(dialog->getTableName(), "CLASSIC");
    EXPECT_EQ(dialog->getHeaderLabel()->getText(), "c3");
    // Opening the dialog resets the rank to 0, which is why the second open below shows no bar.
    EXPECT_EQ(playerConfig.tree().getInt("lastscorerank"), 0);
    Sprite* bar = find(dialog->getTable(), "IMAGE_HIGHSCORE_HIGHLIGHT");
    ASSERT_NE(bar, nullptr);
    const std::vector<PixelFontLabel*> cells = labels(dialog->getTable());
    // Four classic columns, each a heading and a values label: eight labels.
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[1]->getText(), "1\n2");
    EXPECT_EQ(cells[3]->getText(), "Kim\nLu");
    EXPECT_EQ(cells[7]->getText(), "7\n3");
    // Line 2 of the values: below the heading line and the first value line, the dialog's gap down, and
    // raised 4 pixels so that its band holds the letters with room above them.
    const int line = uniform->getLineHeight();
    EXPECT_EQ(bar->getY(), 5 + 2 * line - 4);
    // cells[0] is the rank heading, which is left-aligned; cells[5] holds the score values, in the
    // third column.
    EXPECT_EQ(cells[0]->getAlignH(), 0);
    EXPECT_EQ(cells[5]->getAlignH(), 1) << "columns after the second are right-aligned";
    click(find(dialog, "BUTTON_OK"));

    HighscoreDialog* again = open();
    EXPECT_EQ(find(again->getTable(), "IMAGE_HIGHSCORE_HIGHLIGHT"), nullptr);
    click(find(again, "BUTTON_OK"));
}

TEST_F(HighscoreDialogTest, PrevAndNextWrapAndSkipFoursUntilUnlocked)
{
    struct Step {
        const char* button;
        const char* table;
        const char* title;
    };
    // With fours locked, Next and Prev only alternate between classic and endless. Unlocked, they
    // cycle through all four tables in title order and wrap at both ends.
    const Step locked[] = {{"BUTTON_NEXT", "ENDLESS", "e3"},
                           {"BUTTON_NEXT", "CLASSIC", "c3"},
                           {"BUTTON_PREV", "ENDLESS", "e3"},
                           {"BUTTON_PREV", "CLASSIC", "c3"}};
    const Step unlocked[] = {{"BUTTON_NEXT", "ENDLESS", "e3"},        {"BUTTON_NEXT", "CLASSICQUATTRO", "c4"},
                             {"BUTTON_NEXT", "ENDLESSQUATTRO", "e4"}, {"BUTTON_NEXT", "CLASSIC", "c3"},
                             {"BUTTON_PREV", "ENDLESSQUATTRO", "e4"}, {"BUTTON_PREV", "CLASSICQUATTRO", "c4"}};
    for (int owned : {0, 6}) {
        StatsManager::instance().distinctOwned = owned;
        HighscoreDialog* dialog = open();
        // The table's position and its first column's x are recorded on the opening table, which
        // shows the bar. Every later step must leave both unchanged.
        const int x = dialog->getTable()->getX();
        const int y = dialog->getTable()->getY();
        // The first table shows the bar left of its columns and the others do not: the columns stay put.
        const int columns = columnsX(dialog);
        const std::vector<Step> steps = owned ? std::vector<Step>(std::begin(unlocked), std::end(unlocked))
                                              : std::vector<Step>(std::begin(locked), std::end(locked));
        for (const Step& step : steps) {
            click(find(dialog, step.button));
            EXPECT_EQ(dialog->getTableName(), step.table) << owned << " " << step.button;
            EXPECT_EQ(dialog->getHeaderLabel()->getText(), step.title);
            EXPECT_EQ(dialog->getTable()->getX(), x);
            EXPECT_EQ(dialog->getTable()->getY(), y);
            EXPECT_EQ(columnsX(dialog), columns) << owned << " " << step.button;
        }
        click(find(dialog, "BUTTON_OK"));
    }
}

// One step from every table, with the fours locked and unlocked. A dialog opened on a table of fours
// while they are locked (the newest result of a player who has them) steps between the two tables of
// fours as if they were unlocked; a table of no known name steps as the last table does.
TEST_F(HighscoreDialogTest, EachTableStepsToItsNeighbourInTheOrderOfTheTitles)
{
    struct Case {
        const char* mode;
        bool quattro;
        const char* next[2]; // locked, unlocked
        const char* prev[2];
    };
    // Each row gives the expected neighbour as [locked, unlocked]. For example, Prev from plain
    // classic gives ENDLESS when locked but ENDLESSQUATTRO when unlocked, since it wraps back to
    // the last title. The ELSEWHERE row expects what the endless fours row expects.
    const Case cases[] = {
        {"CLASSIC", false, {"ENDLESS", "ENDLESS"}, {"ENDLESS", "ENDLESSQUATTRO"}},
        {"ENDLESS", false, {"CLASSIC", "CLASSICQUATTRO"}, {"CLASSIC", "CLASSIC"}},
        {"CLASSIC", true, {"ENDLESSQUATTRO", "ENDLESSQUATTRO"}, {"ENDLESS", "ENDLESS"}},
        {"ENDLESS", true, {"CLASSIC", "CLASSIC"}, {"CLASSICQUATTRO", "CLASSICQUATTRO"}},
        {"ELSEWHERE", false, {"CLASSIC", "CLASSIC"}, {"CLASSICQUATTRO", "CLASSICQUATTRO"}},
    };
    // One dialog serves every case. showTable jumps straight to the case's table, and
    // distinctOwned changes while the dialog is open, so the lock is checked at each step, not at
    // opening.
    HighscoreDialog* dialog = open();
    for (const int unlocked : {0, 1}) {
        StatsManager::instance().distinctOwned = unlocked ? 6 : 0;
        for (const Case& c : cases)
            for (const char* button : {"BUTTON_NEXT", "BUTTON_PREV"}) {
                const bool next = std::string(button) == "BUTTON_NEXT";
                SCOPED_TRACE(std::string(c.mode) + (c.quattro ? "QUATTRO " : " ") + button +
                             (unlocked ? ", fours unlocked" : ", fours locked"));
                dialog->showTable(c.mode, c.quattro, true);
                click(find(dialog, button));
                EXPECT_EQ(dialog->getTableName(), (next ? c.next : c.prev)[unlocked]);
            }
    }
    click(find(dialog, "BUTTON_OK"));
}

TEST_F(HighscoreDialogTest, ColumnListsShorterThanTheirHeadingsBuildOnlyWhatAllDescribe)
{
    // The dialog opens on the endless table, where the widths list is the shorter one.
    playerConfig.tree().setString("lastscoregame", "ENDLESS");
    HighscoreDialog* dialog = open();
    const std::vector<PixelFontLabel*> cells = labels(dialog->getTable());
    // Only as many columns as there are widths are built: rank, name and depth. Gold and the extra
    // heading get none.
    ASSERT_EQ(cells.size(), 6u) << "three widths, three columns";
    EXPECT_EQ(cells[3]->getText(), "Mo");
    EXPECT_EQ(cells[5]->getText(), "12.2 m");
    click(find(dialog, "BUTTON_OK"));
}

TEST_F(HighscoreDialogTest, ClearAsksFirstAndAYesRefillsTheTablesWithoutAMark)
{
    HighscoreDialog* dialog = open();
    click(find(dialog, "BUTTON_CLEAR"));
    Sprite* confirm = nullptr;
    // The live confirmation is found by name among the canvas sprites. Obsolete ones are skipped,
    // because the one closed by No may still be on the canvas when the second search runs.
    for (Sprite* s : canvas->getSprites())
        if (s->getName() == "CONFIRM_CLEAR_HIGHSCORE_DIALOG" && !s->isObsolete())
            confirm = s;
    ASSERT_NE(confirm, nullptr);
    // No leaves the scores and the mark as they were and gives input back to the dialog.
    click(find(static_cast<SpriteContainer*>(confirm), "BUTTON_NO"));
    EXPECT_EQ(Highscores::instance().table("CLASSIC", false)[0].name, "Kim");
    EXPECT_NE(find(dialog->getTable(), "IMAGE_HIGHSCORE_HIGHLIGHT"), nullptr);
    EXPECT_TRUE(dialog->isEnabled());

    click(find(dialog, "BUTTON_CLEAR"));
    confirm = nullptr;
    for (Sprite* s : canvas->getSprites())
        if (s->getName() == "CONFIRM_CLEAR_HIGHSCORE_DIALOG" && !s->isObsolete())
            confirm = s;
    ASSERT_NE(confirm, nullptr);
    // Yes refills every table with made-up names, so Kim is gone and no line counts as the newest
    // result any more.
    click(find(static_cast<SpriteContainer*>(confirm), "BUTTON_YES"));
    const Highscores::Table& classic = Highscores::instance().table("CLASSIC", false);
    ASSERT_FALSE(classic.empty());
    EXPECT_NE(classic[0].name, "Kim");
    EXPECT_EQ(dialog->getTableName(), "CLASSIC");
    // Index 3 is the names column's values label.
    EXPECT_EQ(labels(dialog->getTable())[3]->getText().find("Kim"), std::string::npos);
    EXPECT_EQ(find(dialog->getTable(), "IMAGE_HIGHSCORE_HIGHLIGHT"), nullptr) << "no made-up line is marked";
    click(find(dialog, "BUTTON_OK"));
}

} // namespace
