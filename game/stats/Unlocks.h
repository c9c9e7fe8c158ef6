// What the treasure collection unlocks, by number. The number is an entry's place in the layout's
// "VECTOR_TREASURE_UNLOCK_AMOUNT", which holds how many different treasures the player must own for it
// (`StatsManager::isUnlocked`). Entry 0 needs none and unlocks nothing; the bonuses follow it in the
// order the bonus dialog lists them ("STRINGS_BONUS_ITEMS", "STRINGS_BONUS_TOOLTIPS"). Which block set
// waits for which unlock is in game/stats/BlockSets.h.
#pragma once

enum Unlock : int {
    // Nothing to unlock: a thing open from the start (a block kind the bag always deals, the first block
    // set). It is no entry of the list, so it is never asked for.
    kNoUnlock = -1,
    kUnlockNothing = 0,
    kUnlockSecondBlockSet = 1,
    kUnlockHardDifficulty = 2,
    kUnlockThirdBlockSet = 3,
    kUnlockRainbow = 4,
    kUnlockGroupsOfFour = 5,
    kUnlockTnt = 6,
};

// The bonuses: the unlocks from the first one past entry 0, in the bonus dialog's order.
constexpr Unlock kFirstBonus = kUnlockSecondBlockSet;
constexpr int kBonusCount = kUnlockTnt - kFirstBonus + 1;
// The unlock of the bonus at `index` of the bonus dialog's list (0 for the first bonus).
constexpr Unlock bonusUnlock(int index)
{
    return static_cast<Unlock>(kFirstBonus + index);
}
