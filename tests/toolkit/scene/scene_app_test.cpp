// A screen switch as the game makes one: the screen that is left asks for the target by name from
// itself, which names it as the previous scene of the target, the application switches at the end of the
// frame, and the target plays its transition in the application's frames before it runs its own entry
// step.
#include "platform/app/Application.h"
#include "platform/app/FrameTime.h"
#include "toolkit/scene/TransitionScene.h"
#include "toolkit/scene/TransitionSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class LoadScreen : public SpriteScene, public SceneSnapshot {
public:
    LoadScreen(Application* owner, Log* log) : SpriteScene(owner, "SCENE_LOAD", 640, 480, 640, 480), log(log) {}
    Ref<Surface> takeSnapshot(const std::string& callerName) override
    {
        log->push_back("load photographed for " + callerName);
        return nullptr;
    }
    const std::string& getSceneName() const override { return getName(); }
    void leave() override { log->push_back("load leave"); }
    Log* log;
};

// Animates for two updates, then reports its end.
class ShortTransition : public TransitionSprite {
public:
    void tick() override
    {
        if (state == ImagesSet || state == Running)
            state = ++ticks < 2 ? Running : Finished;
    }
    int ticks = 0;
};

class TitleScreen : public TransitionScene {
public:
    TitleScreen(Application* owner, Log* log) : TransitionScene(owner, "SCENE_TITLE", 640, 480, 640, 480), log(log) {}
    void enter() override
    {
        log->push_back("title enter");
        if (cameFrom("SCENE_LOAD"))
            setTransition(makeRef<ShortTransition>().get());
        TransitionScene::enter();
    }
    Ref<Surface> takeSnapshot(const std::string& callerName) override { return nullptr; }
    void onTransitionFinished() override { log->push_back("title entered"); }
    Log* log;
};

// Keeps the screen asked for, which the end of a frame would switch to.
class AskedApplication : public Application {
public:
    AskedApplication() : Application(1, "Quarrytide Test", "1.1.0", "Quarrytide Test", 50, 2000) {}
    void setPendingScene(Scene* scene) override
    {
        asked = scene;
        Application::setPendingScene(scene);
    }
    Scene* asked = nullptr;
};

// An application that knows the load screen and the title, which log what is done to them.
class SceneSwitch : public ::testing::Test {
protected:
    SceneSwitch()
    {
        app.addScene(load.get());
        app.addScene(title.get());
    }

    Log log;
    AskedApplication app;
    Ref<LoadScreen> load = makeRef<LoadScreen>(&app, &log);
    Ref<TitleScreen> title = makeRef<TitleScreen>(&app, &log);
};

TEST_F(SceneSwitch, TheTargetPlaysItsTransitionInTheApplicationsFramesThenEnters)
{
    app.switchScene(load.get());

    EXPECT_EQ(requestSceneFrom(&app, "SCENE_TITLE", load.get()), title.get());
    ASSERT_EQ(app.asked, title.get());
    app.switchScene(app.asked);
    EXPECT_EQ(log, (Log{"load leave", "title enter", "load photographed for SCENE_TITLE"}));
    ASSERT_TRUE(title->isRunning());

    const FrameTime frame(20, 50.0f);
    app.updateAndDraw(nullptr, frame);
    app.updateAndDraw(nullptr, frame);
    EXPECT_EQ(log.back(), "load photographed for SCENE_TITLE") << "still playing";
    app.updateAndDraw(nullptr, frame);
    EXPECT_EQ(log.back(), "title entered");
    EXPECT_FALSE(title->isRunning());
}

// A screen without a transition is asked for all the same, and told nothing; a name no screen has, or no
// application, asks for nothing.
TEST_F(SceneSwitch, AScreenIsAskedForByNameFromTheOneLeft)
{

    EXPECT_EQ(requestSceneFrom(&app, "SCENE_LOAD", title.get()), load.get());
    EXPECT_EQ(app.asked, load.get());
    EXPECT_EQ(title->getPreviousScene(), nullptr);

    EXPECT_EQ(requestSceneFrom(&app, "SCENE_TREASURE", load.get()), nullptr);
    EXPECT_EQ(requestSceneFrom(nullptr, "SCENE_TITLE", load.get()), nullptr);
    EXPECT_EQ(app.asked, load.get()) << "asked for a screen that is not there";
    EXPECT_EQ(title->getPreviousScene(), nullptr);
    EXPECT_TRUE(log.empty());
}

} // namespace
