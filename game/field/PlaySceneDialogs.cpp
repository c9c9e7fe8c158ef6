// The dialogs the play field builds itself: the claimed treasure and the score hand-over's questions and
// answers. Building one only holds it as the open dialog; the caller shows it and hears its answer.
#include "game/field/PlayScene.h"

#include "game/field/FieldServices.h"
#include "game/field/ScoreHandOver.h"
#include "game/stats/StatsManager.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/strings/DataText.h"
#include "runtime/strings/StringUtils.h"
#include "toolkit/dialog/Dialog.h"
#include "toolkit/dialog/FramedDialog.h"
#include "toolkit/dialog/MessageDialogs.h"

#include <string>
#include <vector>

void PlayScene::openDialog(PlayDialog kind)
{
    // An unknown kind returns without touching the open dialog.
    Ref<Dialog> dialog;
    switch (kind) {
    case PlayDialog::TreasureClaimed:
        dialog = FieldServices::get().openTreasureClaimedDialog(StatsManager::instance().currentTreasure, true);
        break;
    case PlayDialog::UpdateScores:
        dialog = showYesNoDialogLarge("DIALOG_UPDATE_SCORES", "IMAGE_DIALOG_UPDATE_SCORES",
                                      getResourceString("STRING_UPDATE_QUESTION"), true);
        // Asking whether to update scores also posts a Show advert message to the game window.
        FieldServices::get().postGameWindowMessage(AdvertMessage::Show, 1, 0);
        break;
    case PlayDialog::SinglePlayer:
        // The hand-over's current score is formatted into the single-player text.
        dialog = showOkSliderDialog("DIALOG_SINGLE_PLAYER", "IMAGE_DIALOG_UPDATE_CONFIRM",
                                    formatDataText(getResourceString("STRING_SINGLE_PLAYER"),
                                                   {intToString(ScoreHandOver::instance().getScore())}),
                                    getResourceString("STRING_SINGLE_PLAYER_AD"), true);
        break;
    case PlayDialog::Waiting:
        dialog =
            showCutoverDialog("DIALOG_WAITING", "IMAGE_DIALOG_UPDATE_CONFIRM", getResourceString("STRING_WAITING"));
        break;
    case PlayDialog::UpdateSuccess:
        dialog = showOkDialog("DIALOG_UPDATE_SUCCESS", "IMAGE_DIALOG_UPDATE_CONFIRM",
                              getResourceString("STRING_UPDATE_SUCCESS"));
        break;
    case PlayDialog::UpdateFail:
        dialog =
            showOkDialog("DIALOG_UPDATEA_FAIL", "IMAGE_DIALOG_UPDATE_CONFIRM", getResourceString("STRING_UPDATE_FAIL"));
        break;
    default: return;
    }
    // When no dialog could be built, the previously open dialog stays recorded.
    if (!dialog)
        return;
    // Only recorded here; showing it is left to the caller.
    openDialogSprite = dialog;
}

void PlayScene::openStatsDialog(const char* header, const std::vector<std::string>& texts,
                                const std::vector<std::string>& values, const std::string& name)
{
    // Each text id is localised in order, so the texts and the unchanged values still pair by
    // index.
    std::vector<std::string> localised;
    for (const std::string& id : texts)
        localised.push_back(getResourceString(id));
    // The stats dialog is given the scene's own bounds.
    Ref<Dialog> dialog = FieldServices::get().openGameOverStatsDialog(getX(), getY(), getWidth(), getHeight(),
                                                                      getResourceString(header), localised, values);
    if (!dialog)
        return;
    // The name is set only when one is given; otherwise the dialog keeps its own.
    if (!name.empty())
        dialog->setName(name);
    // The scene listens to the dialog so it hears the answer.
    dialog->setListener(this);
    openDialogSprite = dialog;
}
