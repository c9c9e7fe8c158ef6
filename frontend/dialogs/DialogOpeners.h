// The openers of the game's dialogs. Each one builds its dialog and returns it held by the caller alone,
// nothing more: no listener, no flag, no position, not on a canvas. The caller sets its DialogListener, optionally
// clears the close-on-button flag, and adds the dialog to its canvas (drawn last, input first).
// Each opener is defined beside its dialog.
#pragma once

#include "runtime/Ref.h"

#include <string>

class Dialog;
class PlayerConfig;
struct GameMode;

// The in-game menu panel drawn from the catalogue image, its buttons shown only inside the clip
// rectangle; `unused` is accepted for the play field's sake and ignored.
Ref<Dialog> openMainMenu(const std::string& imageId, int topMargin, int unused, int clipX, int clipY, int clipWidth,
                         int clipHeight);
// `required` is true from the title screen (a name must be given), false from the name list.
Ref<Dialog> openNameEntryDialog(bool required);
Ref<Dialog> openNameSelectDialog(PlayerConfig& config);
Ref<Dialog> openOptionsDialog();
Ref<Dialog> openHelpDialog();
Ref<Dialog> openHighscoreDialog(PlayerConfig& config);
Ref<Dialog> openCreditsDialog();
// `fromField` is true when the play field shows a treasure just found, false from the chest.
Ref<Dialog> openTreasureClaimedDialog(int treasure, bool fromField);
Ref<Dialog> openTreasureChestDialog();
// Before a new game of `mode` (a row of game/mode/GameMode.h).
Ref<Dialog> openStartGameDialog(const GameMode& mode);
Ref<Dialog> openBonusDialog();
Ref<Dialog> openStopGameDialog();
