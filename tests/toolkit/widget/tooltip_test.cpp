#include "compat/win32/system/machine/timer.h"
#include "compat/win32/window/messages.h"
#include "compat/win32/window/window.h"
#include "platform/app/Application.h"
#include "platform/app/InputManager.h"
#include "platform/catalogue/ResourceManager.h"
#include "support/TestApplication.h"
#include "toolkit/scene/SpriteScene.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/ListBox.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/ToolTipSpriteRenderer.h"
#include "toolkit/widget/TooltipManagerSprite.h"
#include "toolkit/widget/WidgetFont.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Blending rounds a step or two per channel.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected)
{
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (a < e - 3 || a > e + 3)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

// A tooltip source with a fixed rectangle and text.
class FixedSource : public TooltipSource {
public:
    FixedSource(Rect area, std::string text) : area(area), text(std::move(text)) {}
    std::string getTooltip() override { return text; }
    Rect getTooltipRect() override { return area; }
    bool isTooltipActive() override { return true; }
    bool isTooltipChanged() override { return false; }
    Rect area;
    std::string text;
};

// A manager (built from a layout element) with two buttons, "PLAY" at (10, 10) and "QUIT" at
// (100, 10), both 40 x 20, on a 640 x 480 canvas. The test font measures 5 pixels a character and
// 5 high, so a box for n characters is 5n + 6 by 9.
class TooltipTest : public WidgetFontTest {
protected:
    void SetUp() override
    {
        WidgetFontTest::SetUp();
        app = std::make_unique<testsupport::TestApplication>(testsupport::AppOptions().withInput());
        catalogue = new ResourceManager(0);
        catalogue->storeFont("FONT_TEST", uniform);
        canvas = makeRef<SpriteCanvas>(640, 480, 640, 480);
        TiXmlDocument doc;
        doc.Parse("<tooltipmanager delaytime='500'>"
                  "<tooltiprenderer id='renderer' bordercolor='#FF0000'>"
                  "<pixelfontlabel id='label' font='FONT_TEST' colorbg='#00FF00' colorfg='#0000FF'/>"
                  "</tooltiprenderer></tooltipmanager>");
        Sprite* made = createSpriteFromXml(doc.RootElement());
        ASSERT_TRUE(made && made->isKindOf(&TooltipManagerSprite::classRecord));
        manager = static_cast<TooltipManagerSprite*>(made);
        for (ButtonBlit*& b : buttons) {
            Ref<ButtonBlit> button = makeRef<ButtonBlit>();
            canvas->addSprite(button.get());
            b = button.get();
        }
        buttons[0]->setBounds(10, 10, 40, 20);
        buttons[0]->setTooltip("play");
        buttons[1]->setBounds(100, 10, 40, 20);
        buttons[1]->setTooltip("quit");
        canvas->addSprite(manager);
        manager->addSource(buttons[0]);
        manager->addSource(buttons[1]);
        renderer = static_cast<ToolTipSpriteRenderer*>(manager->getRenderer());
        target = make32(640, 480);
    }
    void TearDown() override
    {
        canvas.reset();
        delete catalogue;
        app.reset();
        WidgetFontTest::TearDown();
    }

    void pointAt(int x, int y, WPARAM keys = 0)
    {
        app->getInputManager()->handleMessage(WM_MOUSEMOVE, keys,
                                              MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    void frame(int ms) { canvas->update(static_cast<float>(ms) * 0.001f, ms, 50.0f); }

    std::unique_ptr<testsupport::TestApplication> app;
    ResourceManager* catalogue = nullptr;
    Ref<SpriteCanvas> canvas;
    TooltipManagerSprite* manager = nullptr;
    ToolTipSpriteRenderer* renderer = nullptr;
    ButtonBlit* buttons[2] = {};
    Surface* target = nullptr;
};

TEST_F(TooltipTest, LayoutElementBuildsManagerRendererAndLabelInDrawingOrder)
{
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->isKindOf(&ToolTipSpriteRendererAbstract::classRecord));
    ASSERT_NE(renderer->getLabel(), nullptr);
    EXPECT_EQ(renderer->getFont(), uniform);
    EXPECT_EQ(renderer->getBorderColor(), 0xFF0000);
    EXPECT_EQ(renderer->getBoxColor(), 0x00FF00);
    EXPECT_EQ(renderer->getTextColor(), 0x0000FF);
    EXPECT_EQ(renderer->getAlpha(), 200);
    EXPECT_EQ(manager->getDelayTime(), 500);
    const int at = canvas->indexOf(renderer);
    EXPECT_EQ(at, canvas->getSpriteCount() - 2) << "the box goes on top of what was there";
    EXPECT_EQ(canvas->indexOf(renderer->getLabel()), at + 1);

    canvas->removeSprite(manager);
    frame(20);
    EXPECT_EQ(canvas->getSpriteCount(), 2) << "the box and its label leave with the manager";
}

TEST_F(TooltipTest, TooltipAppearsAfterTheDelayBelowThePointer)
{
    pointAt(20, 15);
    frame(20); // the pointer is found on "PLAY": the countdown starts
    EXPECT_EQ(manager->getHovered(), buttons[0]);
    frame(499);
    EXPECT_EQ(manager->getShown(), nullptr) << "499 ms is not yet the delay";
    pointAt(25, 16); // resting on the same source keeps counting
    frame(1);
    EXPECT_EQ(manager->getShown(), buttons[0]);
    EXPECT_EQ(renderer->getSource(), buttons[0]);

    canvas->render(target);
    EXPECT_EQ(renderer->getX(), 25);
    EXPECT_EQ(renderer->getY(), 36) << "20 pixels below the pointer";
    EXPECT_EQ(renderer->getWidth(), 26);
    EXPECT_EQ(renderer->getHeight(), 9);
    EXPECT_EQ(renderer->getLabel()->getX(), 28);
    EXPECT_EQ(renderer->getLabel()->getY(), 38);
    EXPECT_TRUE(renderer->getLabel()->isTextShown());
    EXPECT_EQ(renderer->getLabel()->getText(), "play");
    // The box: a border in bordercolor round the label's background colour, blended at alpha 200.
    EXPECT_TRUE(near(peek(target, 25, 36), 0xC80000u));
    EXPECT_TRUE(near(peek(target, 26, 37), 0x00C800u));
    EXPECT_FALSE(near(peek(target, 28, 38), 0x00C800u)) << "the text is drawn over the box";
    EXPECT_EQ(peek(target, 24, 36) & 0xFFFFFF, 0u);

    pointAt(30, 20);
    frame(20);
    canvas->render(target);
    EXPECT_EQ(renderer->getX(), 25) << "a shown box stays where it appeared";
}

TEST_F(TooltipTest, AnotherSourceAButtonHeldOrNoSourceHidesAtOnce)
{
    auto showOn = [&](int x) {
        pointAt(x, 15);
        frame(20);
        frame(500);
    };
    showOn(20);
    ASSERT_EQ(manager->getShown(), buttons[0]);

    pointAt(110, 15);
    frame(20);
    EXPECT_EQ(manager->getShown(), nullptr) << "moving to another source hides the first at once";
    EXPECT_EQ(renderer->getSource(), nullptr);
    frame(480);
    EXPECT_EQ(manager->getShown(), nullptr) << "and the delay starts again";
    frame(20);
    EXPECT_EQ(manager->getShown(), buttons[1]);

    // A click on the control: its tip goes, and stays away while the pointer stays on the control,
    // moving on it or resting; it comes back once the pointer has left and come back.
    pointAt(110, 15, MK_LBUTTON);
    frame(20);
    EXPECT_EQ(manager->getShown(), nullptr) << "no source is found while a button is held";
    pointAt(110, 15);
    frame(20);
    frame(1000);
    EXPECT_EQ(manager->getShown(), nullptr) << "the clicked control shows no tip while the pointer rests on it";
    pointAt(120, 20);
    frame(20);
    frame(1000);
    EXPECT_EQ(manager->getShown(), nullptr) << "nor while the pointer moves on it";
    pointAt(300, 300);
    frame(20);
    pointAt(110, 15);
    frame(20);
    frame(500);
    EXPECT_EQ(manager->getShown(), buttons[1]) << "left and come back, the tip shows again";
    // Pressed on one control, the pointer goes straight to another: that one's tip shows.
    pointAt(110, 15, MK_LBUTTON);
    frame(20);
    pointAt(20, 15);
    frame(20);
    frame(500);
    EXPECT_EQ(manager->getShown(), buttons[0]);

    pointAt(300, 300);
    frame(20);
    EXPECT_EQ(manager->getShown(), nullptr);
    EXPECT_EQ(manager->getHovered(), nullptr);

    manager->setActive(false);
    showOn(20);
    EXPECT_EQ(manager->getHovered(), nullptr) << "an inactive manager does nothing";
}

// A tip that is showing when its control stops being reachable goes at once, drawn no more: when the
// manager is switched off (a screen opening a dialog), and when something holding the input (a
// dialog) comes over the control while the pointer rests there.
TEST_F(TooltipTest, ATipGoesWhenItsManagerIsSwitchedOffOrADialogComesOverIt)
{
    canvas->setBackground(make32(640, 480)); // black, so a redraw shows what is left
    auto showOnPlay = [&] {
        pointAt(20, 15);
        frame(20);
        frame(500);
        ASSERT_EQ(manager->getShown(), buttons[0]);
        canvas->render(target);
        ASSERT_TRUE(near(peek(target, 21, 36), 0x00C800u)) << "the box is drawn";
    };
    auto expectGone = [&](const char* why) {
        EXPECT_EQ(manager->getShown(), nullptr) << why;
        EXPECT_EQ(renderer->getSource(), nullptr) << why;
        canvas->render(target);
        EXPECT_EQ(peek(target, 21, 36) & 0xFFFFFF, 0u) << why << ": the box is still drawn";
    };

    showOnPlay();
    manager->setEnabled(false);
    expectGone("switched off");
    manager->setEnabled(true);
    frame(20);
    frame(499);
    EXPECT_EQ(manager->getShown(), nullptr) << "switched on again, the delay starts afresh";

    showOnPlay();
    Ref<Sprite> dialog = makeRef<Sprite>();
    dialog->setBounds(300, 300, 100, 100);
    dialog->setInputBarrier(true);
    canvas->addSprite(dialog.get());
    frame(20);
    expectGone("a dialog came over the control");
    frame(1000);
    EXPECT_EQ(manager->getHovered(), nullptr) << "a control under a dialog shows no tip";
    canvas->removeSprite(dialog.get());
    frame(20);
    frame(500);
    EXPECT_EQ(manager->getShown(), buttons[0]) << "the dialog gone, the control has its tip again";
}

TEST_F(TooltipTest, EmptyTextOrDisabledButtonShowsNoBox)
{
    buttons[0]->setTooltip("");
    pointAt(20, 15);
    frame(20);
    frame(500);
    canvas->render(target);
    EXPECT_FALSE(renderer->getLabel()->isTextShown());
    EXPECT_EQ(peek(target, 20, 35) & 0xFFFFFF, 0u);

    buttons[1]->setUsable(false);
    pointAt(110, 15);
    frame(20);
    frame(500);
    EXPECT_EQ(manager->getHovered(), nullptr) << "a disabled button is no active source";
}

TEST_F(TooltipTest, BoxStaysInsideTheScreen)
{
    // A text of 19 characters makes a box 101 x 9.
    FixedSource wide({0, 0, 640, 480}, std::string(19, 'a'));
    renderer->setSource(&wide);
    struct Case {
        int px, py, x, y;
    };
    for (const Case& c : {Case{600, 100, 534, 120}, Case{2, 100, 5, 120}, Case{300, 470, 300, 461},
                          Case{300, -30, 300, 5}, Case{300, 0, 300, 20}}) {
        renderer->setPosition(c.px, c.py);
        renderer->rebuild();
        EXPECT_EQ(renderer->getWidth(), 101);
        EXPECT_EQ(renderer->getX(), c.x) << c.px << "," << c.py;
        EXPECT_EQ(renderer->getY(), c.y) << c.px << "," << c.py;
        EXPECT_EQ(renderer->getLabel()->getX(), c.x + 3);
        EXPECT_EQ(renderer->getLabel()->getY(), c.y + 2);
    }
}

// A text wider than the screen wraps at its words, at maxwidth, into a box the screen holds wherever
// the pointer is: nothing is cut at an edge. Thirty words of nine characters (45 pixels, 50 with the
// blank): six words to a line in the default 320 pixels; a maxwidth wider than the screen wraps at the
// 624 pixels a 640-pixel screen leaves inside the margins and insets, where twelve words fit a line:
// the three lines that takes share the words evenly, ten to a line.
TEST_F(TooltipTest, ATextWiderThanTheScreenWrapsAtItsWordsAndStaysOnIt)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += (i ? " " : "") + std::string("abcdefghi");
    FixedSource wide({0, 0, 640, 480}, text);
    renderer->setSource(&wide);
    struct Case {
        int maxWidth, words;
    };
    for (const Case& c : {Case{320, 6}, Case{1000, 10}})
        for (const auto& [px, py] : {std::pair{600, 100}, std::pair{0, 0}, std::pair{320, 479}}) {
            SCOPED_TRACE(::testing::Message() << "maxwidth " << c.maxWidth << ", pointer at " << px << "," << py);
            renderer->setMaxWidth(c.maxWidth);
            renderer->setPosition(px, py);
            renderer->rebuild();
            const PixelFontLabel* label = renderer->getLabel();
            const auto lines = static_cast<std::size_t>((30 + c.words - 1) / c.words);
            ASSERT_EQ(label->getLines().size(), lines);
            EXPECT_EQ(label->getLines().back(), text.substr(text.size() - (c.words * 10 - 1))) << "the last words";
            EXPECT_EQ(renderer->getWidth(), c.words * 50 - 5 + 6) << "the box takes the widest line";
            EXPECT_EQ(renderer->getHeight(), static_cast<int>(lines) * 5 + 4);
            EXPECT_GE(renderer->getX(), 5);
            EXPECT_LE(renderer->getX() + renderer->getWidth(), 635);
            EXPECT_GE(renderer->getY(), 0);
            EXPECT_LE(renderer->getY() + renderer->getHeight(), 480);
            canvas->render(target);
            EXPECT_EQ(label->getLines().size(), lines) << "drawing keeps the lines";
        }
}

// The box below the pointer would cover another button: it stands beside its own control instead, at
// the first clear place of below, above, right and left of it; where none is clear it takes the place
// beside its control that covers least, never its control itself. A button under a dialog is not in
// the way.
TEST_F(TooltipTest, ATipStandsClearOfTheOtherButtonsWhereItCan)
{
    Ref<ButtonBlit> below = makeRef<ButtonBlit>(); // right under "PLAY", where its tip would go
    below->setBounds(10, 40, 40, 20);
    canvas->addSprite(below.get());
    auto tipAt = [&](int x, int y) {
        manager->hide();
        pointAt(x, y);
        frame(20);
        frame(500);
        canvas->render(target);
        return std::pair{renderer->getX(), renderer->getY()};
    };
    // Below "PLAY" is the other button, above it the screen's margin: to its right, centred on it.
    EXPECT_EQ(tipAt(20, 15), (std::pair{52, 15}));

    Ref<Sprite> dialog = makeRef<Sprite>();
    dialog->setBounds(0, 100, 640, 380);
    dialog->setInputBarrier(true);
    canvas->addSprite(dialog.get());
    canvas->moveSprite(buttons[0], canvas->getSpriteCount()); // "PLAY" on the dialog; the rest under it
    EXPECT_EQ(tipAt(20, 15), (std::pair{20, 35})) << "a button under the dialog is not in the way";
    canvas->removeSprite(dialog.get());

    // The right taken too, and the left is off the screen: nothing is clear. Right under "PLAY" the
    // box (26 x 9) covers one row of the button below; slid to the screen's margin, 21 pixels of it.
    Ref<ButtonBlit> right = makeRef<ButtonBlit>();
    right->setBounds(52, 10, 40, 20);
    canvas->addSprite(right.get());
    EXPECT_EQ(tipAt(20, 15), (std::pair{5, 32})) << "nothing clear: the place beside it that covers least";

    // A control taller than the pointer's 20 pixels: the tip stands under it, not on it.
    buttons[1]->setBounds(100, 10, 40, 60);
    EXPECT_EQ(tipAt(110, 20), (std::pair{110, 72}));
}

// What a tip is kept clear of is gathered again while it shows: a page turned under it (a text shown
// where the tip stands) moves it off the new text at once, beside its control.
TEST_F(TooltipTest, ATipMovesOffATextThatAppearsUnderIt)
{
    Ref<PixelFontLabel> page = makeRef<PixelFontLabel>();
    page->setFont(uniform);
    page->setText("a new page");
    page->setBounds(10, 36, 200, 9);
    page->setVisible(false);
    page->invalidate(); // laid out, as a dialog lays out each of its pages
    canvas->addSprite(page.get());
    pointAt(20, 15);
    frame(20);
    frame(500);
    canvas->render(target);
    ASSERT_EQ(manager->getShown(), buttons[0]);
    EXPECT_EQ(std::pair(renderer->getX(), renderer->getY()), (std::pair{20, 35}));

    page->setVisible(true);
    frame(20);
    canvas->render(target);
    const Rect box(renderer->getX(), renderer->getY(), renderer->getWidth(), renderer->getHeight());
    EXPECT_TRUE(box.y >= 45 || box.y + box.height <= 36) << box.x << "," << box.y << ": on the new page's line";
    EXPECT_TRUE(box.x >= 50 || box.y >= 30) << box.x << "," << box.y << ": on its own control";
    EXPECT_EQ(std::pair(box.x, box.y), (std::pair{52, 15})) << "beside its control, on the right";
    frame(20);
    canvas->render(target);
    EXPECT_EQ(std::pair(renderer->getX(), renderer->getY()), (std::pair{52, 15})) << "and stays there";
}

// Besides the other controls and the texts, a tip keeps clear of the pictures standing with its control
// in a row of their own (what the control shows or changes: a preview between its arrows), not of a
// picture elsewhere; and of the words its manager is told pictures show, placed in its room.
TEST_F(TooltipTest, ATipKeepsClearOfThePicturesItsControlChangesAndOfWordsInPictures)
{
    Ref<SpriteContainer> row = makeRef<SpriteContainer>(200, 200, 100, 30, 0, 0, 0, 0, 0, 0);
    Ref<ButtonBlit> arrow = makeRef<ButtonBlit>();
    arrow->setBounds(0, 0, 20, 20);
    arrow->setTooltip("next set");
    Ref<BitmapSprite> preview = makeRef<BitmapSprite>();
    preview->setBounds(30, 0, 50, 30);
    row->addChild(arrow.get(), SpriteContainer::PlaceAsIs);
    row->addChild(preview.get(), SpriteContainer::PlaceAsIs);
    canvas->addSprite(row.get());
    Ref<BitmapSprite> elsewhere = makeRef<BitmapSprite>();
    elsewhere->setBounds(400, 400, 20, 20);
    canvas->addSprite(elsewhere.get());
    manager->addSource(arrow.get());
    manager->setWordsInPictures({Rect(1, 2, 3, 4)});
    const auto has = [](const std::vector<Rect>& areas, const Rect& r) {
        return std::find(areas.begin(), areas.end(), r) != areas.end();
    };
    const std::vector<Rect> areas = manager->keepClearOf(arrow.get());
    EXPECT_TRUE(has(areas, Rect(230, 200, 50, 30))) << "the preview its arrow changes";
    EXPECT_FALSE(has(areas, Rect(400, 400, 20, 20))) << "a picture of no row of the control's";
    EXPECT_FALSE(has(areas, Rect(200, 200, 20, 20))) << "the control itself is the tip's own";
    EXPECT_TRUE(has(areas, Rect(1, 2, 3, 4))) << "words in a picture of the screen";
    const std::vector<Rect> controls = manager->otherControlsThan(arrow.get());
    EXPECT_TRUE(has(controls, Rect(10, 10, 40, 20)) && has(controls, Rect(100, 10, 40, 20))) << "the other buttons";
    EXPECT_FALSE(has(controls, Rect(200, 200, 20, 20)));

    Ref<Sprite> room = makeRef<Sprite>();
    room->setBounds(50, 60, 300, 300);
    manager->setRoomSprite(room.get());
    EXPECT_TRUE(has(manager->keepClearOf(arrow.get()), Rect(51, 62, 3, 4))) << "words in the room's picture";
    manager->setRoomSprite(nullptr);
    manager->removeSource(arrow.get());
}

// A tip given a room (the dialog of its control) stays inside it, and a text wider than the room wraps
// at its words, its lines shared evenly, into a box the room holds; where it would cover a text it takes
// the clear place nearest to its control.
TEST_F(TooltipTest, ATipGivenARoomStaysInsideItAndWrapsToItsWidth)
{
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += (i ? " " : "") + std::string("abcdefghi");
    FixedSource wide({200, 100, 40, 20}, text);
    renderer->setSource(&wide);
    renderer->setRoom({150, 50, 200, 200});
    renderer->setPosition(220, 110);
    renderer->rebuild();
    const PixelFontLabel* label = renderer->getLabel();
    ASSERT_EQ(label->getLines().size(), 2u) << "six words of 45 pixels in a room of 200";
    EXPECT_EQ(label->getLines().back(), text.substr(30)) << "three words to a line";
    EXPECT_GE(renderer->getX(), 150);
    EXPECT_LE(renderer->getX() + renderer->getWidth(), 350);
    EXPECT_GE(renderer->getY(), 50);
    EXPECT_LE(renderer->getY() + renderer->getHeight(), 250);

    // Texts below and beside the control: the tip takes the clear place nearest to it, off the control.
    const std::vector<Rect> texts{{150, 122, 200, 40}, {150, 100, 48, 20}, {242, 100, 108, 20}};
    renderer->setKeepClear(texts);
    renderer->rebuild();
    const Rect box(renderer->getX(), renderer->getY(), renderer->getWidth(), renderer->getHeight());
    const auto apart = [](const Rect& a, const Rect& b) {
        return a.x >= b.x + b.width || b.x >= a.x + a.width || a.y >= b.y + b.height || b.y >= a.y + a.height;
    };
    for (const Rect& text : texts)
        EXPECT_TRUE(apart(box, text)) << box.x << "," << box.y << " " << box.width << "x" << box.height;
    EXPECT_TRUE(apart(box, {200, 100, 40, 20})) << "the tip hides its own control";
    EXPECT_EQ(box.y + box.height + 2, 100) << "right above the control, the nearest clear place";
    EXPECT_GE(box.x, 150);
    EXPECT_LE(box.x + box.width, 350);
}

// With no free place beside its control, a tip lies on another control sooner than on anything to
// read: a room too narrow for the sides, a text along one side and a control along the other; swapped,
// the tip swaps sides.
TEST_F(TooltipTest, WithNoFreePlaceATipCoversAControlSoonerThanAText)
{
    FixedSource own({200, 100, 40, 20}, "play"); // a box of 26 x 9
    renderer->setSource(&own);
    renderer->setRoom({190, 60, 60, 100});
    const Rect under(190, 122, 60, 30), over(190, 60, 60, 38);
    struct Case {
        Rect text, control;
        bool above;
    };
    for (const Case& c : {Case{under, over, true}, Case{over, under, false}}) {
        renderer->setKeepClear({c.text});
        renderer->setOtherControls({c.control});
        renderer->setPosition(220, 110);
        renderer->rebuild();
        if (c.above)
            EXPECT_EQ(renderer->getY(), 100 - 9 - 2) << "right above its control, on the other control";
        else
            EXPECT_GE(renderer->getY(), 120) << "below its control, on the other control";
        EXPECT_GE(renderer->getX(), 190);
        EXPECT_LE(renderer->getX() + renderer->getWidth(), 250);
    }
    renderer->setKeepClear({});
    renderer->setOtherControls({});
    renderer->setRoom({});
    renderer->setSource(nullptr);
}

// A tip that must lie on another control is drawn opaque: around its words only the box's own colour
// shows, nothing of the control under it. The same tip over a picture it need not keep clear of is seen
// through, at its own alpha.
TEST_F(TooltipTest, ATipOverAControlIsDrawnOpaque)
{
    FixedSource own({200, 100, 40, 20}, "play"); // a box of 26 x 9
    const Rect over(190, 60, 60, 38);
    Ref<BitmapSprite> control = makeRef<BitmapSprite>();
    control->setBounds(over.x, over.y, over.width, over.height);
    DirectDrawSurface* white = make32(over.width, over.height);
    white->fill(0xFFFFFF);
    control->setSurface(white);
    canvas->addSpriteBefore(control.get(), manager);
    // Too narrow a room for the sides, a text below: the tip stands right above its control, on the other.
    renderer->setSource(&own);
    renderer->setRoom({190, 60, 60, 100});
    renderer->setKeepClear({{190, 122, 60, 30}});
    renderer->setPosition(220, 110);
    const auto drawnBox = [&] {
        canvas->render(target);
        return Rect(renderer->getX(), renderer->getY(), renderer->getWidth(), renderer->getHeight());
    };

    renderer->setOtherControls({over});
    const Rect box = drawnBox();
    ASSERT_EQ(box.y, 100 - 9 - 2) << "right above its control";
    ASSERT_GE(box.x, over.x);
    ASSERT_LE(box.x + box.width, over.x + over.width);
    EXPECT_EQ(renderer->getAlpha(), 255);
    int text = 0;
    for (int y = box.y + 1; y < box.y + box.height - 1; ++y)
        for (int x = box.x + 1; x < box.x + box.width - 1; ++x) {
            const std::uint32_t seen = peek(target, x, y) & 0xFFFFFF;
            if (near(seen, ink)) {
                ++text;
                continue;
            }
            ASSERT_EQ(seen, 0x00FF00u) << "at " << x << "," << y << " the control shows through the box";
        }
    EXPECT_GT(text, 0) << "the words are drawn";
    EXPECT_EQ(peek(target, box.x, box.y) & 0xFFFFFF, 0xFF0000u) << "the frame, opaque too";

    renderer->setOtherControls({});
    const Rect seenThrough = drawnBox();
    EXPECT_EQ(seenThrough.y, box.y);
    EXPECT_EQ(renderer->getAlpha(), 200);
    EXPECT_TRUE(near(peek(target, seenThrough.x + 1, seenThrough.y + 1), 0x37FF37u)) << "the box at alpha 200";
    renderer->setKeepClear({});
    renderer->setRoom({});
    renderer->setSource(nullptr);
}

// A tip rather lies on another control than stands as a column of single words: where only the column
// finds a clear place beside its control, the tip keeps its words on one line over the control; where
// every shape of a few words a line would cover a text, the column is taken, clear of it.
TEST_F(TooltipTest, ATipKeepsItsWordsTogetherRatherThanStandAsAColumn)
{
    // Three words, 40 pixels on one line; shared over two lines ("ab cd", "ef") 25, over three 10. The
    // sides of the control leave 38 pixels: room for the two narrower shapes, not for the line.
    FixedSource own({100, 100, 40, 20}, "ab cd ef");
    renderer->setSource(&own);
    renderer->setRoom({60, 60, 120, 100});
    const std::vector<Rect> aboveAndBelow{{60, 60, 120, 38}, {60, 122, 120, 38}};
    const auto apart = [](const Rect& a, const Rect& b) {
        return a.x >= b.x + b.width || b.x >= a.x + a.width || a.y >= b.y + b.height || b.y >= a.y + a.height;
    };
    struct Case {
        const char* name;
        bool controls; // else texts
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{"controls above and below", true, {"ab cd ef"}},
                          Case{"texts above and below", false, {"ab cd", "ef"}}}) {
        SCOPED_TRACE(c.name);
        renderer->setOtherControls(c.controls ? aboveAndBelow : std::vector<Rect>{});
        renderer->setKeepClear(c.controls ? std::vector<Rect>{} : aboveAndBelow);
        renderer->setPosition(120, 110);
        renderer->rebuild();
        EXPECT_EQ(renderer->getLabel()->getLines(), c.lines);
        const Rect box(renderer->getX(), renderer->getY(), renderer->getWidth(), renderer->getHeight());
        EXPECT_TRUE(apart(box, own.area)) << "the tip hides its own control";
        const bool clear = apart(box, aboveAndBelow[0]) && apart(box, aboveAndBelow[1]);
        EXPECT_EQ(clear, !c.controls) << box.x << "," << box.y << " " << box.width << "x" << box.height;
    }
    renderer->setOtherControls({});
    renderer->setKeepClear({});
    renderer->setRoom({});
    renderer->setSource(nullptr);
}

// Where no place right beside its control is clear for its words on one line, but a gap a little farther
// out is (between a title's rule and a heading above the control, as over a table's arrows), the tip
// keeps its words on a line there rather than stand as a column right beside the control; covering
// nothing, it is seen through.
TEST_F(TooltipTest, ATipKeepsItsWordsOnALineInAGapALittleAwayFromItsControl)
{
    // On a line a box of 71 x 9; as a column ("previous", "page") 46 x 14, which fits above the control
    // left of the heading, where the line does not.
    FixedSource own({80, 90, 30, 30}, "previous page");
    renderer->setSource(&own);
    renderer->setRoom({60, 40, 200, 160});
    const std::vector<Rect> texts{
        {60, 40, 200, 20},  // a title and its rule
        {120, 76, 140, 60}, // a heading right of the control, reaching above it
        {60, 124, 200, 76}, // a table right below
    };
    renderer->setKeepClear(texts);
    renderer->setPosition(95, 105);
    renderer->rebuild();
    EXPECT_EQ(renderer->getLabel()->getLines(), std::vector<std::string>{"previous page"});
    const Rect box(renderer->getX(), renderer->getY(), renderer->getWidth(), renderer->getHeight());
    const auto apart = [](const Rect& a, const Rect& b) {
        return a.x >= b.x + b.width || b.x >= a.x + a.width || a.y >= b.y + b.height || b.y >= a.y + a.height;
    };
    for (const Rect& text : texts)
        EXPECT_TRUE(apart(box, text)) << box.x << "," << box.y << " " << box.width << "x" << box.height;
    EXPECT_TRUE(apart(box, own.area));
    const int away = own.area.y - (box.y + box.height);
    EXPECT_GT(away, 2) << "not right above the control: the line does not fit there";
    EXPECT_LE(away, ToolTipSpriteRenderer::kFarthestOff) << "near its control";
    EXPECT_LT(box.x, own.area.x + own.area.width) << "above the control";
    EXPECT_GT(box.x + box.width, own.area.x) << "above the control";
    EXPECT_EQ(renderer->getAlpha(), 200);
    renderer->setKeepClear({});
    renderer->setRoom({});
    renderer->setSource(nullptr);
}

// A tip that lies on a control without a tip of its own is drawn opaque as on any other control: on a
// list of names (whose entries lie elsewhere), on a part its screen counts as a control (a page of
// treasure slots, none filled yet), on something that takes clicks without being a tooltip source. The
// tip of "PLAY" stands below the pointer, where each of them lies in turn.
TEST_F(TooltipTest, ATipOverAControlWithoutATipIsDrawnOpaque)
{
    canvas->setBackground(make32(640, 480)); // black
    const auto tipOnPlay = [&] {
        manager->hide();
        pointAt(20, 15);
        frame(20);
        frame(500);
        canvas->render(target);
        return Rect(renderer->getX(), renderer->getY(), renderer->getWidth(), renderer->getHeight());
    };
    const Rect under(0, 30, 150, 60);
    const Rect alone = tipOnPlay();
    ASSERT_EQ(alone, Rect(20, 35, 26, 9));
    ASSERT_EQ(renderer->getAlpha(), 200) << "over nothing, seen through";

    Ref<ListBoxComponent> list = makeRef<ListBoxComponent>();
    list->setBounds(under.x, under.y, under.width, under.height);
    list->setBorders(40, 0, 0, 0);
    list->setItemHeight(10);
    list->addItem(makeRef<ListBoxItem>().get()); // at (0, 70), under no tip
    Ref<SpriteContainer> page = makeRef<SpriteContainer>();
    page->setBounds(under.x, under.y, under.width, under.height);
    Ref<Sprite> clickable = makeRef<Sprite>();
    clickable->setBounds(under.x, under.y, under.width, under.height);
    clickable->addInputFlags(Sprite::InputLeftPressed);
    struct Case {
        const char* name;
        Sprite* control;
        bool counted;
    };
    for (const Case& c : {Case{"a list of names", list.get(), false}, Case{"a page of slots", page.get(), true},
                          Case{"a sprite taking clicks", clickable.get(), false}}) {
        SCOPED_TRACE(c.name);
        canvas->addSpriteBefore(c.control, manager);
        if (c.counted)
            manager->countAsControl(c.control);
        frame(20);
        EXPECT_EQ(tipOnPlay(), alone) << "the tip stands where it stood";
        EXPECT_EQ(renderer->getAlpha(), 255);
        EXPECT_EQ(peek(target, alone.x + 1, alone.y + 1) & 0xFFFFFF, 0x00FF00u) << "the box's own colour, unmixed";
        canvas->removeSprite(c.control);
        frame(20);
    }
    EXPECT_EQ(tipOnPlay(), alone);
    EXPECT_EQ(renderer->getAlpha(), 200) << "the controls gone, the tip is seen through again";
}

// A click whose button goes down and up again between two frames never shows in the button's state, yet
// takes the tip away as a held button does, and the tip stays away while the pointer rests on the
// control; so does a quick click of the right button.
TEST_F(TooltipTest, AClickWithinOneFrameHidesTheTip)
{
    InputManager* input = app->getInputManager();
    struct Case {
        const char* name;
        int x;
        UINT down, up;
        WPARAM held;
        ButtonBlit* control;
    };
    for (const Case& c : {Case{"left", 20, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, buttons[0]},
                          Case{"right", 110, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, buttons[1]}}) {
        SCOPED_TRACE(c.name);
        pointAt(300, 300);
        frame(20);
        pointAt(c.x, 15);
        frame(20);
        frame(500);
        ASSERT_EQ(manager->getShown(), c.control);
        const LPARAM at = MAKELPARAM(static_cast<WORD>(c.x), 15);
        input->handleMessage(c.down, c.held, at);
        input->handleMessage(c.up, 0, at);
        ASSERT_FALSE(input->isLeftDown() || input->isRightDown());
        input->dispatch(); // as the application does before each frame
        frame(20);
        EXPECT_EQ(manager->getShown(), nullptr) << "the click took the tip away";
        EXPECT_EQ(renderer->getSource(), nullptr);
        frame(1000);
        EXPECT_EQ(manager->getShown(), nullptr) << "the tip came back while the pointer rested on the control";
    }
}

TEST(TooltipLayout, MissingChildrenLeaveWorkingEmptyParts)
{
    testsupport::TestApplication app(testsupport::AppOptions().withInput());
    Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(640, 480, 640, 480);
    TiXmlDocument doc;
    doc.Parse("<root><tooltipmanager id='M' delaytime='50'><nothing id='renderer'/></tooltipmanager>"
              "<tooltiprenderer id='R' bordercolor='7'/></root>");
    Sprite* made = createSpriteFromXml(doc.RootElement()->FirstChildElement());
    ASSERT_NE(made, nullptr);
    auto* manager = static_cast<TooltipManagerSprite*>(made);
    canvas->addSprite(manager);
    EXPECT_EQ(manager->getRenderer(), nullptr);
    EXPECT_EQ(manager->getDelayTime(), 50);
    FixedSource everywhere({0, 0, 640, 480}, "hello");
    manager->addSource(&everywhere);
    manager->addSource(&everywhere);
    EXPECT_EQ(manager->getSources().size(), 1u) << "a source is registered once";
    canvas->update(0.02f, 20, 50.0f);
    canvas->update(0.1f, 100, 50.0f);
    EXPECT_EQ(manager->getShown(), &everywhere);

    Sprite* bare = createSpriteFromXml(doc.RootElement()->FirstChildElement()->NextSiblingElement());
    ASSERT_NE(bare, nullptr);
    auto* renderer = static_cast<ToolTipSpriteRenderer*>(bare);
    canvas->addSprite(renderer);
    EXPECT_EQ(renderer->getBorderColor(), 7);
    renderer->setSource(&everywhere);
    renderer->draw(nullptr); // no label: nothing to show, nothing to break
    manager->removeSource(&everywhere);
    EXPECT_EQ(manager->getShown(), nullptr);
}

} // namespace

namespace {

// The delay counted in the application's own frames, on the virtual clock: 20 ms a frame.
TEST(TooltipFrames, DelayRunsOnTheApplicationsFrameClock)
{
    compat::testing::useVirtualClock(true);
    {
        testsupport::TestApplication app(testsupport::AppOptions().withInput());
        Ref<SpriteScene> scene = makeRef<SpriteScene>(&app, "SCENE_TEST", 640, 480, 640, 480);
        app.addScene(scene.get());
        app.switchScene(scene.get());
        Ref<ButtonBlit> button = makeRef<ButtonBlit>();
        button->setBounds(10, 10, 40, 20);
        button->setTooltip("dig");
        Ref<TooltipManagerSprite> manager = makeRef<TooltipManagerSprite>();
        Ref<ToolTipSpriteRenderer> renderer = makeRef<ToolTipSpriteRenderer>();
        manager->setRenderer(renderer.get());
        scene->getCanvas()->addSprite(button.get());
        scene->getCanvas()->addSprite(manager.get());
        manager->addSource(button.get());

        app.getInputManager()->handleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 15));
        app.tick(); // the rest is found here; the countdown starts
        ASSERT_EQ(manager->getHovered(), button.get());
        for (int frame = 0; frame < 24; ++frame)
            app.tick();
        EXPECT_EQ(renderer->getSource(), nullptr) << "480 ms after the pointer came to rest";
        app.tick();
        EXPECT_EQ(renderer->getSource(), button.get()) << "500 ms";
        manager->clearSources();
    }
    compat::testing::useVirtualClock(false);
}

} // namespace
