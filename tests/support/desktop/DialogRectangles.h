// Checks the dialogs on a screen from their sprites' rectangles, not from pixels: every button of a
// dialog lies inside the dialog's frame, and the tooltip a button shows when the pointer rests on its
// middle lies inside the frame too and covers no other control's text (another button, or a line of a
// label), but for the tips named as having no free place (kTipsWithNoFreePlace). The tooltip's box is where the tooltip renderer itself places it, asked for the control with
// the pointer resting there. Works on any host, headless too: it only walks the sprite tree.
//
// What stands on a play screen is checked the same way (standingFaults): no figure (a miner, a cart,
// their parts) and not the hourglass's timer stands on a button, the timer stands on no figure, the
// classic pipe's shaft stands over no dialog and shows in none's clear margin, and every figure lies on
// the screen. A figure's box there is the part of its picture that its mask paints, not its rectangle.
//
// A dialog's own arrangement too: a table of columns stands in the middle of its dialog with its marking
// bar reaching past the marked line's words (tableFaults), every label beside a choice box stands one
// distance from the box (choiceLabelFaults), and, measured on a picture shown, a framed dialog keeps as
// much rock under its last child as over its first (dialogMarginFaults).
#pragma once

#include "game/actors/Jack.h"
#include "game/actors/MineCart.h"
#include "game/field/ClassicPlayScene.h"
#include "game/field/PlayScene.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/dialog/Dialog.h"
#include "toolkit/dialog/FramedDialog.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/sprite/TooltipSource.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/ToolTipSpriteRenderer.h"
#include "toolkit/widget/TooltipManagerSprite.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace testsupport {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool inside(const Box& outer) const
    {
        return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
               y + height <= outer.y + outer.height;
    }
    bool overlaps(const Box& other) const
    {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
    }
    bool empty() const { return width <= 0 || height <= 0; }
    Box cut(const Box& other) const
    {
        const int left = std::max(x, other.x), top = std::max(y, other.y);
        const int right = std::min(x + width, other.x + other.width);
        const int bottom = std::min(y + height, other.y + other.height);
        return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
};

inline std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.x << ", " << b.y << ", " << b.width << "x" << b.height << ")";
}

inline Box boxOf(const Sprite* sprite)
{
    return {sprite->getAbsoluteX(), sprite->getAbsoluteY(), sprite->getWidth(), sprite->getHeight()};
}

namespace detail {

inline void collect(Sprite* sprite, std::vector<Sprite*>& into)
{
    if (sprite == nullptr || sprite->isObsolete() || !sprite->isVisible())
        return;
    into.push_back(sprite);
    if (auto* container = dynamic_cast<SpriteContainer*>(sprite))
        for (Sprite* child : container->getChildren())
            collect(child, into);
}

// Each dialog the player sees on the canvas, with every part of it the player sees, nested ones too.
struct ShownDialog {
    Dialog* dialog;
    std::vector<Sprite*> parts;
};
inline std::vector<ShownDialog> shownDialogs(SpriteCanvas& canvas)
{
    std::vector<ShownDialog> shown;
    for (Sprite* top : canvas.getSprites()) {
        auto* dialog = dynamic_cast<Dialog*>(top);
        if (dialog == nullptr || dialog->isObsolete() || !dialog->isVisible())
            continue;
        std::vector<Sprite*> parts;
        for (Sprite* child : dialog->getChildren())
            collect(child, parts);
        shown.push_back({dialog, std::move(parts)});
    }
    return shown;
}

// The rectangles a control's text takes: each line of a label, a button whole (its caption).
inline std::vector<Box> textBoxes(Sprite* sprite)
{
    std::vector<Box> boxes;
    if (auto* label = dynamic_cast<PixelFontLabel*>(sprite)) {
        if (label->getText().empty() || !label->isTextShown() || label->getFont() == nullptr)
            return boxes;
        const auto& lines = label->getLines();
        const auto& at = label->getLinePositions();
        for (std::size_t i = 0; i < lines.size() && i < at.size(); ++i)
            if (!lines[i].empty())
                boxes.push_back({label->getAbsoluteX() + at[i].x, label->getAbsoluteY() + at[i].y,
                                 label->styledWidth(lines[i]), label->styledHeight()});
    } else if (dynamic_cast<TooltipSource*>(sprite) != nullptr && dynamic_cast<SpriteContainer*>(sprite) == nullptr) {
        boxes.push_back(boxOf(sprite));
    }
    return boxes;
}

} // namespace detail

// The frame a player sees: a framed dialog draws its sides 13 pixels inside its rectangle.
inline Box frameOf(Dialog* dialog)
{
    Box frame = boxOf(dialog);
    if (dynamic_cast<FramedDialog*>(dialog) != nullptr) {
        frame.x += FramedDialog::kSideInset;
        frame.width -= 2 * FramedDialog::kSideInset;
    }
    return frame;
}

// The tips that find no place free of everything they must leave in sight (texts, titles, words in
// pictures, the pictures their control changes, the other controls), each named by its dialog and its
// control (tipName), with what leaves it none: each takes the place beside its control that covers least.
// The checks of tips here pass them by; tests/frontend/dialogs/tooltip_places_test.cpp fails any other
// tip that covers something, and one of these that comes free.
inline const std::map<std::string, std::string> kTipsWithNoFreePlace = {
    {"DIALOG_BONUS row", "the list of bonuses: a line right above and below, the frame close on either side"},
    {"DIALOG_OPTIONS SLIDER_SOUNDFX",
     "the options: a control under a control with its words between them, the frame close on either side; "
     "the tip lies on the next control (here and below), never on words"},
    {"DIALOG_OPTIONS SLIDER_MUSIC", "the options, as above"},
    {"DIALOG_OPTIONS TOGGLE_FULL_SCREEN", "the options, as above"},
    {"DIALOG_OPTIONS TOGGLE_SHOW_HINTS", "the options, as above"},
    {"DIALOG_OPTIONS BUTTON_INFO",
     "the options' credits: the hints' words right above, OK and Cancel right below, the frame close on "
     "either side; the tip lies on Cancel, never on words"},
    {"DIALOG_TREASURE_CLAIMED BUTTON_TREASURE_CHEST",
     "the found treasure's chest button: the treasure's words right above, OK right below, the frame close "
     "on either side; the tip lies on OK, never on words"},
    {"DIALOG_NAME_SELECT BUTTON_CLEAR",
     "the list of players, when full: its last name right above, OK below, the frame close on either side; "
     "the tip lies on OK, never on a name"},
    {"BUTTON_TITLE_HELP",
     "the title's buttons: a button above, below and beside it, the screen's edge close on the left, where "
     "only a column of single words would fit; the tip lies on the next button"},
    {"BUTTON_TREASURE_CHEST_ANTIQUITIES",
     "the chest's tabs: the other tab on the left, the first row of cells below; the tip reaches into the "
     "clear margin round the bonus button's picture"},
    {"DIALOG_START_GAME row",
     "the group sizes (for a player who has earned them): their question right above, OK and Cancel right "
     "below, the frame close on either side; the tip lies on the buttons, never on words"},
    {"DIALOG_START_GAME TOGGLE_THREE", "the group sizes, as above"},
    {"DIALOG_START_GAME TOGGLE_FOUR", "the group sizes, as above"},
    {"DIALOG_HIGHSCORE BUTTON_PREV",
     "the score table's arrows: the table's name between them, its column heads below; above the left "
     "arrow the tip reaches a row into the rim under the dialog's title"},
};

// The control's name after its dialog's (where the dialog has a name), "row" for a control without a
// name of its own: how kTipsWithNoFreePlace names a tip.
inline std::string tipName(Sprite* control)
{
    Dialog* dialog = nullptr;
    for (Sprite* up = control; up != nullptr && dialog == nullptr; up = up->getParent())
        dialog = dynamic_cast<Dialog*>(up);
    return (dialog != nullptr && !dialog->getName().empty() ? dialog->getName() + " " : std::string()) +
           (control->getName().empty() ? std::string("row") : control->getName());
}

inline bool hasNoFreePlace(TooltipSource& source)
{
    auto* control = dynamic_cast<Sprite*>(&source);
    return control != nullptr && kTipsWithNoFreePlace.count(tipName(control)) != 0;
}

// Where the tooltip renderer itself puts the tip of `source` with the pointer resting on the source's
// middle; empty when it shows none there (no text, an inactive source, a control under a dialog, or a
// renderer that cannot be asked). The renderer is given back its own source and pointer afterwards.
inline Box placedTooltip(TooltipManagerSprite& manager, TooltipSource& source)
{
    auto* renderer = dynamic_cast<ToolTipSpriteRenderer*>(manager.getRenderer());
    auto* control = dynamic_cast<Sprite*>(&source);
    if (renderer == nullptr || renderer->getLabel() == nullptr || control == nullptr || control->isObsolete() ||
        !control->isVisible() || source.getTooltip().empty() || !source.isTooltipActive() ||
        TooltipManagerSprite::isCovered(&source))
        return {};
    TooltipSource* before = renderer->getSource();
    const int pointerX = renderer->getPointerX(), pointerY = renderer->getPointerY();
    const std::vector<Rect> keptClear = renderer->getKeepClear();
    const std::vector<Rect> controls = renderer->getOtherControls();
    const std::vector<Rect> marks = renderer->getMarks();
    const Rect room = renderer->getRoom();
    const Rect rest = source.getTooltipRect();
    manager.prepareRenderer(&source);
    renderer->setSource(&source);
    renderer->setPosition(rest.x + rest.width / 2, rest.y + rest.height / 2);
    renderer->rebuild();
    const Box placed = boxOf(renderer);
    renderer->setSource(before);
    renderer->setPosition(pointerX, pointerY);
    renderer->setKeepClear(keptClear);
    renderer->setOtherControls(controls);
    renderer->setMarks(marks);
    renderer->setRoom(room);
    renderer->setDirty(true); // rebuilt for its own source at the next draw
    return placed;
}

struct RectangleFault {
    std::string dialog;
    std::string control;
    bool tooltip = false; // else the control itself sticks out
    std::string text;
};

// Every fault found on the canvas; empty when every dialog is in order.
inline std::vector<RectangleFault> dialogRectangleFaults(SpriteCanvas& canvas)
{
    std::vector<RectangleFault> faults;
    for (const detail::ShownDialog& shown : detail::shownDialogs(canvas)) {
        Dialog* dialog = shown.dialog;
        const std::vector<Sprite*>& parts = shown.parts;
        const Box frame = frameOf(dialog);
        const std::string where = dialog->getName() + " " + [&] {
            std::ostringstream text;
            text << frame;
            return text.str();
        }();
        for (Sprite* part : parts)
            if (dynamic_cast<TooltipSource*>(part) != nullptr && dynamic_cast<SpriteContainer*>(part) == nullptr &&
                !boxOf(part).inside(frame)) {
                std::ostringstream text;
                text << where << ": " << part->getName() << " " << boxOf(part) << " sticks out of the frame";
                faults.push_back({dialog->getName(), part->getName(), false, text.str()});
            }

        TooltipManagerSprite* tooltips = dialog->getTooltipManager();
        if (tooltips == nullptr)
            continue;
        for (TooltipSource* source : tooltips->getSources()) {
            auto* control = dynamic_cast<Sprite*>(source);
            if (control == nullptr || std::find(parts.begin(), parts.end(), control) == parts.end())
                continue;
            // Where the renderer itself puts the tip with the pointer resting on the control's middle.
            const Box box = placedTooltip(*tooltips, *source);
            if (box.empty())
                continue;
            const bool coversLeast = hasNoFreePlace(*source);
            const std::string text = source->getTooltip();
            std::ostringstream head;
            head << where << ": the tooltip \"" << text << "\" of " << control->getName() << " at " << box;
            if (!box.inside(frame))
                faults.push_back({dialog->getName(), control->getName(), true, head.str() + " hangs off the frame"});
            for (Sprite* other : parts) {
                if (other == control || coversLeast)
                    continue;
                for (const Box& words : detail::textBoxes(other))
                    if (box.overlaps(words)) {
                        std::ostringstream text2;
                        text2 << head.str() << " covers the text of " << other->getName() << " " << words;
                        faults.push_back({dialog->getName(), control->getName(), true, text2.str()});
                        break;
                    }
            }
        }
    }
    return faults;
}

// The space a dialog keeps between a line of text and a button above or below it: its vertical gap.
constexpr int kTextButtonMargin = 5;

struct LayoutFault {
    std::string dialog;
    std::string text;
};

// What each dialog's own layout gets wrong, whatever its tooltips do: a label whose line is wider
// than the label (the line runs into its neighbours, a table's column into the next), and a button
// closer than the dialog's margin to a line of text above or below it.
inline std::vector<LayoutFault> dialogLayoutFaults(SpriteCanvas& canvas)
{
    std::vector<LayoutFault> faults;
    for (const detail::ShownDialog& shown : detail::shownDialogs(canvas)) {
        Dialog* dialog = shown.dialog;
        const std::vector<Sprite*>& parts = shown.parts;
        auto say = [&](auto&&... parts) {
            std::ostringstream text;
            text << dialog->getName() << ": ";
            (text << ... << parts);
            faults.push_back({dialog->getName(), text.str()});
        };
        std::vector<std::pair<Sprite*, Box>> lines;
        for (Sprite* part : parts) {
            auto* label = dynamic_cast<PixelFontLabel*>(part);
            if (label == nullptr)
                continue;
            for (const Box& line : detail::textBoxes(label)) {
                lines.emplace_back(label, line);
                if (line.x < label->getAbsoluteX() || line.x + line.width > label->getAbsoluteX() + label->getWidth())
                    say("a line of ", label->getName().empty() ? "a label" : label->getName(), " ", line,
                        " is wider than its label ", boxOf(label), ": \"", label->getText(), "\"");
            }
        }
        for (Sprite* part : parts) {
            if (dynamic_cast<ButtonBlit*>(part) == nullptr)
                continue;
            const Box button = boxOf(part);
            for (const auto& [label, line] : lines) {
                if (line.x >= button.x + button.width || button.x >= line.x + line.width || line.overlaps(button))
                    continue; // side by side, or written on the button (the chest's count in its cell)
                const int above = button.y - (line.y + line.height), below = line.y - (button.y + button.height);
                const int gap = std::max(above, below);
                if (gap < kTextButtonMargin)
                    say(part->getName(), " ", button, " stands ", gap, " pixels from the text of ",
                        label->getName().empty() ? "a label" : label->getName(), " ", line, ", less than ",
                        kTextButtonMargin);
            }
        }
    }
    return faults;
}

// The rectangle a picture's mask paints: the rows and columns of `area` (a part of the picture) that
// hold a pixel the mask lets through, relative to the area; empty when it paints nothing. Pictures do
// not change, so the answers are kept for as long as the cache lives (no longer than the pictures).
class PaintedAreas {
public:
    Box of(Surface* mask, const Box& area)
    {
        const auto key = std::make_tuple(mask, area.x, area.y, area.width, area.height);
        if (auto found = known.find(key); found != known.end())
            return found->second;
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
                if ((Surface::getPixel(mask, area.x + x, area.y + y) & 0xFFFFFF) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        const Box painted = left == INT_MAX ? Box{} : Box{left, top, right - left, bottom - top};
        known.emplace(key, painted);
        return painted;
    }

private:
    std::map<std::tuple<Surface*, int, int, int, int>, Box> known;
};

// What the player sees of a sprite: the part of its frame its mask paints (the whole frame without a
// mask), cut to its clip rectangle; empty when it is hidden or fully transparent.
inline Box paintedBox(Sprite* sprite, PaintedAreas& areas)
{
    Box box = boxOf(sprite);
    auto* bitmap = dynamic_cast<BitmapSprite*>(sprite);
    if (!sprite->isVisible() || sprite->isObsolete() || (bitmap != nullptr && bitmap->getAlpha() == 0))
        return {};
    if (Surface* mask = bitmap != nullptr ? bitmap->getMask() : nullptr) {
        const Rect* source = sprite->getSourceRect();
        const Box frame{source != nullptr ? source->x : 0, source != nullptr ? source->y : 0, box.width, box.height};
        const Box painted = areas.of(mask, frame);
        if (painted.empty())
            return {};
        box = {box.x + painted.x, box.y + painted.y, painted.width, painted.height};
    }
    if (const Rect* clip = sprite->getClipRect())
        box = box.cut({clip->x, clip->y, clip->width, clip->height});
    return box;
}

// The highlight bar reaches at least this far past the first and the last word of the line it marks.
constexpr int kHighlightMargin = 4;

// The columns of a dialog's table: the containers in a container of the dialog that holds two or
// more of them (the score table; a row of buttons holds buttons, not containers).
inline std::vector<Sprite*> tableColumns(SpriteContainer* table)
{
    std::vector<Sprite*> columns;
    for (Sprite* child : table->getChildren())
        if (dynamic_cast<SpriteContainer*>(child) != nullptr && child->isVisible() && !child->isObsolete())
            columns.push_back(child);
    return columns.size() >= 2 ? columns : std::vector<Sprite*>{};
}

// The left and right end of a table's columns on the screen.
inline std::pair<int, int> columnsSpan(SpriteContainer* table)
{
    int left = INT_MAX, right = INT_MIN;
    for (Sprite* column : tableColumns(table)) {
        const Box box = boxOf(column);
        left = std::min(left, box.x);
        right = std::max(right, box.x + box.width);
    }
    return {left, right};
}

// A dialog's tables: the containers among its children that hold columns.
inline std::vector<SpriteContainer*> dialogTables(Dialog* dialog)
{
    std::vector<SpriteContainer*> tables;
    for (Sprite* child : dialog->getChildren())
        if (auto* table = dynamic_cast<SpriteContainer*>(child);
            table != nullptr && table->isVisible() && !table->isObsolete() && !tableColumns(table).empty())
            tables.push_back(table);
    return tables;
}

// A table of columns stands in the middle of its dialog, and a picture behind one of its lines (the
// newest result's bar) reaches past the words of that line on both sides.
inline std::vector<LayoutFault> tableFaults(SpriteCanvas& canvas, PaintedAreas& areas)
{
    std::vector<LayoutFault> faults;
    for (Sprite* top : canvas.getSprites()) {
        auto* dialog = dynamic_cast<Dialog*>(top);
        if (dialog == nullptr || dialog->isObsolete() || !dialog->isVisible())
            continue;
        const Box whole = boxOf(dialog);
        for (SpriteContainer* table : dialogTables(dialog)) {
            auto say = [&](auto&&... parts) {
                std::ostringstream text;
                text << dialog->getName() << " " << table->getName() << ": ";
                (text << ... << parts);
                faults.push_back({dialog->getName(), text.str()});
            };
            const auto [left, right] = columnsSpan(table);
            const int before = left - whole.x, after = whole.x + whole.width - right;
            if (std::abs(before - after) > 1)
                say("the columns from x ", left, " to ", right, " stand off the middle of the dialog ", whole, " (",
                    before, " pixels on the left, ", after, " on the right)");
            for (Sprite* child : table->getChildren()) {
                if (dynamic_cast<SpriteContainer*>(child) != nullptr)
                    continue;
                const Box bar = paintedBox(child, areas);
                if (bar.empty())
                    continue;
                int first = INT_MAX, last = INT_MIN;
                for (Sprite* column : tableColumns(table))
                    for (Sprite* label : dynamic_cast<SpriteContainer*>(column)->getChildren())
                        for (const Box& words : detail::textBoxes(label))
                            if (words.y + words.height / 2 >= bar.y &&
                                words.y + words.height / 2 < bar.y + bar.height) {
                                first = std::min(first, words.x);
                                last = std::max(last, words.x + words.width);
                            }
                if (first == INT_MAX)
                    say("the picture ", child->getName(), " ", bar, " marks no line");
                else if (first - bar.x < kHighlightMargin || bar.x + bar.width - last < kHighlightMargin)
                    say("the picture ", child->getName(), " ", bar, " reaches ", first - bar.x,
                        " pixels before the line's first word and ", bar.x + bar.width - last,
                        " after its last, less than ", kHighlightMargin);
            }
        }
    }
    return faults;
}

// How far the words of a label beside a choice box stand from the box a player sees: the 10 pixels a
// labelled control's row puts after the box's picture, whose box ends a pixel inside it.
constexpr int kChoiceLabelDistance = 11;

// Every label beside a choice box (a toggle button) of a dialog begins its words one distance from the
// painted box, whichever way the dialog put the label there.
inline std::vector<LayoutFault> choiceLabelFaults(SpriteCanvas& canvas, PaintedAreas& areas)
{
    std::vector<LayoutFault> faults;
    for (const detail::ShownDialog& shown : detail::shownDialogs(canvas)) {
        Dialog* dialog = shown.dialog;
        const std::vector<Sprite*>& parts = shown.parts;
        for (Sprite* part : parts) {
            auto* toggle = dynamic_cast<ButtonBlit*>(part);
            if (toggle == nullptr || !toggle->isToggle())
                continue;
            const Box box = paintedBox(toggle, areas);
            if (box.empty())
                continue;
            // The nearest line of words right of the box, level with it.
            int nearest = INT_MAX;
            std::string words;
            for (Sprite* other : parts)
                if (dynamic_cast<PixelFontLabel*>(other) != nullptr)
                    for (const Box& line : detail::textBoxes(other))
                        if (line.x >= box.x + box.width && line.y < box.y + box.height &&
                            box.y < line.y + line.height && line.x < nearest) {
                            nearest = line.x;
                            words = dynamic_cast<PixelFontLabel*>(other)->getText();
                        }
            if (nearest == INT_MAX)
                continue;
            const int distance = nearest - (box.x + box.width);
            if (distance != kChoiceLabelDistance) {
                std::ostringstream text;
                text << dialog->getName() << ": \"" << words << "\" stands " << distance << " pixels from the box of "
                     << toggle->getName() << " " << box << ", not " << kChoiceLabelDistance;
                faults.push_back({dialog->getName(), text.str()});
            }
        }
    }
    return faults;
}

namespace detail {

inline std::vector<std::string> wordsOf(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace detail

// Every paragraph of a dialog's text that its label breaks into lines ends in a line of more than one
// word, wherever sharing the words evenly could give it one: a last line of one word whose line above
// has words to lend, and whose word fits beside the last of them.
inline std::vector<LayoutFault> loneWordFaults(SpriteCanvas& canvas)
{
    std::vector<LayoutFault> faults;
    for (const detail::ShownDialog& shown : detail::shownDialogs(canvas)) {
        Dialog* dialog = shown.dialog;
        const std::vector<Sprite*>& parts = shown.parts;
        for (Sprite* part : parts) {
            auto* label = dynamic_cast<PixelFontLabel*>(part);
            if (label == nullptr || label->getFont() == nullptr || !label->isTextShown() ||
                label->getWrapStyle() != PixelFontLabel::WrapWord)
                continue;
            const std::vector<std::string>& lines = label->getLines();
            std::size_t next = 0; // the first line of the paragraph
            std::istringstream paragraphs(label->getText());
            for (std::string paragraph; std::getline(paragraphs, paragraph) && next < lines.size();) {
                // The paragraph's lines: as many as hold its words.
                const std::size_t words = detail::wordsOf(paragraph).size();
                std::size_t taken = 0;
                const std::size_t first = next;
                while (next < lines.size() && (taken < words || next == first))
                    taken += detail::wordsOf(lines[next++]).size();
                if (next - first < 2)
                    continue;
                const std::vector<std::string> last = detail::wordsOf(lines[next - 1]);
                const std::vector<std::string> above = detail::wordsOf(lines[next - 2]);
                if (last.size() == 1 && above.size() >= 2 &&
                    label->styledWidth(above.back() + " " + last.front()) < label->getWidth()) {
                    std::ostringstream text;
                    text << dialog->getName() << ": \"" << last.front() << "\" stands alone on the last line of \""
                         << paragraph << "\" (" << label->getWidth() << " pixels wide)";
                    faults.push_back({dialog->getName(), text.str()});
                }
            }
        }
    }
    return faults;
}

// The rock of a dialog's inside as its tile paints it: the plain rock and its darker grains.
inline bool insideRock(std::uint32_t pixel)
{
    pixel &= 0xFFFFFF;
    return pixel == 0x5C4433 || pixel == 0x533D2E;
}

// A framed dialog ends as it begins: as many rows of plain rock lie between its last child and the
// rim of its bottom piece as between the rim of its header and its first child. Measured on the
// picture shown (the topmost framed dialog only: the others may lie under it), in a column just inside
// the frame's left side, where no child stands.
inline std::vector<LayoutFault>
dialogMarginFaults(SpriteCanvas& canvas, const std::function<std::uint32_t(int, int)>& pixel, int screenHeight)
{
    std::vector<LayoutFault> faults;
    FramedDialog* topmost = nullptr;
    for (Sprite* sprite : canvas.getSprites())
        if (auto* framed = dynamic_cast<FramedDialog*>(sprite); framed && !framed->isObsolete() && framed->isVisible())
            topmost = framed;
    if (topmost == nullptr || topmost->getChildren().empty())
        return faults;
    int first = INT_MAX, last = INT_MIN;
    for (Sprite* child : topmost->getChildren()) {
        if (!child->isVisible() || child->isObsolete())
            continue;
        first = std::min(first, child->getAbsoluteY());
        last = std::max(last, child->getAbsoluteY() + child->getHeight());
    }
    const int x = topmost->getAbsoluteX() + 40;
    int above = 0, below = 0;
    while (first - above - 1 >= 0 && insideRock(pixel(x, first - above - 1)))
        ++above;
    while (last + below < screenHeight && insideRock(pixel(x, last + below)))
        ++below;
    if (std::abs(above - below) > 1) {
        std::ostringstream text;
        text << topmost->getName() << ": " << below << " rows of rock under its last child, " << above
             << " over its first";
        faults.push_back({topmost->getName(), text.str()});
    }
    return faults;
}

// The figures on a canvas: every miner and every cart, each with the parts drawn with it (the miner's
// blink, poses and arm; the cart's gold and wheels), as long as they are shown.
inline std::vector<Sprite*> figures(SpriteCanvas& canvas)
{
    std::vector<Sprite*> found;
    auto add = [&](Sprite* part) {
        if (part != nullptr && !part->isObsolete() && part->isVisible())
            found.push_back(part);
    };
    for (Sprite* sprite : canvas.getSprites()) {
        if (auto* jack = dynamic_cast<Jack*>(sprite)) {
            add(jack);
            add(jack->getBlinkSprite());
            for (int pose = 0; pose < Jack::PoseCount; ++pose)
                add(jack->getPoseSprite(pose));
            if (auto* classic = dynamic_cast<JackClassic*>(jack))
                add(classic->getArm());
        } else if (auto* cart = dynamic_cast<MineCart*>(sprite)) {
            add(cart);
            add(cart->getGoldSprite());
            if (auto* classic = dynamic_cast<MineCartClassic*>(cart))
                for (BitmapSprite* wheel : classic->getWheels())
                    add(wheel);
        }
    }
    return found;
}

inline Dialog* dialogHolding(Sprite* sprite)
{
    for (Sprite* up = sprite; up != nullptr; up = up->getParent())
        if (auto* dialog = dynamic_cast<Dialog*>(up))
            return dialog;
    return nullptr;
}

// The place of the hourglass's timer on a play screen: its picture's frame centred on the layout point.
inline Box timerBox()
{
    SurfaceHolder* image = ResourceManager::getImage("IMAGE_HOURGLASS_ICON");
    const int frames = getResourceInt("INT_NR_OF_TIMER_FRAMES");
    if (image == nullptr || image->getSurface() == nullptr || frames < 1)
        return {};
    const int width = static_cast<int>(image->getSurface()->getDesc().width);
    const int height = static_cast<int>(image->getSurface()->getDesc().height) / frames;
    const Point& at = getResourcePoint("POINT_TIMER_POS");
    return {at.x - width / 2, at.y - height / 2, width, height};
}

// The columns of a dialog's rectangle that its pictures paint, its frame or its shadow: a framed
// dialog draws its side pieces from 13 pixels inside its left edge and from 30 inside its right one.
inline Box coverOf(Dialog* dialog, PaintedAreas& areas)
{
    Box cover = boxOf(dialog);
    auto* framed = dynamic_cast<FramedDialog*>(dialog);
    if (framed == nullptr)
        return cover;
    auto painted = [&](SurfaceHolder* piece) {
        Surface* mask = piece != nullptr ? piece->getMask() : nullptr;
        if (mask == nullptr)
            return Box{};
        const SurfaceDesc& size = mask->getDesc();
        return areas.of(mask, {0, 0, static_cast<int>(size.width), static_cast<int>(size.height)});
    };
    const Box left = painted(framed->getLeftImage());
    const Box right = painted(framed->getRightImage());
    const int from = cover.x + 13 + (left.empty() ? 0 : left.x);
    const int to = right.empty() ? cover.x + cover.width - 13 : cover.x + cover.width - 30 + right.x + right.width;
    cover.x = from;
    cover.width = std::min(to, boxOf(dialog).x + boxOf(dialog).width) - from;
    return cover;
}

struct StandingFault {
    enum Kind { OnButton, TimerOnFigure, OffScreen, ShaftOverDialog };
    Kind kind;
    std::string text;
};

// Everything that stands where it should not on the canvas; empty when all is in order.
inline std::vector<StandingFault> standingFaults(SpriteCanvas& canvas, int screenWidth, int screenHeight,
                                                 PaintedAreas& areas)
{
    std::vector<StandingFault> faults;
    auto say = [&](StandingFault::Kind kind, auto&&... parts) {
        std::ostringstream text;
        (text << ... << parts);
        faults.push_back({kind, text.str()});
    };
    auto nameOf = [](Sprite* sprite) {
        if (!sprite->getName().empty())
            return sprite->getName();
        if (dynamic_cast<MineCart*>(sprite) != nullptr)
            return std::string("a cart");
        if (dynamic_cast<Jack*>(sprite) != nullptr)
            return std::string("the miner");
        if (dynamic_cast<MineCart*>(sprite->getParent()) != nullptr)
            return std::string("a cart's part");
        return std::string("a figure's part");
    };
    const auto sprites = canvas.getSprites();
    PlayScene* field = nullptr;
    std::vector<Sprite*> buttons;
    for (Sprite* sprite : sprites) {
        if (sprite->isObsolete() || !sprite->isVisible())
            continue;
        if (auto* play = dynamic_cast<PlayScene*>(sprite))
            field = play;
        else if (dynamic_cast<ButtonBlit*>(sprite) != nullptr && dialogHolding(sprite) == nullptr)
            buttons.push_back(sprite);
    }

    // Figures and the timer stand on no button; the timer stands on no figure.
    std::vector<std::pair<Sprite*, Box>> shown;
    for (Sprite* figure : figures(canvas))
        if (const Box box = paintedBox(figure, areas); !box.empty())
            shown.emplace_back(figure, box);
    for (const auto& [figure, box] : shown)
        for (Sprite* button : buttons)
            if (box.overlaps(boxOf(button)))
                say(StandingFault::OnButton, nameOf(figure), " ", box, " stands on the button ", button->getName(), " ",
                    boxOf(button));
    if (field != nullptr) {
        const Box timer = timerBox();
        for (Sprite* button : buttons)
            if (!timer.empty() && timer.overlaps(boxOf(button)))
                say(StandingFault::OnButton, "the hourglass's timer ", timer, " stands on the button ",
                    button->getName(), " ", boxOf(button));
        for (const auto& [figure, box] : shown)
            if (!timer.empty() && timer.overlaps(box))
                say(StandingFault::TimerOnFigure, "the hourglass's timer ", timer, " stands on ", nameOf(figure), " ",
                    box);
    }

    // Every figure is on the screen.
    const Box screen{0, 0, screenWidth, screenHeight};
    for (const auto& [figure, box] : shown)
        if (!box.inside(screen))
            say(StandingFault::OffScreen, nameOf(figure), " ", box, " is not all on the ", screenWidth, "x",
                screenHeight, " screen");

    // The classic pipe's shaft lies under every dialog: none of its sprites is drawn over one, and where
    // the shaft runs through a dialog's rectangle the dialog paints over it (its frame or its shadow),
    // so the shaft does not show in its clear margin along its edge.
    if (dynamic_cast<ClassicPlayScene*>(field) != nullptr) {
        const Rect& window = getResourceRect("RECT_TEMP_BLOCK_CLIP_RECT_CLASSIC");
        Box shaft{window.x, window.y, window.width, window.height};
        std::vector<std::size_t> shaftSprites;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            Sprite* sprite = sprites[i];
            const std::string& name = sprite->getName();
            const bool cap = name == "SPRITE_PIPE_TOP_CLASSIC" || name == "SPRITE_PIPE_BOTTOM_CLASSIC";
            if (sprite->isObsolete() || !sprite->isVisible() || (!cap && name != "SPRITE_TEMP_BLOCK"))
                continue;
            shaftSprites.push_back(i);
            if (cap) { // the caps span the pipe's walls
                const Box ends = boxOf(sprite);
                const int left = std::min(shaft.x, ends.x), top = std::min(shaft.y, ends.y);
                const int right = std::max(shaft.x + shaft.width, ends.x + ends.width);
                const int bottom = std::max(shaft.y + shaft.height, ends.y + ends.height);
                shaft = {left, top, right - left, bottom - top};
            }
        }
        for (std::size_t at = 0; at < sprites.size(); ++at) {
            auto* dialog = dynamic_cast<Dialog*>(sprites[at]);
            if (dialog == nullptr || dialog->isObsolete() || !dialog->isVisible())
                continue;
            const Box box = boxOf(dialog);
            for (std::size_t i : shaftSprites)
                if (i > at && boxOf(sprites[i]).overlaps(box))
                    say(StandingFault::ShaftOverDialog, "the shaft's ", sprites[i]->getName(), " ", boxOf(sprites[i]),
                        " is drawn over ", dialog->getName(), " ", box);
            const Box through = shaft.cut(box);
            const Box cover = coverOf(dialog, areas);
            if (!through.empty() && (through.x < cover.x || through.x + through.width > cover.x + cover.width))
                say(StandingFault::ShaftOverDialog, "the pipe's shaft ", shaft, " shows in the clear margin of ",
                    dialog->getName(), " ", box, " beside its edge (it paints x ", cover.x, " to ",
                    cover.x + cover.width, ")");
        }
    }
    return faults;
}

// Every tooltip manager on the canvas: the screen's own and each dialog's.
inline std::vector<TooltipManagerSprite*> tooltipManagers(SpriteCanvas& canvas)
{
    std::vector<TooltipManagerSprite*> found;
    for (Sprite* sprite : canvas.getSprites())
        if (auto* manager = dynamic_cast<TooltipManagerSprite*>(sprite); manager != nullptr && !manager->isObsolete())
            found.push_back(manager);
    return found;
}

inline std::string nameOfSource(TooltipSource* source)
{
    auto* control = dynamic_cast<Sprite*>(source);
    return control != nullptr && !control->getName().empty() ? control->getName() : std::string("a control");
}

// Tooltips, of the screen or of a dialog, that the renderer would place wholly or partly off the screen.
inline std::vector<std::string> tooltipsOffScreen(SpriteCanvas& canvas, int screenWidth, int screenHeight)
{
    std::vector<std::string> faults;
    const Box screen{0, 0, screenWidth, screenHeight};
    for (TooltipManagerSprite* manager : tooltipManagers(canvas))
        for (TooltipSource* source : manager->getSources())
            if (const Box box = placedTooltip(*manager, *source); !box.empty() && !box.inside(screen)) {
                std::ostringstream text;
                text << "the tooltip \"" << source->getTooltip() << "\" of " << nameOfSource(source) << " at " << box
                     << " is not all on the " << screenWidth << "x" << screenHeight << " screen";
                faults.push_back(text.str());
            }
    return faults;
}

// Tooltips that the renderer would place over a button of an open dialog that the player can reach,
// so the tip hides what the player is about to press.
inline std::vector<std::string> tooltipsOverDialogButtons(SpriteCanvas& canvas)
{
    std::vector<Sprite*> buttons;
    for (Sprite* sprite : canvas.getSprites())
        if (auto* button = dynamic_cast<ButtonBlit*>(sprite); button != nullptr && !button->isObsolete() &&
                                                              button->isVisible() && dialogHolding(button) != nullptr &&
                                                              !TooltipManagerSprite::isCovered(button))
            buttons.push_back(button);
    std::vector<std::string> faults;
    for (TooltipManagerSprite* manager : tooltipManagers(canvas))
        for (TooltipSource* source : manager->getSources()) {
            const Box box = placedTooltip(*manager, *source);
            if (box.empty() || hasNoFreePlace(*source))
                continue;
            for (Sprite* button : buttons)
                if (button != dynamic_cast<Sprite*>(source) && box.overlaps(boxOf(button))) {
                    std::ostringstream text;
                    text << "the tooltip \"" << source->getTooltip() << "\" of " << nameOfSource(source) << " at "
                         << box << " covers the button " << button->getName() << " " << boxOf(button) << " of "
                         << dialogHolding(button)->getName();
                    faults.push_back(text.str());
                }
        }
    return faults;
}

} // namespace testsupport
