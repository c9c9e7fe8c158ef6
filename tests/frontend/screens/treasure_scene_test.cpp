/*
 * Drives the treasure screen through a test application. SetUp registers the transition creator
 * and stores two 640x480 pictures in a resource catalogue. It also writes a base layout holding
 * the four chest buttons and the title-to-treasure transition, clears every stats treasure, and
 * adds a stub title screen and the treasure scene. The first test visits twice, expecting one live
 * chest and a back button that queues the title. The second expects a transition only when the
 * previous scene is the title.
 */
#include "frontend/dialogs/treasure/TreasureChestDialog.h"
#include "frontend/screens/QuarrytideTransition.h"
#include "frontend/screens/TreasureScene.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Application.h"
#include "platform/catalogue/ResourceManager.h"
#include "resources/layout/LayoutDocument.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/widget/WidgetFont.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// A bare TransitionScene of 640x480, named SCENE_TITLE unless another name is given; its snapshot
// is null and the end of a transition does nothing.
class TitleScreen : public TransitionScene {
public:
    explicit TitleScreen(Application* owner, const std::string& name = "SCENE_TITLE")
        : TransitionScene(owner, name, 640, 480, 640, 480)
    {
    }
    Ref<Surface> takeSnapshot(const std::string&) override { return nullptr; }
    void onTransitionFinished() override {}
};

// The buttons the treasure screen places, plus a transition running right from the title at speed
// 1.0.
const char* const kLayout = R"xml(<Layout>
  <buttonblit id="BUTTON_TREASURE_CHEST_GEMSTONES" x="40" y="5" width="60" height="20"/>
  <buttonblit id="BUTTON_TREASURE_CHEST_ANTIQUITIES" x="194" y="5" width="60" height="20"/>
  <buttonblit id="BUTTON_TREASURE_CHEST_BONUS" x="420" y="5" width="60" height="20"/>
  <buttonblit id="BUTTON_TREASURE_CHEST_BACK" x="524" y="5" width="60" height="20"/>
  <quarrytidetransition id="TRANSITION_TITLE_TO_TREASURE" direction="right" speed="1.0"/>
</Layout>)xml";

class TreasureSceneTest : public WidgetFontTest {
protected:
    void SetUp() override
    {
        WidgetFontTest::SetUp();
        registerQuarrytideTransitionCreator();
        app = std::make_unique<testsupport::TestApplication>();
        // Owned through a raw pointer and deleted in TearDown only after the application is gone.
        catalogue = new ResourceManager(0);
        catalogue->storeImage("IMAGE_TREASURESCENE_BACKGROUND", picture(640, 480));
        catalogue->storeImage("IMAGE_DIALOG_TREASURE_BOX_GEMSTONES", picture(640, 480));
        std::ofstream(dir.file("base.xml")) << kLayout;
        ASSERT_TRUE(LayoutDocument::loadFile(LayoutDocument::kBase, dir.file("base.xml")));
        // Every stats treasure is cleared so each test starts from the same empty stats.
        for (TreasureDesc& t : StatsManager::instance().treasures)
            t.clear();
        Ref<TitleScreen> newTitle = makeRef<TitleScreen>(app.get());
        Ref<TreasureScene> newTreasure = makeRef<TreasureScene>(app.get());
        title = newTitle.get();
        treasure = newTreasure.get();
        app->addScene(title);
        app->addScene(treasure);
    }
    void TearDown() override
    {
        // No scene is current any more before the application, catalogue and layouts are released.
        app->switchScene(nullptr);
        app.reset();
        delete catalogue;
        catalogue = nullptr;
        LayoutDocument::unloadAll();
        WidgetFontTest::TearDown();
    }
    // Counts chest dialogs on the canvas that are not obsolete; each match adds a bool, so it adds
    // 1.
    int chests() const
    {
        int count = 0;
        for (Sprite* s : treasure->getCanvas()->getSprites())
            count += dynamic_cast<TreasureChestDialog*>(s) != nullptr && !s->isObsolete();
        return count;
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::TestApplication> app;
    ResourceManager* catalogue = nullptr;
    TitleScreen* title = nullptr;
    TreasureScene* treasure = nullptr;
};

TEST_F(TreasureSceneTest, ShowsTheChestAndItsBackButtonReturnsToTheTitle)
{
    // Two visits, so that coming back from the title must still leave exactly one chest rather
    // than two.
    for (int visit = 0; visit < 2; ++visit) {
        treasure->setPreviousScene(title);
        app->switchScene(treasure);
        EXPECT_EQ(chests(), 1) << "one chest on visit " << visit;
        Sprite* back = nullptr;
        for (Sprite* s : treasure->getCanvas()->getSprites())
            if (s->getName() == "BUTTON_TREASURE_CHEST_BACK" && !s->isObsolete())
                back = s;
        ASSERT_NE(back, nullptr);
        SpriteCanvas* canvas = treasure->getCanvas();
        // A full click, moving, pressing and releasing 2 pixels inside the back button's top-left
        // corner.
        canvas->mouseMoved(back->getAbsoluteX() + 2, back->getAbsoluteY() + 2, 0);
        canvas->leftPressed(back->getAbsoluteX() + 2, back->getAbsoluteY() + 2, 1, 0);
        canvas->leftReleased(back->getAbsoluteX() + 2, back->getAbsoluteY() + 2, 0);
        EXPECT_EQ(app->pending(), title);
        EXPECT_EQ(title->getPreviousScene(), treasure);
        // Finishing on the title makes the next visit start from it again.
        app->switchScene(title);
    }
}

TEST_F(TreasureSceneTest, OnlyTheTitleScreenLeadsInWithATransition)
{
    treasure->setPreviousScene(title);
    app->switchScene(treasure);
    EXPECT_NE(treasure->getTransition(), nullptr);
    app->switchScene(title);

    // With a scene named SCENE_PLAY as the previous one, the treasure screen has no transition but
    // still shows its chest.
    Ref<TitleScreen> other = makeRef<TitleScreen>(app.get(), "SCENE_PLAY");
    app->addScene(other.get());
    treasure->setPreviousScene(other.get());
    app->switchScene(treasure);
    EXPECT_EQ(treasure->getTransition(), nullptr);
    EXPECT_EQ(chests(), 1);
}

} // namespace
