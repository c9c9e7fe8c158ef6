/*
 * Drives the application frame by frame with AppTest's start, addScene and tickFrames against a
 * headless host whose clock, sleeps, desktop size, display depth, cooperative-level result and
 * surface loss are set through the compat testing hooks. Each test sets up that host state, ticks,
 * and then reads back two things: what the application reports (elapsed time, statistics, display
 * state, current scene, cursor) and what the host recorded (slept milliseconds, presented frames,
 * cursor id). RecordingScene writes to the shared log, so tests clear it before the steps they
 * check. They then compare either the whole log or the event entries eventsOf returns from it.
 */
#include "support/program/AppTestSupport.h"

#include "compat/win32/window/messages.h"
#include "platform/surface/DirectDrawSurface.h"
#include "platform/surface/DisplayDepth.h"

#include <algorithm>

namespace apptest {
namespace {

// The paced period is 20 ms. Advancing the clock before a tick stands for the work done in that
// frame, and the pacing sleeps only the rest of the period.
TEST_F(AppTest, FramesArePacedAndTheSceneSeesTheClampedElapsedTime)
{
    start();
    RecordingScene* scene = addScene("SCENE_A");
    app->switchScene(scene);
    tickFrames(1);

    // A frame that took 5 ms sleeps the other 15 of the 20 ms period.
    compat::testing::advanceClock(5);
    const DWORD sleptBefore = compat::testing::sleptMilliseconds();
    tickFrames(1);
    // 5 ms worked plus 15 ms slept, so the scene is handed the full 20 ms period and not just the
    // 5 ms of work.
    EXPECT_EQ(compat::testing::sleptMilliseconds() - sleptBefore, 15u);
    EXPECT_EQ(scene->lastElapsed, 20);

    // A long frame does not sleep and reports its duration, never more than 100 ms.
    compat::testing::advanceClock(60);
    tickFrames(1);
    // 60 ms exceeds the period, so it is passed through unchanged. 250 ms exceeds the 100 ms cap,
    // so it comes out as 100, and the slept counter does not move across it.
    EXPECT_EQ(scene->lastElapsed, 60);
    compat::testing::advanceClock(250);
    const DWORD sleptBeforeLong = compat::testing::sleptMilliseconds();
    tickFrames(1);
    EXPECT_EQ(compat::testing::sleptMilliseconds(), sleptBeforeLong);
    EXPECT_EQ(scene->lastElapsed, 100);
}

TEST_F(AppTest, StatisticsRefreshOnlyAfterMoreThanTheInterval)
{
    start();
    // 100 paced frames of 20 ms: exactly 2000 ms, not more, so no refresh yet.
    tickFrames(100);
    // Both values still read what they held at start: 50 for the rate and 0 for the load.
    EXPECT_FLOAT_EQ(app->getMeasuredFrameRate(), 50.0f); // the start value
    EXPECT_FLOAT_EQ(app->getCpuLoad(), 0.0f);
    // Half of every further period is spent working.
    for (int i = 0; i < 10; ++i) {
        compat::testing::advanceClock(10);
        tickFrames(1);
    }
    // Every frame still lasts one 20 ms period, so the measured rate stays near 50 and the rate
    // ratio near 1. The load of 100 ms worked in 2200 is about 0.045.
    EXPECT_NEAR(app->getMeasuredFrameRate(), 50.0f, 1.0f);
    EXPECT_NEAR(app->getFrameRateRatio(), 1.0f, 0.02f);
    EXPECT_GT(app->getCpuLoad(), 0.0f);
    EXPECT_LT(app->getCpuLoad(), 0.1f); // 100 ms of 2200 worked
    // FrameTime carries the same measured rate that the application reports.
    EXPECT_NEAR(app->getFrameTime().frameRate, app->getMeasuredFrameRate(), 1e-4);
}

TEST_F(AppTest, AverageFrameRateInTheFirstSecondIsFinite)
{
    // Before start no time has passed, so the average is reported as 0. After three paced frames,
    // well under a second, it already comes out at about 50.
    EXPECT_EQ(app->getAverageFrameRate(), 0.0f); // no time has passed yet
    start();
    tickFrames(3);
    const float average = app->getAverageFrameRate();
    EXPECT_GT(average, 0.0f);
    EXPECT_NEAR(average, 50.0f, 0.5f);
}

TEST_F(AppTest, AnotherProgramHoldingTheDisplayBlocksUntilItLetsGo)
{
    start();
    RecordingScene* scene = addScene("SCENE_A");
    app->switchScene(scene);
    // The cooperative-level check reports exclusive mode held by another program, and the lost
    // surfaces make the present fail. The display then goes Blocked rather than being rebuilt.
    compat::testing::setTestCooperativeLevelResult(DDERR_EXCLUSIVEMODEALREADYSET);
    compat::testing::loseAllSurfaces(); // the present fails
    tickFrames(3);
    EXPECT_EQ(app->getDisplayState(), Application::Blocked);
    // One lost event from the state change, then one more every blocked frame.
    const auto blocked = eventsOf(log);
    EXPECT_GE(std::count(blocked.begin(), blocked.end(), "event 1000001"), 3);

    // When the check returns DD_OK again, the display becomes Active. The last two events posted
    // are 2000002 and then 1000002, in that order, and the scene gets at least one restore.
    compat::testing::setTestCooperativeLevelResult(DD_OK);
    log.clear();
    tickFrames(3);
    EXPECT_EQ(app->getDisplayState(), Application::Active);
    const auto back = eventsOf(log);
    ASSERT_GE(back.size(), 2u);
    EXPECT_EQ(back[back.size() - 2], "event 2000002");
    EXPECT_EQ(back.back(), "event 1000002");
    EXPECT_GE(scene->restores, 1);
}

TEST_F(AppTest, LostDisplayIsRebuiltInTheSameFrameAndScenesRestore)
{
    start();
    RecordingScene* a = addScene("SCENE_A");
    RecordingScene* b = addScene("SCENE_B");
    app->switchScene(a);
    tickFrames(1);
    const HWND before = window();
    // With the cooperative level at its default, a lost surface is repaired within the same tick.
    // The old window is destroyed and a new one made, each listed scene is restored once, the
    // state stays Active, and the next present succeeds.
    compat::testing::loseAllSurfaces();
    tickFrames(1);
    EXPECT_NE(window(), before);
    EXPECT_TRUE(IsWindow(window()));
    EXPECT_FALSE(IsWindow(before));
    EXPECT_EQ(a->restores, 1);
    EXPECT_EQ(b->restores, 1); // every scene of the list, not only the current one
    EXPECT_EQ(app->getDisplayState(), Application::Active);
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(app->getScreen()->present(), DD_OK);
}

TEST_F(AppTest, DisplayDepthChangeIsSeenByTheBlitsAndRepairedByTheRebuild)
{
    start();
    app->switchScene(addScene("SCENE_A"));
    tickFrames(1);
    EXPECT_FALSE(isDisplayDepthChanged());
    // isDisplayDepthChanged stays true from the moment the host switches to 16 bits until the next
    // tick rebuilds the display in that depth. After the rebuild the pixel format reads R5G6B5.
    compat::testing::setDisplayDepth(16);
    EXPECT_TRUE(isDisplayDepthChanged());
    tickFrames(1); // the present fails and the display is rebuilt in the new depth
    EXPECT_FALSE(isDisplayDepthChanged());
    EXPECT_EQ(app->getSystemInfo().pixelFormatText, "R5G6B5");
}

TEST_F(AppTest, SmallDesktopForcesFullScreenAndRefusesTheSwitch)
{
    // On a 640 x 480 desktop the screen comes up full screen with mode switching disallowed.
    // toggleMode then returns 0 and keeps the same window.
    compat::testing::setDesktopSize(640, 480);
    start(true);
    EXPECT_FALSE(app->getScreen()->isWindowed());
    EXPECT_FALSE(app->getScreen()->isModeSwitchAllowed());
    const HWND before = window();
    EXPECT_EQ(app->getScreen()->toggleMode(), 0);
    EXPECT_EQ(window(), before);
}

TEST_F(AppTest, ScenesSwitchAtTheEndOfTheFrameAndTheLastRequestWins)
{
    start();
    RecordingScene* a = addScene("SCENE_A");
    RecordingScene* b = addScene("SCENE_B");
    RecordingScene* c = addScene("SCENE_C");
    app->switchSceneByName("SCENE_A");
    log.clear();
    app->setCursorShape(CursorShape::Wait);
    // setPendingScene only records a request. A second request replaces the first and drops its
    // reference, which leaves b with just the scene list's reference. The switch itself happens
    // when the frame ends.
    app->setPendingScene(b);
    app->setPendingScene(c);
    EXPECT_EQ(b->getRefCount(), 1); // the replaced request let go of its reference
    EXPECT_EQ(app->getCurrentScene(), a);
    tickFrames(1);
    EXPECT_EQ(app->getCurrentScene(), c);
    // The log shows only A leaving and C entering, never B. The switch also resets the Wait cursor
    // to Arrow.
    EXPECT_EQ(log, (std::vector<std::string>{"SCENE_A leave", "SCENE_C enter"}));
    EXPECT_EQ(app->getCursorShape(), CursorShape::Arrow);
    EXPECT_EQ(c->getRefCount(), 2); // the list and the current slot
    EXPECT_EQ(a->getRefCount(), 1);

    // findScene finds no SCENE_NONE, and a null pending scene leaves the current one alone.
    // switchSceneByName with that unknown name, by contrast, switches to no scene at all.
    app->setPendingScene(app->findScene("SCENE_NONE"));
    tickFrames(1);
    EXPECT_EQ(app->getCurrentScene(), c);
    app->switchSceneByName("SCENE_NONE");
    EXPECT_EQ(app->getCurrentScene(), nullptr);
    EXPECT_EQ(app->findScene("SCENE_B"), b);
}

TEST_F(AppTest, EventsAreHandledInOrderAndThosePostedMeanwhileInTheSameFrame)
{
    start();
    struct Chaining : RecordingScene {
        using RecordingScene::RecordingScene;
        void onEvent(const AppEvent& event) override
        {
            RecordingScene::onEvent(event);
            // Only value1 1 reposts, so the chain stops after one extra event. That event is
            // handled in the same tick, after the ToggleFullScreen already queued, which is logged
            // as 2000001. The queue ends empty.
            if (event.id == 1000003 && event.value1 == 1)
                getOwner()->postEvent(AppEvent(1000003, 2, 0));
        }
    };
    Ref<Chaining> scene = makeRef<Chaining>(app, "SCENE_A", &log);
    app->addScene(scene.get());
    app->switchScene(scene.get());
    log.clear();
    app->postEvent(AppEvent(1000003, 1, 0));
    app->postEvent(AppEvent(AppEvent::ToggleFullScreen));
    tickFrames(1);
    EXPECT_EQ(eventsOf(log), (std::vector<std::string>{"event 1000003", "event 2000001", "event 1000003"}));
    EXPECT_EQ(app->getEventQueue().size(), 0u);
    EXPECT_TRUE(app->getScreen()->isWindowed()); // the switch is not enabled yet
}

TEST_F(AppTest, CursorShapesReachTheHost)
{
    start();
    // Pairs each shape with the cursor id the host must report, both as its current cursor and in
    // the headless state.
    const struct {
        CursorShape shape;
        int cursor;
    } cases[] = {{CursorShape::AppStarting, 32650}, {CursorShape::Arrow, 32512}, {CursorShape::Hand, 32649},
                 {CursorShape::Help, 32651},        {CursorShape::Wait, 32514},  {CursorShape::TextBeam, 32513}};
    for (const auto& c : cases) {
        app->setCursorShape(c.shape);
        EXPECT_EQ(compat::testing::currentCursorId(), c.cursor) << static_cast<int>(c.shape);
        EXPECT_EQ(compat::testing::headlessState().cursor, c.cursor);
    }
    // The host cursor is changed without the application's involvement. Setting TextBeam again
    // must still reach the host, so a shape the application already holds is not skipped.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    app->setCursorShape(CursorShape::TextBeam); // the same shape is applied again
    EXPECT_EQ(compat::testing::currentCursorId(), 32513);
}

TEST_F(AppTest, WhatTheSceneDrewIsPresentedInTheNextFrame)
{
    start();
    RecordingScene* scene = addScene("SCENE_A");
    scene->fill = true;
    scene->colour = 0x00336699;
    app->switchScene(scene);
    // Two ticks, because what the scene draws reaches the host on a later present. Only then does
    // the whole 640 x 480 frame show the fill colour from corner to corner.
    tickFrames(2);
    const compat::host::HeadlessState shown = compat::testing::headlessState();
    ASSERT_EQ(shown.lastFrame.width, 640);
    ASSERT_EQ(shown.lastFrame.height, 480);
    EXPECT_EQ(shown.lastFrame.at(0, 0), 0x336699u);
    EXPECT_EQ(shown.lastFrame.at(639, 479), 0x336699u);
}

TEST_F(AppTest, StatisticsLineIsDrawnInYellowAtTheTopLeft)
{
    start();
    RecordingScene* scene = addScene("SCENE_A");
    scene->fill = true;
    app->switchScene(scene);
    app->setStatisticsOverlay(1);
    tickFrames(2);
    const compat::host::Picture& frame = compat::testing::headlessState().lastFrame;
    int yellow = 0, elsewhere = 0;
    // Counts yellow pixels separately above and below row 20. The overlay must put more than 20
    // above and none below.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool isYellow = frame.at(x, y) == 0xFFFF00u;
            yellow += isYellow && y < 20;
            elsewhere += isYellow && y >= 20;
        }
    EXPECT_GT(yellow, 20);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(AppTest, ArgumentsSkipTheProgram)
{
    // The first argument is skipped as the program: /update at index 0 is not found, x at index 1
    // is found, and /update appended at the end is found too.
    app->getArguments() = {"/update", "x", "/update2"};
    EXPECT_FALSE(app->hasArgument("/update"));
    EXPECT_TRUE(app->hasArgument("x"));
    app->getArguments().push_back("/update");
    EXPECT_TRUE(app->hasArgument("/update"));
}

TEST_F(AppTest, DisplayStateTransitionsPostOnlyTheirEvents)
{
    struct Case {
        int from, to;
        std::vector<int> events;
    } cases[] = {
        {1, 2, {1000001}}, {1, 3, {1000001}}, {2, 1, {2000002, 1000002}}, {3, 1, {2000002, 1000002}}, {2, 3, {}},
        {0, 1, {}},        {1, 1, {}},
    };
    // Each case sets the start state, empties the queue, moves to the target state and compares
    // the ids posted. Only moves from 1 to 2 or 3, and from 2 or 3 back to 1, post anything. A
    // move from 2 to 3, from 0 to 1, or to the same state posts nothing.
    for (const Case& c : cases) {
        app->setDisplayState(c.from);
        app->dropEvents();
        app->setDisplayState(c.to);
        std::vector<int> posted;
        for (const AppEvent& event : app->getEventQueue())
            posted.push_back(event.id);
        EXPECT_EQ(posted, c.events) << c.from << " -> " << c.to;
        EXPECT_EQ(app->getDisplayState(), c.to);
    }
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

TEST_F(AppTest, AnIdleFrameHandsTheHostNothingNew)
{
    start();
    RecordingScene* scene = addScene("SCENE_A");
    scene->fill = true;
    scene->colour = 0x00112233;
    app->switchScene(scene);
    tickFrames(3);
    // After fill goes off, two settling ticks let the last drawn frame reach the host. Five
    // further idle ticks must then leave framesPresented unchanged, and turning fill back on
    // presents again in the new colour.
    scene->fill = false; // nothing changes from here on
    tickFrames(2);
    const int before = compat::testing::headlessState().framesPresented;
    tickFrames(5);
    EXPECT_EQ(compat::testing::headlessState().framesPresented, before);
    scene->fill = true;
    scene->colour = 0x00445566;
    tickFrames(2);
    EXPECT_GT(compat::testing::headlessState().framesPresented, before);
    EXPECT_EQ(compat::testing::headlessState().lastFrame.at(5, 5), 0x445566u);
}

} // namespace
} // namespace apptest
