/*
 * Decides block-set access from kBlockSetUnlocks and the player's unlocks, for one set or by
 * walking up to the requested one.
 */
#include "game/stats/BlockSets.h"

#include "game/stats/StatsManager.h"

#include <algorithm>

static_assert(kBlockSetUnlocks[0] == kNoUnlock, "the first set is open to everybody: a game always has a set");

bool isBlockSetOpen(int blockSet, const StatsManager& stats)
{
    if (blockSet < 0 || blockSet >= kBlockSetCount)
        return false;
    const Unlock unlock = kBlockSetUnlocks[blockSet];
    return unlock == kNoUnlock || stats.isUnlocked(unlock);
}

int allowedBlockSet(int blockSet, const StatsManager& stats)
{
    const int highest = std::min(blockSet, kBlockSetCount - 1);
    // Set 0 needs nothing, so the walk starts at 1. Asking for 2 gives 1 when set 2 is locked, and
    // 0 when set 1 is.
    for (int set = 1; set <= highest; ++set)
        if (!isBlockSetOpen(set, stats))
            return set - 1;
    return blockSet;
}
