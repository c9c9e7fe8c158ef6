// The configuration kept in "Quarrytide.cfg": one tree holding the players known on this computer, the
// current one, the highscore tables and the window's place. The application owns one and hands it to
// what reads or changes the players and the scores; a test or a fuzz target makes its own, without an
// application.
#pragma once

#include "frontend/scores/Highscores.h"

#include <memory>
#include <string>

class Properties;

class PlayerConfig final : public ScoreStore {
public:
    // `scores` are the tables this configuration stores under "highscores": read into them when the
    // file is loaded, written from them when it is saved. They record their results here while this
    // configuration lives.
    explicit PlayerConfig(Highscores& scores);
    ~PlayerConfig();
    PlayerConfig(const PlayerConfig&) = delete;
    PlayerConfig& operator=(const PlayerConfig&) = delete;

    // The tree, made empty when there is none.
    Properties& tree() override;
    // Replaces the tree (null: the next reader finds an empty one).
    void setTree(std::unique_ptr<Properties> tree);
    Highscores& highscores() { return scores; }

    // Reads "Quarrytide.cfg" from the player's data folder. A file that does not read whole (cut short,
    // a flipped bit, too large) or is not the game's is kept aside under its damaged name and told once;
    // the game goes on with what was read of a damaged one. A file that ends in the game's seal is the
    // game's, damaged wherever its digest fails to match, its version included. One that cannot be kept
    // aside is told as left where it is, and is not written over. A file without a current player keeps its
    // players and highscores ("firstplay" 1: the game asks who plays). A missing file starts a first run
    // with made-up highscores; one that is there but cannot be opened is told, left as it is, and counts
    // as missing.
    void load();
    // Writes the highscores into the tree and the tree, sealed with its digest, to the file (replacing it
    // whole); false when the file could not be written (the old one is kept), and when the file loaded
    // was there but could not be opened or kept aside: it is never written over (told once).
    bool save() override;
    // The file's path inside the player's data folder.
    static std::string path();

    std::string currentPlayer();
    // The "players" child: one empty child per known player.
    Properties& players();
    // Makes `name` the current player: saves the old player's statistics into the old player's file
    // (nowhere when that player was deleted or none played), loads the new one's and saves the
    // configuration. A name equal to the current one but for case changes nothing.
    void selectPlayer(const std::string& name);
    // Forgets the current player without saving its statistics again, into its file or any other (used
    // when it was deleted).
    void dropCurrentPlayer();

private:
    Highscores& scores;
    std::unique_ptr<Properties> root;
    // The file loaded was there but could not be opened or kept aside: it holds players and highscores
    // the game never saw, so it is never written over.
    bool unread = false;
    // Of a file left unwritten, whether it was read as far as its damage and could not be moved aside.
    bool damagedInPlace = false;
};
