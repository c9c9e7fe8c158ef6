/*
 * Checks Sprite's defaults, anchor arithmetic, which setters mark the sprite dirty,
 * parent-relative positions, frame strips and how update walks the modifier list. Each test builds
 * its own Sprite with makeRef and checks it only through its getters. CountingModifier gives the
 * modifier tests a shared log, so the order of the log's entries is the order in which update
 * reached each modifier.
 */
#include "toolkit/modifier/Modifier.h"
#include "toolkit/sprite/Sprite.h"
#include "toolkit/sprite/SpriteTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Finishes after `steps` updates and records every update in a shared log.
class CountingModifier : public Modifier {
public:
    // The log is only pointed to, not owned, so it has to outlive the modifier.
    CountingModifier(std::string tag, int steps, std::vector<std::string>* log)
        : tag(std::move(tag)), steps(steps), log(log)
    {
    }
    // The tag is logged before the countdown, so the update that finishes the modifier still shows
    // in the log. A steps value of 1, 0 or below finishes at the first update.
    void update() override
    {
        log->push_back(tag);
        if (--steps <= 0)
            addState(StateFinished);
    }
    std::string tag;
    int steps;
    std::vector<std::string>* log;
};

} // namespace

// The frame stays at -1 until a frame count gives the sprite a frame rectangle.
TEST(Sprite, NewSpriteIsEnabledVisibleWithoutFrameOrInput)
{
    Ref<Sprite> s = makeRef<Sprite>();
    EXPECT_EQ(Sprite::StateEnabled | Sprite::StateVisible, s->getStateFlags());
    EXPECT_EQ(0u, s->getInputFlags());
    EXPECT_EQ(-1, s->getFrame());
    EXPECT_EQ(nullptr, s->getFrameRect());
    EXPECT_STREQ("Sprite", s->getClass()->name);
    EXPECT_EQ(nullptr, s->getClass()->parent);
}

TEST(Sprite, AnchorModesPlaceTheCornerWithTruncatedHalves)
{
    struct Case {
        int mode;
        int x, y;
    };
    // Position (100, 50), size 5 x 7: halves are 2 and 3.
    const Case cases[] = {{0, 100, 50}, {1, 98, 50},  {2, 95, 50}, {3, 100, 47}, {4, 98, 47},
                          {5, 95, 47},  {6, 100, 43}, {7, 98, 43}, {8, 95, 43},  {9, 100, 50}};
    // Modes 0 to 2 move x back by 0, by half the width (2) and by the whole width (5). Modes 3 to
    // 5 and 6 to 8 do the same for x and also move y back by the half height (3) and the whole
    // height (7). Mode 9 lands where mode 0 does. Mode 4, for example, gives 100 - 2 = 98 and 50 -
    // 3 = 47.
    for (const Case& c : cases) {
        Ref<Sprite> s = makeRef<Sprite>(100, 50, 5, 7);
        s->setAnchor(c.mode);
        EXPECT_EQ(c.x, s->getBounds().x) << "mode " << c.mode;
        EXPECT_EQ(c.y, s->getBounds().y) << "mode " << c.mode;
        // Only the bounds' corner moves; the stored position stays 100 for every mode.
        EXPECT_EQ(100, s->getX());
    }
    // Negative sizes halve toward zero too.
    Ref<Sprite> s = makeRef<Sprite>(0, 0, -5, -5);
    // A width of -5 halves to -2, so the corner is 0 - (-2) = 2.
    s->setAnchor(Sprite::AnchorCenter);
    EXPECT_EQ(2, s->getBounds().x);
}

TEST(Sprite, SettersMarkDirtyOnlyOnChange)
{
    Ref<Sprite> s = makeRef<Sprite>(10, 10, 5, 5);
    s->setAnchor(Sprite::AnchorCenter);
    s->setDirty(false);
    // Setting the same value leaves the dirty flag clear.
    s->setX(10);
    EXPECT_FALSE(s->isDirty());
    s->setX(20);
    EXPECT_TRUE(s->isDirty());
    // With the centre anchor the corner is 20 - 2 = 18, half of 5 truncated.
    EXPECT_EQ(18, s->getBounds().x);

    s->setDirty(false);
    s->setAnchor(Sprite::AnchorTopLeft); // moves the corner, marks nothing
    EXPECT_FALSE(s->isDirty());
    EXPECT_EQ(20, s->getBounds().x);

    // The sprite is already visible, so this is no change and marks nothing; the change of the
    // enabled flag below does mark it.
    s->setVisible(true);
    EXPECT_FALSE(s->isDirty());
    s->setEnabled(false);
    EXPECT_TRUE(s->isDirty());
    EXPECT_FALSE(s->isEnabled());

    s->setInputBarrier(true);
    EXPECT_TRUE(s->hasStateFlags(Sprite::StateInputBarrier));
    s->setInputBarrier(false);
    EXPECT_FALSE(s->hasStateFlags(Sprite::StateInputBarrier));
}

TEST(Sprite, RectangleSettersCreateOnFirstUseAndMarkOnChange)
{
    Ref<Sprite> s = makeRef<Sprite>();
    s->setDirty(false);
    s->setClipRect(0, 0, 0, 0); // first use marks even with zero values
    EXPECT_TRUE(s->isDirty());
    s->setDirty(false);
    s->setClipRect(0, 0, 0, 0);
    EXPECT_FALSE(s->isDirty());
    // Removing an existing clip rectangle counts as a change.
    s->setClipRectFrom(nullptr);
    EXPECT_TRUE(s->isDirty());
    EXPECT_EQ(nullptr, s->getClipRect());

    // The dirty flag is cleared after the rectangle is created, so the deletion is checked on its
    // own.
    s->setSourceRect(1, 2, 3, 4);
    s->setDirty(false);
    s->setSourceRectFrom(nullptr); // deleting the source rectangle marks nothing
    EXPECT_FALSE(s->isDirty());
    EXPECT_EQ(nullptr, s->getSourceRect());
    const Rect zero;
    s->setSourceRectFrom(&zero); // created as zero: equal, so nothing to mark
    EXPECT_FALSE(s->isDirty());
    ASSERT_NE(nullptr, s->getSourceRect());
}

TEST(Sprite, AbsolutePositionFollowsARelativeParentUnlessItIsObsolete)
{
    Ref<Sprite> parent = makeRef<Sprite>(100, 200, 10, 10);
    Ref<Sprite> child = makeRef<Sprite>(5, 6, 2, 2);
    // A parent alone does not shift the child; StateRelative has to be set as well.
    child->setParent(parent.get());
    EXPECT_EQ(5, child->getAbsoluteX()); // not relative yet
    child->addStateFlags(Sprite::StateRelative);
    // 100 + 5 = 105 and 200 + 6 = 206.
    EXPECT_EQ(105, child->getAbsoluteX());
    EXPECT_EQ(206, child->getAbsoluteY());
    // With width 2 the child covers x 105 and 106, so 107 falls outside.
    EXPECT_TRUE(child->contains(105, 206));
    EXPECT_FALSE(child->contains(107, 206)); // right edge is outside
    EXPECT_FALSE(child->contains(105, 208)); // bottom edge is outside
    // An obsolete parent is skipped, and the child falls back to its own x.
    parent->setObsolete(true);
    EXPECT_EQ(5, child->getAbsoluteX());
    child->setParent(child.get()); // never its own parent
    EXPECT_EQ(parent.get(), child->getParent());
}

TEST(Sprite, NextFrameFollowsTheWrapMode)
{
    struct Case {
        const char* name;
        int count, wrap, direction, from;
        int frame, directionAfter;
    };
    const Case cases[] = {
        {"bounce at the end", 4, Sprite::WrapBounce, Sprite::Forward, 3, 2, Sprite::Backward},
        {"bounce at the start", 4, Sprite::WrapBounce, Sprite::Backward, 0, 1, Sprite::Forward},
        {"bounce with one frame", 1, Sprite::WrapBounce, Sprite::Forward, 0, 0, Sprite::Backward},
        {"loop forward", 4, Sprite::WrapLoop, Sprite::Forward, 3, 0, Sprite::Forward},
        {"loop backward", 4, Sprite::WrapLoop, Sprite::Backward, 0, 3, Sprite::Backward},
        {"once forward restarts", 4, Sprite::WrapNone, Sprite::Forward, 3, 0, Sprite::Forward},
        {"once backward stops", 4, Sprite::WrapNone, Sprite::Backward, 0, 0, Sprite::Backward},
        {"plain step", 4, Sprite::WrapNone, Sprite::Forward, 1, 2, Sprite::Forward},
    };
    for (const Case& c : cases) {
        // Each frame is 8 high, so the source rectangle's y must be 8 times the frame. For
        // example, bouncing forward from frame 3 of 4 goes to frame 2, turns backward and gives y
        // 16.
        Ref<Sprite> s = makeRef<Sprite>(0, 0, 8, 8 * c.count);
        s->setFrameCount(c.count);
        s->setFrameWrap(c.wrap);
        s->setFrameDirection(c.direction);
        s->setFrame(c.from);
        s->nextFrame();
        EXPECT_EQ(c.frame, s->getFrame()) << c.name;
        EXPECT_EQ(c.directionAfter, s->getFrameDirection()) << c.name;
        EXPECT_EQ(8 * c.frame, s->getSourceRect()->y) << c.name;
    }
}

TEST(Sprite, FrameCountSplitsTheImageIntoAVerticalStrip)
{
    // 128 / 4 gives frames 32 high, and setting the count also switches the wrap to loop.
    Ref<Sprite> s = makeRef<Sprite>(0, 0, 32, 128);
    s->setFrameCount(4);
    EXPECT_EQ(32, s->getHeight());
    EXPECT_EQ(Sprite::WrapLoop, s->getFrameWrap());
    EXPECT_EQ(Rect(0, 0, 32, 32), *s->getSourceRect());
    s->setFrame(2);
    // Frame 2 starts at 2 * 32 = 64.
    EXPECT_EQ(Rect(0, 64, 32, 32), *s->getSourceRect());

    // A count below one leaves the sprite as it is instead of dividing by zero.
    s->setFrameCount(0);
    // The height and the count keep their earlier values.
    EXPECT_EQ(32, s->getHeight());
    EXPECT_EQ(4, s->getFrameCount());
}

TEST(Sprite, SetFrameWithoutAFrameRectangleDoesNothing)
{
    Ref<Sprite> s = makeRef<Sprite>(0, 0, 10, 10);
    s->setDirty(false);
    // No frame count has been set, so neither call changes the frame or the dirty flag.
    s->setFrame(3);
    s->nextFrame();
    EXPECT_EQ(-1, s->getFrame());
    EXPECT_EQ(nullptr, s->getSourceRect());
    EXPECT_FALSE(s->isDirty());
}

TEST(Sprite, ABlockingModifierHoldsBackTheOnesBehindIt)
{
    std::vector<std::string> log;
    Ref<Sprite> s = makeRef<Sprite>();
    // Two steps keep it unfinished after the first update.
    Ref<CountingModifier> blocking = makeRef<CountingModifier>("wait", 2, &log);
    blocking->setOptions(Modifier::OptionBlocking);
    // Adding the modifier binds it to the sprite, as getSprite shows.
    s->addModifier(blocking.get());
    // The temporary Ref ends with this statement; the test relies on the sprite's list keeping
    // this modifier alive.
    s->addModifier(makeRef<CountingModifier>("a", 1, &log).get());
    s->addModifier(makeRef<CountingModifier>("b", 3, &log).get());
    EXPECT_EQ(s.get(), blocking->getSprite());

    // The unfinished blocking modifier stops the walk, so "a" and "b" are not reached.
    s->update();
    EXPECT_EQ((std::vector<std::string>{"wait"}), log);
    log.clear();
    s->setDirty(false);
    s->update(); // "wait" finishes: removed, and the rest run in the same walk
    EXPECT_EQ((std::vector<std::string>{"wait", "a", "b"}), log);
    // "wait" and "a" both finished in this walk; only "b", with one of its 3 steps left, remains.
    EXPECT_EQ(1u, s->getModifiers().size());
    // The flag was cleared before this update, so this update is what set it.
    EXPECT_TRUE(s->isDirty());
}

TEST(Sprite, NonBlockingModifiersAllRunInTheSameWalk)
{
    // A non-blocking modifier created with options 0 never holds the list back.
    std::vector<std::string> log;
    Ref<Sprite> s = makeRef<Sprite>();
    Ref<CountingModifier> first = makeRef<CountingModifier>("x", 5, &log);
    // Options 0 clear the blocking option, so "x" does not stop the walk.
    first->setOptions(0);
    s->addModifier(first.get());
    s->addModifier(makeRef<CountingModifier>("y", 5, &log).get());
    s->update();
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), log);
    // Neither modifier has finished, so the update does not make the sprite obsolete.
    EXPECT_FALSE(s->isObsolete());
}
