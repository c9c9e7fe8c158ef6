// Sprite scenes and transition scenes, driven as the application drives the current scene: update, then
// draw into a back buffer, with the pictures checked pixel by pixel.
#include "compat/ddraw/testing.h"
#include "platform/app/FrameTime.h"
#include "platform/surface/FrameCounter.h"
#include "platform/surface/SurfaceHolder.h"
#include "platform/surface/SurfaceTestSupport.h"
#include "resources/layout/LayoutFixture.h"
#include "runtime/ObjectFactory.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/scene/TransitionScene.h"
#include "toolkit/scene/TransitionSprite.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/XmlCreation.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// Colours are 24-bit RGB; pixel() and the peeks mask off the surface's top byte before comparing.
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Blue = 0x0000FF;

// Cross-fades from the left screen's picture to the entered one's: on its first update it puts both
// pictures on its canvas and fades the second in; when the fade is over it reports the end.
class FadeTransition : public TransitionSprite {
public:
    void tick() override
    {
        // The first tick after the pictures are set puts both of them on the transition's canvas;
        // the later one draws over the earlier.
        if (state == ImagesSet && getCanvas()) {
            getCanvas()->addSprite(fromImage.get());
            getCanvas()->addSprite(toImage.get());
            toImage->setAlpha(0);
            // The entered screen's picture starts fully transparent and fades in at 0.25 per
            // update.
            ModifierAlpha::start(toImage.get(), 0, 255, speed, 0);
            state = Running;
        } else if (state == Running && toImage->getModifiers().empty()) {
            state = Finished;
        }
    }
    float speed = 0.25f;
};

// Reports the end of its animation in its first update.
class InstantTransition : public TransitionSprite {
public:
    void tick() override { state = Finished; }
};

// Registers the tag "testfadetransition" with the object factory, so the layout document in
// TransitionLayoutTest can build a FadeTransition.
QUARRY_REGISTER_XML_CREATOR("testfadetransition", createAndReadXml<FadeTransition>);

// A screen whose picture is one colour (or none without a display); it counts its entry steps.
// Makes the display's 8 x 8 pictures for the scenes below.
class Painter : public DisplayTest {
public:
    // A new surface of one colour, held by the fixture and by the caller.
    Ref<Surface> picture(std::uint32_t colour)
    {
        // The fixture keeps its own count on each surface it makes; the returned Ref adds the
        // caller's count.
        Surface* s = make32(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                poke(s, x, y, colour);
        return Ref<Surface>(s);
    }
};

class PictureScene : public TransitionScene {
public:
    // No application owns this scene; it is driven directly by update and draw.
    PictureScene(const std::string& name, Painter* display, std::uint32_t colour)
        : TransitionScene(nullptr, name, 8, 8, 8, 8), display(display), colour(colour)
    {
    }
    Ref<Surface> takeSnapshot(const std::string& callerName) override
    {
        // Records who asked for each picture: the scene being entered asks itself as well as the
        // screen it left.
        callers.push_back(callerName);
        Ref<Surface> made = picture(display, colour);
        // Kept as a plain pointer so the tests can watch the surface's count after the scene lets
        // it go.
        shot = made.get();
        return made;
    }
    void onTransitionFinished() override { ++entries; }

    // Empty without a display.
    static Ref<Surface> picture(Painter* display, std::uint32_t colour)
    {
        // With no display there is no picture, which is how TransitionLayoutTest runs without one.
        return display ? display->picture(colour) : nullptr;
    }

    Painter* display;
    std::uint32_t colour;
    std::vector<std::string> callers;
    Surface* shot = nullptr; // the last picture handed out
    int entries = 0;
};

// The screen that was left, as the load screen is: only a picture and a name.
class Photo : public SceneSnapshot {
public:
    Photo(const std::string& name, Painter* display, std::uint32_t colour)
        : name(name), display(display), colour(colour)
    {
    }
    Ref<Surface> takeSnapshot(const std::string& callerName) override
    {
        callers.push_back(callerName);
        Ref<Surface> made = PictureScene::picture(display, colour);
        shot = made.get();
        return made;
    }
    const std::string& getSceneName() const override { return name; }

    std::string name;
    Painter* display;
    std::uint32_t colour;
    std::vector<std::string> callers;
    Surface* shot = nullptr; // the last picture handed out
};

class SceneTest : public Painter {
protected:
    void SetUp() override
    {
        Painter::SetUp();
        target = make32(8, 8);
    }
    // One frame of the application: update, then draw into the back buffer.
    void frame(TransitionScene* scene, int ms = 20)
    {
        FrameTime time(ms, 50.0f);
        scene->update(target, time);
        scene->draw(target, time);
    }
    // Samples (3, 3), which lies inside the 3 × 3 square placed at (2, 2) in the sprite-scene
    // test.
    std::uint32_t pixel() { return peek(target, 3, 3) & 0xFFFFFF; }

    Surface* target = nullptr;
};

TEST_F(SceneTest, ASpriteSceneHandsTheFrameToItsCanvasAndDrawsItIntoTheBackBuffer)
{
    struct Plain : SpriteScene {
        Plain() : SpriteScene(nullptr, "SCENE_PLAIN", 8, 8, 8, 8) {}
    };
    Ref<Plain> scene = makeRef<Plain>();
    // The temporary Ref ends with this statement; the fixture's own count keeps the background
    // surface alive for the canvas.
    scene->getCanvas()->setBackground(PictureScene::picture(this, Red).get());
    EXPECT_FALSE(scene->getCanvas()->isTiled());
    EXPECT_EQ(scene->getTooltipManager(), nullptr);
    EXPECT_FALSE(scene->onClick(nullptr));

    // A 40 ms frame measured at 25 frames per second; the canvas stores both figures, as the
    // checks below read back.
    FrameTime time(40, 25.0f);
    scene->update(target, time);
    scene->draw(target, time);
    const FrameRate& rate = scene->getCanvas()->getFrameRate();
    EXPECT_EQ(rate.getElapsedMs(), 40);
    EXPECT_FLOAT_EQ(rate.getElapsedSeconds(), 0.04f);
    EXPECT_FLOAT_EQ(rate.getMeasuredRate(), 25.0f);
    EXPECT_EQ(pixel(), Red) << "no sprites: only the background";

    // The blue square at (2, 2) covers pixels 2 to 4, so (3, 3) shows blue while (1, 1) still
    // shows the red background.
    Ref<BitmapSprite> square = makeRef<BitmapSprite>(PictureScene::picture(this, Blue).get(), nullptr, 2, 2);
    square->setSize(3, 3);
    scene->getCanvas()->addSprite(square.get());
    scene->draw(target, time);
    EXPECT_EQ(peek(target, 1, 1) & 0xFFFFFF, Red);
    EXPECT_EQ(pixel(), Blue);
}

TEST_F(SceneTest, ATransitionPlaysThroughItsStatesAndBlendsThePicturesOnScreen)
{
    Ref<PictureScene> scene = makeRef<PictureScene>("SCENE_TITLE", this, Blue);
    Ref<BitmapSprite> own = makeRef<BitmapSprite>(PictureScene::picture(this, Green).get(), nullptr, 0, 0);
    own->fitSizeToImage();
    scene->getCanvas()->addSprite(own.get());
    Photo left("SCENE_LOAD", this, Red);
    scene->setPreviousScene(&left);
    EXPECT_TRUE(scene->cameFrom("SCENE_LOAD"));
    EXPECT_FALSE(scene->cameFrom("SCENE_load")) << "names compare exactly";

    Ref<FadeTransition> fade = makeRef<FadeTransition>();
    scene->setTransition(fade.get());
    scene->enter();
    ASSERT_TRUE(scene->isRunning());
    EXPECT_EQ(fade->getState(), TransitionSprite::ImagesSet);
    EXPECT_EQ(fade->getName(), "SCENE_TITLE TRANSITION SPRITE...");
    // Entering photographs the left screen once, asked for by the entered scene's name.
    EXPECT_EQ(left.callers, std::vector<std::string>{"SCENE_TITLE"});
    // The entered scene photographs itself under the default caller name.
    EXPECT_EQ(scene->callers, std::vector<std::string>{"No Caller Specified (SELF)"});
    EXPECT_EQ(scene->getTransitionCanvas()->getWidth(), 8);
    EXPECT_EQ(fade->getFromImage()->getWidth(), 8) << "each picture sized to its surface";

    // In this first update the fade puts both pictures on the canvas; the entered picture is at
    // alpha 0, so only red shows.
    frame(scene.get());
    EXPECT_EQ(fade->getState(), TransitionSprite::Running);
    EXPECT_TRUE(fade->isEnabled());
    EXPECT_EQ(pixel(), Red) << "the entered screen's picture starts invisible";

    std::vector<std::uint32_t> shown;
    std::vector<int> states;
    for (int i = 0; i < 20 && scene->entries == 0; ++i) {
        // While the transition plays, the scene's own canvas gets no frame time.
        EXPECT_EQ(scene->getCanvas()->getFrameRate().getElapsedMs(), 0) << "the screen waits for the transition";
        frame(scene.get());
        shown.push_back(pixel());
        // Once the scene stops running, −1 is recorded instead of a state.
        states.push_back(scene->isRunning() ? fade->getState() : -1);
    }
    ASSERT_EQ(scene->entries, 1);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(scene->getTransitionCanvas(), nullptr);
    EXPECT_EQ(scene->getTransition(), nullptr);
    // The fade's middle frames mix both pictures: red going, blue coming.
    ASSERT_GE(shown.size(), 4u);
    // Red is in the top byte and blue in the low byte; partial values in both show the two
    // pictures mixing.
    const std::uint32_t middle = shown[1];
    EXPECT_GT(middle >> 16, 0u);
    EXPECT_LT(middle >> 16, 0xFFu);
    EXPECT_GT(middle & 0xFF, 0u);
    EXPECT_LT(middle & 0xFF, 0xFFu);
    // The update that reports Finished still draws the fade's end; the next one takes the
    // transition down, runs the entry step and draws the scene's own green sprite.
    EXPECT_EQ(shown[shown.size() - 2], Blue) << "the fade ends on the entered screen's picture";
    EXPECT_EQ(states[states.size() - 2], TransitionSprite::Finished);
    EXPECT_EQ(states.back(), -1);
    EXPECT_EQ(shown.back(), Green) << "after the transition the screen draws its own canvas";

    // Frames now go to the scene's own canvas, so its frame rate shows the full 20 ms.
    frame(scene.get());
    EXPECT_EQ(scene->getCanvas()->getFrameRate().getElapsedMs(), 20);
    EXPECT_EQ(scene->entries, 1);
}

TEST_F(SceneTest, AFinishedTransitionIsTakenDownInTheNextUpdateAndRunsTheEntryStepOnce)
{
    Ref<PictureScene> scene = makeRef<PictureScene>("SCENE_TREASURE", this, Blue);
    Photo left("SCENE_TITLE", this, Red);
    scene->setPreviousScene(&left);
    Ref<InstantTransition> instant = makeRef<InstantTransition>(); // watched after the scene lets it go
    scene->setTransition(instant.get());
    scene->enter();
    // The first update only sets the state to Finished; the entry step waits for the next update.
    frame(scene.get());
    EXPECT_EQ(instant->getState(), TransitionSprite::Finished);
    EXPECT_TRUE(scene->isRunning());
    EXPECT_EQ(scene->entries, 0);
    // The second update takes the transition down: it ends Done, disabled and off any canvas, and
    // the entry step runs once.
    frame(scene.get());
    EXPECT_EQ(instant->getState(), TransitionSprite::Done);
    EXPECT_FALSE(instant->isEnabled());
    EXPECT_EQ(instant->getCanvas(), nullptr);
    EXPECT_EQ(scene->entries, 1);
    frame(scene.get());
    EXPECT_EQ(scene->entries, 1);

    // The transition was used up, so a second entry runs the entry step at once.
    scene->enter();
    EXPECT_FALSE(scene->isRunning()) << "the transition played once; a second entry has none";
    EXPECT_EQ(scene->entries, 2);
}

// The pictures of both screens are let go when the transition ends, and when an entry starts afresh
// while one plays: a count kept on either would hold two screen pictures for every transition played.
// The display's fixture keeps a count of its own on every picture, so one is what is left.
TEST_F(SceneTest, BothScreensPicturesAreLetGoWhenTheTransitionIsOver)
{
    Ref<PictureScene> scene = makeRef<PictureScene>("SCENE_TITLE", this, Blue);
    Photo left("SCENE_LOAD", this, Red);
    scene->setPreviousScene(&left);
    scene->setTransition(makeRef<FadeTransition>().get());
    scene->enter();
    // Plain pointers to the first two pictures, used to check their counts after the scene has
    // dropped them.
    Surface* const firstLeft = left.shot;
    Surface* const firstOwn = scene->shot;
    ASSERT_NE(firstLeft, nullptr);
    ASSERT_NE(firstOwn, nullptr);
    // The transition's count adds to the fixture's own one while the fade plays.
    EXPECT_GT(firstLeft->getRefCount(), 1) << "held while the transition plays";

    // Entered again part-way through: the first pictures go with the first transition.
    frame(scene.get());
    scene->setTransition(makeRef<FadeTransition>().get());
    scene->enter();
    ASSERT_TRUE(scene->isRunning());
    // Entering afresh drops the first transition and both of its pictures, leaving only the
    // fixture's count of 1.
    EXPECT_EQ(firstLeft->getRefCount(), 1);
    EXPECT_EQ(firstOwn->getRefCount(), 1);

    for (int i = 0; i < 20 && scene->entries == 0; ++i)
        frame(scene.get());
    ASSERT_EQ(scene->entries, 1);
    // The second pair, taken at 975, is let go as well once that transition ends.
    EXPECT_EQ(left.shot->getRefCount(), 1);
    EXPECT_EQ(scene->shot->getRefCount(), 1);
}

TEST_F(SceneTest, ATransitionSpriteTakesItsPicturesWithItWhenItLeavesItsCanvas)
{
    Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(8, 8, 8, 8);
    Ref<FadeTransition> fade = makeRef<FadeTransition>();
    fade->setImages(PictureScene::picture(this, Red).get(), PictureScene::picture(this, Blue).get());
    canvas->addSprite(fade.get());
    // The first update puts the two pictures on the canvas next to the fade: three sprites.
    canvas->update(0.02f, 20, 50.0f);
    EXPECT_EQ(canvas->getSpriteCount(), 3);
    canvas->removeSprite(fade.get());
    // A zero-length update is enough for the canvas to drop the fade, and the two pictures go with
    // it.
    canvas->update(0.0f, 0, 0.0f);
    EXPECT_EQ(canvas->getSpriteCount(), 0);
}

TEST_F(SceneTest, WithoutASpriteOrAPreviousScreenTheEntryStepRunsAtOnce)
{
    Ref<PictureScene> scene = makeRef<PictureScene>("SCENE_TITLE", this, Blue);
    EXPECT_FALSE(scene->cameFrom("SCENE_LOAD"));
    scene->enter();
    EXPECT_EQ(scene->entries, 1);
    EXPECT_FALSE(scene->isRunning());

    // A transition but nobody to photograph: nothing to play.
    scene->setTransition(makeRef<FadeTransition>().get());
    scene->enter();
    EXPECT_EQ(scene->entries, 2);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(scene->getTransition(), nullptr);
    EXPECT_TRUE(scene->callers.empty());
}

class TransitionLayoutTest : public layouttest::LayoutTest {};

TEST_F(TransitionLayoutTest, TheTransitionComesFromTheLayoutAndAMissingOneMeansNone)
{
    // x="1" is read into the transition's position (checked at 1036); the xmlsprite element has a
    // transition id but builds a plain sprite.
    loadDocuments(R"(<testfadetransition id="TRANSITION_LOAD_TO_TITLE" x="1"/>
                     <xmlsprite id="TRANSITION_TREASURE_TO_TITLE"/>)",
                  "");
    // The short name here is the part after "SCENE_", and the id joins the two short names:
    // TRANSITION_<from>_TO_<to>.
    EXPECT_EQ(TransitionScene::shortName("SCENE_TREASURE"), "TREASURE");
    EXPECT_EQ(TransitionScene::transitionId("TITLE", "CLASSIC"), "TRANSITION_TITLE_TO_CLASSIC");

    // No display, so every picture in this test is null.
    Ref<PictureScene> scene = makeRef<PictureScene>("SCENE_TITLE", nullptr, 0);
    Photo load("SCENE_LOAD", nullptr, 0);
    Photo treasure("SCENE_TREASURE", nullptr, 0);

    scene->setPreviousScene(&load);
    // The first name has to match the name of the scene that was left, here SCENE_LOAD.
    EXPECT_FALSE(scene->chooseTransition("SCENE_TREASURE", "TITLE")) << "not where the screen came from";
    EXPECT_EQ(scene->getTransition(), nullptr);
    // Looks up TRANSITION_LOAD_TO_TITLE, the testfadetransition element.
    ASSERT_TRUE(scene->chooseTransition("SCENE_LOAD", "TITLE"));
    ASSERT_NE(dynamic_cast<FadeTransition*>(scene->getTransition()), nullptr);
    EXPECT_EQ(scene->getTransition()->getX(), 1);
    scene->enter();
    EXPECT_TRUE(scene->isRunning()) << "pictures that could not be taken still play";
    for (int i = 0; i < 20 && scene->entries == 0; ++i)
        scene->update(nullptr, FrameTime(20));
    EXPECT_EQ(scene->entries, 1);

    scene->setPreviousScene(&treasure);
    // TRANSITION_TREASURE_TO_TITLE exists but builds a sprite that is no transition, so the choice
    // fails.
    EXPECT_FALSE(scene->chooseTransition("SCENE_TREASURE", "TITLE")) << "the element builds no transition";
    EXPECT_FALSE(scene->setTransitionFromLayout("TRANSITION_TITLE_TO_NOWHERE"));
    // With no transition chosen, entering runs the entry step straight away.
    scene->enter();
    EXPECT_EQ(scene->entries, 2);
    EXPECT_FALSE(scene->isRunning());
}

} // namespace

// After a lost display the application restores every scene and draws into a new, empty back buffer.
TEST_F(SceneTest, AStillScreenComesBackWholeAfterALostDisplay)
{
    Ref<PictureScene> scene = makeRef<PictureScene>("SCENE_PLAIN", this, Red);
    Ref<BitmapSprite> square = makeRef<BitmapSprite>(PictureScene::picture(this, Blue).get(), nullptr, 0, 0);
    // The square draws from a surface of its own rather than the fixture's picture, so losing the
    // surfaces takes its picture with them.
    square->copyToOwnSurface();
    scene->getCanvas()->addSprite(square.get());
    ::frame::set(1);
    frame(scene.get());
    ASSERT_EQ(pixel(), Blue);

    // Every surface loses its contents, as when the display is lost.
    compat::testing::loseAllSurfaces();
    target = make32(8, 8);
    // The new back buffer is filled with 0 so that any drawn pixel shows.
    target->fill(0);
    ::frame::advance();
    // Restoring marks the lost pictures to be rebuilt; the test later shows the picture drawn
    // again.
    scene->restore();
    frame(scene.get());
    EXPECT_EQ(pixel(), 0u) << "the lost picture is rebuilt when its blit fails, not drawn in that frame";
    ::frame::advance();
    frame(scene.get());
    EXPECT_EQ(pixel(), Blue) << "nothing on the screen moves: only the restore can have the picture drawn again";
    ::frame::set(0);
}

TEST_F(SceneTest, ATransitionsPicturesComeBackAfterALostDisplay)
{
    Ref<PictureScene> scene = makeRef<PictureScene>("SCENE_TITLE", this, Blue);
    Photo left("SCENE_LOAD", this, Red);
    scene->setPreviousScene(&left);
    Ref<FadeTransition> fade = makeRef<FadeTransition>();
    scene->setTransition(fade.get());
    ::frame::set(1);
    scene->enter();
    frame(scene.get());
    ASSERT_EQ(pixel(), Red);
    // Each snapshot sprite's holder has the sprite's own surface as its source, so a restore
    // rebuilds that one surface.
    for (BitmapSprite* image : {fade->getFromImage(), fade->getToImage()})
        EXPECT_EQ(image->getHolder()->getSource(), image->getSurface()) << "each snapshot is held once";

    // Both pictures lose their contents in the middle of the fade.
    compat::testing::loseAllSurfaces();
    target = make32(8, 8);
    ::frame::advance();
    scene->restore();
    frame(scene.get());
    ::frame::advance();
    frame(scene.get());
    // By now the back buffer shows a blend of the two, so each picture's own surface is checked
    // for its colour.
    EXPECT_EQ(peek(fade->getFromImage()->getSurface(), 3, 3) & 0xFFFFFF, Red);
    EXPECT_EQ(peek(fade->getToImage()->getSurface(), 3, 3) & 0xFFFFFF, Blue);
    ::frame::set(0);
}
