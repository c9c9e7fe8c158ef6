// Before a new game: the difficulty (easy, normal and, once earned, hard), the block set (one of three,
// stepped through over a preview) and, once earned, whether a group needs three or four blocks. It
// opens with the choices the player last started this mode with; the title screen reads the choices
// after "BUTTON_OK".
#pragma once

#include "frontend/dialogs/GameDialog.h"
#include "runtime/Ref.h"

#include <string>

class BitmapSprite;
struct GameMode;

class StartGameDialog : public GameDialog {
public:
    explicit StartGameDialog(const GameMode& mode);
    ~StartGameDialog() override;
    unsigned instanceSize() override { return sizeof(StartGameDialog); }

    bool onClick(ButtonBlit* button) override;

    // 0 easy, 1 normal, 2 hard (an index into "LIST_DIFFICULTY_NAMES").
    int getDifficulty() const;
    // 3 or 4.
    int getGroupSize() const;
    // The previewed block set, locked or not (the play screen lowers a locked one).
    int getBlockSet() const;

    void selectDifficulty(int index);
    void selectGroupSize(int size);
    // Wraps around in both directions.
    void selectBlockSet(int index);

    BitmapSprite* getBlocksPreview() const { return blocksPreview.get(); }
    BitmapSprite* getUnavailablePreview() const { return unavailablePreview.get(); }
    ButtonBlit* getHardToggle() const { return hardToggle.get(); }
    ButtonBlit* getThreeToggle() const { return threeToggle.get(); }

private:
    // Released in reverse order of declaration: the previews, then the toggles from easy to four.
    // The toggles the player has not earned stay empty.
    Ref<ButtonBlit> fourToggle;
    Ref<ButtonBlit> threeToggle;
    Ref<ButtonBlit> hardToggle;
    Ref<ButtonBlit> normalToggle;
    Ref<ButtonBlit> easyToggle;
    Ref<BitmapSprite> unavailablePreview;
    Ref<BitmapSprite> blocksPreview;
};
