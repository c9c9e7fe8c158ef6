/*
 * Shows the player's bonuses. A heading says whether the first bonus has been found, then comes
 * one row per bonus (a bullet and a label) and an OK button. Each row's name and tooltip are
 * looked up by index in the layout's string lists. Bonuses not found yet share one tooltip, built
 * from StatsManager's count of treasures still needed.
 */
#include "frontend/dialogs/treasure/BonusDialog.h"

#include "frontend/dialogs/DialogOpeners.h"
#include "game/stats/StatsManager.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/strings/DataText.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/widget/PixelFontLabel.h"

namespace {

std::string listEntry(const char* listId, int index)
{
    const LayoutStringList& list = getResourceList(listId);
    // A negative or out-of-range index, or a missing list, gives an empty string instead of
    // reading past the list.
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : std::string();
}

} // namespace

std::string treasuresToGoText(int count)
{
    // Exactly one uses its own string. Every other count, including 0, fills the general text.
    if (count == 1)
        return getResourceString("STRING_TREASURE_1_MORE_TO_GO");
    return formatDataText(getResourceString("STRING_TREASURE_N_MORE_TO_GO"), {count});
}

BonusDialog::BonusDialog()
    : GameDialog({"DIALOG_BONUS", "IMAGE_DIALOG_BONUS", "IMAGE_DIALOG_BOTTOM_SMALL", 0, 0, 450, true})
{
    const StatsManager& stats = StatsManager::instance();
    // The heading depends only on whether the first bonus is unlocked.
    addLabel(getResourceString(stats.isUnlocked(kFirstBonus) ? "STRING_BONUS_FOUND" : "STRING_NO_BONUS_FOUND"),
             "LABEL_TEXT");
    for (int index = 0; index < kBonusCount; ++index) {
        addBonusItem(index, stats.isUnlocked(bonusUnlock(index)));
        // The rows touch: the reference goes back up by the gap the next row would leave.
        if (index + 1 < kBonusCount)
            moveReference(0.0f, -5.0f);
    }
    addButton("BUTTON_OK");
    finish();
}

void BonusDialog::addBonusItem(int index, bool found)
{
    Ref<SpriteContainer> row = makeRef<SpriteContainer>();
    Ref<BitmapSprite> bullet = createImageSprite("IMAGE_BULLIT");
    Ref<PixelFontLabel> label =
        createPixelFontLabel(listEntry("STRINGS_BONUS_ITEMS", index), findLayoutElement("LABEL_BONUS_ITEM"));
    if (found) {
        // A found bonus keeps the plain list name and explains itself through the tooltip at the
        // same index.
        row->setTooltip(listEntry("STRINGS_BONUS_TOOLTIPS", index));
    } else {
        // The row names the bonus still to come through the text's "%s".
        label->setText(
            formatDataText(getResourceString("STRING_BONUS_NOT_FOUND"), {listEntry("STRINGS_BONUS_ITEMS", index)}));
        // Every bonus not found yet shows the same count, the treasures until the next unlock.
        row->setTooltip(treasuresToGoText(StatsManager::instance().getTreasuresUntilUnlock()));
    }
    // The row is registered as a tooltip source, so the text set just above is shown over the
    // whole row.
    addTooltip(row.get());
    label->fitHeightToText();
    row->addChild(bullet.get(), PlaceOnCorner);
    row->addChild(label.get(), PlaceRightMiddle);
    // The row is sized to the bullet and label together before addBelow places it.
    row->fitSizeToChildren();
    addBelow(row.get());
}

Ref<Dialog> openBonusDialog()
{
    return makeRef<BonusDialog>();
}
