// The six bonuses that different treasures earn: a found bonus shows its name and explains itself in
// a tooltip, one not found yet is named as not found and tells how many more treasures the next bonus
// needs.
#pragma once

#include "frontend/dialogs/GameDialog.h"

class BonusDialog : public GameDialog {
public:
    static constexpr int kBonusCount = 6;

    BonusDialog();
    unsigned instanceSize() override { return sizeof(BonusDialog); }

    void addBonusItem(int index, bool found);
};

// The tooltip of a bonus not found yet: the text's "%d" filled with the number of treasures to go.
std::string treasuresToGoText(int count);
