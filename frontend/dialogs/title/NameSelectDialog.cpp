/*
 * Lets the player pick, add or delete a player name. The dialog shows the players stored in the
 * PlayerConfig in a list centred in a framed box, with ADD, CLEAR and OK buttons. ADD opens a
 * name-entry dialog that can be cancelled, and CLEAR opens a yes/no question. onDialogClosed reads
 * the answers: it selects or appends the typed name, or deletes the selected name along with its
 * stored statistics. applyButtonRule runs when the dialog is built and after every child dialog
 * closes, so button usability follows the list's count and selection. The config is held by
 * reference and must outlive the dialog.
 */
#include "frontend/dialogs/title/NameSelectDialog.h"

#include "frontend/app/PlayerConfig.h"
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/dialogs/title/NameEntryDialog.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/properties/Properties.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/strings/DataText.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/ListBoxComponent.h"

namespace {

// The size of a plain name list standing in for one the layout lacks; its entries take the list's
// width and their own height, so a stand-in entry needs no size of its own.
constexpr int kStandInListWidth = 200;
constexpr int kStandInListHeight = 150;

Ref<ListBoxItem> createNameItem(const std::string& name)
{
    Ref<ListBoxItem> item = layoutSpriteOr<ListBoxItem>("LISTBOX_ITEM", 0, 0);
    item->setText(name);
    return item;
}

// The question's format takes the name once; the name itself is never read as a format.
std::string removeQuestion(const std::string& name)
{
    return formatDataText(getResourceString("STRING_REMOVE_NAME_TEXT"), {name});
}

} // namespace

NameSelectDialog::NameSelectDialog(PlayerConfig& config)
    : GameDialog({"DIALOG_NAME_SELECT", "IMAGE_DIALOG_NAME", "IMAGE_DIALOG_BOTTOM_SMALL", 0, 0, 450, true}),
      config(config)
{
    addLabel(getResourceString("STRING_SELECT_YOUR_NAME"), "LABEL_TEXT");

    Ref<BitmapSprite> frame = createImageSprite("IMAGE_LISTBOX");
    addChild(frame.get(), PlaceBelowLeft);
    // The frame's box is captured here, while it is still the reference box. The reference is set
    // back to it once the list has been placed.
    const int boxX = static_cast<int>(getReferenceX());
    const int boxY = static_cast<int>(getReferenceY());
    const int boxW = static_cast<int>(getReferenceWidth());
    const int boxH = static_cast<int>(getReferenceHeight());

    nameList = layoutSpriteOr<ListBoxComponent>("LISTBOX_NAME_SELECT", kStandInListWidth, kStandInListHeight);
    nameList->setPosition(boxX + boxW / 2 - nameList->getWidth() / 2, boxY + boxH / 2 - nameList->getHeight() / 2);
    addChild(nameList.get(), PlaceAsIs);

    const std::string current = config.currentPlayer();
    ListBoxItem* currentItem = nullptr;
    // Players are keyed by name, so each entry's key is both the row text and what is compared
    // with the current player.
    for (const auto& entry : config.players().entries()) {
        Ref<ListBoxItem> item = createNameItem(entry.first);
        nameList->addItem(item.get());
        if (entry.first == current)
            currentItem = item.get();
    }
    // With the current player missing from the list the first name stands in, so OK and CLEAR always
    // have a name to act on.
    if (!currentItem && nameList->getItemCount() > 0)
        currentItem = nameList->getItem(0);
    // With no players at all, currentItem stays null and the list starts with nothing selected.
    nameList->setSelected(currentItem);

    // Restores the frame's box so the button row is placed below the frame, not relative to the
    // list that was added in place.
    setReferenceBox(static_cast<float>(boxX), static_cast<float>(boxY), static_cast<float>(boxW),
                    static_cast<float>(boxH));

    std::vector<ButtonBlit*> row;
    // addButtonRow fills row in the order given, so row[0] is ADD and row[1] is CLEAR.
    addButtonRow({"BUTTON_ADD", "BUTTON_CLEAR"}, &row);
    addButton.reset(row[0]);
    clearButton.reset(row[1]);
    // The clear button's template is shared with the highscore dialog; here it removes a name.
    clearButton->setTooltip(getResourceString("TOOLTIP_REMOVE_NAME"));
    // The call is qualified because the member Ref named addButton hides the base class's
    // addButton method inside this class.
    okButton.reset(GameDialog::addButton("BUTTON_OK"));
    applyButtonRule();
    finish();
}

NameSelectDialog::~NameSelectDialog() = default;

std::string NameSelectDialog::getSelectedName() const
{
    const ListBoxItem* item = nameList->getSelected();
    return item ? item->getText() : std::string();
}

void NameSelectDialog::applyButtonRule()
{
    // Example: with 5 names and one selected, ADD is unusable while CLEAR and OK are usable. With
    // a single name, CLEAR is unusable.
    const int count = nameList->getItemCount();
    const bool selected = nameList->getSelected() != nullptr;
    addButton->setUsable(count < kMaxNames);
    clearButton->setUsable(count > 1 && selected);
    okButton->setUsable(selected);
}

bool NameSelectDialog::onClick(ButtonBlit* button)
{
    const std::string& name = button->getName();
    if (name == "BUTTON_OK") {
        // OK with no selection is swallowed. Returning true without reaching GameDialog::onClick
        // keeps the dialog open.
        if (!nameList->getSelected())
            return true;
        return GameDialog::onClick(button);
    }
    if (name == "BUTTON_ADD") {
        // The limit is checked again here. The entry dialog is opened as not required, so the
        // player can cancel it.
        if (nameList->getItemCount() < kMaxNames)
            openChild(openNameEntryDialog(false).get());
    } else if (name == "BUTTON_CLEAR") {
        // These are the same conditions that make CLEAR usable, checked again so the last name is
        // never offered for deletion.
        if (!nameList->getSelected() || nameList->getItemCount() <= 1)
            return true;
        // The question names the selected entry. The answer comes back through onDialogClosed as
        // "DIALOG_DELETE_NAME".
        openChild(showYesNoDialog("DIALOG_DELETE_NAME", "IMAGE_DIALOG_NAME", removeQuestion(getSelectedName())).get());
    }
    return true;
}

void NameSelectDialog::appendName(const std::string& name)
{
    Ref<ListBoxItem> item = createNameItem(name);
    nameList->addItem(item.get());
    nameList->setSelected(item.get());
    // Registers the name among the config's players, so the list and the config hold the same
    // names.
    config.players().defineChild(name);
}

void NameSelectDialog::deleteSelectedName()
{
    ListBoxItem* item = nameList->getSelected();
    // An empty selection or a single remaining name leaves everything as it is, so at least one
    // player always stays.
    if (!item || nameList->getItemCount() <= 1)
        return;
    const std::string name = item->getText();
    // The current player's statistics must not be written back once its files are gone.
    if (name == config.currentPlayer())
        config.dropCurrentPlayer();
    // Deletes the stored data kept under the statistics name derived from the player's name,
    // before the player entry itself is removed.
    removeStoredForms(statisticsName(name));
    config.players().remove(name);
    nameList->removeItem(item);
}

void NameSelectDialog::onDialogClosed(Dialog* dialog)
{
    GameDialog::onDialogClosed(dialog);
    // A null dialog or missing result gives empty strings. These match neither branch, so only
    // applyButtonRule runs.
    const ButtonBlit* result = dialog ? dialog->getResult() : nullptr;
    const std::string answer = result ? result->getName() : std::string();
    const std::string name = dialog ? dialog->getName() : std::string();
    if (name == "DIALOG_NAME_ENTRY" && answer == "BUTTON_OK") {
        // If the closed dialog is not a NameEntryDialog, the entered name stays empty and nothing
        // is added.
        const auto* entry = dynamic_cast<NameEntryDialog*>(dialog);
        const std::string entered = entry ? entry->getEnteredName() : std::string();
        if (!entered.empty()) {
            // A name that is already listed is selected instead of being added twice.
            for (int i = 0; i < nameList->getItemCount(); ++i) {
                if (nameList->getItem(i)->getText() == entered) {
                    nameList->setSelected(nameList->getItem(i));
                    applyButtonRule();
                    return;
                }
            }
            // When the list is full, the typed name is dropped without a message.
            if (nameList->getItemCount() < kMaxNames)
                appendName(entered);
        }
    } else if (name == "DIALOG_DELETE_NAME" && answer == "BUTTON_YES") {
        deleteSelectedName();
    }
    applyButtonRule();
}

Ref<Dialog> openNameSelectDialog(PlayerConfig& config)
{
    return makeRef<NameSelectDialog>(config);
}
