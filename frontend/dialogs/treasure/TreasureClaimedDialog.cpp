/*
 * Builds the dialog shown for a claimed treasure: its name as a heading, its picture in a frame,
 * its description beside the frame, then OK and, for a claim from the field, a button to the
 * treasure chest. Children are laid out in order through the placement reference box, so each
 * addChild depends on the box the step before left. A claim from the field that brought a new
 * bonus sets a flag, and the first tick with a canvas shows the bonus announcement once.
 */
#include "frontend/dialogs/treasure/TreasureClaimedDialog.h"

#include "frontend/dialogs/DialogOpeners.h"
#include "game/stats/StatsManager.h"
#include "game/stats/TreasureDesc.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <algorithm>
#include <string>

namespace {

// An entry of a layout list, empty past its end.
std::string listEntry(const std::string& id, int index)
{
    const LayoutStringList& list = getResourceList(id);
    // Negative indexes also give the empty string, so a bonus number of 0 or below reads nothing.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : std::string();
}

} // namespace

TreasureClaimedDialog::TreasureClaimedDialog(int treasure, bool fromField)
    : GameDialog(
          {"DIALOG_TREASURE_CLAIMED", "IMAGE_DIALOG_TREASURE_FOUND", "IMAGE_DIALOG_BOTTOM_MIDDLE", 0, 0, 450, true})
{
    StatsManager& stats = StatsManager::instance();
    // An index outside 0 to kTreasureCount - 1 leaves desc null: the dialog still builds, with an
    // empty heading and description and no picture.
    const bool known = treasure >= 0 && treasure < StatsManager::kTreasureCount;
    const TreasureDesc* desc = known ? &stats.treasures[treasure] : nullptr;

    Ref<PixelFontLabel> heading =
        createPixelFontLabel(desc ? desc->name : std::string(), findLayoutElement("LABEL_TREASURE_HEADER"));
    fitChildWidth(heading.get());
    heading->invalidate();
    heading->fitHeightToText();
    addChild(heading.get(), PlaceBelowCenter);

    Ref<BitmapSprite> frame = createImageSprite("IMAGE_TREASURE_FRAME");
    frame->setName("IMAGE_TREASURE_FRAME");
    addChild(frame.get(), PlaceBelowLeft);
    // The reference box just after the frame is added is kept, truncated to whole pixels, so later
    // steps can place against the frame.
    const float boxX = static_cast<float>(static_cast<int>(getReferenceX()));
    const float boxY = static_cast<float>(static_cast<int>(getReferenceY()));
    const float boxW = static_cast<float>(static_cast<int>(getReferenceWidth()));
    const float boxH = static_cast<float>(static_cast<int>(getReferenceHeight()));
    const int frameHeight = frame->getHeight();

    // A treasure without a picture leaves the frame empty.
    if (desc && desc->getSurface()) {
        Ref<BitmapSprite> picture = createImageSpriteFromImage(desc->getSurface());
        picture->setName("TREASURE_PICTURE");
        picture->setAnchor(4);
        // Anchor 4 at the frame's centre, nudged 3 left and 4 up; e.g. a 100 by 80 frame at (10,
        // 40) puts the picture at (57, 76).
        picture->setPosition(frame->getX() + frame->getWidth() / 2 - 3, frame->getY() + frame->getHeight() / 2 - 4);
        addChild(picture.get(), PlaceAsIs);
        // Adding the picture moved the reference box onto it; restoring the frame's box makes
        // PlaceRightTop put the description beside the frame.
        setReferenceBox(boxX, boxY, boxW, boxH);
    }

    Ref<PixelFontLabel> description =
        createPixelFontLabel(desc ? desc->description : std::string(), findLayoutElement("LABEL_TREASURE_DESCRIPTION"));
    description->setName("LABEL_TREASURE_DESCRIPTION");
    // The description takes the width left beside the frame, clamped at 0 when the frame is wider
    // than the dialog's inner width.
    description->setSize(
        std::max(0, getWidth() - frame->getWidth() - kGameDialogMarginLeft - kGameDialogMarginRight - getGapH()),
        description->getHeight());
    description->invalidate();
    description->fitHeightToText();
    addChild(description.get(), PlaceRightTop);

    // The next child goes centred below the taller of the frame and the description, the dialog's gap
    // below it as everywhere else: a description taller than the frame would otherwise touch OK.
    setReferenceBox(0.0f, boxY, static_cast<float>(getWidth()),
                    static_cast<float>(std::max(frameHeight, description->getHeight())));

    if (fromField)
        addButton("BUTTON_TREASURE_CHEST");
    addButton("BUTTON_OK");
    finish();

    // The announcement is not shown here: the dialog has no canvas until it is added, so tick
    // shows it.
    if (fromField && stats.newBonus != 0)
        newBonusPending = true;
}

void TreasureClaimedDialog::tick()
{
    GameDialog::tick();
    // Checked every tick until a canvas exists; the flag is cleared first so the announcement
    // opens only once.
    if (!newBonusPending || !getCanvas())
        return;
    newBonusPending = false;
    setEnabled(false);
    // The bonus number is 1-based against the two lists, which are read at k - 1.
    const int k = StatsManager::instance().newBonus;
    const std::string text = getResourceString("STRING_TREASURE_NEW_BONUS") + "\n\n" +
                             listEntry("STRINGS_BONUS_ITEMS", k - 1) + "\n\n" +
                             listEntry("STRINGS_BONUS_DESCRIPTIONS", k - 1);
    Ref<FramedDialog> announcement = showOkDialog("NEW_BONUS_DIALOG", "IMAGE_DIALOG_BONUS", text);
    announcement->setListener(this);
    getCanvas()->addSprite(announcement.get());
}

bool TreasureClaimedDialog::onClick(ButtonBlit* button)
{
    if (button->getName() == "BUTTON_TREASURE_CHEST") {
        // The result is set before the chest opens; returning true keeps GameDialog from handling
        // this button.
        setResult(button);
        Ref<Dialog> chest = openTreasureChestDialog();
        if (getCanvas())
            getCanvas()->addSprite(chest.get());
        return true;
    }
    return GameDialog::onClick(button);
}

Ref<Dialog> openTreasureClaimedDialog(int treasure, bool fromField)
{
    return makeRef<TreasureClaimedDialog>(treasure, fromField);
}
