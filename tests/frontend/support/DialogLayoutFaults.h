// A dialog's own arrangement, whatever its tooltips do: no line of a label wider than the label and no
// button too close to a line of text (dialogLayoutFaults), a table of columns in the middle of its
// dialog with its marking bar reaching past the marked line's words (tableFaults), every label beside a
// choice box one distance from the box (choiceLabelFaults), no paragraph ending in a lone word that could
// have company (loneWordFaults), and, measured on a picture shown, a framed dialog keeping as much rock
// under its last child as over its first (dialogMarginFaults).
#pragma once

#include "frontend/support/SpriteBoxes.h"
#include "toolkit/widget/ButtonBlit.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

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

} // namespace testsupport
