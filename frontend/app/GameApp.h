// The game's application object: made by the program entry, it runs the game on the platform's
// frame loop and carries what many screens share: it owns the configuration kept in "Quarrytide.cfg"
// with the players, and holds the music and the paths of each player's files.
#pragma once

#include <memory>
#include <string>

#include "frontend/app/PlayerConfig.h"
#include "platform/app/Application.h"
#include "runtime/GameException.h"

class GameApp : public Application {
public:
    GameApp();
    ~GameApp() override;

    int initGame() override;
    void onResourcesLoaded() override;
    int onExit() override;
    // Stores a game in progress as a saved game before the program quits.
    void requestQuit() override;
    int getIconId() override { return 101; }
    // Shows the file messages other threads left, then runs the frame.
    void updateAndDraw(Surface* target, const FrameTime& frameTime) override;

    // The configuration and the players, handed to the screens, the dialogs and the field's services.
    PlayerConfig& playerConfig() { return *players; }

    // Music on the application's sound manager; the fades move the fade factor over `seconds`.
    static void stopMusic();
    static void fadeMusicIn(float seconds);
    static void fadeMusicHalf(float seconds);
    static void fadeMusicOut(float seconds);
    // Opens the stream the string property `id` names, silent, and fades it in over `seconds`.
    static void playMusic(const std::string& id, float seconds);

    // The one instance (null before it is made or after it is gone).
    static GameApp* instance();

private:
    // Lets go of the players' tree, the services installed from them and the layouts loaded through
    // this application's store; run by the exit and again by the destructor, where it finds nothing.
    void releaseLoaded();

    std::unique_ptr<PlayerConfig> players;
};

// The game cannot go on, and the player has already been told why in a box of its own: the program
// entry ends the game with status 1 and tells nothing more. The text is for the log.
class AlreadyToldFailure : public GameTextException {
public:
    using GameTextException::GameTextException;
};
