// The two ways to play, one row each of one table (GameMode.cpp): everything the code decides by the
// mode. A mode's word names it in the saved game's file name, the score tables, the configuration
// ("lastscoregame") and the statistics, and ends the layout's per-mode identifiers ("LEVEL_EASY_CLASSIC",
// "BUTTON_GAME_MENU_ENDLESS"): the words are stored data and stay exactly "CLASSIC" and "ENDLESS". What
// only looks different (pictures, places, speeds) is in the layout under those identifiers, not here.
#pragma once

#include "game/stats/Hints.h"
#include "runtime/Ref.h"

#include <string>
#include <vector>

class PlayScene;
struct GameSettings;

struct GameMode {
    // The word the mode is stored and looked up under.
    const char* word;
    // Makes the mode's play field for the settings, which outlive it.
    Ref<PlayScene> (*makeField)(GameSettings* settings);
    // The field has a button that brings a new row at once.
    bool newRowButton;
    // A game goes down in depth rather than up in levels: a saved game and a score show the depth.
    bool countsDepth;
    // The hint that points at the lowest gold block.
    Hint goldHint;
    // The names the highscore dialog gives its score tables of the mode, for groups of three and of four.
    const char* tableNames[2];
    // The picture over the dialog that starts a game of the mode.
    const char* startHeader;
    // The title's button that starts a game of the mode, and the text of the tip it shows.
    const char* titleButton;
    const char* titleTip;
    // The play field's menu button.
    const char* menuButton;
};

// The modes, in the order the title and the score tables show them.
constexpr int kGameModeCount = 2;
const GameMode& classicMode();
const GameMode& endlessMode();
const GameMode& gameMode(int index);

// The mode of that word, compared exactly; null for none.
const GameMode* findGameMode(const std::string& word);

// The data keeps a list of the modes' words of its own ("LIST_GAMEMODE_NAMES"), for the score tables and
// the statistics make a record for each word of it. What that list gets wrong against the table, one
// line each: a mode whose word it lacks, a word of it that is no mode's. Empty when the two agree.
std::string gameModeListProblems(const std::vector<std::string>& words);

// The layout's level of a mode and difficulty: "LEVEL_<difficulty>_<word>".
std::string levelId(const std::string& difficulty, const std::string& word);
