/*
 * Tests that a Scene keeps its owner pointer and its own copy of its name, and starts active,
 * enabled, visible and dirty. A subclass that counts frame time shows that the default lifecycle
 * and event hooks do nothing, while update still reaches a child and the scene ends up no longer
 * dirty.
 */
#include "platform/app/AppEvent.h"
#include "platform/app/Scene.h"

#include <gtest/gtest.h>

namespace {

TEST(Scene, KeepsItsOwnerAndNameAndIsAPlainComponent)
{
    // The owner is only compared and never dereferenced, so any address is enough.
    auto* owner = reinterpret_cast<Application*>(0x1234);
    std::string name = "SCENE_PLAY";
    Scene scene(owner, name);
    name = "changed";
    EXPECT_EQ(scene.getOwner(), owner);
    EXPECT_EQ(scene.getName(), "SCENE_PLAY") << "the scene keeps its own copy";
    EXPECT_EQ(scene.getType(), 0x80000001u);
    EXPECT_TRUE(scene.isActive() && scene.isEnabled() && scene.isVisible() && scene.isDirty());
}

TEST(Scene, DefaultOperationsDoNothingAndTheTreeStillRuns)
{
    // Adds up each frame's elapsed milliseconds, which shows whether updateSelf ran on a scene and
    // on its child.
    struct Counting : Scene {
        using Scene::Scene;
        void updateSelf(Surface*, const FrameTime& f) override { elapsed += f.elapsedMs; }
        int elapsed = 0;
    };
    Ref<Counting> scene = makeRef<Counting>(nullptr, "SCENE_LOAD");
    Ref<Counting> child = makeRef<Counting>(nullptr, "child");
    scene->addChild(child.get());
    scene->onAdded();
    scene->enter();
    scene->onEvent(AppEvent(AppEvent::DisplayLost));
    scene->leave();
    // A frame of 20 ms, which FrameTime also gives as 0.02 seconds.
    FrameTime frame(20);
    EXPECT_FLOAT_EQ(frame.elapsedSeconds, 0.02f);
    scene->update(nullptr, frame);
    scene->draw(nullptr, frame);
    EXPECT_EQ(scene->elapsed, 20);
    // The single update call ran updateSelf once on the scene and once on the child it holds.
    EXPECT_EQ(child->elapsed, 20);
    EXPECT_FALSE(scene->isDirty());
    EXPECT_EQ(scene->getChildCount(), 1);
}

} // namespace
