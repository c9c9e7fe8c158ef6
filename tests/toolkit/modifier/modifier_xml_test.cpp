// Modifiers made from layout elements through the object factory, their class records, and the follow
// move, whose spring constants come from the layout documents.
#include "resources/layout/LayoutFixture.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/modifier/ModifierBounds.h"
#include "toolkit/modifier/ModifierCreation.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierFrame.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/modifier/ModifierLocationCubic.h"
#include "toolkit/modifier/ModifierLocationFollow.h"
#include "toolkit/modifier/ModifierLocationWave.h"
#include "toolkit/modifier/ModifierSound.h"
#include "toolkit/modifier/ModifierTestSupport.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// Uses the canvas and sprite of the modifier fixture; each built modifier is added to the one
// sprite.
class ModifierXmlTest : public ModifierTest {
protected:
    // The modifier built from the element, held by the test's sprite.
    Modifier* build(const char* text)
    {
        // The document is reused across build calls, so it is cleared before each parse.
        document.Clear();
        document.Parse(text);
        EXPECT_FALSE(document.Error()) << text;
        // On a failed parse RootElement is null, and 466 shows that a null element builds nothing.
        Modifier* modifier = createModifierFromXml(document.RootElement());
        // Only a built modifier is added; the sprite's list then holds it, so the returned pointer
        // stays usable for the rest of the test.
        if (modifier)
            sprite->addModifier(modifier);
        return modifier;
    }

    TiXmlDocument document;
};

TEST_F(ModifierXmlTest, EachTagBuildsItsModifierWithTheAttributesOfItsElement)
{
    auto* alpha = dynamic_cast<ModifierAlpha*>(
        build(R"(<modifieralpha name="fade" startalpha="10" endalpha="64" speed="0.5" removeparent="yes"/>)"));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->getName(), "fade");
    EXPECT_FLOAT_EQ(alpha->getStartAlpha(), 10.0f);
    EXPECT_FLOAT_EQ(alpha->getEndAlpha(), 64.0f);
    EXPECT_FLOAT_EQ(alpha->getSpeed(), 0.5f);
    EXPECT_EQ(alpha->getOptions(), 1 | Modifier::OptionRemoveParent);

    auto* line = dynamic_cast<ModifierLocationLine*>(build(
        R"(<modifierlocationline startx="1" starty="2" endx="30" endy="40" speed="0.25" easyinout="1" adjusty="off"/>)"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getStart().x, 1);
    EXPECT_EQ(line->getStart().y, 2);
    EXPECT_EQ(line->getEnd().x, 30);
    EXPECT_EQ(line->getEnd().y, 40);
    EXPECT_FLOAT_EQ(line->getSpeed(), 0.25f);
    EXPECT_TRUE(line->getEaseInOut());
    EXPECT_TRUE(line->getAdjustX());
    EXPECT_FALSE(line->getAdjustY());

    // The blocking attribute overrides the blocking a delay is given by its constructor; with no
    // attribute, as at 442, the delay still blocks.
    auto* delay = dynamic_cast<ModifierDelay*>(build(R"(<modifierdelay time="12.5" blocking="false"/>)"));
    ASSERT_NE(delay, nullptr);
    EXPECT_DOUBLE_EQ(delay->getTimeLeft(), 12.5);
    EXPECT_FALSE(delay->hasOption(Modifier::OptionBlocking)) << "the element clears the constructor's blocking";
    EXPECT_TRUE(dynamic_cast<ModifierDelay*>(build("<modifierdelay/>"))->hasOption(Modifier::OptionBlocking));

    auto* sound = dynamic_cast<ModifierSound*>(build(R"(<modifiersound sound="SOUND_CLICK" blocking="on"/>)"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getSoundName(), "SOUND_CLICK");
    EXPECT_EQ(sound->getOptions(), 1 | Modifier::OptionBlocking);

    auto* bounds = dynamic_cast<ModifierBounds*>(
        build(R"(<modifierbounds startwidth="10" startheight="10" endwidth="20" endheight="0" speed="0.1"/>)"));
    ASSERT_NE(bounds, nullptr);
    EXPECT_FLOAT_EQ(bounds->getWidthSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(bounds->getHeightSpeed(), -1.0f);

    // No element attribute names a target, so the follow move starts with none.
    auto* follow = dynamic_cast<ModifierLocationFollow*>(build(R"(<modifierlocationfollow easyinout="yes"/>)"));
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->getEaseInOut());
    EXPECT_EQ(follow->getTarget(), nullptr);
}

TEST_F(ModifierXmlTest, ElementsThatBuildNoModifierGiveNothing)
{
    EXPECT_EQ(build("<modifierframe/>"), nullptr) << "frame animations have no tag";
    EXPECT_EQ(build("<ModifierAlpha/>"), nullptr) << "tags are lower case";
    EXPECT_EQ(build("<xmlsprite/>"), nullptr) << "a sprite is not a modifier";
    EXPECT_EQ(createModifierFromXml(nullptr), nullptr);
    // None of the failed builds added anything to the sprite.
    EXPECT_TRUE(sprite->getModifiers().empty());
}

TEST_F(ModifierXmlTest, AModifierFromAnElementRunsLikeOneFromCode)
{
    sprite->setPosition(0, 0);
    // The line runs 0 → 100 at speed 0.5: updates write 0, 50 and 100, and the fourth passes the
    // end, finishes, and with removeparent takes the sprite off the canvas.
    build(R"(<modifierlocationline startx="0" starty="0" endx="100" endy="0" speed="0.5" removeparent="true"/>)");
    // A follow move from an element has no target: nothing to follow, it finishes and lets the list go on.
    build("<modifierlocationfollow blocking='true'/>");
    frame();
    frame();
    EXPECT_EQ(sprite->getX(), 50);
    // Only the line is left: the targetless follow behind it finished in the first update.
    EXPECT_EQ(sprite->getModifiers().size(), 1u);
    frame();
    frame();
    EXPECT_EQ(sprite->getX(), 100);
    EXPECT_EQ(canvas->getSpriteCount(), 0) << "removeparent took the sprite off its canvas";
}

// Each record names its class and points to its parent record, and isKindOf follows those parent
// links, not the C++ inheritance.
TEST(ModifierRecords, KindTestsFollowTheRecordsNotTheClasses)
{
    struct Case {
        const ClassRecord* record;
        const char* name;
        const ClassRecord* parent;
    };
    const Case cases[] = {
        {&ModifierAlpha::classRecord, "ModifierAlpha", &Modifier::classRecord},
        {&ModifierBounds::classRecord, "ModifierBounds", &Modifier::classRecord},
        {&ModifierDelay::classRecord, "ModifierDelay", &Modifier::classRecord},
        {&ModifierFrame::classRecord, "ModifierFrame", &Modifier::classRecord},
        {&ModifierLocation::classRecord, "ModifierLocation", &Modifier::classRecord},
        {&ModifierLocation::bounceRecord, "ModifierLocationBounce", &ModifierLocation::classRecord},
        {&ModifierLocationLine::classRecord, "ModifierLocationLine", &ModifierLocation::classRecord},
        {&ModifierLocationDrop::classRecord, "ModifierLocationDrop", &ModifierLocationLine::classRecord},
        {&ModifierLocationCubic::classRecord, "ModifierLocationCubic", &ModifierLocation::classRecord},
        {&ModifierLocationFollow::classRecord, "ModifierLocationFollow", &Modifier::classRecord},
        {&ModifierLocationWave::classRecord, "ModifierLocationWave", &Modifier::classRecord},
        {&ModifierSound::classRecord, "ModifierSound", &Modifier::classRecord},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.record->name, c.name);
        EXPECT_EQ(c.record->parent, c.parent) << c.name;
    }
    ModifierLocationWave wave;
    EXPECT_EQ(wave.getClass(), &ModifierLocationWave::classRecord);
    EXPECT_FALSE(wave.getClass()->isKindOf(&ModifierLocation::classRecord)) << "a wave is no location by its record";
    ModifierLocationDrop drop;
    // The drop's record points to the line's, and the line's to the location's, so the kind test
    // succeeds through two steps.
    EXPECT_TRUE(drop.getClass()->isKindOf(&ModifierLocation::classRecord));
}

class FollowTest : public layouttest::LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // These layout floats supply the spring constants that the follow move uses: damping 0.5
        // and springiness 0.
        loadDocuments(R"(<Float id="FLOAT_GOLD_FLY_DAMPING">0.5</Float>
                         <Float id="FLOAT_GOLD_FLY_SPRINGINESS">0</Float>)",
                      "");
        canvas = makeRef<SpriteCanvas>(64, 64, 64, 64);
        Ref<BitmapSprite> madeGold = makeRef<BitmapSprite>();
        Ref<BitmapSprite> madeCart = makeRef<BitmapSprite>();
        // Only plain pointers are kept, so the canvas's hold on the sprites is what the tests rely
        // on; 564 takes its own reference before taking the cart off the canvas.
        gold = madeGold.get();
        cart = madeCart.get();
        canvas->addSprite(gold);
        canvas->addSprite(cart);
    }
    void TearDown() override
    {
        canvas.reset();
        LayoutTest::TearDown();
    }
    void frame() { canvas->update(0.02f, 20, 50.0f); }

    Ref<SpriteCanvas> canvas;
    BitmapSprite* gold = nullptr;
    BitmapSprite* cart = nullptr;
};

TEST_F(FollowTest, TheSpringClosesHalfTheGapEachUpdateAndKeepsTheFractionsItCannotWrite)
{
    gold->setPosition(0, 5);
    cart->setPosition(20, 5);
    // The gold follows the cart from 20 pixels away on the same row, with Y locked at 5.
    ModifierLocationFollow::start(gold, cart, 10.0f, 0.0f, 1.0f, 1.0f, true, 0);
    std::vector<int> xs;
    for (int i = 0; i < 10 && !gold->getModifiers().empty(); ++i) {
        frame();
        xs.push_back(gold->getX());
        EXPECT_EQ(gold->getY(), 5);
    }
    // 15, 22.5, 26.25, 28.125, then 29.06 is within a pixel and slow: on the target, finished.
    EXPECT_EQ(xs, (std::vector<int>{15, 22, 26, 28, 30}));
    EXPECT_TRUE(gold->getModifiers().empty());
}

TEST_F(FollowTest, AFollowKeepsFollowingATargetThatMovesAwayAndHoldsItsTarget)
{
    // This reference keeps the cart alive once removeSprite at 567 takes it off the canvas.
    Ref<BitmapSprite> ownCart(cart);
    cart->setX(100);
    ModifierLocationFollow* follow = ModifierLocationFollow::start(gold, cart, 0.0f, 0.0f, 1.0f, 1.0f, true, 0);
    // The follow's target is off the canvas, but the follow still runs on the gold, which stays
    // the only sprite.
    canvas->removeSprite(cart);
    frame();
    EXPECT_EQ(canvas->getSpriteCount(), 1);
    ASSERT_FALSE(gold->getModifiers().empty());
    // With the test's reference gone, only the follow move still holds the cart.
    ownCart.reset();
    EXPECT_EQ(follow->getTarget(), cart) << "the move's own reference keeps the target alive";
    for (int i = 1; i <= 5; ++i) {
        // The cart moves 40 pixels each update, ending at 300 after five updates, so the follow
        // cannot settle during this loop.
        cart->setX(100 + 40 * i);
        frame();
        ASSERT_FALSE(gold->getModifiers().empty()) << "update " << i;
    }
    EXPECT_GT(gold->getX(), 200);
    // With the cart now still, the follow closes the gap and finishes on the cart's X of 300.
    for (int i = 0; i < 30 && !gold->getModifiers().empty(); ++i)
        frame();
    EXPECT_TRUE(gold->getModifiers().empty());
    EXPECT_EQ(gold->getX(), 300);
}

} // namespace
