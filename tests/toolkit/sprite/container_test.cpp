/*
 * Tests for SpriteContainer: where each placement mode puts a child beside the container's
 * reference box, how margins start the first column, how fitting resizes the box and shifts the
 * children, and how children follow the container on a canvas, leave it when obsolete and take on
 * its state. Each test builds a fresh container, because every placement moves the reference box
 * to the child just placed. Three helpers support them: one reads a canvas's draw order, one marks
 * a container obsolete when it goes out of scope, and one makes a sized sprite.
 */
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/sprite/SpriteTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Collects the names in the canvas's own sprite order, so a single vector comparison checks the
// whole stacking order.
std::vector<std::string> names(const SpriteCanvas& canvas)
{
    std::vector<std::string> out;
    for (const Sprite* s : canvas.getSprites())
        out.push_back(s->getName());
    return out;
}

// A standalone container breaks its ties with its children before it goes.
struct Container : Ref<SpriteContainer> {
    explicit Container(Ref<SpriteContainer> c) : Ref<SpriteContainer>(std::move(c)) {}
    // The destructor body runs before the Ref base gives up its count, so the container is still
    // alive when it is marked obsolete.
    ~Container() { get()->setObsolete(true); }
};

// Makes a sprite at the origin; the name defaults to empty for tests that never look it up.
Ref<Sprite> sized(int w, int h, const std::string& name = "")
{
    Ref<Sprite> s = makeRef<Sprite>(0, 0, w, h);
    s->setName(name);
    return s;
}

} // namespace

TEST(SpriteContainer, PlacementModesAroundTheReferenceBox)
{
    // One placement mode, with the child's size and the position it should end up at.
    struct Case {
        int mode;
        int w, h;
        int x, y;
    };
    // Reference (100, 200, 30, 25), gaps 4 and 6.
    const Case cases[] = {
        {1, 10, 10, 100, 200},  {2, 10, 10, 134, 200},  {3, 10, 10, 134, 207},  {4, 10, 10, 134, 215},
        {5, 10, 10, 86, 200},   {6, 10, 10, 86, 207},   {7, 10, 10, 86, 215},   {8, 10, 10, 100, 231},
        {9, 10, 10, 110, 231},  {10, 10, 10, 120, 231}, {11, 10, 10, 100, 184}, {12, 10, 10, 110, 184},
        {13, 10, 10, 120, 184}, {14, 10, 10, 0, 0},     {0, 10, 10, 3, 4},
    };
    for (const Case& c : cases) {
        // The last two arguments are the horizontal gap (4) and the vertical gap (6). For example,
        // mode 2 gives x = 100 + 30 + 4 = 134, mode 3 gives y = 200 + (25 - 10) / 2 = 207, mode 8
        // gives y = 200 + 25 + 6 = 231, and mode 11 gives y = 200 - 10 - 6 = 184.
        Container box(makeRef<SpriteContainer>(0, 0, 300, 300, 0, 0, 0, 0, 4, 6));
        box->setReferenceBox(100, 200, 30, 25);
        Ref<Sprite> child = sized(c.w, c.h);
        child->setPosition(3, 4);
        box->addChild(child.get(), c.mode);
        EXPECT_EQ(c.x, child->getX()) << "mode " << c.mode;
        EXPECT_EQ(c.y, child->getY()) << "mode " << c.mode;
        // The child becomes the next reference.
        EXPECT_EQ(static_cast<float>(c.x), box->getReferenceX());
        // The reference height becomes the child's height, not the original 25.
        EXPECT_EQ(static_cast<float>(c.h), box->getReferenceHeight());
        EXPECT_TRUE(child->hasStateFlags(Sprite::StateRelative));
        EXPECT_EQ(box.get(), child->getParent());
    }
}

TEST(SpriteContainer, CentredPlacementTruncatesTowardZero)
{
    struct Case {
        int childWidth, x;
    };
    // With the reference at x -3 and width 0, a child 4 wide lands at -3 - 2 = -5. A child 3 wide
    // gets a half-width of 3 / 2 = 1, since division truncates, so it lands at -4.
    const Case cases[] = {{4, -5}, {3, -4}};
    for (const Case& c : cases) {
        Container box(makeRef<SpriteContainer>());
        box->setReferenceBox(-3, 0, 0, 0);
        Ref<Sprite> child = sized(c.childWidth, 1);
        box->addChild(child.get(), SpriteContainer::PlaceAboveCenter);
        EXPECT_EQ(c.x, child->getX()) << "width " << c.childWidth;
    }
}

TEST(SpriteContainer, ResetReferenceStartsAColumnInsideTheMargins)
{
    // The margins are left 10, right 20, top 15 and bottom 0, so the reference width is 300 - 10 -
    // 20 = 270. The vertical gap is 5.
    Container box(makeRef<SpriteContainer>(0, 0, 300, 100, 10, 20, 15, 0, 0, 5));
    EXPECT_EQ(10.0f, box->getReferenceX());
    EXPECT_EQ(15.0f, box->getReferenceY());
    EXPECT_EQ(270.0f, box->getReferenceWidth());
    EXPECT_EQ(0.0f, box->getReferenceHeight());
    Ref<Sprite> first = sized(50, 20);
    Ref<Sprite> second = sized(50, 20);
    box->addChild(first.get(), SpriteContainer::PlaceBelowLeft);
    box->addChild(second.get(), SpriteContainer::PlaceBelowLeft);
    EXPECT_EQ(10, first->getX());
    // 15 (top margin) + 0 (reference height) + 5 (gap) = 20. The second child then gets 20 + 20 +
    // 5 = 45.
    EXPECT_EQ(20, first->getY());
    EXPECT_EQ(45, second->getY());
}

TEST(SpriteContainer, FittingToChildren)
{
    // The margins are left 3, right 4, top 10 and bottom 5.
    Container box(makeRef<SpriteContainer>(0, 0, 10, 10, 3, 4, 10, 5, 0, 0));
    Ref<Sprite> a = sized(20, 30);
    Ref<Sprite> b = sized(10, 10);
    a->setPosition(50, 30);
    b->setPosition(70, 80);
    box->addChildAsIs(a.get());
    box->addChildAsIs(b.get());
    EXPECT_EQ(70, b->getX()); // kept where it was

    box->fitHeightToChildren(); // y spans 30 to 90
    // A span of 60 plus margins 10 and 5 gives 75. Each child moves up by 30 - 10 = 20.
    EXPECT_EQ(75, box->getHeight());
    EXPECT_EQ(10, a->getY());
    EXPECT_EQ(60, b->getY());
    EXPECT_EQ(50, a->getX()); // x untouched

    box->fitWidthToChildren(); // x spans 50 to 80
    // A span of 30 plus margins 3 and 4 gives 37. Each child moves left by 50 - 3 = 47.
    EXPECT_EQ(37, box->getWidth());
    EXPECT_EQ(3, a->getX());
    EXPECT_EQ(23, b->getX());

    box->setExtraHeight(true);
    box->fitHeightToChildren();
    EXPECT_EQ(275, box->getHeight());

    Container empty(makeRef<SpriteContainer>(0, 0, 40, 40, 0, 0, 0, 0, 0, 0));
    empty->fitSizeToChildren();
    // Fitting with no children leaves the size as it was.
    EXPECT_EQ(40, empty->getWidth());
    EXPECT_EQ(40, empty->getHeight());
}

TEST(SpriteContainer, ChildrenFollowTheContainerOnTheCanvas)
{
    Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(640, 480, 640, 480);
    canvas->addSprite(sized(1, 1, "below").get());
    Ref<SpriteContainer> box = makeRef<SpriteContainer>(100, 100, 50, 50, 0, 0, 0, 0, 0, 0);
    box->setName("box");
    box->addChild(sized(5, 5, "one").get(), SpriteContainer::PlaceBelowLeft);
    box->addChild(sized(5, 5, "two").get(), SpriteContainer::PlaceBelowLeft);
    canvas->addSprite(box.get());
    canvas->addSprite(sized(1, 1, "above").get());
    // Children added before the container reaches the canvas follow it in the order they were
    // added.
    EXPECT_EQ((std::vector<std::string>{"below", "box", "one", "two", "above"}), names(*canvas.get()));

    // Added while on the canvas: each goes right after the container, so the last is drawn first.
    box->addChild(sized(5, 5, "three").get(), SpriteContainer::PlaceBelowLeft);
    box->addChild(sized(5, 5, "four").get(), SpriteContainer::PlaceBelowLeft);
    EXPECT_EQ((std::vector<std::string>{"below", "box", "four", "three", "one", "two", "above"}), names(*canvas.get()));
    Sprite* one = canvas->findSprite("one");
    // The child sits at (0, 0) inside a box at (100, 100).
    EXPECT_EQ(100, one->getAbsoluteX());
    EXPECT_EQ(100, one->getAbsoluteY());

    // Removing the container takes its whole tree off at the end of the update.
    canvas->removeSprite(box.get());
    // The parent link is cut at once, while the sprites stay listed until the update runs.
    EXPECT_EQ(nullptr, one->getParent());
    canvas->update(0.02f, 20, 50.0f);
    EXPECT_EQ((std::vector<std::string>{"below", "above"}), names(*canvas.get()));
}

TEST(SpriteContainer, ObsoleteChildrenAreDroppedAndStateReachesChildren)
{
    Container box(makeRef<SpriteContainer>());
    Ref<Sprite> a = sized(1, 1);
    Ref<Sprite> b = sized(1, 1);
    box->addChildAsIs(a.get());
    box->addChildAsIs(b.get());
    a->setObsolete(true);
    // The update drops the obsolete child and keeps the order of the rest.
    box->update();
    ASSERT_EQ(1u, box->getChildren().size());
    EXPECT_EQ(b, box->getChildren()[0]);

    box->setVisible(false);
    box->setEnabled(false);
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(b->isEnabled());
    // The tooltip is inactive by default.
    EXPECT_FALSE(box->isTooltipActive());
    box->setTooltip("tip");
    EXPECT_EQ("tip", box->getTooltip());

    // Its record has no parent: a container is not of kind "Sprite".
    EXPECT_FALSE(box->isKindOf(&Sprite::classRecord));
    EXPECT_TRUE(box->isKindOf(&SpriteContainer::classRecord));
}

TEST(SpriteContainer, RemoveChildLetsGoOfTheListsCountAndKeepsTheOrder)
{
    struct Watched : Sprite {
        // Sets the caller's flag when the sprite is destroyed, so the test can see when the list
        // releases it.
        explicit Watched(bool& gone) : Sprite(0, 0, 1, 1), gone(gone) {}
        ~Watched() override { gone = true; }
        bool& gone;
    };
    bool gone = false;
    Container box(makeRef<SpriteContainer>());
    Ref<Sprite> a = sized(1, 1, "a");
    Ref<Watched> made = makeRef<Watched>(gone);
    Watched* watched = made.get();
    Ref<Sprite> c = sized(1, 1, "c");
    box->addChildAsIs(a.get());
    box->addChildAsIs(watched);
    made.reset(); // the list's count is the only one
    box->addChildAsIs(c.get());

    EXPECT_TRUE(box->removeChild(watched));
    EXPECT_TRUE(gone) << "the list held the only count";
    // Removing a child in the middle leaves its neighbours in their original order.
    ASSERT_EQ(2, box->childCount());
    EXPECT_EQ(a, box->getChildren()[0]);
    EXPECT_EQ(c, box->getChildren()[1]);

    Ref<Sprite> stranger = sized(1, 1);
    EXPECT_FALSE(box->removeChild(stranger.get()));
    // An unknown child and a null pointer both return false and leave the list unchanged.
    EXPECT_FALSE(box->removeChild(nullptr));
    EXPECT_EQ(2, box->childCount());
}
