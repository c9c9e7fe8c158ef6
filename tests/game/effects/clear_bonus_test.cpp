// The field-cleared bonus: its points text, the arrow column, the drawing order it sets up and the
// whole show run to its end on the virtual clock.
#include "game/effects/ClearBonus.h"
#include "game/effects/EffectsFixture.h"
#include "game/effects/Floater.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/widget/TextSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace gamefixture;

namespace {

// The play area given to every bonus; the arrows use it unchanged as their clip rectangle.
constexpr int kAreaX = 40, kAreaY = 24, kAreaW = 96, kAreaH = 300;

class ClearBonusTest : public EffectsFixture {
protected:
    // The fixture's font goes in twice, once for each font the bonus takes; only points, factor
    // and the column's bottom y vary between calls.
    ClearBonus* make(int points, int factor, int bottomY)
    {
        return keep(makeRef<ClearBonus>(font, font, points, factor, kAreaX, kAreaY, kAreaW, kAreaH, bottomY));
    }

    // getArrows runs from the bottom of the column upward, so the first entry is the lowest
    // arrow's frame.
    std::vector<int> firstFrames(const ClearBonus* bonus) const
    {
        std::vector<int> frames;
        for (const Ref<BitmapSprite>& arrow : bonus->getArrows())
            frames.push_back(arrow->getFrame());
        return frames;
    }
};

TEST_F(ClearBonusTest, PointsTextShowsTheFactorFromTwo)
{
    struct Case {
        int points, factor;
        const char* text;
    };
    // The "xN" suffix appears only for a factor of two or more: factors 1 and 0 leave the bare
    // "+500" and "+0".
    for (const Case& c : {Case{500, 1, "+500"}, Case{500, 3, "+500x3"}, Case{70, 2, "+70x2"}, Case{0, 0, "+0"}}) {
        ClearBonus* bonus = make(c.points, c.factor, kAreaY + 200);
        EXPECT_EQ(bonus->getPoints()->getText(), c.text);
        EXPECT_EQ(bonus->getPoints()->getAlpha(), 0);
        // The points' base y sits 40 pixels plus the headline's height below kClearBonusY, and
        // they start invisible.
        EXPECT_EQ(bonus->getPoints()->getBaseY(), kClearBonusY + 40 + bonus->getHeadline()->getHeight());
    }
}

TEST_F(ClearBonusTest, ArrowColumnFillsUpToTheAreaTop)
{
    const int q = kArrowFrameHeight;
    // A bottom exactly three frame heights below the area's top gives exactly three arrows with
    // frames 3, 2, 1 from the bottom up.
    ClearBonus* three = make(10, 1, kAreaY + 3 * q);
    ASSERT_EQ(three->getArrows().size(), 3u);
    EXPECT_EQ(firstFrames(three), (std::vector<int>{3, 2, 1}));
    const int centre = kAreaX + kAreaW / 2;
    EXPECT_EQ(three->getCentreX(), centre);
    for (std::size_t i = 0; i < 3; ++i) {
        const BitmapSprite* arrow = three->getArrows()[i].get();
        EXPECT_EQ(arrow->getX(), centre - kArrowWidth / 2);
        // Arrow i's top is kAreaY + (2 - i) * q, so with q rows each, arrow 0 ends at the bottom y
        // and arrow 2 touches the area's top.
        EXPECT_EQ(arrow->getY(), kAreaY + static_cast<int>(2 - i) * q);
        EXPECT_EQ(arrow->getHeight(), q);
        EXPECT_EQ(arrow->getAlpha(), 0);
        EXPECT_EQ(*arrow->getClipRect(), Rect(kAreaX, kAreaY, kAreaW, kAreaH));
    }
    // A column that ends between two rows still reaches above the top; everything above the third is 0.
    EXPECT_EQ(firstFrames(make(10, 1, kAreaY + 5 * q + 4)), (std::vector<int>{3, 2, 1, 0, 0, 0}));
    // A bottom y equal to the area's top leaves no room, so there are no arrows.
    EXPECT_TRUE(make(10, 1, kAreaY)->getArrows().empty());
}

TEST_F(ClearBonusTest, ArrowPictureTooLowForItsFramesMakesNoColumn)
{
    // An arrow picture only 3 rows high is added under the arrow name; the bonus then builds no
    // column at all.
    addImage("IMAGE_ARROW", kArrowWidth, 3, 0x00C0C000);
    EXPECT_TRUE(make(10, 1, kAreaY + 200)->getArrows().empty());
}

TEST_F(ClearBonusTest, DrawingOrderIsArrowsBonusHeadlineFloater)
{
    // The layer gives the canvas a first sprite, which must stay ahead of the arrows, the bonus,
    // its headline and its points.
    addLayers({"LAYER_BLOCKS"});
    ClearBonus* bonus = make(500, 1, kAreaY + 3 * kArrowFrameHeight);
    canvas->addSprite(bonus);
    std::vector<const Sprite*> expected;
    expected.push_back(canvas->getSprites().front());
    for (const Ref<BitmapSprite>& arrow : bonus->getArrows())
        expected.push_back(arrow.get());
    expected.push_back(bonus);
    expected.push_back(bonus->getHeadline());
    expected.push_back(bonus->getPoints());
    EXPECT_EQ(std::vector<const Sprite*>(canvas->getSprites().begin(), canvas->getSprites().end()), expected);
    EXPECT_EQ(bonus->getName(), "SPRITE_BONUS_ARROW");
}

TEST_F(ClearBonusTest, ArrowsFlashAsTheMarkerPassesThenThePointsRiseAndAllLeave)
{
    // Ten arrow rows give the marker a long walk, so the flashing is checked over many frames.
    const int bottom = kAreaY + 10 * kArrowFrameHeight;
    ClearBonus* bonus = make(500, 2, bottom);
    canvas->addSprite(bonus);
    Floater* points = bonus->getPoints();
    TextSprite* headline = bonus->getHeadline();
    // The test holds its own references to the points and the headline, so both stay usable
    // through their fade-out at the end.
    Ref<Floater> keepPoints(points);
    Ref<TextSprite> keepHeadline(headline);

    // The marker walks down; arrows light only once it has passed them.
    int frames = 0;
    int lowestHeadline = headline->getY();
    // The 500-frame cap turns a bonus that never finishes into a failed ASSERT below instead of a
    // hang.
    while (!bonus->isFinished() && frames < 500) {
        frame();
        ++frames;
        lowestHeadline = std::max(lowestHeadline, headline->getY());
        for (const Ref<BitmapSprite>& arrow : bonus->getArrows())
            if (arrow->getCanvas() && arrow->getY() >= bonus->getY()) {
                EXPECT_EQ(arrow->getAlpha(), 0) << "not yet passed, frame " << frames;
            }
    }
    ASSERT_TRUE(bonus->isFinished());
    EXPECT_EQ(bonus->getY(), bottom);
    for (const Ref<BitmapSprite>& arrow : bonus->getArrows())
        EXPECT_TRUE(!arrow->getCanvas() || arrow->getAlpha() > 0);
    EXPECT_EQ(headline->getAlpha(), 255);
    EXPECT_EQ(points->getAlpha(), 0);

    const int startY = points->getBaseY();
    int bestAlpha = 0;
    // The second phase runs until the marker leaves the canvas, recording the points' brightest
    // alpha and the headline's lowest y.
    while (bonus->getCanvas() && frames < 1000) {
        frame();
        ++frames;
        bestAlpha = std::max(bestAlpha, points->getAlpha());
        lowestHeadline = std::max(lowestHeadline, headline->getY());
    }
    EXPECT_GE(lowestHeadline, kClearBonusY) << "the headline drops in and sways about its place";
    EXPECT_LE(lowestHeadline, kClearBonusY + 25);
    EXPECT_FALSE(bonus->getCanvas()) << "the marker leaves after its delay";
    EXPECT_EQ(bestAlpha, 255);
    EXPECT_LT(points->getBaseY(), startY) << "the points rise";
    // The points rise, but by no more than 35 pixels from where they started.
    EXPECT_GE(points->getBaseY(), startY - 35);

    // Headline and points fade out after the marker, and then the canvas is empty.
    framesUntilGone(points);
    framesUntilGone(headline);
    // One more frame after both are gone, then the canvas must hold no sprites.
    frame();
    EXPECT_TRUE(canvas->getSprites().empty());
}

} // namespace
