// The play field's seven stopwatches as one value. A game in progress keeps five of them in its saved
// game, each as an element of its own; the table below pairs each with that element's name and fixes
// their order in the file, so writing, reading and resuming go through the one list.
#pragma once

#include "game/stats/GameTimer.h"

class TiXmlElement;

struct FieldTimers {
    // A used hourglass's time.
    GameTimer hourglass;
    // The classic field's pace of new blocks.
    GameTimer block;
    // The level's playing time.
    GameTimer level;
    // The wait of the current phase.
    GameTimer phase;
    // Towards the next hint.
    GameTimer hint;
    // The countdown while the blocks reach the top row.
    GameTimer gameover;
    // A dropped treasure's time on the field.
    GameTimer treasure;

    // One stopwatch a saved game keeps: its element name (the saved-game file's, never to change) and
    // whether a continued game reads it back (the countdown is written but starts afresh).
    struct Saved {
        const char* element;
        GameTimer FieldTimers::*timer;
        bool readBack;
    };
    static constexpr int kSavedCount = 5;
    static const Saved kSaved[kSavedCount];

    // Appends the saved stopwatches to the saved game's element, in the table's order.
    void save(TiXmlElement& saveGame) const;
    // Reads back the saved stopwatches a continued game uses (the block timer only with
    // `withBlockTimer`); one the saved game lacks keeps its state.
    void load(const TiXmlElement& saveGame, bool withBlockTimer);
    // After load(): the countdown stopped, every saved stopwatch (the block timer only with
    // `withBlockTimer`) running on.
    void resume(bool withBlockTimer);
};
