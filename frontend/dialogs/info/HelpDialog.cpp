/*
 * Builds the help book as one stack: the chapter row, then every page label placed at the same
 * spot with only one visible, then OK and the page number. showPage wraps the index, updates both
 * labels and switches page visibility. onClick sends PREV and NEXT to showPage and OK to the base
 * dialog.
 */
#include "frontend/dialogs/info/HelpDialog.h"

#include "frontend/dialogs/DialogOpeners.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <algorithm>
#include <string>

namespace {

// A chapter list shorter than the pages leaves the later pages without a title rather than reading
// past its end.
std::string chapterTitle(int page)
{
    const LayoutStringList& chapters = getResourceList("HELP_CHAPTERS");
    return page >= 0 && page < static_cast<int>(chapters.size()) ? chapters[static_cast<std::size_t>(page)]
                                                                 : std::string();
}

// Example: current 2 of 5 gives "3/5"; with no pages it gives "0/0".
std::string pageNumberText(int current, int count)
{
    return std::to_string(count > 0 ? current + 1 : 0) + "/" + std::to_string(count);
}

} // namespace

HelpDialog::HelpDialog() : GameDialog({"DIALOG_HELP", "IMAGE_DIALOG_HELP", "IMAGE_DIALOG_BOTTOM_BIG", 0, 0, 450, false})
{
    // Chapter row: PREV, the chapter title, NEXT.
    Ref<SpriteContainer> row =
        makeRef<SpriteContainer>(0, 0, getWidth(), getHeight(), 0, 0, 0, 0, kButtonRowGap, kButtonRowGap);
    Ref<ButtonBlit> prev = makeButton("BUTTON_PREV");
    Ref<ButtonBlit> next = makeButton("BUTTON_NEXT");
    chapter = createPixelFontLabel(chapterTitle(0), findLayoutElement("LABEL_HELP_CHAPTER"));
    chapter->invalidate();
    chapter->fitHeightToText();
    row->addChild(prev.get(), PlaceBelowCenter);
    row->addChild(chapter.get(), PlaceRightMiddle);
    row->addChild(next.get(), PlaceRightMiddle);
    row->fitSizeToChildren();
    addChild(row.get(), PlaceBelowCenter);

    // Every page sits at the same place below the chapter row; the dialog is as tall as the tallest.
    const float refX = getReferenceX();
    const float refY = getReferenceY();
    const float refW = getReferenceWidth();
    const float refH = getReferenceHeight();
    const LayoutStringList& texts = getResourceList("HELP_TEXTS");
    int tallest = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Ref<PixelFontLabel> page = createPixelFontLabel(texts[i], findLayoutElement("LABEL_HELP_TEXT"));
        page->setName("LABEL_HELP_TEXT" + std::to_string(i));
        fitChildWidth(page.get());
        page->invalidate();
        page->fitHeightToText();
        setReferenceBox(refX, refY, refW, refH);
        addChild(page.get(), PlaceBelowCenter);
        page->shareLinesEvenly();
        page->setVisible(i == 0);
        pages.emplace_back(page.get());
        // Example: pages 120, 200 and 150 high give tallest 200.
        tallest = std::max(tallest, static_cast<int>(page->getHeight()));
    }
    current = 0;
    // The reference box is given the tallest page's height, so OK goes below the tallest page.
    // With no pages, the reference is left as it stood after the chapter row.
    if (!pages.empty())
        setReferenceSize(getReferenceWidth(), static_cast<float>(tallest));

    ButtonBlit* ok = addButton("BUTTON_OK");

    pageNumber = createPixelFontLabel(pageNumberText(current, getPageCount()), findLayoutElement("LABEL_HELP_PAGE_NR"));
    fitChildWidth(pageNumber.get());
    pageNumber->invalidate();
    pageNumber->fitHeightToText();
    // The reference is moved up by OK's height before the page number is placed.
    moveReference(0, -static_cast<float>(ok->getHeight()));
    addChild(pageNumber.get(), PlaceBelowCenter);

    finish();
}

HelpDialog::~HelpDialog() = default;

// Example with 5 pages: n = -1 gives 4, n = 5 gives 0, and n = 3 stays 3. With 0 pages, n = -1
// would give -1, so current is set back to 0 and the visibility loop does nothing.
void HelpDialog::showPage(int n)
{
    const int count = getPageCount();
    current = n < 0 ? count - 1 : n >= count ? 0 : n;
    if (count == 0)
        current = 0;
    pageNumber->setText(pageNumberText(current, count));
    chapter->setText(chapterTitle(current));
    for (int i = 0; i < count; ++i)
        pages[static_cast<std::size_t>(i)]->setVisible(i == current);
}

// Only OK reaches the base class; PREV, NEXT and any other name return true after any page turn.
bool HelpDialog::onClick(ButtonBlit* button)
{
    const std::string& name = button->getName();
    if (name == "BUTTON_PREV")
        showPage(current - 1);
    else if (name == "BUTTON_NEXT")
        showPage(current + 1);
    else if (name == "BUTTON_OK")
        return GameDialog::onClick(button);
    return true;
}

Ref<Dialog> openHelpDialog()
{
    return makeRef<HelpDialog>();
}
