// What the treasure collection unlocks, by number. The number is an entry's place in the layout's
// "VECTOR_TREASURE_UNLOCK_AMOUNT", which holds how many different treasures the player must own for it
// (`StatsManager::isUnlocked`). Entry 0 needs none and unlocks nothing; the bonuses follow it in the
// order the bonus dialog lists them ("STRINGS_BONUS_ITEMS", "STRINGS_BONUS_TOOLTIPS").
#pragma once

enum Unlock : int {
    kUnlockNothing = 0,
    kUnlockSecondBlockSet = 1,
    kUnlockHardDifficulty = 2,
    kUnlockThirdBlockSet = 3,
    kUnlockRainbow = 4,
    kUnlockGroupsOfFour = 5,
    kUnlockTnt = 6,
};

// The bonuses: the unlocks from the first one past entry 0, in the bonus dialog's order.
constexpr int kFirstBonus = kUnlockSecondBlockSet;
constexpr int kBonusCount = kUnlockTnt - kFirstBonus + 1;
// Nothing to unlock (a block kind the bag deals from the start).
constexpr int kNoUnlock = -1;
