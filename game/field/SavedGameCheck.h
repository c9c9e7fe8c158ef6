// Whether a saved game can be taken up, decided in one place for the title screen, which offers it,
// and the play field, which restores it. A saved game can be cut short by a crash, damaged on disk or
// edited by hand: one whose values the game cannot play is damaged, and a new game starts instead.
#pragma once

#include <string>

class TiXmlDocument;
class TiXmlElement;

// What the title shows and the field takes from a playable saved game.
struct PlayableSavedGame {
    // The document's first "SaveGame" element, below its first element whatever that is named.
    TiXmlElement* save = nullptr;
    std::string difficulty;
    int blockset = 0;
    bool quattro = false;
    // The level reached (classic) or the depth (endless) the title's question shows.
    double shownNumber = 0.0;
};

// Fills `game` and answers true when the saved game of `mode` in `document` can be played: it parsed;
// its "difficulty" names a level of that mode in the layout; "score" is a whole number of 0 or more;
// "levelnr" a whole number of 1 or more; "blockset" a block set of the data set and "isquattro" 0 or 1
// (both may be absent: 0); an endless game's "GameStats" child holds a finite "depth" of 0 or more.
bool readPlayableSavedGame(TiXmlDocument& document, const std::string& mode, PlayableSavedGame& game);
