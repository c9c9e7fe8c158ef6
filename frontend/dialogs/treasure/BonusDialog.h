// The bonuses that different treasures earn (game/stats/Unlocks.h): a found bonus shows its name and explains itself in
// a tooltip, one not found yet is named as not found and tells how many more treasures the next bonus
// needs.
#pragma once

#include "frontend/dialogs/GameDialog.h"

class BonusDialog : public GameDialog {
public:
    BonusDialog();
    unsigned instanceSize() override { return sizeof(BonusDialog); }

    // The row of the bonus at `index` of the list, 0 for the first bonus (kFirstBonus).
    void addBonusItem(int index, bool found);
};

// The tooltip of a bonus not found yet: the text's "%d" filled with the number of treasures to go.
std::string treasuresToGoText(int count);
