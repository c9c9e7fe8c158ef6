/*
 * Lays out a framed dialog's contents from the top down. The constructor builds the frame and
 * margins from catalogue images; a subclass then adds children with the add helpers, each placed
 * below the previous one and centred, and calls finish() last. Buttons and child dialogs get this
 * dialog as their listener. openChild disables the dialog, and onDialogClosed enables it again
 * when the child reports back, so the two calls work as a pair.
 */
#include "frontend/dialogs/GameDialog.h"

#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/TooltipManagerSprite.h"

#include <tinyxml.h>

namespace {

// Returns 0 when the holder or its surface is absent, so a missing header image gives a dialog 0
// wide instead of a null dereference.
int imageWidth(SurfaceHolder* image)
{
    return image && image->getSurface() ? static_cast<int>(image->getSurface()->getDesc().width) : 0;
}

// No listener is given here: addButton and makeButton set this dialog as the listener afterwards.
Ref<ButtonBlit> createButton(const std::string& id)
{
    return createDialogButton(id, nullptr);
}

} // namespace

// The header image sets the width and is also passed as the header. The draggable flag is only
// stored here; finish() applies it.
GameDialog::GameDialog(const GameDialogFrame& frame)
    : FramedDialog(frame.x, frame.y, imageWidth(ResourceManager::getImage(frame.headerImageId)), frame.height,
                   ResourceManager::getImage("IMAGE_DIALOG_SIDE_LEFT"),
                   ResourceManager::getImage("IMAGE_DIALOG_SIDE_RIGHT"), ResourceManager::getImage(frame.headerImageId),
                   ResourceManager::getImage(frame.bottomImageId), ResourceManager::getImage("IMAGE_DIALOG_INSIDE")),
      draggableWhenDone(frame.draggable)
{
    setMarginLeft(kGameDialogMarginLeft);
    setMarginRight(kGameDialogMarginRight);
    setMarginTop(kGameDialogMarginTop);
    setMarginBottom(kGameDialogMarginBottom);
    setGapV(kGameDialogGap);
    resetReference();
    setName(frame.name);
}

GameDialog::~GameDialog() = default;

// This is the other half of openChild, which disabled this dialog while the child was open.
void GameDialog::onDialogClosed(Dialog* /*dialog*/)
{
    reenableAfterChildDialog(this);
}

// The local Ref is released on return, so the returned pointer stays usable only while the dialog
// holds the button as a child.
ButtonBlit* GameDialog::addButton(const std::string& id)
{
    Ref<ButtonBlit> button = createButton(id);
    button->setListener(this);
    addTooltip(button.get());
    addChild(button.get(), PlaceBelowCenter);
    return button.get();
}

// (dialogs with inner rows)
Ref<ButtonBlit> GameDialog::makeButton(const std::string& id)
{
    // Returns a Ref rather than a raw pointer, because nothing holds the button until the caller
    // places it.
    Ref<ButtonBlit> button = createButton(id);
    button->setListener(this);
    addTooltip(button.get());
    return button;
}

// Example: a dialog 400 wide gives room 340, and the buttons are 150 wide. The first button gives
// rowWidth 150. The second gives 150+10+150=310, which fits. The third would make 470, so the row
// is closed and placed, and the third button starts a new row.
SpriteContainer* GameDialog::addButtonRow(const std::vector<std::string>& ids, std::vector<ButtonBlit*>* made)
{
    // The buttons stand side by side while they fit between the frame's sides; the ones that do not
    // fit go on a row of their own below, so no button ever sticks out over the frame.
    const int room = getWidth() - 2 * kGameDialogFrameInset;
    Ref<SpriteContainer> row;
    SpriteContainer* last = nullptr;
    int rowWidth = 0;
    for (const std::string& id : ids) {
        Ref<ButtonBlit> button = makeButton(id);
        // The gap is counted only when a row is already open; the first button of a row stands
        // without one.
        const int wider = rowWidth + (row != nullptr ? kButtonRowGap : 0) + button->getWidth();
        if (row != nullptr && wider > room) {
            row->fitSizeToChildren();
            addChild(row.get(), PlaceBelowCenter);
            last = row.get();
            row.reset();
        }
        if (row == nullptr) {
            // The new row starts as large as the whole dialog and is shrunk by fitSizeToChildren
            // before it is placed.
            row = makeRef<SpriteContainer>(0, 0, getWidth(), getHeight(), 0, 0, 0, 0, kButtonRowGap, kButtonRowGap);
            row->addChild(button.get(), PlaceOnCorner);
            rowWidth = button->getWidth();
        } else {
            row->addChild(button.get(), PlaceRightTop);
            rowWidth = wider;
        }
        // `made` receives every button in order, across all rows.
        if (made)
            made->push_back(button.get());
    }
    // Reached only when `ids` is empty; `last` is then also null, so nullptr is returned.
    if (row == nullptr)
        return last;
    row->fitSizeToChildren();
    addChild(row.get(), PlaceBelowCenter);
    return row.get();
}

// The width is fitted before the height, so the height fitted to the text is measured at the
// dialog's inside width.
PixelFontLabel* GameDialog::addLabel(const std::string& text, const std::string& elementId)
{
    Ref<PixelFontLabel> label = createPixelFontLabel(text, findLayoutElement(elementId));
    fitChildWidth(label.get());
    label->invalidate();
    label->fitHeightToText();
    // Placed as the whole column, so what follows stands where it would under any text.
    addChild(label.get(), PlaceBelowCenter);
    label->shareLinesEvenly();
    return label.get();
}

void GameDialog::addBelow(Sprite* child)
{
    addChild(child, PlaceBelowCenter);
}

// Only controls that are TooltipSource are registered, and only when a tooltip manager exists;
// anything else is passed over silently.
void GameDialog::addTooltip(Sprite* control)
{
    auto* source = dynamic_cast<TooltipSource*>(control);
    if (source && getTooltipManager())
        getTooltipManager()->addSource(source);
}

// The height is fitted before centring, so the centring uses the final height.
void GameDialog::finish()
{
    setDraggable(draggableWhenDone);
    fitHeightToChildren();
    centerOnScreen(this);
}

// A null child does nothing. The dialog is disabled before the child is put on the canvas.
void GameDialog::openChild(Dialog* child, bool closeOnButton)
{
    if (!child)
        return;
    child->setListener(this);
    child->setCloseOnButton(closeOnButton);
    setEnabled(false);
    if (SpriteCanvas* canvas = getCanvas())
        canvas->addSprite(child);
}

// A value of 0 counts as absent. For example, if getResourceInt gives 0 and the fallback is 12,
// the result is 12.
int layoutInt(const std::string& id, int fallback)
{
    const int value = getResourceInt(id);
    return value != 0 ? value : fallback;
}

// A null parent is ignored.
void reenableAfterChildDialog(Dialog* parent)
{
    if (parent)
        parent->setEnabled(true);
}
