// The title screen ("SCENE_TITLE"), the hub of the game: the two mode buttons, the column of small
// buttons (help, online score list, quit, options), the treasure chest with its glow and sparkles, the
// change-name button, the welcome balloon and the blinking miner. From here a game is started or
// continued, the player's name is entered or changed, the treasure screen is visited or the game quits.
// The screen is rebuilt from the layout each time it is entered and emptied when it is left.
#pragma once

#include "platform/app/InputListener.h"
#include "toolkit/scene/TransitionScene.h"

#include <string>

class BitmapSprite;
class ButtonBlit;
class Dialog;
class PixelFontLabel;
class PlayerConfig;
class TooltipManagerSprite;
struct GameMode;
struct GameSettings;

class TitleScene : public TransitionScene, public InputListener {
public:
    // `config` holds the players the screen welcomes, names and switches between.
    TitleScene(Application* owner, PlayerConfig& config);
    ~TitleScene() override;

    void enter() override;
    void leave() override;
    void onTransitionFinished() override;
    // The screen's frame, then the chest's glow and sparkles.
    void updateSelf(Surface* target, const FrameTime& frameInfo) override;
    Ref<Surface> takeSnapshot(const std::string& callerName) override;

    bool onClick(ButtonBlit* button) override;
    bool onEnter(ButtonBlit* button) override;
    bool onLeave(ButtonBlit* button) override;
    // A dialog of the screen was answered: the tooltips come back and the chest may shine again, then the
    // answer does what closeActionFor gives for it.
    void onDialogClosed(Dialog* dialog) override;

    // Starts the game the play screen's settings describe (a new one deletes the mode's saved game).
    void startGame();
    // The mode buttons' tooltips (with the saved-game note) and the balloon's welcome.
    void updateTexts();
    // One frame of the chest: a chance of a sparkle and a step of the glow's pulse.
    void animateChest();

    BitmapSprite* getSaveGameIcon() const { return saveGameIcon; }
    BitmapSprite* getClosedGlow() const { return closedGlow; }
    BitmapSprite* getOpenedGlow() const { return openedGlow; }
    BitmapSprite* getCurrentGlow() const { return currentGlow; }
    ButtonBlit* getChestButton() const { return chestButton; }
    bool isIdle() const { return idle; }
    void setIdle(bool value) { idle = value; }

private:
    // The mode buttons in the order of the modes' table and the four small buttons two by two below
    // them: one column, placed and spaced by the layout (POINT_TITLE_BUTTONS and the entries after it).
    void addButtonColumn(TooltipManagerSprite* tooltips);
    // The chest's button, which stays disabled until the screen's entry has played.
    void addChestButton(TooltipManagerSprite* tooltips);
    // The chest's two glows, the closed one shown, faint and rising.
    void addChestGlows();
    // The saved game's mark, hidden until the pointer is on the button of a mode with a saved game.
    void addSavedGameMark();
    // The layout's transition from the screen the title is entered from, or none.
    void setEntryTransition();

    bool enteredFromLoad() const;
    // Whether the current player has a saved game of `mode`.
    bool savedGameOf(const char* mode) const;
    GameSettings* playSettings() const;
    void startMode(const GameMode& mode);
    // The continue question built from the mode's saved game, or null when the game cannot be read.
    Ref<Dialog> savedGameQuestion(GameSettings& settings);
    void showDialog(Dialog* dialog, bool closeOnButton);

    // What an answer to one of the screen's dialogs does, given the answered dialog.
    using CloseAction = void (TitleScene::*)(Dialog& dialog);
    // The action of the dialog's answer, both named as the dialog and its button are (case aside); null
    // for an answer that does nothing more.
    static CloseAction closeActionFor(const std::string& dialog, const std::string& pressed);
    // The quit question's YES: the portal's shell is told, then the program ends.
    void quitGame(Dialog& dialog);
    // The name entry's and the name list's OK: the name typed or picked plays (none keeps the player).
    void takeEnteredName(Dialog& dialog);
    void takeSelectedName(Dialog& dialog);
    // That player plays, and the screen greets them (an empty name keeps the current player).
    void playAs(const std::string& name);
    // The start-game dialog's OK: its choices go into the play screen's settings and a new game starts.
    void startChosenGame(Dialog& dialog);
    // A dialog that stays after its answer (the start-game dialog's CANCEL) goes.
    void removeAnswered(Dialog& dialog);
    // The saved-game question's YES continues the saved game; its NO offers a new one of the mode instead.
    void continueSavedGame(Dialog& dialog);
    void offerNewGameInstead(Dialog& dialog);
    void setTooltipsEnabled(bool enabled);
    void makeSparkle(double progress);

    PixelFontLabel* balloon = nullptr;
    ButtonBlit* chestButton = nullptr;
    BitmapSprite* closedGlow = nullptr;
    BitmapSprite* openedGlow = nullptr;
    BitmapSprite* currentGlow = nullptr;
    BitmapSprite* saveGameIcon = nullptr;
    // The icon's layout y, beside the classic button.
    int saveGameIconY = 0;
    // The place in the modes' table of the mode whose button the icon was last shown for (-1: none yet),
    // so that leaving another button leaves the icon shown.
    int markedMode = -1;
    bool glowRising = true;
    // Cleared at every click, set when a dialog of the screen closes: the chest rests meanwhile. Set at
    // the start, so the chest shines on a plain first entry.
    bool idle = true;
    PlayerConfig& config;
};
