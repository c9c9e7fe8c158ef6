/*
 * Tests PixelButton frame selection from an image strip, and PixelFontButton caption attributes,
 * colours, placement and drawing. The fixture stores a 10 × 100 strip and the test font in a
 * catalogue so elements can name them. It builds each button from a layout element onto a 100 ×
 * 100 canvas, whose mouse calls drive the button states. shownFrame recovers the frame from the
 * row of the source rectangle.
 */
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "runtime/Ref.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/PixelButton.h"
#include "toolkit/widget/PixelFontButton.h"
#include "toolkit/widget/WidgetFont.h"
#include "toolkit/widget/WidgetPixels.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

// A catalogue with a 10 x 100 strip "IMAGE_STRIP" and the 5-pixel test font "FONT_TEST"; a canvas of
// 100 x 100 to drive the buttons through.
class PixelButtonTest : public WidgetFontTest {
protected:
    void SetUp() override
    {
        WidgetFontTest::SetUp();
        // The catalogue exists before any element is parsed, so "IMAGE_STRIP" and "FONT_TEST"
        // resolve during build. Teardown releases the canvas first and the catalogue after it.
        catalogue = std::make_unique<ResourceManager>(0);
        catalogue->storeImage("IMAGE_STRIP", picture(10, 100));
        catalogue->storeFont("FONT_TEST", uniform);
        canvas = makeRef<SpriteCanvas>(100, 100, 100, 100);
    }
    void TearDown() override
    {
        canvas.reset();
        catalogue.reset();
        WidgetFontTest::TearDown();
    }

    template <class T> T* build(const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        Sprite* sprite = createSpriteFromXml(doc.RootElement());
        // EXPECT rather than ASSERT, so a failed build still returns, and the caller's later
        // checks fail in its place.
        EXPECT_NE(sprite, nullptr) << xml;
        EXPECT_TRUE(sprite && sprite->isKindOf(&T::classRecord)) << xml;
        canvas->addSprite(sprite);
        return static_cast<T*>(sprite);
    }
    // The frame shown, from the source rectangle's row.
    static int shownFrame(const Sprite* sprite)
    {
        const Rect* source = sprite->getSourceRect();
        // Gives -1 when there is no source rectangle or the height is 0, which avoids dividing by
        // zero. For example, 25-pixel frames with a source y of 50 give frame 2.
        return source && sprite->getHeight() > 0 ? source->y / sprite->getHeight() : -1;
    }

    std::unique_ptr<ResourceManager> catalogue;
    Ref<SpriteCanvas> canvas;
};

TEST_F(PixelButtonTest, FourFrameStripFollowsTheStates)
{
    auto* button = build<PixelButton>("<pixelbutton x='10' y='10' image='IMAGE_STRIP'/>");
    EXPECT_EQ(button->getFrameCount(), 4);
    // Four frames split the 100-pixel strip into 25-pixel frames. The pointer at (12, 12) is
    // inside the button at (10, 10).
    EXPECT_EQ(button->getHeight(), 25);
    EXPECT_EQ(shownFrame(button), 0);
    canvas->mouseMoved(12, 12, 0);
    EXPECT_EQ(shownFrame(button), 1);
    canvas->leftPressed(12, 12, 1, 0);
    EXPECT_EQ(shownFrame(button), 2);
    canvas->leftReleased(12, 12, 0);
    EXPECT_EQ(shownFrame(button), 1);
    button->setUsable(false);
    EXPECT_EQ(shownFrame(button), 3);
    button->setSelected(true);
    EXPECT_EQ(button->getState(), ButtonBlit::StateSelectedDisabled);
    EXPECT_EQ(shownFrame(button), 3) << "a four-frame button shows its selected states with the unselected frames";
}

TEST_F(PixelButtonTest, ToggleStripHasSixFramesAndWrapsTheLastTwoStates)
{
    // A toggle strip holds six frames: 100 / 6 = 16 rows each, with the remainder dropped. The
    // element's height of 7 is replaced.
    auto* button = build<PixelButton>("<pixelbutton x='10' y='10' height='7' image='IMAGE_STRIP' toggle='true'/>");
    EXPECT_EQ(button->getFrameCount(), 6);
    EXPECT_EQ(button->getHeight(), 16) << "the frames split the picture, not the element's height";
    canvas->mouseMoved(12, 12, 0);
    canvas->leftPressed(12, 12, 1, 0);
    canvas->leftReleased(12, 12, 0);
    EXPECT_TRUE(button->isSelected());
    // The click toggles the button to selected. Selected with the pointer over it shows frame 5;
    // once the pointer leaves, it shows frame 4.
    EXPECT_EQ(shownFrame(button), 5);
    canvas->mouseMoved(80, 80, 0);
    EXPECT_EQ(shownFrame(button), 4);
    button->setUsable(false);
    // States 6 and 7 have no frames of their own and wrap to frames 0 and 1, as they would under
    // state modulo six.
    EXPECT_EQ(shownFrame(button), 1) << "state 7 wraps to frame 1";
    button->setUsable(true);
    canvas->mouseMoved(12, 12, 0);
    canvas->leftPressed(12, 12, 1, 0);
    EXPECT_EQ(shownFrame(button), 0) << "state 6 wraps to frame 0";

    auto* counted = build<PixelButton>("<pixelbutton image='IMAGE_STRIP' framecount='5' startframe='0'/>");
    // framecount 5 gives 100 / 5 = 20-pixel frames.
    EXPECT_EQ(counted->getHeight(), 20) << "a frame count from the element wins";
    ASSERT_NE(counted->getSourceRect(), nullptr) << "the first frame is selected, not the whole strip";
    EXPECT_EQ(counted->getSourceRect()->height, 20);
}

TEST_F(PixelButtonTest, FramesWithoutACountAreLeftAlone)
{
    // A frame rectangle but no frame count (no picture to count frames in): nothing to select.
    auto* bare = build<PixelButton>("<pixelbutton width='10' height='10'/>");
    // With no picture there is no frame count, so a state change selects no frame and the source
    // rectangle stays unset.
    bare->setFrameRect(0, 0, 10, 10);
    bare->setState(ButtonBlit::StatePressed);
    EXPECT_EQ(bare->getState(), ButtonBlit::StatePressed);
    EXPECT_EQ(bare->getSourceRect(), nullptr);
    EXPECT_EQ(bare->getFrame(), -1);

    // A negative frame count also leaves the frame at -1.
    auto* negative = build<PixelButton>("<pixelbutton image='IMAGE_STRIP' framecount='-3'/>");
    negative->setState(ButtonBlit::StateDisabled);
    EXPECT_EQ(negative->getFrame(), -1);
}

TEST_F(PixelButtonTest, CaptionAttributesAndTextHolder)
{
    auto* button = build<PixelFontButton>(
        "<pixelfontbutton font='FONT_TEST' colordraw='1' normalcolor='#010203' selecteddisabledcolor='7' "
        "shadowcolor='#00FF00' drawshadow='yes' shadowalpha='64' shadowoffsetx='3' shadowoffsety='-1' "
        "pressedoffsetx='0' pressedoffsety='2'>ok</pixelfontbutton>");
    EXPECT_EQ(button->getText(), "ok");
    EXPECT_EQ(button->getFont(), uniform);
    EXPECT_TRUE(button->getColorDraw());
    // "#010203" is read as hex and "7" as decimal. State 1 has no attribute, so it keeps
    // DefaultCaptionColor. Booleans are given here as "1" and "yes".
    EXPECT_EQ(button->getStateColor(0), 0x010203);
    EXPECT_EQ(button->getStateColor(1), PixelFontButton::DefaultCaptionColor);
    EXPECT_EQ(button->getStateColor(7), 7);
    EXPECT_EQ(button->getShadowColor(), 0x00FF00);
    EXPECT_TRUE(button->getDrawShadow());
    EXPECT_EQ(button->getShadowAlpha(), 64);
    EXPECT_EQ(button->getShadowOffsetX(), 3);
    EXPECT_EQ(button->getShadowOffsetY(), -1);
    EXPECT_EQ(button->getPressedOffsetX(), 0);
    EXPECT_EQ(button->getPressedOffsetY(), 2);

    // The button is marked clean first, so any repaint flag afterwards can only come from a setter
    // whose value actually changed.
    button->setDirty(false);
    button->setText("ok");
    button->setShadowColor(0x00FF00);
    button->setFont(uniform);
    EXPECT_FALSE(button->isDirty()) << "unchanged values do not repaint";
    button->setText("go");
    EXPECT_TRUE(button->isDirty());
}

// The caption "abc" (15 x 5) on a 40 x 15 button at (0, 0): each half truncated on its own puts it at
// (20 - 7, 7 - 2) = (13, 5); "a" covers (13..16, 5..9), "c" (23..26, 5..9).
constexpr const char* captionButton =
    "<pixelfontbutton width='40' height='15' font='FONT_TEST' colordraw='true' normalcolor='#FF0000' "
    "highlightcolor='#00FF00' pressedcolor='#0000FF' disabledcolor='#FFFF00' selectednormalcolor='#00FFFF' "
    "selectedpressedcolor='#FF00FF'>abc</pixelfontbutton>";

// One caption case: the button state, whether colordraw is on, where the caption's top-left pixel
// should be, and its colour.
struct CaptionCase {
    const char* name;
    int state;
    bool colorDraw;
    int cornerX, cornerY;
    std::uint32_t colour;
};

TEST_F(PixelButtonTest, CaptionColourAndPlaceFollowTheState)
{
    // The pressed states move the caption one pixel right and down, from (13, 5) to (14, 6). The
    // last case turns colordraw off, so the font's ink shows instead of any state colour.
    const CaptionCase cases[] = {
        {"normal", 0, true, 13, 5, 0xFF0000},
        {"highlight", 1, true, 13, 5, 0x00FF00},
        {"pressed moves by the pressed offset", 2, true, 14, 6, 0x0000FF},
        {"disabled", 3, true, 13, 5, 0xFFFF00},
        {"selected normal", 4, true, 13, 5, 0x00FFFF},
        {"selected pressed moves too", 6, true, 14, 6, 0xFF00FF},
        {"a font with a picture ignores the state colours", 1, false, 13, 5, ink},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The Ref keeps the button alive after removeSprite takes it off the canvas at the end of
        // the pass.
        Ref<Sprite> held(build<PixelFontButton>(captionButton));
        auto* button = static_cast<PixelFontButton*>(held.get());
        button->setColorDraw(c.colorDraw);
        button->setState(c.state);
        DirectDrawSurface* target = make32(40, 15);
        target->fill(0);
        button->draw(target);
        EXPECT_TRUE(nearColour(peek(target, c.cornerX, c.cornerY), c.colour));
        // The blank pixels left of and above the corner confirm that the corner is the caption's
        // exact top-left.
        EXPECT_EQ(peek(target, c.cornerX - 1, c.cornerY), 0u);
        EXPECT_EQ(peek(target, c.cornerX, c.cornerY - 1), 0u);
        canvas->removeSprite(button);
    }
}

TEST_F(PixelButtonTest, PointerDrivesTheCaptionAndTheShadowStaysPut)
{
    auto* button = build<PixelFontButton>(captionButton);
    button->setDrawShadow(true);
    button->setShadowColor(0x0000FF);
    DirectDrawSurface* target = make32(40, 15);
    const auto drawn = [&] {
        target->fill(0);
        button->draw(target);
    };
    canvas->mouseMoved(80, 80, 0);
    // Moving off and then back on makes sure the button enters the highlight state.
    canvas->mouseMoved(5, 5, 0);
    drawn();
    EXPECT_TRUE(nearColour(peek(target, 13, 5), 0x00FF00)) << "the pointer over the button";
    // The shadow of "c" covers (25..28, 7..11) at half the sprite alpha (255 x 128 / 256 = 127).
    EXPECT_TRUE(nearColour(peek(target, 28, 7), 0x00007F));
    canvas->leftPressed(5, 5, 1, 0);
    drawn();
    EXPECT_TRUE(nearColour(peek(target, 14, 6), 0x0000FF));
    EXPECT_TRUE(nearColour(peek(target, 28, 7), 0x00007F)) << "the shadow does not move with the press";
    // "c" pressed to (24..27, 6..10) puts (27, 10) on the text, drawn in the full pressed blue.
    // Meanwhile (28, 7) keeps the half-strength shadow blue.
    EXPECT_TRUE(nearColour(peek(target, 27, 10), 0x0000FF));
    canvas->leftReleased(5, 5, 0);
    canvas->mouseMoved(80, 80, 0);
    drawn();
    EXPECT_TRUE(nearColour(peek(target, 13, 5), 0xFF0000));
}

// A caption is plain text: a "^" span is no colour code there (labels interpret it, buttons do not).
TEST_F(PixelButtonTest, CaptionDrawsCaretSpansAsPlainText)
{
    auto* button = build<PixelFontButton>(captionButton);
    button->setText("^FF00FF00^abc");
    DirectDrawSurface* target = make32(40, 15);
    target->fill(0);
    button->draw(target);
    // Counts the pixels in the normal state colour, to show the caption was drawn at all while no
    // pixel took the span's green.
    int red = 0;
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 40; ++x) {
            const std::uint32_t pixel = peek(target, x, y);
            EXPECT_FALSE(nearColour(pixel, 0x00FF00)) << "the span coloured the caption at " << x << ", " << y;
            red += nearColour(pixel, 0xFF0000) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0) << "the caption keeps the colour of its state";
}

TEST_F(PixelButtonTest, NoFontOrNoCaptionDrawsOnlyTheImage)
{
    for (const char* xml : {"<pixelfontbutton width='40' height='15'>abc</pixelfontbutton>",
                            "<pixelfontbutton width='40' height='15' font='FONT_TEST' colordraw='1'/>"}) {
        auto* button = build<PixelFontButton>(xml);
        DirectDrawSurface* target = make32(40, 15);
        target->fill(0);
        button->draw(target);
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(peek(target, x, 7), 0u) << xml;
    }
}

} // namespace
