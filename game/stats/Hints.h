// The game's hints by number. The number is a hint's place in the layout's "STRINGS_HINTS", in the hint
// stocks a player's statistics and a saved game keep ("HintStats"), and in "LIST_HINT_COUNTS_PER_PLAYER":
// these are stored values and never change. The blocks a kind's hint speaks of are in the block kinds'
// table (game/block/BlockKind.cpp), gold's in the modes' table (game/mode/GameMode.cpp).
#pragma once

#include <optional>

enum Hint : int {
    kHintClickAGroup = 0,   // idle before the first click
    kHintNewRow = 1,        // idle with few blocks and no new row asked for; asking for one spends it
    kHintMultiplier = 2,    // a multiplying block on the field
    kHintGoldClassic = 3,   // gold on the classic field
    kHintGoldEndless = 4,   // gold on the endless field
    kHintClearTheField = 5, // idle with few blocks left after the first level; a cleared field spends it
    kHintBlocker = 6,
    kHintTreasure = 7,
    kHintPickaxe = 8,
    kHintDynamite = 9,
    kHintTnt = 10,
    kHintShovel = 11,
    kHintBucket = 12,
    kHintHammer = 13,
    kHintHourglass = 14,
    kHintRainbow = 15,
};

// How many hints there are: the length of every hint stock.
constexpr int kHintKinds = 16;
// Asked for in place of a hint's number: the first hint that applies and is in stock.
constexpr Hint kAnyHint = static_cast<Hint>(kHintKinds);
// No hint (a block kind no hint speaks of).
constexpr Hint kNoHint = static_cast<Hint>(-1);

// The hint a stored number names; none for a number outside the hints, which damaged data may hold.
constexpr std::optional<Hint> hintOfNumber(int number)
{
    if (number < 0 || number >= kHintKinds)
        return std::nullopt;
    return static_cast<Hint>(number);
}
