/*
 * Tests for the name-selection dialog, driven through a canvas. Each test fills a fresh player
 * configuration with givenPlayers, opens the dialog with open(), then clicks its buttons and list
 * items. It then reads back the listed names, the selection, the answers recorded by the listener
 * and the files on disk. enterName runs the ADD path through the nested name-entry dialog. The
 * layout string supplies every widget and string the dialogs look up by id.
 */
#include "compat/win32/path.h"
#include "frontend/app/PlayerConfig.h"
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/dialogs/DialogTestSupport.h"
#include "frontend/dialogs/title/NameEntryDialog.h"
#include "frontend/dialogs/title/NameSelectDialog.h"
#include "frontend/scores/Highscores.h"
#include "runtime/properties/Properties.h"
#include "runtime/streams/PlayerFile.h"
#include "toolkit/widget/ListBoxComponent.h"
#include "toolkit/widget/PixelFontInputLabel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dialogtest;

const char* const kLayout = R"xml(<Layout>
  <pixelfontlabel id="LABEL_TEXT" font="FONT_TEST" alignh="center" wrapstyle="word"/>
  <pixelfontinputlabel id="LABEL_NAME_ENTRY" font="FONT_TEST" maxlength="16"/>
  <listboxcomponent id="LISTBOX_NAME_SELECT" width="200" height="140" bordertop="5" borderleft="5"
                    borderright="5" itemheight="20" itemspacing="4"/>
  <listboxitem id="LISTBOX_ITEM" font="FONT_TEST"/>
  <buttonblit id="BUTTON_ADD" width="60" height="30"/>
  <buttonblit id="BUTTON_CLEAR" width="60" height="30"/>
  <buttonblit id="BUTTON_OK" width="60" height="30"/>
  <buttonblit id="BUTTON_CANCEL" width="60" height="30"/>
  <buttonblit id="BUTTON_YES" width="60" height="30"/>
  <buttonblit id="BUTTON_NO" width="60" height="30"/>
  <String id="STRING_SELECT_YOUR_NAME">pick</String>
  <String id="STRING_REMOVE_NAME_TEXT">remove %s now</String>
</Layout>)xml";

// Players in a fresh configuration, the user data folder in a temporary directory, and the dialog's
// layout with plain clickable buttons.
class NameSelectTest : public DialogTest {
protected:
    void SetUp() override
    {
        // The earlier value is kept, with an unset variable stored as empty, so TearDown can
        // restore it; an empty saved value makes TearDown unset the variable instead.
        previousDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        DialogTest::SetUp();
        // Every test starts from an empty property tree, and TearDown sets the tree back to null.
        playerConfig.setTree(std::make_unique<Properties>());
        catalogue->storeImage("IMAGE_DIALOG_NAME", picture(300, 60));
        catalogue->storeImage("IMAGE_LISTBOX", picture(220, 150));
        storeImages({"IMAGE_DIALOG_SIDE_LEFT", "IMAGE_DIALOG_SIDE_RIGHT", "IMAGE_DIALOG_INSIDE",
                     "IMAGE_DIALOG_BOTTOM_SMALL", "IMAGE_INPUT_LABEL"},
                    16, 16);
        loadLayout(kLayout);
    }
    void TearDown() override
    {
        clearCanvas();
        DialogTest::TearDown();
        playerConfig.setTree(nullptr);
        if (previousDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
    }

    // Each name becomes a child of the players node; current is stored as given and need not be
    // one of them, which the missing-player test relies on.
    void givenPlayers(const std::vector<std::string>& names, const std::string& current)
    {
        for (const std::string& name : names)
            playerConfig.players().defineChild(name);
        playerConfig.tree().setString("currentplayer", current);
    }
    NameSelectDialog* open()
    {
        // The listener records each answer as the dialog's name and the button, joined by a colon,
        // for example "DIALOG_NAME_SELECT:BUTTON_OK".
        Ref<Dialog> dialogHeld = openNameSelectDialog(playerConfig);
        auto* dialog = static_cast<NameSelectDialog*>(dialogHeld.get());
        dialog->setListener(&listener);
        canvas->addSprite(dialog);
        return dialog;
    }
    // Null when no sprite of that name is on the canvas or the sprite found is not a Dialog.
    Dialog* shown(const std::string& name) { return dynamic_cast<Dialog*>(canvas->findSprite(name)); }
    // Adds a name through the ADD button and the name-entry dialog's OK.
    void enterName(NameSelectDialog* dialog, const std::string& name)
    {
        click(dialog->getAddButton());
        auto* entry = dynamic_cast<NameEntryDialog*>(shown("DIALOG_NAME_ENTRY"));
        // A failed ASSERT here returns only from enterName, not from the calling test.
        ASSERT_NE(entry, nullptr);
        entry->getInput()->setText(name);
        click(find(entry, "BUTTON_OK"));
        // One frame passes after OK before the caller reads the list or the buttons.
        frame();
    }
    // The names are returned in the list's own order.
    static std::vector<std::string> names(const NameSelectDialog* dialog)
    {
        std::vector<std::string> out;
        for (int i = 0; i < dialog->getNameList()->getItemCount(); ++i)
            out.push_back(dialog->getNameList()->getItem(i)->getText());
        return out;
    }

    std::string previousDataHome;
    RecordingListener listener;
    PlayerConfig playerConfig{Highscores::instance()};
};

TEST_F(NameSelectTest, ListsThePlayersWithTheCurrentOneSelectedAndOkAnswers)
{
    givenPlayers({"bob", "ann", "cid"}, "bob");
    NameSelectDialog* dialog = open();
    EXPECT_EQ(dialog->getName(), "DIALOG_NAME_SELECT");
    // The list shows the names sorted, not in the order they were defined: bob, ann, cid come out
    // as ann, bob, cid.
    EXPECT_EQ(names(dialog), (std::vector<std::string>{"ann", "bob", "cid"}));
    EXPECT_EQ(dialog->getSelectedName(), "bob");
    // Item 2 is cid, the third name in sorted order.
    click(dialog->getNameList()->getItem(2));
    EXPECT_EQ(dialog->getSelectedName(), "cid");
    click(dialog->getOkButton());
    EXPECT_EQ(listener.results, std::vector<std::string>{"DIALOG_NAME_SELECT:BUTTON_OK"});
}

TEST_F(NameSelectTest, AddingFollowsTheLimitAndTheExactName)
{
    givenPlayers({"ann"}, "ann");
    NameSelectDialog* dialog = open();
    EXPECT_TRUE(dialog->getAddButton()->isUsable());
    EXPECT_FALSE(dialog->getClearButton()->isUsable()) << "the last name cannot go";

    enterName(dialog, "");
    EXPECT_EQ(names(dialog), std::vector<std::string>{"ann"}) << "an empty name adds nothing";
    // Entering a name already listed adds nothing but selects it.
    enterName(dialog, "ann");
    EXPECT_EQ(names(dialog), std::vector<std::string>{"ann"}) << "a listed name is only selected";
    enterName(dialog, "Ann");
    EXPECT_EQ(dialog->getSelectedName(), "Ann") << "letter case makes another name";
    EXPECT_NE(playerConfig.players().getChild("Ann"), nullptr);
    EXPECT_TRUE(dialog->getClearButton()->isUsable());

    enterName(dialog, "bo");
    enterName(dialog, "cy");
    EXPECT_TRUE(dialog->getAddButton()->isUsable());
    enterName(dialog, "di");
    // ann, Ann, bo, cy and di make five names, and the fifth addition makes ADD unusable.
    EXPECT_EQ(dialog->getNameList()->getItemCount(), 5);
    EXPECT_FALSE(dialog->getAddButton()->isUsable()) << "five names fill the list";
    click(dialog->getAddButton());
    EXPECT_EQ(shown("DIALOG_NAME_ENTRY"), nullptr) << "a full list opens no name entry";
    // Adding, refused or not, never sends an answer to the listener.
    EXPECT_TRUE(listener.results.empty());
}

TEST_F(NameSelectTest, DeletingAskesFirstAndTakesTheFilesAlong)
{
    givenPlayers({"ann", "bob", "cid"}, "bob");
    // bob gets a statistics file and a second one with ".!" appended, and cid gets a file of its
    // own; deletion must take both of bob's files and leave cid's.
    createFolderOf(statisticsName("bob"));
    const std::string stats = compat::hostPath(statisticsName("bob"));
    std::ofstream(stats) << "stats";
    std::ofstream(stats + ".!") << "pending";
    const std::string kept = compat::hostPath(statisticsName("cid"));
    std::ofstream(kept) << "stats";

    NameSelectDialog* dialog = open();
    click(dialog->getClearButton());
    Dialog* question = shown("DIALOG_DELETE_NAME");
    ASSERT_NE(question, nullptr);
    click(find(question, "BUTTON_NO"));
    // Advancing the canvas lets the question dialog close and its answer reach the name-select
    // dialog before anything is checked.
    canvas->update(0.02f, 20, 50.0f);
    EXPECT_EQ(names(dialog).size(), 3u) << "no keeps the name";
    EXPECT_TRUE(std::ifstream(stats).good());

    click(dialog->getClearButton());
    click(find(shown("DIALOG_DELETE_NAME"), "BUTTON_YES"));
    canvas->update(0.02f, 20, 50.0f);
    EXPECT_EQ(names(dialog), (std::vector<std::string>{"ann", "cid"}));
    // Removing bob from ann, bob, cid moves the selection to cid, the name after it.
    EXPECT_EQ(dialog->getSelectedName(), "cid") << "the selection moves to the next name";
    EXPECT_EQ(playerConfig.players().getChild("bob"), nullptr);
    EXPECT_FALSE(std::ifstream(stats).good());
    EXPECT_FALSE(std::ifstream(stats + ".!").good());
    EXPECT_TRUE(std::ifstream(kept).good());
    // The current player was bob, so deleting bob leaves the current player empty.
    EXPECT_EQ(playerConfig.currentPlayer(), "") << "the deleted player is no longer current";
    EXPECT_TRUE(listener.results.empty());
}

// The current player missing from the players must not leave OK and CLEAR acting on nothing.
TEST_F(NameSelectTest, AMissingCurrentPlayerSelectsTheFirstName)
{
    // zed is not among the players, so no list item matches the current name.
    givenPlayers({"ann", "bob"}, "zed");
    NameSelectDialog* dialog = open();
    EXPECT_EQ(dialog->getSelectedName(), "ann");
    EXPECT_TRUE(dialog->getOkButton()->isUsable());
    click(dialog->getOkButton());
    EXPECT_EQ(listener.results, std::vector<std::string>{"DIALOG_NAME_SELECT:BUTTON_OK"});
}

} // namespace
