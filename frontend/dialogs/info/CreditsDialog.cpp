/*
 * Shows the credits as a draggable dialog: a version line with the program version filled in, then
 * the credits and music sections, each as a header label followed by a text label, and an OK
 * button.
 */
#include "frontend/dialogs/info/CreditsDialog.h"

#include "frontend/app/ProgramVersion.h"
#include "frontend/dialogs/DialogOpeners.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/strings/DataText.h"

CreditsDialog::CreditsDialog()
    : GameDialog({"DIALOG_CREDITS", "IMAGE_DIALOG_QUARRYTIDE", "IMAGE_DIALOG_BOTTOM_SMALL", 0, 0, 450, true})
{
    // The version resource is a data text template whose only argument is kProgramVersion.
    addLabel(formatDataText(getResourceString("ABOUT_VERSION"), {kProgramVersion}), "LABEL_TEXT");
    addLabel(getResourceString("ABOUT_CREDITS_HEADER"), "LABEL_ABOUT_HEADER");
    addLabel(getResourceString("ABOUT_CREDITS_TEXT"), "LABEL_TEXT");
    addLabel(getResourceString("ABOUT_MUSIC_HEADER"), "LABEL_ABOUT_HEADER");
    addLabel(getResourceString("ABOUT_MUSIC_TEXT"), "LABEL_TEXT");
    addButton("BUTTON_OK");
    finish();
}

Ref<Dialog> openCreditsDialog()
{
    return makeRef<CreditsDialog>();
}
