/*
 * Exercises the slider widget built from a layout element: how its value is clamped to 0..1 and
 * mapped onto the knob, how pointer events reaching it through the canvas drag the knob or step
 * the value, and how a missing or invalid knob child and removal from the canvas are handled. The
 * knob travels 180 pixels, the track width less the knob width, so most expected positions follow
 * from x = 180 v plus the grip offset.
 */
#include "platform/app/Application.h"
#include "runtime/Ref.h"
#include "support/TestApplication.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/Slider.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

namespace {

// A slider 200 wide at (100, 50) with a knob 20 x 10, built from a layout element, on a 640 x 480
// canvas. The knob at value v stands at x 100 + 180 v.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<testsupport::TestApplication>();
        canvas = makeRef<SpriteCanvas>(640, 480, 640, 480);
        TiXmlDocument doc;
        doc.Parse("<slider x='100' y='50' width='200' tooltip='Music'>"
                  "<buttonblit id='button' name='KNOB' width='20' height='10'/></slider>");
        Sprite* made = createSpriteFromXml(doc.RootElement());
        // The cast below relies on this check; a fatal failure here ends SetUp, and gtest then
        // skips the test body.
        ASSERT_TRUE(made && made->isKindOf(&Slider::classRecord));
        slider = static_cast<Slider*>(made);
        // Adding the slider also lists its knob on the canvas, right after it, as the first test
        // checks.
        canvas->addSprite(slider);
    }
    void TearDown() override
    {
        // Released in the reverse order of creation, so the canvas and its sprites go while the
        // application still exists.
        canvas.reset();
        app.reset();
    }

    ButtonBlit* knob() const { return slider->getKnob(); }
    // Moves before pressing, since a slider ignores a press unless a move has first put the
    // pointer inside it; y 55 lies within the slider's rows 50 to 59.
    void clickAt(int x)
    {
        canvas->mouseMoved(x, 55, 0);
        canvas->leftPressed(x, 55, 1, 0);
        canvas->leftReleased(x, 55, 0);
    }

    std::unique_ptr<testsupport::TestApplication> app;
    Ref<SpriteCanvas> canvas;
    Slider* slider = nullptr;
};

TEST_F(SliderTest, KnobFromTheButtonChildFollowsTheClampedValue)
{
    ASSERT_NE(knob(), nullptr);
    EXPECT_EQ(knob()->getName(), "KNOB");
    EXPECT_EQ(knob()->getParent(), slider);
    EXPECT_EQ(slider->getHeight(), 10) << "the slider takes the knob's height";
    EXPECT_EQ(canvas->indexOf(knob()), canvas->indexOf(slider) + 1) << "listed right after the slider";
    EXPECT_FALSE(knob()->hasStateFlags(ButtonBlit::StateConsumesPress));
    EXPECT_EQ(slider->getTooltip(), "Music");
    EXPECT_EQ(slider->getTooltipRect(), Rect(100, 50, 200, 10));

    struct Case {
        float set;
        float value;
        int knobX;
    };
    // Each case gives the value set, the value read back after clamping and the knob's x relative
    // to the slider; 1.7 clamps to 1 and puts the knob at 180, -0.2 clamps to 0.
    for (const Case& c : {Case{0.5f, 0.5f, 90}, Case{1.7f, 1.0f, 180}, Case{-0.2f, 0.0f, 0}, Case{0.25f, 0.25f, 45}}) {
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->getValue(), c.value) << c.set;
        EXPECT_EQ(knob()->getX(), c.knobX) << c.set;
        EXPECT_EQ(knob()->getY(), 0);
        EXPECT_EQ(knob()->getAbsoluteX(), 100 + c.knobX);
    }
}

TEST_F(SliderTest, DraggingTheKnobMovesItWithinTheTrack)
{
    slider->setValue(0.5f);
    // Knob at 190..209; grip it 5 pixels in.
    canvas->mouseMoved(195, 55, 0);
    canvas->leftPressed(195, 55, 1, 0);
    EXPECT_TRUE(slider->isDragging());
    EXPECT_TRUE(canvas->isConsumed());

    // The grip offset of 5 is kept, so the knob goes to 250 - 5 - 100 = 145.
    canvas->mouseMoved(250, 55, 1);
    EXPECT_EQ(knob()->getX(), 145);
    EXPECT_NEAR(slider->getValue(), 145.0f / 180.0f, 1e-6);
    // 600 - 5 - 100 = 495 is clamped to 180, and the drag goes on although y 200 is below the
    // slider.
    canvas->mouseMoved(600, 200, 1);
    EXPECT_EQ(knob()->getX(), 180) << "a drag to the far right stops at the end of the track";
    EXPECT_FLOAT_EQ(slider->getValue(), 1.0f);
    canvas->mouseMoved(0, 55, 1);
    EXPECT_EQ(knob()->getX(), 0);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.0f);

    // The last move while held sets the knob to 150 - 5 - 100 = 45 before the release.
    canvas->mouseMoved(150, 55, 1);
    canvas->leftReleased(150, 55, 0);
    EXPECT_FALSE(slider->isDragging());
    EXPECT_EQ(knob()->getX(), 45);
    canvas->mouseMoved(300, 55, 0);
    EXPECT_EQ(knob()->getX(), 45) << "moves after the release leave the knob alone";
}

TEST_F(SliderTest, ReleaseOutsideEndsTheDragAtTheNextMove)
{
    slider->setValue(0.0f);
    canvas->mouseMoved(105, 55, 0);
    canvas->leftPressed(105, 55, 1, 0);
    ASSERT_TRUE(slider->isDragging());
    EXPECT_EQ(knob()->getState(), ButtonBlit::StatePressed);
    // Still held, the knob follows to 200 - 5 - 100 = 95 even though y 300 is far below the
    // slider.
    canvas->mouseMoved(200, 300, 1);
    EXPECT_TRUE(slider->isDragging());
    // The release happened where nothing heard it (outside the window): the next move has the button up.
    canvas->mouseMoved(210, 300, 0);
    EXPECT_FALSE(slider->isDragging());
    EXPECT_EQ(knob()->getState(), ButtonBlit::StateNormal);
    // The button-up move is still applied with the grip offset, 210 - 5 - 100 = 105, before the
    // drag ends.
    EXPECT_EQ(knob()->getX(), 105) << "the last move still places the knob";
    // With the drag over, a move with the button held no longer shifts the knob.
    canvas->mouseMoved(250, 55, 1);
    EXPECT_EQ(knob()->getX(), 105);
}

TEST_F(SliderTest, TrackClicksStepByATenthUpToTheEnds)
{
    slider->setValue(0.5f);
    clickAt(120); // left of the knob
    EXPECT_NEAR(slider->getValue(), 0.4f, 1e-6);
    // Four clicks take 0.4 to 0; the other two check the clamp.
    for (int i = 0; i < 6; ++i)
        clickAt(101);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.0f) << "clamped at 0";
    EXPECT_EQ(knob()->getX(), 0);

    // With the knob at 0 it spans 100..119, so 199 lies to its right.
    clickAt(199); // right of the knob
    EXPECT_NEAR(slider->getValue(), 0.1f, 1e-6);
    // Ten steps take 0.1 to 1; the extra two must not pass it.
    for (int i = 0; i < 12; ++i)
        clickAt(299);
    EXPECT_FLOAT_EQ(slider->getValue(), 1.0f) << "clamped at 1";

    slider->setValue(0.5f);
    clickAt(190); // on the knob: a grip, not a step
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
}

TEST_F(SliderTest, PressWithoutThePointerInsideOrWithoutKnobDoesNothing)
{
    slider->setValue(0.5f);
    // No move first: the slider does not know the pointer is inside.
    slider->onLeftPressed(120, 55, 1, 0);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);

    TiXmlDocument doc;
    // The child carrying id 'button' has an unknown tag, so no knob is made, but the slider still
    // is.
    doc.Parse("<slider x='0' y='200' width='100' height='10'><nosuchtag id='button'/></slider>");
    Sprite* made = createSpriteFromXml(doc.RootElement());
    ASSERT_NE(made, nullptr) << "a missing knob leaves a slider without one";
    auto* bare = static_cast<Slider*>(made);
    canvas->addSprite(bare);
    EXPECT_EQ(bare->getKnob(), nullptr);
    // Without a knob, setValue still stores the value, while the press and drag below leave it
    // unchanged.
    bare->setValue(0.3f);
    canvas->mouseMoved(50, 205, 0);
    canvas->leftPressed(50, 205, 1, 0);
    canvas->mouseMoved(90, 205, 1);
    EXPECT_FLOAT_EQ(bare->getValue(), 0.3f);
}

TEST_F(SliderTest, KnobThatRefersBackToItsSliderIsLeftOut)
{
    TiXmlDocument doc;
    // LOOP names itself as its knob through the button attribute; OUTER's child with id 'button'
    // is a slider, not a button.
    doc.Parse("<root><slider id='LOOP' button='LOOP' width='10'/>"
              "<slider id='OUTER'><slider id='button'><buttonblit id='button' width='3'/></slider></slider></root>");
    const TiXmlElement* loop = doc.RootElement()->FirstChildElement();
    Ref<Sprite> self(createSpriteFromXml(loop));
    EXPECT_EQ(static_cast<Slider*>(self.get())->getKnob(), nullptr) << "built once, without a knob";
    Ref<Sprite> outer(createSpriteFromXml(loop->NextSiblingElement()));
    EXPECT_EQ(static_cast<Slider*>(outer.get())->getKnob(), nullptr) << "a slider is no knob";
}

TEST_F(SliderTest, LeavingTheCanvasTakesTheKnobAlong)
{
    // Holding a reference keeps the knob alive after the canvas lets it go, so its state can still
    // be read.
    Ref<ButtonBlit> kept(knob());
    canvas->removeSprite(slider);
    EXPECT_TRUE(kept->isObsolete());
    // An update is run before counting, letting the canvas finish taking off the obsolete knob
    // along with the slider.
    canvas->update(0.02f, 20, 50.0f);
    EXPECT_EQ(canvas->getSpriteCount(), 0);
    EXPECT_EQ(kept->getParent(), nullptr) << "the pair let go of each other";
}

} // namespace
