/*
 * Gathers the choices for a new game. The dialog is built row by row: difficulty toggles, a
 * block-set stepper over two stacked previews, and, once unlocked, the group-size toggles,
 * followed by OK and CANCEL. After finish(), the constructor restores the settings last used for
 * this mode, as stored in StatsManager::prevSettings. Toggle clicks set the dialog's result and
 * call the select functions, which use choose() so each set of toggles acts as a radio group. The
 * getters read the toggles' selected state and the preview's frame. Toggles the player has not
 * earned stay null, and the code checks for that before use.
 */
#include "frontend/dialogs/title/StartGameDialog.h"

#include "frontend/dialogs/DialogOpeners.h"
#include "game/field/GameSettings.h"
#include "game/mode/GameMode.h"
#include "game/stats/BlockSets.h"
#include "game/stats/StatsManager.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"

namespace {

bool unlocked(Unlock index)
{
    // Asks the global StatsManager whether this unlock has been earned.
    return StatsManager::instance().isUnlocked(index);
}

Ref<PixelFontLabel> toggleLabel(const std::string& textId)
{
    const std::string text = getResourceString(textId);
    Ref<PixelFontLabel> label = createPixelFontLabel(text, findLayoutElement("LABEL_TOGGLE"));
    BitmapFont* font = label->getFont();
    // The label is as wide as its markup plus 15 pixels. For example, text measuring 40 gives a
    // width of 55; with no font the width is 15.
    label->setWidth((font ? font->measureMarkup(text) : 0) + 15);
    label->fitHeightToText();
    return label;
}

void choose(ButtonBlit* chosen, std::initializer_list<ButtonBlit*> others)
{
    // A radio group: the chosen toggle cannot be clicked off, the others are offered again.
    for (ButtonBlit* other : others) {
        // Null entries, such as a hard toggle that was never created, are skipped.
        if (other && other != chosen) {
            other->setSelected(false);
            other->setEnabled(true);
        }
    }
    // Disabling the chosen toggle stops a second click from switching it off.
    if (chosen)
        chosen->setEnabled(false);
}

} // namespace

StartGameDialog::StartGameDialog(const GameMode& mode)
    : GameDialog({"DIALOG_START_GAME", mode.startHeader, "IMAGE_DIALOG_BOTTOM_MIDDLE", 0, 0, 450, false})
{
    // Both modes' frames are as wide as the classic header, so the two dialogs line up.
    if (SurfaceHolder* classic = ResourceManager::getImage("IMAGE_DIALOG_DIG_FOR_GOLD"))
        setWidth(classic->getSurface() ? static_cast<int>(classic->getSurface()->getDesc().width) : 0);
    else
        setWidth(0);

    addLabel(getResourceString("STRING_CHOOSE_THE_DIFFICULTY"), "LABEL_TEXT");
    Ref<SpriteContainer> difficulties = makeRef<SpriteContainer>();
    easyToggle = makeButton("TOGGLE_EASY");
    difficulties->addChild(easyToggle.get(), PlaceRightTop);
    difficulties->addChild(toggleLabel("STRING_EASY").get(), PlaceRightMiddle);
    normalToggle = makeButton("TOGGLE_NORMAL");
    difficulties->addChild(normalToggle.get(), PlaceRightMiddle);
    difficulties->addChild(toggleLabel("STRING_NORMAL").get(), PlaceRightMiddle);
    // Without this unlock hardToggle stays null, and difficulty 2 can never be selected.
    if (unlocked(kUnlockHardDifficulty)) {
        hardToggle = makeButton("TOGGLE_HARD");
        difficulties->addChild(hardToggle.get(), PlaceRightMiddle);
        difficulties->addChild(toggleLabel("STRING_HARD").get(), PlaceRightMiddle);
    }
    difficulties->fitSizeToChildren();
    addBelow(difficulties.get());

    addLabel(getResourceString("STRING_CHOOSE_THE_BLOCK_SET"), "LABEL_TEXT");
    Ref<SpriteContainer> sets = makeRef<SpriteContainer>();
    // The arrows page through block sets, not through pages as the shared arrow templates say.
    Ref<ButtonBlit> previousSet = makeButton("BUTTON_PREV");
    previousSet->setTooltip(getResourceString("TOOLTIP_BLOCKSET_PREV"));
    // Previous button, frame and next button form one row. The frame's position is then known, so
    // the previews can be centred on it.
    sets->addChild(previousSet.get(), PlaceBelowCenter);
    Ref<BitmapSprite> frame = createImageSprite("IMAGE_BLOCK_FRAME");
    sets->addChild(frame.get(), PlaceRightMiddle);
    Ref<ButtonBlit> nextSet = makeButton("BUTTON_NEXT");
    nextSet->setTooltip(getResourceString("TOOLTIP_BLOCKSET_NEXT"));
    sets->addChild(nextSet.get(), PlaceRightMiddle);
    sets->fitSizeToChildren();
    blocksPreview = createImageSprite("IMAGE_BLOCKS_PREVIEW");
    unavailablePreview = createImageSprite("IMAGE_BLOCKS_UNAVAILABLE_PREVIEW");
    // Both previews get one frame per block set and sit on the same spot. selectBlockSet keeps
    // their frames equal and shows only one of them.
    for (BitmapSprite* preview : {unavailablePreview.get(), blocksPreview.get()}) {
        preview->setFrameCount(kBlockSetCount);
        preview->setPosition(frame->getX() + frame->getWidth() / 2 - preview->getWidth() / 2,
                             frame->getY() + frame->getHeight() / 2 - preview->getHeight() / 2);
        sets->addChild(preview, PlaceAsIs);
    }
    addBelow(sets.get());

    Ref<SpriteContainer> threeRow;
    Ref<SpriteContainer> fourRow;
    // The group-size row exists only with this unlock. Three is preselected, so getGroupSize reads
    // 3 when nothing earlier overrides it.
    if (unlocked(kUnlockGroupsOfFour)) {
        addLabel(getResourceString("STRING_CHOOSE_THE_NUMBER_OF_BLOCKS_TO_REMOVE"), "LABEL_TEXT");
        threeToggle = makeButton("TOGGLE_THREE");
        threeToggle->setSelected(true);
        fourToggle = makeButton("TOGGLE_FOUR");
        // Each toggle gets a labelled row. The rows are kept so their tooltips can be registered
        // after the settings are restored.
        threeRow = createLabeledControl(getResourceString("STRING_REMOVE_GROUP_OF_THREE"),
                                        findLayoutElement("LABEL_TOGGLE"), threeToggle.get(), this);
        fourRow = createLabeledControl(getResourceString("STRING_REMOVE_GROUP_OF_FOUR"),
                                       findLayoutElement("LABEL_TOGGLE"), fourToggle.get(), this);
        Ref<SpriteContainer> sizes = makeRef<SpriteContainer>();
        sizes->addChild(threeRow.get(), PlaceOnCorner);
        sizes->addChild(fourRow.get(), PlaceRightMiddle);
        sizes->fitSizeToChildren();
        addBelow(sizes.get());
    }
    addButtonRow({"BUTTON_OK", "BUTTON_CANCEL"});
    // finish() runs before the saved settings are applied, so the selection calls act on the
    // finished layout.
    finish();

    // Saved settings are kept per mode, indexed by the mode's word.
    const GameSettings& previous = StatsManager::instance().prevSettings[mode.word];
    const LayoutStringList& names = getResourceList("LIST_DIFFICULTY_NAMES");
    int difficulty = 0;
    // The stored difficulty is a name, matched against the list. Index 1 means normal and index 2
    // means hard. Anything else, including a short or missing list, leaves easy (0).
    if (names.size() > 1 && previous.difficulty == names[1])
        difficulty = 1;
    else if (names.size() > 2 && previous.difficulty == names[2])
        // Hard without the hard toggle (too few treasures now): the nearest choice offered.
        difficulty = hardToggle ? 2 : 1;
    // toggles[difficulty] is never null, because difficulty is only 2 when hardToggle exists.
    ButtonBlit* const toggles[] = {easyToggle.get(), normalToggle.get(), hardToggle.get()};
    toggles[difficulty]->setSelected(true);
    selectDifficulty(difficulty);
    // An out-of-range stored block set is wrapped by selectBlockSet. For example, -1 with 3 sets
    // shows set 2.
    selectBlockSet(previous.blockset);
    if (threeToggle) {
        (previous.quattro ? fourToggle : threeToggle)->setSelected(true);
        if (previous.quattro)
            threeToggle->setSelected(false);
        selectGroupSize(previous.quattro ? 4 : 3);
    }
    // The toggles' own tooltips are not shown; the group-size rows carry theirs over their labels.
    if (threeRow)
        addTooltip(threeRow.get());
    if (fourRow)
        addTooltip(fourRow.get());
}

StartGameDialog::~StartGameDialog() = default;

int StartGameDialog::getDifficulty() const
{
    // The first selected toggle in the order easy, normal, hard wins. With none selected the
    // result is easy (0).
    if (easyToggle->isSelected())
        return 0;
    if (normalToggle->isSelected())
        return 1;
    if (hardToggle && hardToggle->isSelected())
        return 2;
    return 0;
}

int StartGameDialog::getGroupSize() const
{
    // Gives 4 only when the four toggle exists and is selected while three is not selected. Every
    // other case gives 3.
    if (!fourToggle || (threeToggle && threeToggle->isSelected()) || !fourToggle->isSelected())
        return 3;
    return 4;
}

int StartGameDialog::getBlockSet() const
{
    // The preview's frame index is the block set, and both previews always share it.
    return blocksPreview->getFrame();
}

void StartGameDialog::selectDifficulty(int index)
{
    // Any other index, or 2 without the hard toggle, changes nothing.
    if (index == 0)
        choose(easyToggle.get(), {normalToggle.get(), hardToggle.get()});
    else if (index == 1)
        choose(normalToggle.get(), {easyToggle.get(), hardToggle.get()});
    else if (index == 2 && hardToggle)
        choose(hardToggle.get(), {easyToggle.get(), normalToggle.get()});
}

void StartGameDialog::selectGroupSize(int size)
{
    // Without the group-size toggles there is nothing to choose, and getGroupSize stays at 3.
    if (!threeToggle)
        return;
    if (size == 3)
        choose(threeToggle.get(), {fourToggle.get()});
    else if (size == 4)
        choose(fourToggle.get(), {threeToggle.get()});
}

void StartGameDialog::selectBlockSet(int index)
{
    const int count = blocksPreview->getFrameCount();
    // With 3 sets: -1 gives 2, 3 gives 0, and any larger index such as 7 also gives 0.
    const int shown = index < 0 ? count - 1 : (index < count ? index : 0);
    blocksPreview->setFrame(shown);
    unavailablePreview->setFrame(shown);
    // A locked set still sets the frame, so getBlockSet reports it. Only the preview that is
    // visible changes.
    const bool available = isBlockSetOpen(shown, StatsManager::instance());
    blocksPreview->setVisible(available);
    unavailablePreview->setVisible(!available);
}

bool StartGameDialog::onClick(ButtonBlit* button)
{
    const std::string& name = button->getName();
    // OK and CANCEL go to Dialog::onClick directly. Every other click records the button as the
    // result and returns true, which keeps the dialog open.
    if (name == "BUTTON_OK" || name == "BUTTON_CANCEL")
        return Dialog::onClick(button);
    setResult(button);
    if (name == "TOGGLE_EASY")
        selectDifficulty(0);
    else if (name == "TOGGLE_NORMAL")
        selectDifficulty(1);
    else if (name == "TOGGLE_HARD")
        selectDifficulty(2);
    else if (name == "TOGGLE_THREE")
        selectGroupSize(3);
    else if (name == "TOGGLE_FOUR")
        selectGroupSize(4);
    else if (name == "BUTTON_PREV")
        selectBlockSet(getBlockSet() - 1);
    else if (name == "BUTTON_NEXT")
        selectBlockSet(getBlockSet() + 1);
    return true;
}

Ref<Dialog> openStartGameDialog(const GameMode& mode)
{
    return makeRef<StartGameDialog>(mode);
}
