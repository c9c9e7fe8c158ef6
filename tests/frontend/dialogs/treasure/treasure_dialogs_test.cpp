/*
 * Tests the treasure close-up dialog and the treasure chest dialog against a small in-memory
 * layout and prepared treasure stats. Each test opens a dialog through the opener functions and
 * adds it to the fixture's canvas. It then drives the dialog with frames and clicks and checks
 * sprite positions, label texts, enabled states and the strings the recording listener collects.
 * The StatsManager singleton is state shared across tests: SetUp fills treasures 0, 5 and 13, and
 * TearDown clears every treasure and the new-bonus number so no test sees another's data.
 */
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/dialogs/DialogTestSupport.h"
#include "frontend/dialogs/treasure/TreasureChestDialog.h"
#include "frontend/dialogs/treasure/TreasureClaimedDialog.h"
#include "game/stats/StatsManager.h"
#include "game/stats/TreasureDesc.h"
#include "platform/surface/MemorySurface.h"
#include "runtime/Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dialogtest;

// The description list holds one item fewer than the item list, so bonus 2 ("second") has no
// description; the first test relies on that.
const char* const kLayout = R"xml(<Layout>
  <pixelfontlabel id="LABEL_TEXT" font="FONT_TEST" alignh="center" wrapstyle="word"/>
  <pixelfontlabel id="LABEL_TREASURE_HEADER" font="FONT_TEST" alignh="center"/>
  <pixelfontlabel id="LABEL_TREASURE_DESCRIPTION" font="FONT_TEST" alignh="left" wrapstyle="word"/>
  <pixelfontlabel id="LABEL_TREASURE_CHEST" font="FONT_TEST" alignh="right" width="20"/>
  <pixelfontlabel id="LABEL_BONUS_ITEM" font="FONT_TEST" alignh="left" width="100"/>
  <buttonblit id="BUTTON_OK" width="60" height="20"/>
  <buttonblit id="BUTTON_TREASURE_CHEST" width="60" height="20"/>
  <buttonblit id="BUTTON_TREASURE_CHEST_GEMSTONES" x="40" y="17" width="60" height="20"/>
  <buttonblit id="BUTTON_TREASURE_CHEST_ANTIQUITIES" x="194" y="17" width="60" height="20"/>
  <buttonblit id="BUTTON_TREASURE_CHEST_BONUS" x="420" y="14" width="60" height="20"/>
  <buttonblit id="BUTTON_TREASURE_CHEST_BACK" x="524" y="14" width="60" height="20"/>
  <buttonblit id="BUTTON_TREASURE_DUMMY" width="48" height="48"/>
  <IntegerVector id="VECTOR_TREASURE_UNLOCK_AMOUNT"><Item>1</Item><Item>2</Item></IntegerVector>
  <String id="STRING_TREASURE_NEW_BONUS">new bonus</String>
  <StringVector id="STRINGS_BONUS_ITEMS"><Item>first</Item><Item>second</Item></StringVector>
  <StringVector id="STRINGS_BONUS_DESCRIPTIONS"><Item>one</Item></StringVector>
</Layout>)xml";

// The test font, the frame parts, a 64 pixel treasure frame and a 640 by 480 chest; treasures 0, 5
// (gemstones) and 13 (antiquities) owned, 5 with a 20 pixel picture, 13 without one.
class TreasureDialogsTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The frame's 64 pixels and the chest's 640 by 480 size are the numbers the position and
        // width checks below are computed from.
        storeImages({"IMAGE_DIALOG_TREASURE_FOUND", "IMAGE_DIALOG_BONUS"}, 300, 60);
        catalogue->storeImage("IMAGE_TREASURE_FRAME", picture(64, 64));
        storeImages({"IMAGE_DIALOG_TREASURE_BOX_GEMSTONES", "IMAGE_DIALOG_TREASURE_BOX_ANTIQUITIES"}, 640, 480);
        storeImages({"IMAGE_DIALOG_SIDE_LEFT", "IMAGE_DIALOG_SIDE_RIGHT", "IMAGE_DIALOG_INSIDE",
                     "IMAGE_DIALOG_BOTTOM_SMALL", "IMAGE_DIALOG_BOTTOM_MIDDLE"},
                    16, 16);
        // The sparkle picture gets a mask painted fully set over its 8 by 8 pixels.
        SurfaceHolder* star = picture(8, 8);
        paint(addMask(star, 8, 8), 0, 0, 8, 8, 0xFF);
        catalogue->storeImage("IMAGE_SPARKLE_BIG_ALPHA", star);
        loadLayout(kLayout);

        StatsManager& stats = StatsManager::instance();
        // Clearing every treasure first makes only 0, 5 and 13 count as owned.
        for (TreasureDesc& t : stats.treasures)
            t.clear();
        stats.newBonus = 0;
        // With lasttabpage true the chest opens on gemstones, and with dirty false the tab test
        // can see a click set it.
        stats.lasttabpage = true;
        stats.dirty = false;
        stats.treasures[0].name = "ruby";
        stats.treasures[0].description = "red";
        stats.treasures[0].aquirecount = 3;
        stats.treasures[0].setSurface(picture(48, 48));
        stats.treasures[5].name = "opal";
        // Twenty repetitions of a 15 character phrase give 300 characters, which wrap to a label
        // taller than the 64 pixel frame.
        for (int i = 0; i < 20; ++i)
            stats.treasures[5].description += "a line of text ";
        stats.treasures[5].aquirecount = 1;
        stats.treasures[5].setSurface(picture(20, 20));
        // The coin gets no surface, so it covers the missing-picture case.
        stats.treasures[13].name = "coin";
        stats.treasures[13].aquirecount = 2;
    }
    void TearDown() override
    {
        // The dialogs let go of the treasures' pictures before the treasures do.
        canvas = nullptr;
        // Clearing again after the canvas is gone leaves the singleton empty for the next test.
        for (TreasureDesc& t : StatsManager::instance().treasures)
            t.clear();
        StatsManager::instance().newBonus = 0;
        DialogTest::TearDown();
    }
    // Comes from outside the sprite, clicks it and runs a frame.
    void click(Sprite* sprite)
    {
        // The frame run afterwards applies the click's effects, such as opened or closed dialogs,
        // before the test inspects the canvas.
        canvas->mouseMoved(0, 0, 0);
        DialogTest::click(sprite);
        frame();
    }
    std::vector<Sprite*> onCanvas(const std::string& name) const
    {
        std::vector<Sprite*> out;
        // Closed sprites may still be listed until removed, so obsolete ones are skipped.
        for (Sprite* s : canvas->getSprites())
            if (s->getName() == name && !s->isObsolete())
                out.push_back(s);
        return out;
    }
    Dialog* topDialog(const std::string& name) const
    {
        const std::vector<Sprite*> found = onCanvas(name);
        // The last match is the one added most recently, which is the topmost; the cast assumes
        // every sprite with that name is a Dialog.
        return found.empty() ? nullptr : static_cast<Dialog*>(found.back());
    }
};

TEST_F(TreasureDialogsTest, TreasureFromPlayShowsItsPictureFramedAnnouncesTheBonusOnceAndOpensTheChest)
{
    // Bonus 2 selects "second", the item at index 1; with no description at that index the note
    // reads "new bonus\n\nsecond\n\n".
    StatsManager::instance().newBonus = 2;
    Ref<Dialog> dialogHeld = openTreasureClaimedDialog(0, true);
    auto* dialog = static_cast<TreasureClaimedDialog*>(dialogHeld.get());
    RecordingListener listener;
    dialog->setListener(&listener);
    canvas->addSprite(dialog);
    EXPECT_EQ(dialog->getName(), "DIALOG_TREASURE_CLAIMED");
    EXPECT_TRUE(dialog->isDraggable());
    EXPECT_EQ(text(dialog->getChildren()[0]), "ruby");
    Sprite* frameSprite = find(dialog, "IMAGE_TREASURE_FRAME");
    Sprite* pictureSprite = find(dialog, "TREASURE_PICTURE");
    ASSERT_NE(pictureSprite, nullptr);
    // For the 48 pixel ruby the picture is expected at the frame's position plus 29 across and 28
    // down.
    EXPECT_EQ(pictureSprite->getX(), frameSprite->getX() + 32 - 3);
    EXPECT_EQ(pictureSprite->getY(), frameSprite->getY() + 32 - 4);
    Sprite* chestButton = find(dialog, "BUTTON_TREASURE_CHEST");
    ASSERT_NE(chestButton, nullptr);
    // The chest button may overlap the frame's bottom edge by at most 5 pixels.
    EXPECT_GE(chestButton->getY(), frameSprite->getY() + frameSprite->getHeight() - 5);

    // The announcement comes on the first frame shown, over the disabled dialog, once.
    frame();
    Dialog* note = topDialog("NEW_BONUS_DIALOG");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(dialog->isEnabled());
    bool named = false;
    for (Sprite* child : note->getChildren())
        if (auto* label = dynamic_cast<PixelFontLabel*>(child))
            named |= label->getText() == "new bonus\n\nsecond\n\n";
    EXPECT_TRUE(named) << "a description list too short leaves the line empty";
    click(find(note, "BUTTON_OK"));
    EXPECT_TRUE(dialog->isEnabled());
    frame();
    EXPECT_EQ(topDialog("NEW_BONUS_DIALOG"), nullptr);

    // The chest opens over the close-up; the close-up reports nothing to its listener until its
    // own OK is clicked.
    click(find(dialog, "BUTTON_TREASURE_CHEST"));
    TreasureChestDialog* chest = nullptr;
    for (Sprite* s : canvas->getSprites())
        if (auto* found = dynamic_cast<TreasureChestDialog*>(s))
            chest = found;
    ASSERT_NE(chest, nullptr);
    EXPECT_FALSE(dialog->isObsolete()) << "the close-up stays open under the chest";
    EXPECT_TRUE(listener.results.empty());
    // Marking the chest obsolete and running a frame removes it, so the close-up's OK is the next
    // thing clicked.
    chest->setObsolete(true);
    frame();
    click(find(dialog, "BUTTON_OK"));
    // The recorded result joins the dialog's name and the button's id with a colon.
    EXPECT_EQ(listener.results, std::vector<std::string>{"DIALOG_TREASURE_CLAIMED:BUTTON_OK"});
}

TEST_F(TreasureDialogsTest, TreasureFromTheChestHasNoChestButtonNorBonusAndAMissingPictureIsSafe)
{
    // A pending bonus is set so the loop can check that a close-up opened with false never shows
    // the note.
    StatsManager::instance().newBonus = 1;
    struct Case {
        int treasure;
        bool picture;
    };
    // 5 has a picture, 13 has none, and 99 and -1 are indices with no treasure, which must still
    // open a dialog.
    for (const Case c : {Case{5, true}, Case{13, false}, Case{99, false}, Case{-1, false}}) {
        Ref<Dialog> dialogHeld = openTreasureClaimedDialog(c.treasure, false);
        auto* dialog = static_cast<TreasureClaimedDialog*>(dialogHeld.get());
        canvas->addSprite(dialog);
        frame();
        EXPECT_EQ(find(dialog, "BUTTON_TREASURE_CHEST"), nullptr) << c.treasure;
        EXPECT_EQ(topDialog("NEW_BONUS_DIALOG"), nullptr) << c.treasure;
        EXPECT_EQ(find(dialog, "TREASURE_PICTURE") != nullptr, c.picture) << c.treasure;
        if (c.treasure == 5) {
            // A description taller than the frame pushes OK below the description.
            Sprite* description = find(dialog, "LABEL_TREASURE_DESCRIPTION");
            ASSERT_GT(description->getHeight(), 64);
            // As above, OK may overlap the description's bottom by at most 5 pixels.
            EXPECT_GE(find(dialog, "BUTTON_OK")->getY(), description->getY() + description->getHeight() - 5);
        }
        click(find(dialog, "BUTTON_OK"));
        EXPECT_EQ(topDialog("DIALOG_TREASURE_CLAIMED"), nullptr) << "OK closes it";
    }
}

TEST_F(TreasureDialogsTest, ChestShowsOwnedTreasuresPerPageAndRemembersThePage)
{
    StatsManager& stats = StatsManager::instance();
    Ref<Dialog> chestHeld = openTreasureChestDialog();
    auto* chest = static_cast<TreasureChestDialog*>(chestHeld.get());
    RecordingListener listener;
    chest->setListener(&listener);
    canvas->addSprite(chest);
    EXPECT_EQ(chest->getWidth(), 640);
    EXPECT_TRUE(chest->isShowingGemstones());
    SpriteContainer* page = chest->getPage();
    // The page starts 32 pixels across and 63 down; the sparkle test adds these to cell positions.
    EXPECT_EQ(page->getX(), 32);
    EXPECT_EQ(page->getY(), 63);
    // Treasures 0 and 5: picture, cell button and count each.
    ASSERT_EQ(page->getChildren().size(), 6u);
    Sprite* ruby = page->getChildren()[0];
    Sprite* rubyCount = page->getChildren()[2];
    EXPECT_EQ(text(rubyCount), "x3");
    // The count is right-aligned 2 pixels inside the picture's right edge and shares its bottom
    // edge.
    EXPECT_EQ(rubyCount->getX() + rubyCount->getWidth(), ruby->getX() + ruby->getWidth() - 2);
    EXPECT_EQ(rubyCount->getY() + rubyCount->getHeight(), ruby->getY() + ruby->getHeight());
    Sprite* opal = page->getChildren()[3];
    // The opal's cell is the second one, at 149 across and 131 down within the page.
    EXPECT_EQ(opal->getX(), 149);
    EXPECT_EQ(opal->getY(), 131);
    // The tab of the open page is marked (its disabled look) from the start, as after a click.
    auto* gemstonesTab = static_cast<ButtonBlit*>(find(chest, "BUTTON_TREASURE_CHEST_GEMSTONES"));
    auto* antiquitiesTab = static_cast<ButtonBlit*>(find(chest, "BUTTON_TREASURE_CHEST_ANTIQUITIES"));
    EXPECT_FALSE(gemstonesTab->isEnabled());
    EXPECT_EQ(gemstonesTab->getState(), ButtonBlit::StateSelectedDisabled);
    EXPECT_TRUE(antiquitiesTab->isEnabled());
    EXPECT_TRUE(antiquitiesTab->isUsable());

    click(antiquitiesTab);
    EXPECT_FALSE(chest->isShowingGemstones());
    // Switching tabs stores the page in lasttabpage (false for antiquities) and marks the stats
    // dirty.
    EXPECT_FALSE(stats.lasttabpage);
    EXPECT_TRUE(stats.dirty);
    page = chest->getPage();
    // The coin still gets its three children although it has no picture.
    ASSERT_EQ(page->getChildren().size(), 3u) << "the coin without a picture keeps its cell";
    EXPECT_EQ(text(page->getChildren()[2]), "x2");
    EXPECT_TRUE(gemstonesTab->isEnabled());
    EXPECT_TRUE(gemstonesTab->isUsable());
    EXPECT_FALSE(antiquitiesTab->isEnabled());
    EXPECT_EQ(antiquitiesTab->getState(), ButtonBlit::StateSelectedDisabled);

    // A cell opens its close-up over the disabled chest; closing it brings the chest back.
    click(page->getChildren()[1]);
    Dialog* closeUp = topDialog("DIALOG_TREASURE_CLAIMED");
    ASSERT_NE(closeUp, nullptr);
    EXPECT_EQ(text(closeUp->getChildren()[0]), "coin");
    EXPECT_FALSE(chest->isEnabled());
    EXPECT_FALSE(chest->areSparklesOn());
    click(find(closeUp, "BUTTON_OK"));
    EXPECT_TRUE(chest->isEnabled());
    EXPECT_TRUE(chest->areSparklesOn());
    // Enabled again with the chest, the open page's tab still takes no click: the page stays.
    click(antiquitiesTab);
    EXPECT_FALSE(chest->isShowingGemstones());
    EXPECT_EQ(antiquitiesTab->getState(), ButtonBlit::StateSelectedDisabled);

    // The back button's result carries only the button id, without the dialog-name prefix the
    // close-up's OK has.
    click(find(chest, "BUTTON_TREASURE_CHEST_BACK"));
    EXPECT_EQ(listener.results, std::vector<std::string>{"BUTTON_TREASURE_CHEST_BACK"});

    // The next chest opens on the page seen last.
    Ref<Dialog> againHeld = openTreasureChestDialog();
    auto* again = static_cast<TreasureChestDialog*>(againHeld.get());
    canvas->addSprite(again);
    EXPECT_FALSE(again->isShowingGemstones());
    // The second chest is closed and removed with a frame so nothing of it is left when TearDown
    // runs.
    again->setObsolete(true);
    frame();
}

TEST_F(TreasureDialogsTest, SparklesFlashOnSparklingTreasuresAndAnEmptyMaskEndsTheSearch)
{
    StatsManager& stats = StatsManager::instance();
    // A fixed seed makes where and when sparkles appear repeat on every run.
    Random::global().setSeed(7);
    // The ruby sparkles but its mask is empty; the opal's mask has one point set.
    stats.treasures[0].sparkle = true;
    // A sparkling treasure whose mask has no point set must give no sparkle in 300 frames, rather
    // than looping on a search that can't succeed.
    addMask(stats.treasures[0].getSurface(), 48, 48);
    Ref<Dialog> chestHeld = openTreasureChestDialog();
    auto* chest = static_cast<TreasureChestDialog*>(chestHeld.get());
    canvas->addSprite(chest);
    for (int i = 0; i < 300; ++i)
        frame();
    EXPECT_TRUE(onCanvas("SPRITE_TREASURECHEST_SPARKLE").empty());

    stats.treasures[5].sparkle = true;
    // The only set point is at (4, 6), so a sparkle lands at 32 + 149 + 4 = 185 across and 63 +
    // 131 + 6 = 200 down.
    paint(addMask(stats.treasures[5].getSurface(), 20, 20), 4, 6, 1, 1, 0xFF);
    bool seen = false;
    for (int i = 0; i < 300 && !seen; ++i) {
        frame();
        for (Sprite* s : onCanvas("SPRITE_TREASURECHEST_SPARKLE")) {
            seen = true;
            EXPECT_EQ(s->getX(), 32 + 149 + 4);
            EXPECT_EQ(s->getY(), 63 + 131 + 6);
        }
    }
    EXPECT_TRUE(seen);
    // Any button first clears the sparkles.
    click(find(chest, "BUTTON_TREASURE_CHEST_ANTIQUITIES"));
    EXPECT_TRUE(onCanvas("SPRITE_TREASURECHEST_SPARKLE").empty());
    chest->setObsolete(true);
    frame();
}

} // namespace
