/*
 * Tests the message dialog builders and the small helpers they rely on, against a catalogue and a
 * layout that the fixture stages. MessageDialogTest stores a test font and the frame images in a
 * ResourceManager and loads a layout giving label fonts and button sizes. With those, each
 * builder's size, placement, buttons, images and drag setting can be checked with exact numbers.
 * Other tests put a dialog on a canvas and click its buttons to see which answer reaches the
 * listener, and build one with the layout unloaded.
 */
#include "platform/app/Application.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/Ref.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "toolkit/dialog/DialogListener.h"
#include "toolkit/dialog/FramedDialog.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/ButtonListener.h"
#include "toolkit/widget/PixelFontInputLabel.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/WidgetFont.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class RecordingListener : public DialogListener {
public:
    // getResult is dereferenced here, so this listener is only fit for closes that come from a
    // pressed button.
    void onDialogClosed(Dialog* dialog) override { results.push_back(dialog->getResult()->getName()); }
    std::vector<std::string> results;
};

// Every button is 32 high, which is the 32 in the expected dialog heights.
const char* const kLayout = R"xml(<Layout>
  <pixelfontlabel id="LABEL_TEXT" font="FONT_TEST" alignh="center"/>
  <pixelfontlabel id="LABEL_SLIDER" font="FONT_TEST" height="20"/>
  <buttonblit id="BUTTON_OK" width="96" height="32"/>
  <buttonblit id="BUTTON_YES" width="96" height="32"/>
  <buttonblit id="BUTTON_NO" width="80" height="32"/>
  <buttonblit id="BUTTON_CUTOVER" width="120" height="32"/>
</Layout>)xml";

// The test font (5 pixels a character, 5 high), a 300 pixel header "IMAGE_HEADER", the frame parts
// and the layout elements of the message dialogs.
class MessageDialogTest : public WidgetFontTest {
protected:
    void SetUp() override
    {
        WidgetFontTest::SetUp();
        app = std::make_unique<testsupport::TestApplication>();
        // The catalogue is made before the layout loads and, in TearDown, deleted after the layout
        // is unloaded and the canvas is gone.
        catalogue = new ResourceManager(0);
        catalogue->storeFont("FONT_TEST", uniform);
        for (auto [id, w, h] :
             {std::tuple{"IMAGE_HEADER", 300, 60}, std::tuple{"IMAGE_DIALOG_SIDE_LEFT", 16, 16},
              std::tuple{"IMAGE_DIALOG_SIDE_RIGHT", 16, 16}, std::tuple{"IMAGE_DIALOG_INSIDE", 16, 16},
              std::tuple{"IMAGE_DIALOG_BOTTOM_SMALL", 300, 30}, std::tuple{"IMAGE_DIALOG_BOTTOM_EXTREME", 300, 90}})
            catalogue->storeImage(id, picture(w, h));
        // The layout is written to a file because LayoutDocument loads from a path.
        std::ofstream(dir.file("base.xml")) << kLayout;
        ASSERT_TRUE(LayoutDocument::loadFile(LayoutDocument::kBase, dir.file("base.xml")));
        canvas = makeRef<SpriteCanvas>(640, 480, 640, 480);
    }
    void TearDown() override
    {
        canvas.reset();
        LayoutDocument::unloadAll();
        delete catalogue;
        app.reset();
        WidgetFontTest::TearDown();
    }

    // Collects button names depth-first in child order, looking into containers so the buttons of
    // a yes/no row are found, and checks that each button reports to the dialog. std::function is
    // used because the lambda calls itself.
    static std::vector<std::string> buttonNames(FramedDialog* dialog)
    {
        std::vector<std::string> names;
        std::function<void(Sprite*)> walk = [&](Sprite* sprite) {
            if (sprite->isKindOf(&ButtonBlit::classRecord)) {
                names.push_back(sprite->getName());
                EXPECT_EQ(static_cast<ButtonBlit*>(sprite)->getListener(), dialog);
            } else if (auto* row = dynamic_cast<SpriteContainer*>(sprite)) {
                for (Sprite* child : row->getChildren())
                    walk(child);
            }
        };
        for (Sprite* child : dialog->getChildren())
            walk(child);
        return names;
    }
    void click(int x, int y)
    {
        canvas->mouseMoved(x, y, 0);
        canvas->leftPressed(x, y, 1, 0);
        canvas->leftReleased(x, y, 0);
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::TestApplication> app;
    ResourceManager* catalogue = nullptr;
    Ref<SpriteCanvas> canvas;
};

TEST_F(MessageDialogTest, BuildersFollowTheirTable)
{
    using Build = std::function<Ref<FramedDialog>()>;
    struct Case {
        const char* what;
        Build build;
        std::vector<std::string> buttons;
        bool draggable;
        // Height added beyond the common formula; only the large yes/no dialog has any.
        int extra;
        const char* bottom;
    };
    const std::string text = "hello world";
    const std::vector<Case> cases = {
        {"ok",
         [&] { return showOkDialog("D_OK", "IMAGE_HEADER", text); },
         {"BUTTON_OK"},
         true,
         0,
         "IMAGE_DIALOG_BOTTOM_SMALL"},
        {"yes/no",
         [&] { return showYesNoDialog("D_YN", "IMAGE_HEADER", text); },
         {"BUTTON_YES", "BUTTON_NO"},
         true,
         0,
         "IMAGE_DIALOG_BOTTOM_SMALL"},
        {"large",
         [&] { return showYesNoDialogLarge("D_L", "IMAGE_HEADER", text, true); },
         {"BUTTON_YES", "BUTTON_NO"},
         false,
         200,
         "IMAGE_DIALOG_BOTTOM_EXTREME"},
        {"not large",
         [&] { return showYesNoDialogLarge("D_L", "IMAGE_HEADER", text, false); },
         {"BUTTON_YES", "BUTTON_NO"},
         false,
         0,
         "IMAGE_DIALOG_BOTTOM_SMALL"},
        {"slider",
         [&] { return showOkSliderDialog("D_S", "IMAGE_HEADER", text, "more", false); },
         {"BUTTON_OK"},
         true,
         0,
         "IMAGE_DIALOG_BOTTOM_SMALL"},
        {"cutover",
         [&] { return showCutoverDialog("D_C", "IMAGE_HEADER", text); },
         {"BUTTON_CUTOVER"},
         false,
         0,
         "IMAGE_DIALOG_BOTTOM_SMALL"},
    };
    // Example: if the text label is 5 high (one line of the 5-high font), the ok dialog is 75 + 5
    // + 5 + 32 + 65 = 182 high, at x 320 - 150 = 170 and y 240 - 91 = 149.
    for (const Case& c : cases) {
        Ref<FramedDialog> dialog(c.build());
        EXPECT_EQ(dialog->getWidth(), 300) << c.what << ": as wide as the header";
        EXPECT_EQ(buttonNames(dialog.get()), c.buttons) << c.what;
        EXPECT_EQ(dialog->isDraggable(), c.draggable) << c.what;
        EXPECT_EQ(dialog->getBottomImage(), ResourceManager::getImage(c.bottom)) << c.what;
        EXPECT_EQ(dialog->getTopImage(), ResourceManager::getImage("IMAGE_HEADER"));
        EXPECT_EQ(dialog->getInsideImage(), ResourceManager::getImage("IMAGE_DIALOG_INSIDE"));

        auto* label = static_cast<PixelFontLabel*>(dialog->getChildren().front());
        EXPECT_EQ(label->getText(), text);
        EXPECT_EQ(label->getX(), 60);
        EXPECT_EQ(label->getY(), 75);
        // 60 in from the left and 180 wide leaves 60 on each side of the 300-pixel header.
        EXPECT_EQ(label->getWidth(), 180) << "the inner width";
        EXPECT_EQ(label->getHeight(), label->getTextBounds().height);
        Sprite* buttons = dialog->getChildren().back();
        EXPECT_EQ(buttons->getY(), 75 + label->getHeight() + 5) << c.what << ": the buttons below the text";
        EXPECT_EQ(buttons->getX() + buttons->getWidth() / 2, 150) << c.what << ": centred";
        EXPECT_EQ(dialog->getHeight(), 75 + label->getHeight() + 5 + 32 + 65 + c.extra) << c.what;
        EXPECT_EQ(dialog->getX(), 170) << c.what;
        EXPECT_EQ(dialog->getY(), 240 - dialog->getHeight() / 2) << c.what;
        // Each built dialog is marked obsolete before the next case, the step that lets a dialog
        // and its buttons let go of each other.
        dialog->setObsolete(true);
    }
}

// The score dialog reads from the top down: the result, the note, then OK, with no empty band.
TEST_F(MessageDialogTest, SliderDialogShowsItsNoteBetweenTheTextAndOk)
{
    Ref<FramedDialog> dialog(showOkSliderDialog("DIALOG_SINGLE_PLAYER", "IMAGE_HEADER", "score", "play online", true));
    ASSERT_EQ(dialog->getChildren().size(), 3u);
    auto* first = static_cast<PixelFontLabel*>(dialog->getChildren()[0]);
    auto* second = static_cast<PixelFontLabel*>(dialog->getChildren()[1]);
    Sprite* ok = dialog->getChildren()[2];
    EXPECT_EQ(second->getText(), "play online");
    EXPECT_EQ(second->getX(), 60);
    EXPECT_EQ(second->getWidth(), 180);
    // The note sits 5 below the text and OK 5 below the note; below OK come its 32 rows and 65
    // more.
    EXPECT_EQ(second->getY(), 75 + first->getHeight() + 5);
    EXPECT_EQ(second->getHeight(), second->getTextBounds().height) << "fitted to its lines";
    EXPECT_EQ(ok->getName(), "BUTTON_OK");
    EXPECT_EQ(ok->getY(), second->getY() + second->getHeight() + 5);
    EXPECT_EQ(dialog->getHeight(), ok->getY() + 32 + 65) << "no room left over below OK";
    EXPECT_EQ(dialog->getName(), "DIALOG_SINGLE_PLAYER");
    dialog->setObsolete(true);
}

TEST_F(MessageDialogTest, PressedButtonAnswersByItsNameAndHandOverDoesNot)
{
    RecordingListener listener;
    Ref<FramedDialog> yesNo = showYesNoDialog("DIALOG_EXIT_GAME", "IMAGE_HEADER", "leave");
    yesNo->setListener(&listener);
    canvas->addSprite(yesNo.get());
    Sprite* row = yesNo->getChildren().back();
    // The yes/no buttons sit in a row container that is the dialog's last child, with NO last in
    // the row.
    Sprite* no = static_cast<SpriteContainer*>(row)->getChildren().back();
    // Clicking 5 in from the corner lands inside the button wherever it was placed.
    click(no->getAbsoluteX() + 5, no->getAbsoluteY() + 5);
    EXPECT_EQ(listener.results, std::vector<std::string>{"BUTTON_NO"});
    EXPECT_TRUE(yesNo->isObsolete()) << "an answered message dialog closes";

    Ref<FramedDialog> waiting = showCutoverDialog("DIALOG_WAITING", "IMAGE_HEADER", "wait");
    waiting->setListener(&listener);
    canvas->addSprite(waiting.get());
    // The hand-over button is the dialog's last child itself, with no row around it.
    Sprite* cutover = waiting->getChildren().back();
    click(cutover->getAbsoluteX() + 5, cutover->getAbsoluteY() + 5);
    // Still one result: the hand-over click added none.
    EXPECT_EQ(listener.results.size(), 1u);
    EXPECT_FALSE(waiting->isObsolete());
    EXPECT_EQ(waiting->getResult(), nullptr);
}

TEST_F(MessageDialogTest, MissingButtonElementStillGivesAButtonThatAnswers)
{
    // With the layout unloaded no BUTTON_OK element is found; the builder still gives a named
    // button of positive width that answers.
    LayoutDocument::unloadAll();
    RecordingListener listener;
    Ref<FramedDialog> dialog = showOkDialog("DIALOG_UPDATE_SUCCESS", "IMAGE_HEADER", "done");
    dialog->setListener(&listener);
    canvas->addSprite(dialog.get());
    Sprite* ok = dialog->getChildren().back();
    EXPECT_EQ(ok->getName(), "BUTTON_OK");
    EXPECT_GT(ok->getWidth(), 0);
    click(ok->getAbsoluteX() + 5, ok->getAbsoluteY() + 5);
    EXPECT_EQ(listener.results, std::vector<std::string>{"BUTTON_OK"});
}

TEST_F(MessageDialogTest, BuildingBlocks)
{
    TiXmlDocument doc;
    // This element is read only for its font.
    doc.Parse("<pixelfontlabel font='FONT_TEST'/>");
    Ref<ButtonBlit> control = makeRef<ButtonBlit>();
    control->setSize(20, 12);
    control->setTooltip("loud");
    RecordingListener dialogs;
    struct Clicks : ButtonListener {
        bool onClick(ButtonBlit*) override { return true; }
        bool onEnter(ButtonBlit*) override { return true; }
        bool onLeave(ButtonBlit*) override { return true; }
    } clicks;
    // The row holds the control first and its label second.
    Ref<SpriteContainer> row(createLabeledControl("music", doc.RootElement(), control.get(), &clicks));
    ASSERT_EQ(row->getChildren().size(), 2u);
    auto* label = static_cast<PixelFontLabel*>(row->getChildren()[1]);
    // "music" is 5 characters of 5 pixels, 25, plus 15.
    EXPECT_EQ(label->getWidth(), 25 + 15) << "the label is 15 wider than its text";
    EXPECT_EQ(label->getX(), 30) << "beside the control, 10 apart";
    EXPECT_EQ(control->getListener(), &clicks);
    EXPECT_EQ(row->getTooltip(), "loud");
    // The control's 20, the gap of 10 and the label's 40 give a row 70 wide.
    EXPECT_EQ(row->getWidth(), 20 + 10 + 40);
    row->setObsolete(true);

    Ref<BitmapSprite> image(createImageSprite("IMAGE_HEADER"));
    EXPECT_EQ(image->getWidth(), 300);
    EXPECT_EQ(image->getHeight(), 60);
    EXPECT_EQ(image->getSurface(), ResourceManager::getImage("IMAGE_HEADER")->getSurface());
    // A missing image gives an empty sprite, not a null one.
    Ref<BitmapSprite> none(createImageSprite("IMAGE_NOT_THERE"));
    EXPECT_EQ(none->getWidth(), 0);

    TiXmlDocument field;
    field.Parse("<pixelfontinputlabel font='FONT_TEST' maxlength='8' width='60' height='9'/>");
    Ref<PixelFontInputLabel> input(createInputLabel(field.RootElement()));
    EXPECT_EQ(input->getFont(), uniform);
    EXPECT_EQ(input->getWidth(), 60);
    EXPECT_EQ(input->getMaxLength(), 8);

    Ref<PixelFontLabel> made(createPixelFontLabel("kept", doc.RootElement()));
    EXPECT_EQ(made->getText(), "kept");
    EXPECT_EQ(made->getFont(), uniform);

    Ref<Sprite> odd = makeRef<Sprite>(0, 0, 101, 51);
    // Centre less half the size, halves rounded down: 320 - 101 / 2 = 270 and 240 - 51 / 2 = 215,
    // so the odd extra pixel falls right and below.
    centerOnScreen(odd.get());
    EXPECT_EQ(odd->getX(), 270);
    EXPECT_EQ(odd->getY(), 215);
}

} // namespace
