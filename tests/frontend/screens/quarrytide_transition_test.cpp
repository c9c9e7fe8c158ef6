/*
 * Checks that a quarrytide transition built from XML reads its speed and direction, and that once
 * played on a canvas it slides the outgoing and incoming pictures by a full screen, with an
 * optional separator strip travelling in the gap. SetUp registers the XML creator and makes a 640
 * by 480 canvas. Each make call parses one element and casts the created sprite. play gives the
 * transition empty pictures, adds it to the canvas and steps frames until it leaves ImagesSet. The
 * tests then run frames until Finished, call finish, remove the transition and step once more, and
 * TearDown empties the canvas.
 */
#include "frontend/screens/QuarrytideTransition.h"
#include "runtime/Ref.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/RepeatingSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/XmlCreation.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

// A separator strip 20 pixels wide made of one template copy over a 640 by 480 screen.
const char* const kSeparator =
    R"(<repeatingsprite direction="down" repeatstyle="number" repeatcount="1"><singlexmlspritefactory id="factory">)"
    R"(<xmlsprite id="template" width="20" height="30"/></singlexmlspritefactory></repeatingsprite>)";

class QuarrytideTransitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered before any make call so that createSpriteFromXml can build the
        // quarrytidetransition element.
        registerQuarrytideTransitionCreator();
        // The 640 by 480 size is the distance the pictures travel: 480 without a separator, 640
        // plus the strip with one.
        canvas = makeRef<SpriteCanvas>(640, 480, 64, 48);
    }
    void TearDown() override
    {
        // Sprites are taken off and their removal completed before the canvas reference is
        // dropped.
        canvas->removeAll();
        canvas->removeObsolete();
        canvas.reset();
    }

    Ref<QuarrytideTransition> make(const std::string& attributes, const std::string& children = "")
    {
        // The document is reused across cases, so it is cleared to hold only this element.
        document.Clear();
        const std::string text =
            "<quarrytidetransition id=\"T\" " + attributes + ">" + children + "</quarrytidetransition>";
        document.Parse(text.c_str());
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
        // The dynamic_cast gives null when the created sprite is no QuarrytideTransition;
        // EXPECT_NE reports that, and callers assert before using the result.
        Ref<QuarrytideTransition> transition(
            dynamic_cast<QuarrytideTransition*>(createSpriteFromXml(document.RootElement())));
        EXPECT_NE(nullptr, transition);
        return transition;
    }

    // Puts the transition on the canvas with its two (empty) pictures and runs the first frame.
    void play(QuarrytideTransition* transition)
    {
        transition->setImages(nullptr, nullptr);
        canvas->addSprite(transition);
        // The canvas takes a new sprite in at its next frame; the transition starts in the one after.
        for (int i = 0; i < 3 && transition->getState() == TransitionSprite::ImagesSet; ++i)
            frame();
    }

    // Each call is one fixed step, so the 400-frame loops bound how long a run may take.
    void frame() { canvas->update(0.05f, 50, 20.0f); }

    static const ModifierLocationLine* move(const Sprite* sprite)
    {
        // Only the first modifier is looked at; a null sprite, one without modifiers or one whose
        // first modifier is no line move gives null.
        if (!sprite || sprite->getModifiers().empty())
            return nullptr;
        return dynamic_cast<const ModifierLocationLine*>(sprite->getModifiers().front());
    }

    Ref<SpriteCanvas> canvas;
    TiXmlDocument document;
};

} // namespace

TEST_F(QuarrytideTransitionTest, ReadsSpeedAndDirectionWithDefaultsForMissingOrUnknownValues)
{
    struct Case {
        const char* attributes;
        double speed;
        int direction;
    };
    // Absent attributes give speed 1.0 and Down, direction words match whatever their case, and an
    // unknown word such as "sideways" falls back to Down.
    const Case cases[] = {
        {"", 1.0, QuarrytideTransition::Down},
        {R"(speed="0.5" direction="LEFT")", 0.5, QuarrytideTransition::Left},
        {R"(direction="up")", 1.0, QuarrytideTransition::Up},
        {R"(direction="Right")", 1.0, QuarrytideTransition::Right},
        {R"(direction="sideways")", 1.0, QuarrytideTransition::Down},
    };
    for (const Case& c : cases) {
        Ref<QuarrytideTransition> t = make(c.attributes);
        ASSERT_NE(nullptr, t);
        EXPECT_DOUBLE_EQ(t->getSpeed(), c.speed) << c.attributes;
        EXPECT_EQ(t->getDirection(), c.direction) << c.attributes;
        // No child element, so no separator is made.
        EXPECT_EQ(t->getSeparator(), nullptr);
    }
}

TEST_F(QuarrytideTransitionTest, WithoutSeparatorThePicturesMoveByTheScreenHeightAndTheTransitionEnds)
{
    Ref<QuarrytideTransition> t = make(R"(speed="2")");
    EXPECT_FALSE(t->isRunning());
    play(t.get());
    ASSERT_TRUE(t->isRunning());
    const ModifierLocationLine* out = move(t->getFromImage());
    const ModifierLocationLine* in = move(t->getToImage());
    ASSERT_NE(nullptr, out);
    ASSERT_NE(nullptr, in);
    // Without a separator the outgoing picture leaves by exactly the screen height, ending at y =
    // -480, while the incoming one travels from 480 to 0.
    EXPECT_EQ(out->getEnd().x, 0);
    EXPECT_EQ(out->getEnd().y, -480);
    EXPECT_EQ(in->getStart().y, 480) << "by default the entered screen rises from below";
    EXPECT_EQ(in->getEnd().y, 0);
    EXPECT_TRUE(in->getEaseInOut());
    EXPECT_EQ(t->getFromImage()->getCanvas(), canvas);
    EXPECT_EQ(t->getToImage()->getCanvas(), canvas);

    // Capped at 400 frames so a transition that never finishes fails the Finished check instead of
    // hanging the test.
    for (int i = 0; i < 400 && t->getState() == TransitionSprite::Running; ++i)
        frame();
    EXPECT_EQ(t->getState(), TransitionSprite::Finished);
    EXPECT_FALSE(t->isRunning());
    EXPECT_EQ(t->getToImage()->getY(), 0);
    EXPECT_EQ(t->getFromImage()->getY(), -480);

    // Taking the finished transition down takes its pictures off the canvas too.
    t->finish();
    canvas->removeSprite(t.get());
    // The frame after removal is what takes the pictures off the canvas.
    frame();
    EXPECT_EQ(t->getFromImage()->getCanvas(), nullptr);
}

TEST_F(QuarrytideTransitionTest, SeparatorTravelsInTheGapToTheRight)
{
    Ref<QuarrytideTransition> t = make(R"(direction="right")", kSeparator);
    RepeatingSprite* separator = t->getSeparator();
    ASSERT_NE(nullptr, separator);
    play(t.get());
    // The strip's width comes from its 20-pixel template; with a repeat count of 1 there is one
    // copy.
    EXPECT_EQ(separator->getWidth(), 20);
    const ModifierLocationLine* strip = move(separator);
    ASSERT_NE(nullptr, strip);
    // The strip starts at the screen's right edge (640) and ends at -20, fully off screen. Each
    // picture travels 640 plus the strip's 20, so the outgoing one ends at -660 and the incoming
    // one starts at 660, leaving a gap exactly as wide as the strip.
    EXPECT_EQ(strip->getStart().x, 640);
    EXPECT_EQ(strip->getEnd().x, -20);
    EXPECT_EQ(move(t->getFromImage())->getEnd().x, -660);
    EXPECT_EQ(move(t->getToImage())->getStart().x, 660) << "the incoming picture starts past the separator";
    EXPECT_EQ(separator->getCanvas(), canvas);

    for (int i = 0; i < 400 && t->getState() == TransitionSprite::Running; ++i)
        frame();
    EXPECT_EQ(t->getState(), TransitionSprite::Finished);
    // At the end the strip rests at its end point and the incoming picture at 0.
    EXPECT_EQ(separator->getX(), -20);
    EXPECT_EQ(t->getToImage()->getX(), 0);

    t->finish();
    canvas->removeSprite(t.get());
    frame();
    EXPECT_EQ(separator->getCanvas(), nullptr) << "the separator leaves with the transition";
}
