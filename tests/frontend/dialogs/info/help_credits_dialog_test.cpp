/*
 * Tests the help and credits dialogs, which are built from a layout XML that each test assembles
 * from shared label, button and string entries plus its own help pages and chapter titles. The
 * fixture stores the header and frame images first, so the dialogs that the openers create have
 * their sizes to measure. The tests hang a RecordingListener on each dialog, click its buttons and
 * then check which page is current, which labels show, where the labels sit and what the listener
 * heard.
 */
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/dialogs/DialogTestSupport.h"
#include "frontend/dialogs/info/CreditsDialog.h"
#include "frontend/dialogs/info/HelpDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dialogtest;

// Shared by every test. ABOUT_VERSION holds a %s that the credits test expects to read as "version
// 1.1.0". The long ABOUT_MUSIC_TEXT wraps over several lines for the centring check.
const char* const kCommon = R"xml(
  <pixelfontlabel id="LABEL_TEXT" font="FONT_TEST" alignh="center" wrapstyle="word"/>
  <pixelfontlabel id="LABEL_ABOUT_HEADER" font="FONT_TEST" alignh="center"/>
  <pixelfontlabel id="LABEL_HELP_CHAPTER" font="FONT_TEST" alignh="center" width="100"/>
  <pixelfontlabel id="LABEL_HELP_TEXT" font="FONT_TEST" wrapstyle="word"/>
  <pixelfontlabel id="LABEL_HELP_PAGE_NR" font="FONT_TEST" alignh="right"/>
  <buttonblit id="BUTTON_OK" width="96" height="32"/>
  <buttonblit id="BUTTON_PREV" width="30" height="30"/>
  <buttonblit id="BUTTON_NEXT" width="30" height="30"/>
  <String id="ABOUT_VERSION">version %s</String>
  <String id="ABOUT_CREDITS_HEADER">made by</String>
  <String id="ABOUT_CREDITS_TEXT">the team</String>
  <String id="ABOUT_MUSIC_HEADER">music</String>
  <String id="ABOUT_MUSIC_TEXT">the workshop and a much longer line of text that wraps over several lines</String>
)xml";

// The test font (5 pixels a character), 300 pixel headers, the frame parts, and the layout of the
// help and credits dialogs with the help pages given by each test.
class HelpCreditsTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Both headers are 300 pixels wide, and the credits test measures the widths and middles
        // of its labels against that 300.
        storeImages({"IMAGE_DIALOG_HELP", "IMAGE_DIALOG_QUARRYTIDE"}, 300, 60);
        storeImages({"IMAGE_DIALOG_SIDE_LEFT", "IMAGE_DIALOG_SIDE_RIGHT", "IMAGE_DIALOG_INSIDE",
                     "IMAGE_DIALOG_BOTTOM_SMALL", "IMAGE_DIALOG_BOTTOM_BIG"},
                    16, 16);
    }
    // The layout with these pages and chapter titles (a list the layout omits is left out).
    void loadLayout(const std::vector<std::string>& texts, const std::vector<std::string>& chapters)
    {
        // kCommon goes in first, then the two StringVectors. Both are written even when a list is
        // empty, which gives an element with no Item in it.
        std::string xml = std::string("<Layout>") + kCommon;
        // Items go in verbatim between Item tags, so the test texts are plain words with no XML
        // characters.
        auto list = [&](const char* id, const std::vector<std::string>& items) {
            xml += std::string("<StringVector id=\"") + id + "\">";
            for (const std::string& item : items)
                xml += "<Item>" + item + "</Item>";
            xml += "</StringVector>";
        };
        list("HELP_TEXTS", texts);
        list("HELP_CHAPTERS", chapters);
        xml += "</Layout>";
        DialogTest::loadLayout(xml);
    }
};

TEST_F(HelpCreditsTest, HelpPagesTurnWithWrapAroundAndOkAnswers)
{
    // The second page is much longer than the others, so it wraps to more lines and becomes the
    // tallest page.
    loadLayout({"one", "two two two two two two two two two two two two two two two two two", "three", "four", "five"},
               {"c1", "c2", "c3", "c4", "c5"});
    RecordingListener listener;
    // helpHeld keeps the dialog alive for the whole test. The cast gives access to the page
    // accessors that only HelpDialog has.
    Ref<Dialog> helpHeld = openHelpDialog();
    auto* help = static_cast<HelpDialog*>(helpHeld.get());
    help->setListener(&listener);
    canvas->addSprite(help);
    EXPECT_EQ(help->getName(), "DIALOG_HELP");
    ASSERT_EQ(help->getPageCount(), 5);
    // Measured once after building, so the loop can check that no page turn changes it.
    const int height = help->getHeight();

    struct Step {
        const char* button;
        int page;
        const char* number;
        const char* chapter;
    };
    // Starting on page 0, PREV wraps to the last index 4 ("5/5"), NEXT from 4 wraps back to 0,
    // then NEXT goes to 1 and PREV returns to 0.
    const Step steps[] = {
        {"BUTTON_PREV", 4, "5/5", "c5"},
        {"BUTTON_NEXT", 0, "1/5", "c1"},
        {"BUTTON_NEXT", 1, "2/5", "c2"},
        {"BUTTON_PREV", 0, "1/5", "c1"},
    };
    for (const Step& step : steps) {
        click(find(help, step.button));
        EXPECT_EQ(help->getCurrentPage(), step.page) << step.button;
        // Of LABEL_HELP_TEXT0 to LABEL_HELP_TEXT4, only the label of the current page may be
        // visible.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(find(help, "LABEL_HELP_TEXT" + std::to_string(i))->isVisible(), i == step.page)
                << "page " << i << " after " << step.button << " to " << step.page;
        EXPECT_EQ(help->getHeight(), height) << "turning pages never resizes the dialog";
    }
    const auto children = help->getChildren();
    bool numberShown = false;
    bool chapterShown = false;
    // This walks nested containers recursively, because the number and chapter labels need not be
    // direct children. The generic lambda passes itself as self in order to recurse. The loop
    // ended on page 0, so "1/5" and "c1" are expected.
    auto walk = [&](auto&& self, SpriteContainer* container) -> void {
        for (Sprite* child : container->getChildren()) {
            if (auto* label = dynamic_cast<PixelFontLabel*>(child)) {
                numberShown |= label->getText() == "1/5";
                chapterShown |= label->getText() == "c1";
            }
            if (auto* inner = dynamic_cast<SpriteContainer*>(child))
                self(self, inner);
        }
    };
    walk(walk, help);
    EXPECT_TRUE(numberShown && chapterShown) << children.size();
    // The tallest page sets the room: the OK button is below the long second page wherever it is.
    Sprite* longPage = find(help, "LABEL_HELP_TEXT1");
    // The top of the OK button must be at or below the bottom edge (y plus height) of page 1.
    EXPECT_GE(find(help, "BUTTON_OK")->getY(), longPage->getY() + longPage->getHeight());

    // The listener records "dialog name:button" strings, and only OK produces one.
    EXPECT_TRUE(listener.results.empty()) << "PREV and NEXT do not answer the dialog";
    click(find(help, "BUTTON_OK"));
    EXPECT_EQ(listener.results, std::vector<std::string>{"DIALOG_HELP:BUTTON_OK"});
    EXPECT_TRUE(help->isObsolete());
}

TEST_F(HelpCreditsTest, HelpWithOnePageOrShortChapterListStaysSafe)
{
    // One page with an empty chapter list, so the chapter list is shorter than the page list.
    loadLayout({"only"}, {});
    Built<HelpDialog> one(static_cast<HelpDialog*>(openHelpDialog().get()));
    // Requests below 0 and past the last index both leave the dialog on page 0.
    one->showPage(-1);
    EXPECT_EQ(one->getCurrentPage(), 0);
    one->showPage(1);
    EXPECT_EQ(one->getCurrentPage(), 0);
    EXPECT_TRUE(find(one.get(), "LABEL_HELP_TEXT0")->isVisible());

    // The first layout is unloaded so that a second one, with no pages at all, can be loaded.
    LayoutDocument::unloadAll();
    loadLayout({}, {});
    Built<HelpDialog> none(static_cast<HelpDialog*>(openHelpDialog().get()));
    // With zero pages, a request for page 3 still leaves page 0 current.
    none->showPage(3);
    EXPECT_EQ(none->getCurrentPage(), 0);
    EXPECT_EQ(none->getPageCount(), 0);
}

TEST_F(HelpCreditsTest, CreditsFillTheInsideAndOkCloses)
{
    loadLayout({"x"}, {"x"});
    RecordingListener listener;
    Ref<Dialog> credits = openCreditsDialog();
    credits->setListener(&listener);
    canvas->addSprite(credits.get());
    EXPECT_EQ(credits->getName(), "DIALOG_CREDITS");
    EXPECT_TRUE(credits->isDraggable());
    const auto children = credits->getChildren();
    // Five labels come first, with version and credits header at 0 and 1, and the OK button is
    // last.
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(text(children[0]), "version 1.1.0");
    EXPECT_EQ(text(children[1]), "made by");
    // Each text takes the inside, or, where its lines are shared evenly, stands in its middle.
    for (int i = 0; i < 5; ++i) {
        const Sprite* label = children[static_cast<std::size_t>(i)];
        // The inside is 300 - 120 = 180 pixels wide.
        EXPECT_LE(label->getWidth(), 300 - 120) << "label " << i;
        // Here 2x + w = 300 means the label's middle is at 150, the middle of the 300 pixel
        // dialog. A 180 wide label at x 60 gives 120 + 180 = 300, and a 100 wide label at x 100
        // gives 200 + 100 = 300. The tolerance of 1 covers odd widths.
        EXPECT_NEAR(2 * label->getX() + label->getWidth(), 2 * 60 + 300 - 120, 1) << "label " << i;
    }
    EXPECT_LT(credits->getHeight(), 450) << "fitted to the texts, not the frame's first height";
    EXPECT_EQ(children[5]->getName(), "BUTTON_OK");
    click(children[5]);
    EXPECT_EQ(listener.results, std::vector<std::string>{"DIALOG_CREDITS:BUTTON_OK"});
}

} // namespace
