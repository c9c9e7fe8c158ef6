// The screen transitions of the staged data set build as the screens build them.
#include "compat/win32/registry/registry.h"
#include "frontend/screens/QuarrytideTransition.h"
#include "platform/app/Application.h"
#include "platform/surface/SurfaceTestSupport.h"
#include "resources/layout/LayoutDocument.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "support/files/StagedDataSet.h"
#include "toolkit/sprite/RepeatingSprite.h"
#include "toolkit/sprite/XmlCreation.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Fixture: a display from DisplayTest, the quarrytide transition creator registered so layout
// elements can build it, a registry file in a temp dir, a test application, and the staged data
// set read from the directory holding QUARRY_PROGRAM.
class TransitionDataTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        registerQuarrytideTransitionCreator();
        // Points the registry at a file in the fixture's own temp dir, before the application is
        // made.
        compat::testing::setRegistryFile(registry.file("registry"));
        app = std::make_unique<testsupport::TestApplication>();
        data =
            std::make_unique<testsupport::StagedDataSet>(std::filesystem::path(QUARRY_PROGRAM).parent_path().string());
    }
    void TearDown() override
    {
        // Torn down in the reverse of SetUp's order: data set, then application, then display.
        data.reset();
        app.reset();
        DisplayTest::TearDown();
    }

    testsupport::TempDir registry;
    std::unique_ptr<testsupport::TestApplication> app;
    std::unique_ptr<testsupport::StagedDataSet> data;
};

} // namespace

TEST_F(TransitionDataTest, EveryScreenChangeHasItsTransitionAndTheVerticalOnesASeamAcrossTheScreen)
{
    // One expected transition: its layout id, the direction it must have, and whether it must
    // carry a seam sprite.
    struct Case {
        const char* id;
        int direction;
        bool seam;
    };
    // The vertical changes (Down into a screen, Up back to the title) carry a seam; the sideways
    // ones to and from the treasure screen carry none.
    const Case cases[] = {
        {"TRANSITION_LOAD_TO_TITLE", QuarrytideTransition::Down, true},
        {"TRANSITION_TITLE_TO_CLASSIC", QuarrytideTransition::Down, true},
        {"TRANSITION_TITLE_TO_ENDLESS", QuarrytideTransition::Down, true},
        {"TRANSITION_CLASSIC_TO_TITLE", QuarrytideTransition::Up, true},
        {"TRANSITION_ENDLESS_TO_TITLE", QuarrytideTransition::Up, true},
        {"TRANSITION_TITLE_TO_TREASURE", QuarrytideTransition::Right, false},
        {"TRANSITION_TREASURE_TO_TITLE", QuarrytideTransition::Left, false},
    };
    for (const Case& c : cases) {
        const TiXmlElement* element = findLayoutElement(c.id);
        ASSERT_NE(nullptr, element) << c.id;
        // dynamic_cast gives null when the element builds some other sprite type, and the next
        // assert reports that by id.
        Ref<QuarrytideTransition> transition(dynamic_cast<QuarrytideTransition*>(createSpriteFromXml(element)));
        ASSERT_NE(nullptr, transition) << c.id;
        EXPECT_EQ(transition->getDirection(), c.direction) << c.id;
        RepeatingSprite* seam = transition->getSeparator();
        EXPECT_EQ(seam != nullptr, c.seam) << c.id;
        if (seam) {
            // The seam is built before it is measured: 640 wide, the full screen width, and 16
            // tall.
            seam->build();
            EXPECT_EQ(seam->getWidth(), 640) << c.id << ": the seam spans the screen";
            EXPECT_EQ(seam->getHeight(), 16) << c.id;
        }
    }
}
