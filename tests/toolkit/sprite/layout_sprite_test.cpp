#include "platform/app/Application.h"
#include "resources/layout/LayoutDocument.h"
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

    Held<ButtonBlit> button(layoutSpriteAs<ButtonBlit>("BUTTON_SOUND"));
    ASSERT_NE(button.get(), nullptr);
    EXPECT_EQ(button->getWidth(), 20);

    // The knob outlives its slider here only because the test holds it: the slider let go of it.
    auto* slider = layoutSpriteAs<Slider>("BUTTON_DAMAGED");
    ASSERT_NE(slider, nullptr);
    Held<ButtonBlit> knob(slider->getKnob());
    ASSERT_EQ(knob->getParent(), slider);
    EXPECT_EQ(keepSpriteAs<ButtonBlit>(slider), nullptr);
    EXPECT_TRUE(knob->isObsolete());
    EXPECT_EQ(knob->getParent(), nullptr);
}

} // namespace
