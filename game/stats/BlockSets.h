// The block sets a game can be played with and the unlock each one waits for, written once for the
// play screen, which lowers a set the player may not use yet, and the start dialog, which shows such a
// set as unavailable. A set's number is its column in the block pictures ("IMAGE_BLOCKS") and its frame
// in the start dialog's previews ("IMAGE_BLOCKS_PREVIEW"), and saved games and the statistics store it
// ("blockset", "prev_blockset").
#pragma once

#include "game/stats/Unlocks.h"

class StatsManager;

constexpr int kBlockSetCount = 3;
// The unlock each set waits for, by number; the first set is open from the start.
constexpr Unlock kBlockSetUnlocks[kBlockSetCount] = {kNoUnlock, kUnlockSecondBlockSet, kUnlockThirdBlockSet};

// Whether the player of `stats` may play the set; false for a number that is no set.
bool isBlockSetOpen(int blockSet, const StatsManager& stats);

// The set a game that asks for `blockSet` is played with. Counting up from the second set to the one
// asked for (to the last set, for a number past it), the first set that waits for an unlock the player
// lacks stops the count, and the set below it is played. With none of them locked the number stays as
// it is, a number past the last set too (the blocks draw the first set for a set their pictures lack);
// so does a number below 0.
int allowedBlockSet(int blockSet, const StatsManager& stats);
