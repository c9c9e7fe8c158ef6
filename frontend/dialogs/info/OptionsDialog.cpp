/*
 * Holds the sound and music sliders, the full-screen and hints toggles, the credits button, and OK
 * and Cancel. loadVolumes records the volumes at opening. tick pushes the slider values to the
 * sound manager and the settings on every call, so volume changes are heard at once. Cancel puts
 * the recorded volumes back. OK switches the display only if the toggle disagrees with the current
 * mode, and stores the hints choice. The full-screen toggle is checked when clicked against
 * whether the screen allows a mode switch.
 */
#include "frontend/dialogs/info/OptionsDialog.h"

#include "frontend/dialogs/DialogOpeners.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/sound/SoundManager.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "resources/settings/Settings.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/Slider.h"

namespace {

// The slider background is drawn under the slider: the next child goes back up over it.
constexpr float kSliderBackLift = 43.0f;

// The size of a plain slider standing in for one the layout lacks.
constexpr int kStandInSliderWidth = 200;
// Used by layoutSpriteOr when the layout has no element for a slider.
constexpr int kStandInSliderHeight = 20;

// Returns null when there is no application; every caller checks for it.
SoundManager* sounds()
{
    Application* app = Application::instance();
    return app ? app->getSoundManager() : nullptr;
}

Screen* screen()
{
    Application* app = Application::instance();
    return app ? app->getScreen() : nullptr;
}

// With no screen, the display counts as windowed.
bool displayWindowed()
{
    Screen* s = screen();
    return s ? s->isWindowed() != 0 : true;
}

// Example: 0.5 gives 127 (the cast truncates), 1.2 gives 306 and is clamped to 255, and -0.1 gives
// -25 and is clamped to 0.
int toVolume(float value)
{
    const int volume = static_cast<int>(value * 255.0f);
    return volume < 0 ? 0 : volume > 255 ? 255 : volume;
}

} // namespace

OptionsDialog::OptionsDialog()
    : GameDialog({"DIALOG_OPTIONS", "IMAGE_DIALOG_SETTINGS", "IMAGE_DIALOG_BOTTOM_SMALL", 0, 0, 350, true})
{
    addLabel(getResourceString("STRING_SETTINGS_SOUND"), "LABEL_SLIDER");
    addBelow(createImageSprite("IMAGE_SLIDER_BACK").get());
    // The reference is lifted so the slider that follows is placed over the background image just
    // added.
    moveReference(0, -kSliderBackLift);
    sfxSlider = layoutSpriteOr<Slider>("SLIDER_SOUNDFX", kStandInSliderWidth, kStandInSliderHeight);
    addBelow(sfxSlider.get());
    addTooltip(sfxSlider.get());

    PixelFontLabel* musicCaption = addLabel(getResourceString("STRING_SETTINGS_MUSIC"), "LABEL_SLIDER");
    musicCaption->setSize(musicCaption->getWidth(), musicCaption->getHeight() + 1);
    addBelow(createImageSprite("IMAGE_SLIDER_BACK").get());
    moveReference(0, -kSliderBackLift);
    musicSlider = layoutSpriteOr<Slider>("SLIDER_MUSIC", kStandInSliderWidth, kStandInSliderHeight);
    addBelow(musicSlider.get());
    addTooltip(musicSlider.get());

    // The toggles are made unplaced and wrapped in a labelled control; this dialog keeps them to
    // read at OK.
    fullScreenToggle = makeButton("TOGGLE_FULL_SCREEN");
    addBelow(createLabeledControl(getResourceString("STRING_FULLSCREEN_TOGGLE"), findLayoutElement("LABEL_TOGGLE"),
                                  fullScreenToggle.get(), this)
                 .get());
    hintsToggle = makeButton("TOGGLE_SHOW_HINTS");
    addBelow(createLabeledControl(getResourceString("STRING_SHOWHINTS_TOGGLE"), findLayoutElement("LABEL_TOGGLE"),
                                  hintsToggle.get(), this)
                 .get());

    addButton("BUTTON_INFO");
    // OK and Cancel go side by side, wrapping to a second row only if they do not fit.
    addButtonRow({"BUTTON_OK", "BUTTON_CANCEL"});
    // Runs after the sliders and toggles exist, because it sets their values.
    loadVolumes();
    finish();
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::loadVolumes()
{
    Settings& settings = Settings::instance();
    openedSfxVolume = settings.getSfxVolume();
    openedMusicVolume = settings.getMusicVolume();
    // Stored volumes run 0 to 255 and sliders run 0 to 1. Example: 128 becomes about 0.502.
    sfxSlider->setValue(static_cast<float>(openedSfxVolume / 255.0));
    musicSlider->setValue(static_cast<float>(openedMusicVolume / 255.0));
    // The toggle is selected when the screen is not windowed.
    fullScreenToggle->setSelected(!displayWindowed());
    hintsToggle->setSelected(StatsManager::instance().areHintsEnabled());
}

// The settings store what the manager reports after setting, or the slider value itself when there
// is no manager.
void OptionsDialog::tick()
{
    Settings& settings = Settings::instance();
    SoundManager* manager = sounds();
    const int sfx = toVolume(sfxSlider->getValue());
    const int music = toVolume(musicSlider->getValue());
    if (manager) {
        manager->setSfxVolume(sfx);
        manager->setMusicVolume(music);
    }
    settings.setSfxVolume(manager ? manager->getSfxVolume() : sfx);
    settings.setMusicVolume(manager ? manager->getMusicVolume() : music);
}

bool OptionsDialog::onClick(ButtonBlit* button)
{
    const std::string& name = button->getName();
    if (name == "BUTTON_OK") {
        // The display switches only when the two disagree. Example: windowed and toggle selected
        // means full-screen is asked for, so it toggles.
        if (displayWindowed() == fullScreenToggle->isSelected()) {
            if (Application* app = Application::instance())
                app->toggleFullScreen();
        }
        StatsManager::instance().setHintsEnabled(hintsToggle->isSelected());
        return GameDialog::onClick(button);
    }
    if (name == "BUTTON_CANCEL") {
        // Restores the volumes recorded by loadVolumes. Music is stored as the manager reports it;
        // sfx is stored as recorded.
        Settings& settings = Settings::instance();
        SoundManager* manager = sounds();
        if (manager)
            manager->setSfxVolume(openedSfxVolume);
        settings.setSfxVolume(openedSfxVolume);
        if (manager)
            manager->setMusicVolume(openedMusicVolume);
        settings.setMusicVolume(manager ? manager->getMusicVolume() : openedMusicVolume);
        return GameDialog::onClick(button);
    }
    if (name == "TOGGLE_FULL_SCREEN") {
        // Called before the toggle flips: a selected toggle is the player asking for a window.
        Screen* s = screen();
        // Refused only when the toggle was selected and the screen forbids a mode switch. The
        // toggle is cleared and an OK message is shown, with this dialog as its listener.
        if (button->isSelected() && s && !s->isModeSwitchAllowed()) {
            button->setSelected(false);
            button->setState(2);
            const std::string text = LayoutDocument::storeText("MESSAGE_24BITS");
            Ref<FramedDialog> message = showOkDialog("24BITS_DIALOG", "IMAGE_DIALOG_HEADER_SMALL", text);
            centerOnScreen(message.get());
            message->setListener(this);
            if (SpriteCanvas* canvas = getCanvas())
                canvas->addSprite(message.get());
            else
                Ref<FramedDialog> unshown(message.get()); // no canvas to show it on: freed here
        }
        return true;
    }
    // Opened as a child, so this dialog is disabled until the credits close.
    if (name == "BUTTON_INFO") {
        openChild(openCreditsDialog().get());
        return true;
    }
    // The hints toggle and any other name land here; the hints toggle is read only when OK is
    // clicked.
    return true;
}

Ref<Dialog> openOptionsDialog()
{
    return makeRef<OptionsDialog>();
}
