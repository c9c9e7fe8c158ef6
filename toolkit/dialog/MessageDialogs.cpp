/*
 * Builds the program's message dialogs from catalogue images and layout elements, and offers small
 * helpers that the game's dialogs reuse. Each show function first calls buildMessageDialog, which
 * makes a FramedDialog as wide as its header image and then adds the text, an optional note and
 * the buttons in column order. Next, finish sets dragging and the extra-height flag and fits the
 * height to the children. Last, centerOnScreen places the dialog, once its size is final. The
 * dialog is the listener of its own buttons, and those buttons are added as sources to its tooltip
 * manager when it has one.
 */
#include "toolkit/dialog/MessageDialogs.h"

#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/dialog/FramedDialog.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontInputLabel.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/TooltipManagerSprite.h"

#include <tinyxml.h>

#include <vector>

namespace {

// A missing image or surface counts as width 0, which would make the dialog 0 wide.
int imageWidth(SurfaceHolder* image)
{
    return image && image->getSurface() ? static_cast<int>(image->getSurface()->getDesc().width) : 0;
}

// The text label of a message dialog, fitted to the dialog's inner width and to its text, its lines
// shared evenly.
Ref<PixelFontLabel> createTextLabel(FramedDialog* dialog, const std::string& text, const TiXmlElement* element,
                                    bool fitHeight)
{
    Ref<PixelFontLabel> label = createPixelFontLabel(text, element);
    // The label takes its width from the dialog before its height is fitted to the text.
    dialog->fitChildWidth(label.get());
    label->invalidate();
    if (fitHeight)
        label->fitHeightToText();
    // Placed as the whole column, so what follows stands where it would under any text.
    dialog->addChild(label.get(), SpriteContainer::PlaceBelowCenter);
    label->shareLinesEvenly();
    return label;
}

// Steps 1 to 4 of every message dialog: frame, margins, name, text, buttons; a `note`, when given, stands
// between the text and the buttons, fitted to its lines.
Ref<FramedDialog> buildMessageDialog(const std::string& name, const std::string& headerImageId, const std::string& text,
                                     const std::string& bottomImageId, const std::vector<std::string>& buttonIds,
                                     const std::string* note = nullptr)
{
    SurfaceHolder* header = ResourceManager::getImage(headerImageId);
    // The position (100, 100) and the height 350 are provisional: finish refits the height and
    // centerOnScreen moves the dialog.
    Ref<FramedDialog> dialog = makeRef<FramedDialog>(
        100, 100, imageWidth(header), 350, ResourceManager::getImage("IMAGE_DIALOG_SIDE_LEFT"),
        ResourceManager::getImage("IMAGE_DIALOG_SIDE_RIGHT"), header, ResourceManager::getImage(bottomImageId),
        ResourceManager::getImage("IMAGE_DIALOG_INSIDE"));
    // The 60-pixel side margins clear the frame's sides; the top and bottom margins clear the
    // header and the bottom piece.
    dialog->setMarginLeft(60);
    dialog->setMarginRight(60);
    dialog->setMarginTop(75);
    dialog->setMarginBottom(65);
    dialog->setGapV(5);
    dialog->resetReference();
    dialog->setName(name);

    createTextLabel(dialog.get(), text, findLayoutElement("LABEL_TEXT"), true);
    // The note is read from the "LABEL_SLIDER" element and, being added after the text, stands
    // between the text and the buttons.
    if (note != nullptr)
        createTextLabel(dialog.get(), *note, findLayoutElement("LABEL_SLIDER"), true);

    std::vector<Ref<ButtonBlit>> buttons;
    for (const std::string& id : buttonIds) {
        // The dialog is passed as the listener, so a click reaches Dialog::onClick.
        buttons.push_back(createDialogButton(id, dialog.get()));
        if (TooltipManagerSprite* tooltips = dialog->getTooltipManager())
            tooltips->addSource(buttons.back().get());
    }
    // Only one or two ids are laid out: one is centred below the text, two share a row.
    if (buttons.size() == 1) {
        dialog->addChild(buttons[0].get(), SpriteContainer::PlaceBelowCenter);
    } else if (buttons.size() == 2) {
        // The row starts as large as the dialog, with 10-pixel gaps; the second button goes to the
        // right of the first, and the row is then shrunk to both so it can be centred like a
        // single button.
        Ref<SpriteContainer> row =
            makeRef<SpriteContainer>(0, 0, dialog->getWidth(), dialog->getHeight(), 0, 0, 0, 0, 10, 10);
        row->addChild(buttons[0].get(), SpriteContainer::PlaceOnCorner);
        row->addChild(buttons[1].get(), SpriteContainer::PlaceRightTop);
        row->fitSizeToChildren();
        dialog->addChild(row.get(), SpriteContainer::PlaceBelowCenter);
    }
    return dialog;
}

void finish(FramedDialog* dialog, bool draggable, bool extraHeight)
{
    dialog->setDraggable(draggable);
    dialog->setExtraHeight(extraHeight);
    // The draggable and extra-height flags are set before the height is fitted to the children.
    dialog->fitHeightToChildren();
}

} // namespace

Ref<ButtonBlit> createDialogButton(const std::string& id, ButtonListener* listener)
{
    // When the layout lacks `id`, a plain button of the constant size is made instead, so the
    // dialog can always be answered.
    Ref<ButtonBlit> button = layoutSpriteOr<ButtonBlit>(id, kDialogButtonWidth, kDialogButtonHeight);
    button->setListener(listener);
    return button;
}

void centerOnScreen(Sprite* sprite)
{
    if (!sprite)
        return;
    int width = 0;
    int height = 0;
    Application::screenSize(width, height);
    // Integer halves: a screen of 800 by 600 and a sprite of 300 by 200 give (250, 200).
    sprite->setPosition(width / 2 - sprite->getWidth() / 2, height / 2 - sprite->getHeight() / 2);
}

Ref<PixelFontLabel> createPixelFontLabel(const std::string& text, const TiXmlElement* element)
{
    Ref<PixelFontLabel> label = makeRef<PixelFontLabel>();
    label->setText(text);
    label->readXML(element);
    return label;
}

Ref<PixelFontInputLabel> createInputLabel(const TiXmlElement* element)
{
    Ref<PixelFontInputLabel> field = makeRef<PixelFontInputLabel>();
    field->readXML(element);
    return field;
}

Ref<BitmapSprite> createImageSpriteFromImage(SurfaceHolder* image)
{
    // Without an image or surface the sprite stays 0 by 0 with no surface.
    Ref<BitmapSprite> sprite = makeRef<BitmapSprite>(nullptr, nullptr, 0, 0);
    if (!image || !image->getSurface())
        return sprite;
    const SurfaceDesc& desc = image->getSurface()->getDesc();
    sprite->setSize(static_cast<int>(desc.width), static_cast<int>(desc.height));
    sprite->setSurface(image->getSurface());
    sprite->setMask(image->getMask());
    return sprite;
}

Ref<BitmapSprite> createImageSprite(const std::string& imageId)
{
    return createImageSpriteFromImage(ResourceManager::getImage(imageId));
}

Ref<SpriteContainer> createLabeledControl(const std::string& text, const TiXmlElement* labelElement,
                                          ButtonBlit* control, ButtonListener* listener)
{
    // The row starts empty and is sized to its children after they are placed; 10 is the gap
    // between control and label.
    Ref<SpriteContainer> row = makeRef<SpriteContainer>(0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
    Ref<PixelFontLabel> label = createPixelFontLabel(text, labelElement);
    BitmapFont* font = label->getFont();
    // The label is 15 pixels wider than its measured text, or 15 wide when it has no font.
    label->setWidth((font ? font->measureMarkup(text) : 0) + 15);
    label->fitHeightToText();
    if (control) {
        control->setListener(listener);
        row->addChild(control, SpriteContainer::PlaceOnCorner);
    }
    row->addChild(label.get(), SpriteContainer::PlaceRightMiddle);
    row->fitSizeToChildren();
    // Copying the control's tooltip lets hovering over the label show it too.
    if (control)
        row->setTooltip(control->getTooltip());
    return row;
}

Ref<FramedDialog> showOkDialog(const std::string& name, const std::string& headerImageId, const std::string& text)
{
    Ref<FramedDialog> dialog =
        buildMessageDialog(name, headerImageId, text, "IMAGE_DIALOG_BOTTOM_SMALL", {"BUTTON_OK"});
    // Finished before centring, so the centring uses the fitted height.
    finish(dialog.get(), true, false);
    centerOnScreen(dialog.get());
    return dialog;
}

Ref<FramedDialog> showYesNoDialog(const std::string& name, const std::string& headerImageId, const std::string& text)
{
    Ref<FramedDialog> dialog =
        buildMessageDialog(name, headerImageId, text, "IMAGE_DIALOG_BOTTOM_SMALL", {"BUTTON_YES", "BUTTON_NO"});
    finish(dialog.get(), true, false);
    centerOnScreen(dialog.get());
    return dialog;
}

Ref<FramedDialog> showYesNoDialogLarge(const std::string& name, const std::string& headerImageId,
                                       const std::string& text, bool large)
{
    Ref<FramedDialog> dialog = buildMessageDialog(name, headerImageId, text,
                                                  large ? "IMAGE_DIALOG_BOTTOM_EXTREME" : "IMAGE_DIALOG_BOTTOM_SMALL",
                                                  {"BUTTON_YES", "BUTTON_NO"});
    // A large dialog is not draggable and gets the extra-height flag along with the tall bottom
    // piece.
    finish(dialog.get(), false, large);
    centerOnScreen(dialog.get());
    return dialog;
}

// The score dialog reads from the top down: the result, the note under it, then OK, with no band left
// empty between them.
Ref<FramedDialog> showOkSliderDialog(const std::string& name, const std::string& headerImageId, const std::string& text,
                                     const std::string& secondText, bool showSecondText)
{
    // The note is passed only when showSecondText is true; the pointer to secondText is used only
    // within this call.
    Ref<FramedDialog> dialog = buildMessageDialog(name, headerImageId, text, "IMAGE_DIALOG_BOTTOM_SMALL", {"BUTTON_OK"},
                                                  showSecondText ? &secondText : nullptr);
    finish(dialog.get(), true, false);
    centerOnScreen(dialog.get());
    return dialog;
}

Ref<FramedDialog> showCutoverDialog(const std::string& name, const std::string& headerImageId, const std::string& text)
{
    Ref<FramedDialog> dialog =
        buildMessageDialog(name, headerImageId, text, "IMAGE_DIALOG_BOTTOM_SMALL", {"BUTTON_CUTOVER"});
    // Not draggable; its one button hands over to the portal shell without closing the dialog.
    finish(dialog.get(), false, false);
    centerOnScreen(dialog.get());
    return dialog;
}
