/*
 * Shows the treasure chest. It draws a full backdrop image for the shown page and has two page
 * tabs (gemstones and antiquities), a bonus button and a back button. The current page holds up to
 * kTreasuresPerPage cells laid out four per row. showPage rebuilds that page and its tooltip
 * sources, records the shown page, and maps each cell button to its treasure index in
 * cellTreasures. onClick uses that map to open a treasure dialog, opens the bonus dialog, or flips
 * pages and stores the choice in StatsManager. While no child dialog is open, tick now and then
 * adds a sparkle over a sparkling treasure. All sparkles share one name, so they can be removed
 * together.
 */
#include "frontend/dialogs/treasure/TreasureChestDialog.h"

#include "frontend/dialogs/DialogOpeners.h"
#include "game/effects/Sparkle.h"
#include "game/stats/StatsManager.h"
#include "game/stats/TreasureDesc.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/Random.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/modifier/ModifierFrame.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/TooltipManagerSprite.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const kSparkleName = "SPRITE_TREASURECHEST_SPARKLE";
// Random points tried on a treasure's mask before the sparkle is given up for this frame.
constexpr int kSparkleTries = 64;

// A point of the mask that is not 0, or false when none turned up in the tries allowed (an empty or
// missing mask gives no sparkle rather than an endless search).
bool pickMaskPoint(Surface* mask, int& x, int& y)
{
    if (!mask)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(mask->pixels());
    const int w = static_cast<int>(mask->getDesc().width);
    const int h = static_cast<int>(mask->getDesc().height);
    // A descriptor without a pitch falls back to rows as wide as the image. For example, with
    // pitch 64 the point (3,2) reads byte 131.
    const int pitch = mask->getDesc().pitch > 0 ? static_cast<int>(mask->getDesc().pitch) : w;
    if (!bytes || w <= 0 || h <= 0)
        return false;
    // Each try picks a random point in the image and checks one byte of the mask.
    for (int tries = 0; tries < kSparkleTries; ++tries) {
        x = Random::global().nextInt(w);
        y = Random::global().nextInt(h);
        if (bytes[y * pitch + x] != 0)
            return true;
    }
    return false;
}

} // namespace

TreasureChestDialog::TreasureChestDialog()
{
    gemstonesImage.reset(ResourceManager::getImage("IMAGE_DIALOG_TREASURE_BOX_GEMSTONES"));
    antiquitiesImage.reset(ResourceManager::getImage("IMAGE_DIALOG_TREASURE_BOX_ANTIQUITIES"));
    setPosition(0, 0);
    Surface* box = gemstonesImage ? gemstonesImage->getSurface() : nullptr;
    // The dialog is sized to the gemstones backdrop, or 0x0 when that image is missing. Both
    // backdrops are drawn to the target's full size.
    setSize(box ? static_cast<int>(box->getDesc().width) : 0, box ? static_cast<int>(box->getDesc().height) : 0);

    // Loops over the two tab Refs by address, so each is filled from its own layout element. Both
    // start disabled and selected until showPage sets which one is live.
    for (Ref<ButtonBlit>* kept : {&gemstonesButton, &antiquitiesButton}) {
        *kept = layoutSpriteOr<ButtonBlit>(kept == &gemstonesButton ? "BUTTON_TREASURE_CHEST_GEMSTONES"
                                                                    : "BUTTON_TREASURE_CHEST_ANTIQUITIES",
                                           kDialogButtonWidth, kDialogButtonHeight);
        ButtonBlit* button = kept->get();
        button->setListener(this);
        button->setEnabled(false);
        button->setSelected(true);
        addChild(button, PlaceAsIs);
    }
    Ref<ButtonBlit> back =
        layoutSpriteOr<ButtonBlit>("BUTTON_TREASURE_CHEST_BACK", kDialogButtonWidth, kDialogButtonHeight);
    backButton = back.get();
    backButton->setListener(this);
    addChild(backButton, PlaceAsIs);
    bonusButton = layoutSpriteOr<ButtonBlit>("BUTTON_TREASURE_CHEST_BONUS", kDialogButtonWidth, kDialogButtonHeight);
    bonusButton->setListener(this);
    addChild(bonusButton.get(), PlaceAsIs);

    // Opens on the page stored in lasttabpage, where true means gemstones.
    showPage(StatsManager::instance().lasttabpage);
}

TreasureChestDialog::~TreasureChestDialog() = default;

void TreasureChestDialog::showPage(bool gemstones)
{
    // Sparkles are placed by the shown page's cells, so they go when the page changes.
    if (getCanvas())
        getCanvas()->removeByName(kSparkleName);
    // The old page's cells are tooltip sources and keys in cellTreasures. Both are cleared before
    // its sprites are dropped.
    if (page) {
        if (tooltipManager)
            tooltipManager->clearSources();
        page->setObsolete(true);
        removeChild(page.get());
        page.reset();
    }
    cellTreasures.clear();
    // Every button of the chest says what it does, the way back out included.
    if (tooltipManager)
        for (ButtonBlit* button : {antiquitiesButton.get(), gemstonesButton.get(), bonusButton.get(), backButton})
            tooltipManager->addSource(button);

    // The tab of the page shown takes its disabled look, which the art draws as the open page's mark,
    // from the chest's first frame on as after a click; being unusable, it also stays unclickable when
    // the chest is enabled again with all its children after a dialog over it closes.
    ButtonBlit* shown = (gemstones ? gemstonesButton : antiquitiesButton).get();
    ButtonBlit* other = (gemstones ? antiquitiesButton : gemstonesButton).get();
    shown->setEnabled(false);
    shown->setSelected(true);
    shown->setUsable(false);
    other->setSelected(false);
    other->setEnabled(true);
    other->setUsable(true);

    page = makeRef<SpriteContainer>();
    page->setName("TREASURE_PAGE");
    showGemstones = gemstones;

    StatsManager& stats = StatsManager::instance();
    // Gemstones are treasures 0 to kTreasuresPerPage-1. Antiquities are the next
    // kTreasuresPerPage.
    const int first = gemstones ? 0 : kTreasuresPerPage;
    for (int i = 0; i < kTreasuresPerPage; ++i) {
        const int t = first + i;
        const TreasureDesc& desc = stats.treasures[t];
        // A treasure never acquired leaves its slot empty. Positions come from i, so the other
        // treasures keep their places.
        if (desc.aquirecount <= 0)
            continue;
        // Four cells per row. For example, i=6 is column 2, row 1.
        const int cellX = kCellWidth * (i % 4);
        const int cellY = kCellHeight * (i / 4);
        // A treasure without a picture still gets its cell, as large as a picture would be.
        Ref<BitmapSprite> picture = createImageSpriteFromImage(desc.getSurface());
        picture->setPosition(cellX, cellY);
        if (!desc.getSurface())
            picture->setSize(48, 48);
        page->addChild(picture.get(), PlaceAsIs);

        // The cell is a clickable area of the picture's size; a stand-in needs no size of its own.
        Ref<ButtonBlit> cell = layoutSpriteOr<ButtonBlit>("BUTTON_TREASURE_DUMMY", 0, 0);
        cell->setName("BUTTON_TREASURE_DUMMY");
        cell->setTooltip(desc.name);
        cell->setListener(this);
        cell->setPosition(picture->getX(), picture->getY());
        cell->setSize(picture->getWidth(), picture->getHeight());
        page->addChild(cell.get(), PlaceAsIs);
        // Maps the cell to its treasure, which onClick passes to the treasure dialog.
        cellTreasures[cell.get()] = t;
        if (tooltipManager)
            tooltipManager->addSource(cell.get());

        Ref<PixelFontLabel> count =
            createPixelFontLabel("x" + std::to_string(desc.aquirecount), findLayoutElement("LABEL_TREASURE_CHEST"));
        count->setName("LABEL_TREASURE_CHEST");
        count->invalidate();
        count->fitHeightToText();
        // The count sits in the picture's bottom-right corner, 2 pixels in from the right edge.
        count->setPosition(picture->getX() + picture->getWidth() - count->getWidth() - 2,
                           picture->getY() + picture->getHeight() - count->getHeight());
        page->addChild(count.get(), PlaceAsIs);
    }
    page->setPosition(kPageX, kPageY);
    page->setSize(600, 400);
    addChild(page.get(), PlaceAsIs);
    // The slots are where the player clicks a treasure, filled or not yet: a tip over them hides them.
    if (tooltipManager)
        tooltipManager->countAsControl(page.get());
}

void TreasureChestDialog::tick()
{
    SpriteContainer::tick();
    // A sparkle is tried only when nextInt(100) gives a value below 10.
    if (!sparklesOn || Random::global().nextInt(100) >= 10)
        return;
    makeSparkle();
}

void TreasureChestDialog::makeSparkle()
{
    StatsManager& stats = StatsManager::instance();
    const int first = showGemstones ? 0 : kTreasuresPerPage;
    std::vector<int> candidates;
    // Only acquired treasures flagged to sparkle on the shown page can sparkle.
    for (int t = first; t < first + kTreasuresPerPage; ++t)
        if (stats.treasures[t].sparkle && stats.treasures[t].aquirecount >= 1)
            candidates.push_back(t);
    if (candidates.empty() || !getCanvas())
        return;
    const int c = candidates[static_cast<std::size_t>(Random::global().nextInt(static_cast<int>(candidates.size())))];
    SurfaceHolder* picture = stats.treasures[c].getSurface();
    int x = 0;
    int y = 0;
    // With no picture, or no mask point found within the allowed tries, nothing is added this
    // tick.
    if (!picture || !pickMaskPoint(picture->getMask(), x, y))
        return;
    // Converts the mask point to chest coordinates with the same cell layout as showPage. For
    // example, treasure 5 is cell column 1, row 1.
    const int i = c % kTreasuresPerPage;
    x += kPageX + kCellWidth * (i % 4);
    y += kPageY + kCellHeight * (i / 4);
    Ref<Sparkle> sparkle =
        makeRef<Sparkle>(nullptr, ResourceManager::getMask("IMAGE_SPARKLE_BIG_ALPHA"), x, y, -1, false);
    ModifierFrame::start(sparkle.get(), 300, 1, 4);
    // The shared name lets one removeByName call clear every sparkle.
    sparkle->setName(kSparkleName);
    sparkle->setAnchor(4);
    // The sparkle goes on the canvas, not on the chest.
    getCanvas()->addSprite(sparkle.get());
}

void TreasureChestDialog::draw(Surface* target)
{
    // The backdrop matches the shown page, and nothing is drawn if its image or surface is
    // missing.
    SurfaceHolder* box = (showGemstones ? gemstonesImage : antiquitiesImage).get();
    if (!box || !box->getSurface() || !target)
        return;
    const int w = static_cast<int>(target->getDesc().width);
    const int h = static_cast<int>(target->getDesc().height);
    drawImage(box, target, getAbsoluteX(), getAbsoluteY(), 0, 0, w, h);
}

bool TreasureChestDialog::onClick(ButtonBlit* button)
{
    // The result is set before dispatch, and any click removes the sparkles.
    setResult(button);
    if (getCanvas())
        getCanvas()->removeByName(kSparkleName);
    const std::string& name = button->getName();
    // BACK passes to Dialog::onClick, which handles closing the chest.
    if (name == "BUTTON_TREASURE_CHEST_BACK")
        return Dialog::onClick(button);
    if (name == "BUTTON_TREASURE_CHEST_BONUS" || name == "BUTTON_TREASURE_DUMMY") {
        Ref<Dialog> child;
        if (name == "BUTTON_TREASURE_CHEST_BONUS") {
            child = openBonusDialog();
        } else {
            auto found = cellTreasures.find(button);
            // A click from a cell not on the current page is ignored.
            if (found == cellTreasures.end())
                return true;
            child = openTreasureClaimedDialog(found->second, false);
        }
        // While a child dialog is open, sparkles stop and the chest is disabled. The child reports
        // to this dialog, so onDialogClosed turns both back on.
        sparklesOn = false;
        setEnabled(false);
        child->setListener(this);
        if (getCanvas())
            getCanvas()->addSprite(child.get());
        return true;
    }
    if (name == "BUTTON_TREASURE_CHEST_GEMSTONES" || name == "BUTTON_TREASURE_CHEST_ANTIQUITIES") {
        // The shown tab is unusable, so a tab click here comes from the other tab, and flipping
        // showGemstones opens its page.
        showPage(!showGemstones);
        StatsManager::instance().lasttabpage = showGemstones;
        // The new page is stored as the page to open next time, and the stats are marked as
        // changed.
        StatsManager::instance().dirty = true;
    }
    return true;
}

void TreasureChestDialog::onDialogClosed(Dialog*)
{
    // Runs for any closed child, undoing what onClick set when the child opened.
    sparklesOn = true;
    setEnabled(true);
}

Ref<Dialog> openTreasureChestDialog()
{
    return makeRef<TreasureChestDialog>();
}
