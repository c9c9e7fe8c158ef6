#include "frontend/dialogs/title/HighscoreDialog.h"

#include "frontend/app/PlayerConfig.h"
#include "frontend/dialogs/DialogOpeners.h"
#include "frontend/scores/Highscores.h"
#include "game/mode/GameMode.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Application.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/properties/Properties.h"
#include "runtime/strings/DataText.h"
#include "runtime/strings/StringUtils.h"
#include "toolkit/dialog/MessageDialogs.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The score tables in the order of "HIGHSCORE_HEADERS": each mode's threes, then each mode's fours.
constexpr std::size_t kTableCount = 2 * kGameModeCount;

const GameMode& modeOfTable(std::size_t index)
{
    return gameMode(static_cast<int>(index % kGameModeCount));
}

bool tableOfFours(std::size_t index)
{
    return index >= kGameModeCount;
}

const char* tableName(std::size_t index)
{
    return modeOfTable(index).tableNames[tableOfFours(index) ? 1 : 0];
}

// The place of the table of the mode stored as `word` (compared exactly) and the group size;
// kTableCount for a word that is no mode's.
std::size_t tableOf(const std::string& word, bool quattro)
{
    for (std::size_t k = 0; k < kGameModeCount; ++k)
        if (word == modeOfTable(k).word)
            return k + (quattro ? kGameModeCount : 0);
    return kTableCount;
}

// The table NEXT (`forward`) or PREV shows after the table at `shown`, around the order. The tables of
// fours are passed over while they are locked, unless the step starts from one of them (a newest result
// can open the dialog on one): from there the steps go as with them unlocked.
std::size_t steppedTable(std::size_t shown, bool forward, bool foursUnlocked)
{
    const bool amongFours = tableOfFours(shown);
    std::size_t index = shown;
    do
        index = (index + (forward ? 1 : kTableCount - 1)) % kTableCount;
    while (tableOfFours(index) && !foursUnlocked && !amongFours);
    return index;
}

std::string headerText(std::size_t index)
{
    const LayoutStringList& headers = getResourceList("HIGHSCORE_HEADERS");
    return index < headers.size() ? headers[index] : std::string();
}

bool sameText(const std::string& a, const std::string& b)
{
    return equalsIgnoringCase(a, b);
}

std::string cellText(const std::string& key, const HighscoreEntry& entry, int rank)
{
    if (key.empty())
        return std::to_string(rank);
    if (sameText(key, "name"))
        return entry.name;
    if (sameText(key, "score"))
        return std::to_string(entry.score);
    if (sameText(key, "level"))
        return std::to_string(entry.level);
    if (sameText(key, "gold"))
        return std::to_string(entry.gold);
    if (sameText(key, "depth"))
        return formatDataText(getResourceString("STRING_GAMEOVER_DEPTH_FORMAT"), {entry.depth});
    return std::string();
}

// The table shows a name too wide for its column cut short with "...", so it neither runs into the next
// column nor breaks its row; the name itself is kept whole. "Fits" is the label's own rule, in its own
// font and style.
std::string fittedCell(const PixelFontLabel& label, const std::string& text)
{
    if (label.getFont() == nullptr)
        return text;
    return cutWithEllipsis(text, [&](const std::string& s) { return label.styledWidth(s) < label.getWidth(); });
}

// The highlight bar starts this far left of the table's columns.
constexpr int kHighlightLead = 15;
// The line's place in the table (the dialog's gap below the top of the marked line) would put the bar
// over the lower part of the line's letters; it stands this much higher, so that its band reaches a
// little above the tallest letters and below the lowest tails, short of the lines above and below.
constexpr int kHighlightRise = 4;

// A table without the highlight bar keeps the room the bar would take on either side of its columns,
// so that every table's box is as wide, with its columns at the same place inside: a table that takes
// another's place keeps the columns where they stood, and each stands in the middle of the dialog.
void keepRoomForHighlight(SpriteContainer& table)
{
    int left = 0, right = 0;
    bool any = false;
    for (Sprite* child : table.getChildren()) {
        left = any ? std::min(left, child->getX()) : child->getX();
        right = any ? std::max(right, child->getX() + child->getWidth()) : child->getX() + child->getWidth();
        any = true;
    }
    if (!any)
        return;
    SurfaceHolder* bar = ResourceManager::getImage("IMAGE_HIGHSCORE_HIGHLIGHT");
    const int barWidth = bar && bar->getSurface() ? static_cast<int>(bar->getSurface()->getDesc().width) : 0;
    table.setMarginLeft(kHighlightLead);
    table.setMarginRight(std::max(0, barWidth - kHighlightLead - (right - left)));
}

Ref<PixelFontLabel> columnLabel(const std::string& text, int width)
{
    Ref<PixelFontLabel> label = createPixelFontLabel(std::string(), findLayoutElement("LABEL_HIGHSCORE_COLUMN"));
    label->setText(text);
    label->setSize(width, label->getHeight());
    label->invalidate();
    label->fitHeightToText();
    return label;
}

} // namespace

HighscoreDialog::HighscoreDialog(PlayerConfig& config)
    : GameDialog({"DIALOG_HIGHSCORE", "IMAGE_DIALOG_HIGHSCORE", "IMAGE_DIALOG_BOTTOM_BIG", 0, 0, 450, false}),
      config(config)
{
    Properties& tree = config.tree();
    // The newest result is marked in the first dialog opened after it only.
    lastScoreRank = tree.getInt("lastscorerank");
    tree.setInt("lastscorerank", 0);

    Ref<SpriteContainer> row = makeRef<SpriteContainer>();
    Ref<ButtonBlit> prev = makeButton("BUTTON_PREV");
    Ref<ButtonBlit> next = makeButton("BUTTON_NEXT");
    headerLabel = createPixelFontLabel(headerText(0), findLayoutElement("LABEL_HIGHSCORE_HEADER"));
    headerLabel->invalidate();
    headerLabel->fitHeightToText();
    row->addChild(prev.get(), PlaceBelowCenter);
    row->addChild(headerLabel.get(), PlaceRightMiddle);
    row->addChild(next.get(), PlaceRightMiddle);
    row->fitSizeToChildren();
    addChild(row.get(), PlaceBelowCenter);

    showTable(tree.getString("lastscoregame"), tree.getInt("lastscorequattro") != 0, true);

    std::vector<ButtonBlit*> buttons;
    addButtonRow({"BUTTON_OK", "BUTTON_CLEAR"}, &buttons);
    // The clear button's template is shared with the name list; here it empties the tables.
    buttons[1]->setTooltip(getResourceString("TOOLTIP_HIGHSCORE_CLEAR"));
    finish();
}

HighscoreDialog::~HighscoreDialog() = default;

std::string HighscoreDialog::getTableName() const
{
    return table ? table->getName() : std::string();
}

void HighscoreDialog::showTable(const std::string& mode, bool quattro, bool visible)
{
    float oldX = 0.0f;
    float oldY = 0.0f;
    const bool replacing = table != nullptr;
    if (replacing) {
        oldX = table->getX();
        oldY = table->getY();
        table->setObsolete(true);
        removeChild(table.get());
        table.reset();
    }
    shown = tableOf(mode, quattro);
    table = makeRef<SpriteContainer>();
    // A stored word that is no mode's (a damaged configuration) still gets a table of its own, empty.
    table->setName(shown < kTableCount ? std::string(tableName(shown)) : mode);

    const LayoutStringList& headings = getResourceList(mode + "_HIGHSCORE_HEADER_TEXTS");
    // A column list the property file lacks is read as empty: the table is then built without columns
    // rather than stopping the game.
    const PropertyManager* store = Application::instance() ? Application::instance()->getPropertyManager() : nullptr;
    const std::vector<std::string> keys = propertyTexts(store, mode + "_HIGHSCORE_COLUMNS");
    const std::vector<int> widths = propertyIntegers(store, mode + "_HIGHSCORE_LABEL_WIDTHS");
    const Highscores::Table& entries = config.highscores().table(mode, quattro);
    // Only as many columns as every list describes.
    const std::size_t columns = std::min({headings.size(), keys.size(), widths.size()});

    const Properties& tree = config.tree();
    const bool marked = lastScoreRank >= 1 && sameText(tree.getString("lastscoregame"), mode) &&
                        (tree.getInt("lastscorequattro") != 0) == quattro;

    for (std::size_t i = 0; i < columns; ++i) {
        Ref<SpriteContainer> column = makeRef<SpriteContainer>();
        Ref<PixelFontLabel> heading = columnLabel(headings[i], widths[i]);
        column->addChild(heading.get(), PlaceBelowCenter);
        Ref<PixelFontLabel> values = columnLabel(std::string(), widths[i]);
        const bool names = sameText(keys[i], "name");
        std::string text;
        for (std::size_t r = 0; r < entries.size(); ++r) {
            const std::string cell = cellText(keys[i], entries[r], static_cast<int>(r) + 1);
            text += names ? fittedCell(*values, cell) : cell;
            if (r + 1 < entries.size())
                text += "\n";
        }
        values->setText(text);
        values->invalidate();
        values->fitHeightToText();

        if (i == 0 && marked) {
            const float refX = table->getReferenceX();
            const float refY = table->getReferenceY();
            const float refW = table->getReferenceWidth();
            const float refH = table->getReferenceHeight();
            Ref<BitmapSprite> bar = createImageSpriteFromImage(ResourceManager::getImage("IMAGE_HIGHSCORE_HIGHLIGHT"));
            const double fontLine = values->getFont() ? values->getFont()->getLineHeight() : 0;
            const int linePlace = static_cast<int>(kGameDialogGap + static_cast<int>(refY) +
                                                   lastScoreRank * values->getLineHeight() * fontLine);
            bar->setPosition(-kHighlightLead, linePlace - kHighlightRise);
            bar->setName("IMAGE_HIGHSCORE_HIGHLIGHT");
            table->addChild(bar.get(), PlaceAsIs);
            table->setReferenceBox(
                static_cast<float>(static_cast<int>(refX)), static_cast<float>(static_cast<int>(refY)),
                static_cast<float>(static_cast<int>(refW)), static_cast<float>(static_cast<int>(refH)));
        }
        column->addChild(values.get(), PlaceBelowCenter);
        column->fitSizeToChildren();
        table->addChild(column.get(), PlaceRightTop);
        if (i >= 2) {
            heading->setAlignH(1);
            values->setAlignH(1);
        }
    }

    if (shown < kTableCount)
        headerLabel->setText(headerText(shown));

    if (!marked)
        keepRoomForHighlight(*table);
    table->fitSizeToChildren();
    table->setVisible(visible);
    if (replacing) {
        table->setPosition(static_cast<int>(oldX), static_cast<int>(oldY));
        addChild(table.get(), PlaceAsIs);
    } else {
        addChild(table.get(), PlaceBelowCenter);
    }
}

bool HighscoreDialog::onClick(ButtonBlit* button)
{
    const std::string& name = button->getName();
    if (name == "BUTTON_CLEAR") {
        setResult(button);
        Ref<FramedDialog> confirm = showYesNoDialog("CONFIRM_CLEAR_HIGHSCORE_DIALOG", "IMAGE_DIALOG_ERASE_SCORES",
                                                    getResourceString("HIGHSCORE_CONFIRM_CLEAR"));
        confirm->setListener(this);
        if (getCanvas())
            getCanvas()->addSprite(confirm.get());
        return true;
    }
    if (name == "BUTTON_PREV" || name == "BUTTON_NEXT") {
        setResult(button);
        // The table of a word that is no mode's steps as the last one does.
        const std::size_t from = std::min(shown, kTableCount - 1);
        const std::size_t next =
            steppedTable(from, name == "BUTTON_NEXT", StatsManager::instance().isUnlocked(kUnlockGroupsOfFour));
        showTable(modeOfTable(next).word, tableOfFours(next), true);
        return true;
    }
    return GameDialog::onClick(button);
}

void HighscoreDialog::onDialogClosed(Dialog* dialog)
{
    setEnabled(true);
    if (!dialog || !dialog->getResult() || dialog->getResult()->getName() != "BUTTON_YES")
        return;
    config.highscores().resetAndSave();
    // The newest result is gone with the clear: no made-up line is marked.
    lastScoreRank = 0;
    if (shown < kTableCount)
        showTable(modeOfTable(shown).word, tableOfFours(shown), true);
}

Ref<Dialog> openHighscoreDialog(PlayerConfig& config)
{
    return makeRef<HighscoreDialog>(config);
}
