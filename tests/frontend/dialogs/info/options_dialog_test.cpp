/*
 * Tests the options dialog against the Settings and StatsManager singletons. The fixture sets the
 * stored volumes before the dialog is opened, so the sliders start from those values. Ticking the
 * dialog writes slider positions straight into Settings, and Cancel puts back the values read at
 * opening. OK applies the hints toggle, and the info button opens the credits dialog over the
 * options dialog, disabling it until the credits close.
 */
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/dialogs/DialogTestSupport.h"
#include "frontend/dialogs/info/OptionsDialog.h"
#include "game/stats/StatsManager.h"
#include "resources/settings/Settings.h"
#include "toolkit/widget/Slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dialogtest;

// LABEL_TEXT and LABEL_ABOUT_HEADER are also what the credits dialog uses when BUTTON_INFO opens
// it.
const char* const kLayout = R"xml(<Layout>
  <pixelfontlabel id="LABEL_SLIDER" font="FONT_TEST" height="20"/>
  <pixelfontlabel id="LABEL_TOGGLE" font="FONT_TEST"/>
  <pixelfontlabel id="LABEL_TEXT" font="FONT_TEST"/>
  <pixelfontlabel id="LABEL_ABOUT_HEADER" font="FONT_TEST"/>
  <buttonblit id="TOGGLE_FULL_SCREEN" width="20" height="20" toggle="true"/>
  <buttonblit id="TOGGLE_SHOW_HINTS" width="20" height="20" toggle="true"/>
  <buttonblit id="BUTTON_INFO" width="30" height="30"/>
  <buttonblit id="BUTTON_OK" width="96" height="32"/>
  <buttonblit id="BUTTON_CANCEL" width="96" height="32"/>
  <String id="STRING_SETTINGS_SOUND">effects</String>
  <String id="STRING_SETTINGS_MUSIC">music</String>
</Layout>)xml";

// The test font, 300 pixel headers, the frame parts, the options dialog's layout and stored volumes
// of 100 (effects) and 200 (music) that nothing writes to disk.
class OptionsDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        // Done before DialogTest::SetUp and before any dialog opens, so each dialog reads these
        // volumes when it is built.
        Settings::instance().setNoRegistry(1);
        Settings::instance().setSfxVolume(100);
        Settings::instance().setMusicVolume(200);
        DialogTest::SetUp();
        storeImages({"IMAGE_DIALOG_SETTINGS", "IMAGE_DIALOG_QUARRYTIDE"}, 300, 60);
        storeImages({"IMAGE_DIALOG_SIDE_LEFT", "IMAGE_DIALOG_SIDE_RIGHT", "IMAGE_DIALOG_INSIDE",
                     "IMAGE_DIALOG_BOTTOM_SMALL", "IMAGE_SLIDER_BACK"},
                    16, 16);
        loadLayout(kLayout);
    }
};

TEST_F(OptionsDialogTest, SlidersAreStoredAtOnceAndCancelPutsTheVolumesBack)
{
    RecordingListener listener;
    Ref<Dialog> optionsHeld = openOptionsDialog();
    auto* options = static_cast<OptionsDialog*>(optionsHeld.get());
    options->setListener(&listener);
    canvas->addSprite(options);
    EXPECT_EQ(options->getName(), "DIALOG_OPTIONS");
    // A slider's value is the volume divided by 255, so 100 becomes about 0.392.
    EXPECT_FLOAT_EQ(options->getSfxSlider()->getValue(), 100 / 255.0f);
    EXPECT_FLOAT_EQ(options->getMusicSlider()->getValue(), 200 / 255.0f);

    options->getSfxSlider()->setValue(1.0f);
    options->getMusicSlider()->setValue(0.999f);
    // The tick alone stores the sliders, with no button pressed. 1.0 * 255 = 255, and 0.999 * 255
    // = 254.745, which is stored as 254.
    options->tick();
    EXPECT_EQ(Settings::instance().getSfxVolume(), 255) << "a slider at its end";
    EXPECT_EQ(Settings::instance().getMusicVolume(), 254) << "truncated, not rounded";

    // Cancel restores the volumes from when the dialog opened, 100 and 200, not the 255 and 254
    // just stored.
    click(find(options, "BUTTON_CANCEL"));
    EXPECT_EQ(listener.results, std::vector<std::string>{"DIALOG_OPTIONS:BUTTON_CANCEL"});
    EXPECT_EQ(Settings::instance().getSfxVolume(), 100);
    EXPECT_EQ(Settings::instance().getMusicVolume(), 200);
}

TEST_F(OptionsDialogTest, OkAppliesTheHintsChoiceAndInfoOpensTheCreditsOverADisabledDialog)
{
    // Set so the toggle starts out selected. It is set back at the end because StatsManager
    // outlives the test.
    StatsManager::instance().setHintsEnabled(true);
    RecordingListener listener;
    Ref<Dialog> optionsHeld = openOptionsDialog();
    auto* options = static_cast<OptionsDialog*>(optionsHeld.get());
    options->setListener(&listener);
    canvas->addSprite(options);
    EXPECT_TRUE(options->getHintsToggle()->isSelected());

    click(find(options, "BUTTON_INFO"));
    // The credits dialog is a sprite of its own on the canvas, not a child of the options dialog.
    Sprite* credits = canvas->findSprite("DIALOG_CREDITS");
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(options->isEnabled());
    click(find(static_cast<SpriteContainer*>(credits), "BUTTON_OK"));
    EXPECT_TRUE(options->isEnabled()) << "closing the credits gives the options back";
    // Closing the credits sends nothing to the options dialog's listener.
    EXPECT_TRUE(listener.results.empty());
    // Clears sprites marked obsolete, such as the closed credits, before the options dialog is
    // used again.
    canvas->removeObsolete();

    options->getHintsToggle()->setSelected(false);
    // OK is what carries the unselected toggle into StatsManager.
    click(find(options, "BUTTON_OK"));
    EXPECT_EQ(listener.results, std::vector<std::string>{"DIALOG_OPTIONS:BUTTON_OK"});
    EXPECT_FALSE(StatsManager::instance().areHintsEnabled());
    StatsManager::instance().setHintsEnabled(true);
}

} // namespace
