// Asks for a player name in a one-line text input. When the name is required there is no CANCEL
// button and OK only answers while the input holds text. Enter answers as OK while a name is typed;
// with nothing typed it is refused, and the prompt says why.
#pragma once

#include "frontend/dialogs/GameDialog.h"
#include "runtime/Ref.h"

#include <string>

class PixelFontInputLabel;

class NameEntryDialog : public GameDialog {
public:
    explicit NameEntryDialog(bool required);
    ~NameEntryDialog() override;
    unsigned instanceSize() override { return sizeof(NameEntryDialog); }

    void tick() override;
    void onKeyReleased(int key) override;
    // The text typed so far (read by the listener after "BUTTON_OK").
    std::string getEnteredName() const;
    PixelFontInputLabel* getInput() const { return inputLabel.get(); }
    ButtonBlit* getOkButton() const { return okButton.get(); }

private:
    PixelFontLabel* prompt = nullptr; // held by the dialog as its child
    // Released in reverse order of declaration: the input, then the OK button.
    Ref<ButtonBlit> okButton;
    Ref<PixelFontInputLabel> inputLabel;
    bool required = false;
};
