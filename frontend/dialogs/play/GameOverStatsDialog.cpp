/*
 * Builds the end-of-level stats panel from the top down: a header, one description and value pair
 * per row, then the continue button, each placed below what came before. Only then are the panel's
 * height fitted and its position set.
 */
#include "frontend/dialogs/play/GameOverStatsDialog.h"

#include "resources/layout/LayoutDocument.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <tinyxml.h>

#include <stdexcept>

GameOverStatsDialog::GameOverStatsDialog(int x, int y, int width, int height, const std::string& headerText,
                                         const std::vector<std::string>& rowTexts,
                                         const std::vector<std::string>& rowValues)
    : Dialog(x, y, width, height)
{
    // Checked before anything is built, so a caller's mistake leaves nothing half made behind.
    if (rowValues.size() < rowTexts.size())
        throw std::out_of_range("GameOverStatsDialog: fewer row values than row texts");

    header = createPixelFontLabel(headerText, findLayoutElement("LABEL_HEADER"));
    // The width is fitted first, so the height that follows is measured for the text as laid out
    // at that width.
    fitChildWidth(header.get());
    header->invalidate();
    header->fitHeightToText();
    addChild(header.get(), PlaceBelowCenter);

    // Rows are placed 3 apart, and the dialog's own gap is restored before the button is added, so
    // the button keeps its usual spacing.
    const int previousGap = getGapV();
    setGapV(3);
    for (std::size_t i = 0; i < rowTexts.size(); ++i) {
        Ref<PixelFontLabel> description = createPixelFontLabel(rowTexts[i], findLayoutElement("LABEL_DESCRIPTION"));
        fitChildWidth(description.get());
        description->invalidate();
        description->fitHeightToText();
        // The value shares the description's box; its own alignment puts it at the row's right end.
        Ref<PixelFontLabel> value = createPixelFontLabel(rowValues[i], findLayoutElement("LABEL_VALUE"));
        fitChildWidth(value.get());
        value->invalidate();
        value->fitHeightToText();
        addChild(description.get(), PlaceBelowCenter);
        addChild(value.get(), PlaceOnCorner);
    }
    setGapV(previousGap);

    Ref<ButtonBlit> button = createDialogButton("BUTTON_CONTINUE", this);
    addChild(button.get(), PlaceBelowCenter);

    fitHeightToChildren();
    // The panel is centred on the box's middle line, e.g. y 100, height 400 and a panel 200 high
    // give 100 + 200 - 100 = 200, spanning 200 to 400 around 300.
    setPosition(x, y + height / 2 - getHeight() / 2);
}

GameOverStatsDialog::~GameOverStatsDialog() = default;
