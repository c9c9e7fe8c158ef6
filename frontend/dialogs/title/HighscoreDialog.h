// The local highscore lists, one at a time: PREV and NEXT step through the tables of both modes (the
// tables of fours only once they are unlocked), the newest result is marked in the first dialog
// opened after it, and CLEAR refills every table with made-up entries after a confirmation. The
// columns, their widths and headings come from the data set.
#pragma once

#include "frontend/dialogs/GameDialog.h"
#include "runtime/Ref.h"

#include <cstddef>
#include <string>

class PlayerConfig;

class HighscoreDialog : public GameDialog {
public:
    // Shows the tables `config` stores, and clears them there.
    explicit HighscoreDialog(PlayerConfig& config);
    ~HighscoreDialog() override;
    unsigned instanceSize() override { return sizeof(HighscoreDialog); }

    // Builds the table of the mode stored as `mode` and the group size in place of the one shown.
    void showTable(const std::string& mode, bool quattro, bool visible);
    bool onClick(ButtonBlit* button) override;
    void onDialogClosed(Dialog* dialog) override;

    // The name of the table shown, its mode's (GameMode::tableNames), and its title.
    std::string getTableName() const;
    PixelFontLabel* getHeaderLabel() const { return headerLabel.get(); }
    SpriteContainer* getTable() const { return table.get(); }
    // 1-based line of the newest result in its table, 0 for none.
    int getMarkedRank() const { return lastScoreRank; }

private:
    // Released in reverse order of declaration: the header label, then the table.
    Ref<SpriteContainer> table;
    Ref<PixelFontLabel> headerLabel;
    PlayerConfig& config;
    // The place of the table shown in the order of the headers, each mode's threes then each mode's
    // fours; past the last for the table of a stored word that is no mode's.
    std::size_t shown = 0;
    int lastScoreRank = 0;
};
