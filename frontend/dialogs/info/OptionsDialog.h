// The player's settings: effects and music volumes (heard and stored as the sliders move), full
// screen and the play hints (applied by OK), and the credits behind the info button. CANCEL puts the
// volumes back as they were when the dialog opened.
#pragma once

#include "frontend/dialogs/GameDialog.h"
#include "runtime/Ref.h"

class ButtonBlit;
class Slider;

class OptionsDialog : public GameDialog {
public:
    OptionsDialog();
    ~OptionsDialog() override;
    unsigned instanceSize() override { return sizeof(OptionsDialog); }

    // Reads the stored volumes and the display and hint states into the controls.
    void loadVolumes();
    // Writes the sliders' volumes to the sound manager and the stored settings.
    void tick() override;
    bool onClick(ButtonBlit* button) override;

    Slider* getSfxSlider() const { return sfxSlider.get(); }
    Slider* getMusicSlider() const { return musicSlider.get(); }
    ButtonBlit* getFullScreenToggle() const { return fullScreenToggle.get(); }
    ButtonBlit* getHintsToggle() const { return hintsToggle.get(); }

private:
    // Released in reverse order of declaration: the effects slider, the music slider, then the toggles.
    Ref<ButtonBlit> hintsToggle;
    Ref<ButtonBlit> fullScreenToggle;
    Ref<Slider> musicSlider;
    Ref<Slider> sfxSlider;
    int openedSfxVolume = 0;
    int openedMusicVolume = 0;
};
