#include "platform/app/Application.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/DebugLog.h"
#include "runtime/Ref.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/Slider.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

// A damaged layout: a slider (with its knob) where a button is expected.
class LayoutSpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<testsupport::TestApplication>();
        std::ofstream(dir.file("base.xml")) << "<Layout>"
                                               "<slider id='BUTTON_DAMAGED' width='100'>"
                                               "<buttonblit id='button' width='10' height='10'/></slider>"
                                               "<buttonblit id='BUTTON_SOUND' width='20' height='10'/>"
                                               "</Layout>";
        ASSERT_TRUE(LayoutDocument::loadFile(LayoutDocument::kBase, dir.file("base.xml")));
    }
    void TearDown() override
    {
        LayoutDocument::unloadAll();
        app.reset();
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::TestApplication> app;
};

// The sanitizer build (LeakSanitizer) shows that the slider and its knob are freed, not only dropped.
TEST_F(LayoutSpriteTest, SpriteOfTheWrongKindIsFreedWithItsParts)
{
    EXPECT_EQ(layoutSpriteAs<ButtonBlit>("BUTTON_DAMAGED"), nullptr);
    EXPECT_EQ(layoutSpriteAs<ButtonBlit>("BUTTON_NOT_IN_THE_LAYOUT"), nullptr);

    Ref<ButtonBlit> button = layoutSpriteAs<ButtonBlit>("BUTTON_SOUND");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getRefCount(), 1) << "the caller holds the one count";
    EXPECT_EQ(button->getWidth(), 20);

    // The knob outlives its slider here only because the test holds it: the slider let go of it.
    Sprite* slider = spriteFromElement(findLayoutElement("BUTTON_DAMAGED"));
    ASSERT_NE(dynamic_cast<Slider*>(slider), nullptr);
    Ref<ButtonBlit> knob(static_cast<Slider*>(slider)->getKnob());
    ASSERT_EQ(knob->getParent(), slider);
    EXPECT_EQ(keepSpriteAs<ButtonBlit>(slider), nullptr);
    EXPECT_TRUE(knob->isObsolete());
    EXPECT_EQ(knob->getParent(), nullptr);
}

// A part the player needs is there even when the layout cannot give it: the layout's own when it is
// of the kind asked for, else a plain one named like the element, of the caller's size; each miss is
// logged under the element's name.
TEST_F(LayoutSpriteTest, StandInWhereTheLayoutCannotGiveThePart)
{
    struct Case {
        const char* id;
        int width, height;
        const char* logged;
    };
    const Case cases[] = {
        {"BUTTON_SOUND", 20, 10, nullptr},
        {"BUTTON_DAMAGED", 96, 32, "\"BUTTON_DAMAGED\" is not of the kind"},
        {"BUTTON_NOT_IN_THE_LAYOUT", 96, 32, "\"BUTTON_NOT_IN_THE_LAYOUT\" is missing"},
    };
    for (const Case& c : cases) {
        const std::size_t logStart = DebugLog::instance().getText().size();
        Ref<ButtonBlit> button = layoutSpriteOr<ButtonBlit>(c.id, 96, 32);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->getRefCount(), 1) << c.id;
        EXPECT_EQ(button->getName(), c.id);
        EXPECT_EQ(button->getWidth(), c.width) << c.id;
        EXPECT_EQ(button->getHeight(), c.height) << c.id;
        const std::string logged = DebugLog::instance().getText().substr(logStart);
        if (c.logged)
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        else
            EXPECT_EQ(logged, "");
    }
}

} // namespace
