// The play screen ("SCENE_PLAY"): the screen every game runs on. The title screen fills in its new-game
// settings and switches here; each entry makes a new play field of the chosen mode, puts it on the
// screen's canvas and starts it once the transition into the screen has played. When the field has
// finished (phase Leave) the screen stores the game and goes back to the title screen.
//
// Play fields are made by a factory hook, so that the screen knows the modes only by name. The game's
// own maker serves until another is installed: the application installs one that seeds the generator
// first when a test seed is set, tests install fields of their own and put the game's own back, and
// the fuzz target of the title's saved game keeps one of its own for its whole run.
#pragma once

#include "game/field/GameSettings.h"
#include "platform/app/InputListener.h"
#include "runtime/Ref.h"
#include "toolkit/scene/TransitionScene.h"

#include <string>

class PlayScene;

class GameScene : public TransitionScene, public InputListener {
public:
    // Makes the play field of the settings' mode (holding no reference), or null for a mode it does not
    // know.
    using PlayFieldFactory = Ref<PlayScene> (*)(GameSettings* settings);

    explicit GameScene(Application* owner);
    ~GameScene() override;

    // Installs the maker of play fields; null puts the game's own back.
    static void setPlayFieldFactory(PlayFieldFactory factory);
    // The game's own maker: the field of the settings' mode, from the modes' table.
    static Ref<PlayScene> createGameField(GameSettings* settings);

    // Lowers a block set the player has not unlocked yet, makes the field and chooses the transition.
    void enter() override;
    // Lets the field go and fades the music out.
    void leave() override;
    // Goes back to the title screen once the field has finished; otherwise the screen's frame.
    void updateSelf(Surface* target, const FrameTime& frameInfo) override;
    // Losing the display pauses the game.
    void onEvent(const AppEvent& event) override;
    // Empties the screen that was left, starts the field and listens to the input.
    void onTransitionFinished() override;
    // The whole canvas drawn into a new display surface, for every caller.
    Ref<Surface> takeSnapshot(const std::string& callerName) override;

    // Writes the running field's saved game; also called when the program is asked to quit.
    void storeGame();

    GameSettings& getSettings() { return settings; }
    PlayScene* getPlayScene() const { return playScene.get(); }

private:
    void dropPlayScene();
    void backToTitle();

    GameSettings settings;
    Ref<PlayScene> playScene;
};
