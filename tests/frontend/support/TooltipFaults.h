// Checks the dialogs on a screen from their sprites' rectangles, not from pixels: every button of a
// dialog lies inside the dialog's frame, and the tooltip a button shows when the pointer rests on its
// middle lies inside the frame too and covers no other control's text (another button, or a line of a
// label), but for the tips named as having no free place (kTipsWithNoFreePlace). The tooltip's box is
// where the tooltip renderer itself places it, asked for the control with the pointer resting there.
// Every tip of the screen or of a dialog lies on the screen, and none over a button of an open dialog.
#pragma once

#include "frontend/support/SpriteBoxes.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/ToolTipSpriteRenderer.h"
#include "toolkit/widget/TooltipManagerSprite.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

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
    const std::vector<Rect> controlsWithoutTips = renderer->getControlsWithoutTips();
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
    renderer->setControlsWithoutTips(controlsWithoutTips);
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
