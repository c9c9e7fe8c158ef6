// Where every tip of the game stands, checked from the sprites' rectangles as a player would meet it: on
// every screen and in every dialog the tour reaches, each control that any tooltip manager shows a tip
// for is rested on until its tip shows, and the box drawn is held against what the tip must leave in
// sight: its own control, the other controls, every line of text, the title in a dialog's header (the
// header's rows that show more than the plain rock of the inside), the game's name in the title
// screen's background and the saved game's mark beside a mode button, and the pictures standing with
// the control in its row (what it changes). The
// box stands inside its dialog (or on the screen), beside its control: below, above or at a side of
// it, level with some of it. Where no place is free of all of these, the tip takes the one covering
// least; those tips are named below, each with why, and no other tip may cover anything.
//
// A click on a control takes its tip away until the pointer leaves the control and comes back, and a
// tip that comes back after a click that turned the page stands clear of the new page.
#include "support/desktop/ScreenTour.h"

#include "frontend/support/DialogLayoutFaults.h"
#include "frontend/support/SpriteBoxes.h"
#include "frontend/support/TooltipFaults.h"

#include "compat/host/testing.h"
#include "frontend/dialogs/info/HelpDialog.h"
#include "frontend/dialogs/title/StartGameDialog.h"
#include "platform/surface/Surface.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/TooltipSource.h"
#include "toolkit/widget/ToolTipSpriteRenderer.h"
#include "toolkit/widget/TooltipManagerSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::Box;
using testsupport::boxOf;
using testsupport::kSettleFrames;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kScreenMargin = 5;
// The farthest a tip stands from its control: the 20 pixels below the pointer resting on the control's
// middle reach this far below a control of the smallest height, and a tip may stand past a small mark
// against its control's side.
constexpr int kBeside = 30;

// The rows of a framed dialog's header that show more than the plain rock of the inside: its title and
// the rim under it, between the frame's sides.
Box titleOf(Dialog* dialog)
{
    auto* framed = dynamic_cast<FramedDialog*>(dialog);
    SurfaceHolder* header = framed != nullptr ? framed->getTopImage() : nullptr;
    Surface* picture = header != nullptr ? header->getSurface() : nullptr;
    if (picture == nullptr)
        return {};
    const int width = static_cast<int>(picture->getDesc().width);
    const int height = static_cast<int>(picture->getDesc().height);
    const int side = FramedDialog::kSideInset;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 2 * side; x < width - 2 * side; ++x)
            if (!testsupport::insideRock(Surface::getPixel(picture, x, y)))
                return {dialog->getAbsoluteX() + side, dialog->getAbsoluteY(), width - 2 * side, y + 1};
    return {};
}

struct Seen {
    std::string what;
    Box box;
};

class TooltipPlaces : public testsupport::ScreenTour {
protected:
    // The manager that shows a tip now, with its source; nulls when none shows.
    std::pair<TooltipManagerSprite*, TooltipSource*> showing()
    {
        for (TooltipManagerSprite* manager : testsupport::tooltipManagers(*canvas()))
            if (manager->getShown() != nullptr)
                return {manager, manager->getShown()};
        return {nullptr, nullptr};
    }

    // The box of the tip drawn now; empty when none is drawn.
    Box drawnTip()
    {
        auto [manager, source] = showing();
        auto* renderer = manager != nullptr ? dynamic_cast<ToolTipSpriteRenderer*>(manager->getRenderer()) : nullptr;
        if (renderer == nullptr || renderer->getLabel() == nullptr || !renderer->getLabel()->isTextShown())
            return {};
        return boxOf(renderer);
    }

    // What the tip of `control` must leave in sight, each named.
    std::vector<Seen> mustSee(Sprite* control)
    {
        std::vector<Seen> seen;
        Dialog* dialog = testsupport::dialogHolding(control);
        std::vector<Sprite*> shown;
        if (dialog != nullptr) {
            for (Sprite* child : dialog->getChildren())
                testsupport::detail::collect(child, shown);
            if (const Box title = titleOf(dialog); !title.empty())
                seen.push_back({"the title of " + dialog->getName(), title});
        } else {
            for (Sprite* sprite : canvas()->getSprites())
                if (testsupport::dialogHolding(sprite) == nullptr)
                    testsupport::detail::collect(sprite, shown);
            if (find("BUTTON_TITLE_CLASSIC") != nullptr) {
                const Rect& name = getResourceRect("RECT_TITLE_NAME_WORDS");
                seen.push_back({"the game's name in the background", {name.x, name.y, name.width, name.height}});
            }
            if (auto* mark = dynamic_cast<BitmapSprite*>(find("SPRITE_SAVEGAME_ICON"));
                mark != nullptr && mark->isVisible() && mark->getAlpha() > 0)
                seen.push_back({"the saved game's mark", boxOf(mark)});
        }
        std::vector<const Sprite*> tipLabels;
        for (TooltipManagerSprite* manager : testsupport::tooltipManagers(*canvas()))
            if (auto* renderer = dynamic_cast<ToolTipSpriteRenderer*>(manager->getRenderer()))
                tipLabels.push_back(renderer->getLabel());
        for (Sprite* part : shown) {
            if (part == control || std::find(tipLabels.begin(), tipLabels.end(), part) != tipLabels.end())
                continue;
            if (auto* source = dynamic_cast<TooltipSource*>(part);
                source != nullptr && TooltipManagerSprite::isCovered(source))
                continue;
            for (const Box& words : testsupport::detail::textBoxes(part))
                seen.push_back({(part->getName().empty() ? std::string("a text") : part->getName()), words});
        }
        // The pictures in the control's own row.
        if (auto* row = dynamic_cast<SpriteContainer*>(control->getParent()); row != nullptr && row != dialog)
            for (Sprite* part : row->getChildren())
                if (part != control && part->isVisible() && dynamic_cast<BitmapSprite*>(part) != nullptr &&
                    dynamic_cast<PixelFontLabel*>(part) == nullptr && dynamic_cast<TooltipSource*>(part) == nullptr &&
                    dynamic_cast<SpriteContainer*>(part) == nullptr)
                    seen.push_back({"the picture " + part->getName() + " beside it", boxOf(part)});
        return seen;
    }

    // The faults of the tip of `control` drawn at `box`; what it covers goes into `covered`.
    std::vector<std::string> faultsOf(Sprite* control, const Box& box, std::vector<std::string>& covered)
    {
        std::vector<std::string> faults;
        auto* source = dynamic_cast<TooltipSource*>(control);
        const Rect r = source->getTooltipRect();
        const Box own{r.x, r.y, r.width, r.height};
        Dialog* dialog = testsupport::dialogHolding(control);
        const Box room = dialog != nullptr ? testsupport::frameOf(dialog)
                                           : Box{kScreenMargin, kScreenMargin, kWidth - 2 * kScreenMargin,
                                                 kHeight - 2 * kScreenMargin};
        std::ostringstream at;
        at << box;
        if (!box.inside(room))
            faults.push_back("stands out of its room at " + at.str());
        if (box.overlaps(own))
            faults.push_back("covers its own control at " + at.str());
        const int apartX = std::max(own.x - (box.x + box.width), box.x - (own.x + own.width));
        const int apartY = std::max(own.y - (box.y + box.height), box.y - (own.y + own.height));
        // Level with the control: half the shorter of the two, or more, side by side.
        const bool levelX = -2 * apartX >= std::min(box.width, own.width);
        const bool levelY = -2 * apartY >= std::min(box.height, own.height);
        const bool besideBelowAbove = levelX && apartY >= 0 && apartY <= kBeside;
        const bool besideSides = levelY && apartX >= 0 && apartX <= kBeside;
        if (!besideBelowAbove && !besideSides)
            faults.push_back("does not stand beside its control " + [&] {
                std::ostringstream text;
                text << own << " but at " << box;
                return text.str();
            }());
        for (const Seen& seen : mustSee(control))
            if (box.overlaps(seen.box)) {
                std::ostringstream text;
                text << seen.what << " " << seen.box;
                covered.push_back(text.str());
            }
        return faults;
    }

    // Rests the pointer on the control until its tip shows; the box drawn, empty when none came.
    Box restOn(Sprite* control)
    {
        auto* source = dynamic_cast<TooltipSource*>(control);
        const Rect r = source->getTooltipRect();
        movePointer(r.x + r.width / 2, r.y + r.height / 2);
        if (!runUntil([&] { return showing().second == source; }, kDelayFrames))
            return {};
        frames(2);
        return drawnTip();
    }

    void check(const std::string& stop, Sprite* control, const Box& box)
    {
        const std::string name = testsupport::tipName(control);
        ASSERT_FALSE(box.empty()) << stop << ": resting on " << name << " shows no tip";
        // QUARRYTIDE_TIP_PICTURES=<folder> keeps the picture of every tip met, to be looked at.
        if (const char* folder = std::getenv("QUARRYTIDE_TIP_PICTURES"); folder != nullptr && *folder != '\0')
            compat::host::writePng(compat::testing::headlessState().lastFrame, std::string(folder) + "/" +
                                                                                   std::to_string(++pictures) + "-" +
                                                                                   stop + "-" + name + ".png");
        std::vector<std::string> covered;
        for (const std::string& fault : faultsOf(control, box, covered))
            ADD_FAILURE() << stop << ": the tip of " << name << " " << fault;
        reachedNames.insert(name);
        const bool named = testsupport::kTipsWithNoFreePlace.count(name) != 0;
        if (!covered.empty()) {
            coveringSeen.insert(name);
            if (!named) {
                std::ostringstream text;
                for (const std::string& what : covered)
                    text << "\n  " << what;
                ADD_FAILURE() << stop << ": the tip of " << name << " at " << box << " covers" << text.str();
            }
        }
    }

    void look(const std::string& stop, double, bool) override
    {
        ASSERT_NE(canvas(), nullptr) << stop;
        std::set<std::string> rested; // name and place of each control rested on at this stop
        for (;;) {
            Sprite* control = nullptr;
            for (TooltipManagerSprite* manager : testsupport::tooltipManagers(*canvas()))
                for (TooltipSource* source : manager->getSources()) {
                    auto* sprite = dynamic_cast<Sprite*>(source);
                    if (control != nullptr || sprite == nullptr || sprite->isObsolete() || !sprite->isVisible() ||
                        !source->isTooltipActive() || source->getTooltip().empty() ||
                        TooltipManagerSprite::isCovered(source))
                        continue;
                    const Rect r = source->getTooltipRect();
                    const std::string key = sprite->getName() + "@" + std::to_string(r.x) + "," + std::to_string(r.y);
                    if (rested.insert(key).second)
                        control = sprite;
                }
            if (control == nullptr)
                break;
            check(stop, control, restOn(control));
            ++tipsChecked;
            movePointer(0, 0);
            frames(2);
        }
    }

    // Every named tip was met covering something: a name that no longer needs its place is taken off.
    void expectNamedTipsStillCover()
    {
        for (const auto& [name, why] : testsupport::kTipsWithNoFreePlace)
            if (reachedNames.count(name) != 0) {
                EXPECT_EQ(coveringSeen.count(name), 1u) << name << " has a free place now: take it off the list";
            }
    }

    static constexpr int kDelayFrames = 75;
    std::set<std::string> coveringSeen;
    std::set<std::string> reachedNames;
    int tipsChecked = 0;
    int pictures = 0;
};

TEST_F(TooltipPlaces, EveryTipOfEveryScreenAndDialogLeavesInSightWhatItExplains)
{
    ASSERT_NO_FATAL_FAILURE(tourTitle());
    ASSERT_NO_FATAL_FAILURE(tourTreasures());
    ASSERT_NO_FATAL_FAILURE(tourClassicGame());
    EXPECT_GT(tipsChecked, 30);
    expectNamedTipsStillCover();
}

// A player with every choice: the start dialog's rows of group sizes carry tips the others never see.
TEST_F(TooltipPlaces, TheStartDialogWithEveryChoice)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    StatsManager::instance().distinctOwned = StatsManager::kTreasureCount;
    click("BUTTON_TITLE_ENDLESS");
    ASSERT_NE(find("TOGGLE_FOUR"), nullptr);
    look("start-game-every-choice", kStill, false);
    expectNamedTipsStillCover();
}

TEST_F(TooltipPlaces, AnEndlessGameAndTheTitleWithItsSavedGame)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    tourEndlessGame();
    expectNamedTipsStillCover();
}

// Tips squeezed beside their controls: the title's help button among the other buttons, the button
// that removes a player under a full list of players, and the score table's left arrow under the
// dialog's title. None stands as a column of single words: each keeps its words a few to a line, on the
// next control where it must, and the arrow's on one line in the gap between the title's rule and the
// table's name. A tip over a control, with a tip of its own or without (the list of players, the slots
// of an empty treasure chest), or over a text is drawn opaque; one over nothing of these seen through.
TEST_F(TooltipPlaces, ASqueezedTipKeepsItsWordsTogetherAndHidesWhatItCovers)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    // Every control the player can reach, with a tip or without: the tooltip sources but for the rooms
    // they stand in, and the controls without tips named here.
    const auto controls = [&](Sprite* own, std::initializer_list<const char*> withoutTips) {
        std::vector<Box> boxes;
        std::vector<Sprite*> shown;
        for (Sprite* sprite : canvas()->getSprites())
            testsupport::detail::collect(sprite, shown);
        for (Sprite* part : shown)
            if (auto* source = dynamic_cast<TooltipSource*>(part); source != nullptr && part != own &&
                                                                   dynamic_cast<SpriteContainer*>(part) == nullptr &&
                                                                   !TooltipManagerSprite::isCovered(source))
                boxes.push_back(boxOf(part));
        for (const char* name : withoutTips) {
            Sprite* control = find(name);
            EXPECT_NE(control, nullptr) << name;
            if (control != nullptr)
                boxes.push_back(boxOf(control));
        }
        return boxes;
    };
    const auto expectReadable = [&](const std::string& stop, const char* name,
                                    std::initializer_list<const char*> withoutTips, std::size_t mostLines) {
        Sprite* control = find(name);
        ASSERT_NE(control, nullptr) << name;
        check(stop, control, restOn(control));
        auto [manager, source] = showing();
        ASSERT_NE(manager, nullptr) << name << " shows no tip";
        auto* renderer = dynamic_cast<ToolTipSpriteRenderer*>(manager->getRenderer());
        ASSERT_NE(renderer, nullptr);
        const std::vector<std::string>& lines = renderer->getLabel()->getLines();
        EXPECT_LE(lines.size(), mostLines) << stop << ": the tip of " << name;
        for (const std::string& line : lines)
            EXPECT_NE(line.find(' '), std::string::npos)
                << stop << ": the tip of " << name << " stands as a column: \"" << line << "\" alone on a line";
        const Box box = drawnTip();
        const std::vector<Box> reachable = controls(control, withoutTips);
        const std::vector<Rect>& texts = renderer->getKeepClear();
        const bool coversSomething =
            std::any_of(reachable.begin(), reachable.end(), [&](const Box& b) { return b.overlaps(box); }) ||
            std::any_of(texts.begin(), texts.end(), [&](const Rect& r) {
                return Box{r.x, r.y, r.width, r.height}.overlaps(box);
            });
        EXPECT_EQ(renderer->getAlpha(), coversSomething ? 255 : 200)
            << stop << ": the tip of " << name << " at " << box;
        movePointer(0, 0);
        frames(2);
    };
    // One player: the tip of the button that adds one stands over the list's lower part.
    click("BUTTON_TITLE_CHANGENAME");
    ASSERT_NE(dialogNamed("DIALOG_NAME_SELECT"), nullptr);
    expectReadable("name-select with one player", "BUTTON_ADD", {"LISTBOX_NAME_SELECT"}, 1);
    for (const char* player : {"Bo", "Cy", "Di", "Ed"}) {
        click("BUTTON_ADD");
        ASSERT_NE(dialogNamed("DIALOG_NAME_ENTRY"), nullptr);
        type(player);
        click("BUTTON_OK");
        ASSERT_EQ(dialogNamed("DIALOG_NAME_ENTRY"), nullptr);
    }
    ASSERT_NE(dialogNamed("DIALOG_NAME_SELECT"), nullptr);
    expectReadable("name-select with a full list", "BUTTON_CLEAR", {"LISTBOX_NAME_SELECT"}, 3);
    click("BUTTON_OK");
    ASSERT_EQ(dialogNamed("DIALOG_NAME_SELECT"), nullptr);
    expectReadable("title", "BUTTON_TITLE_HELP", {}, 3);

    // The local score table, as a finished game brings it over the title.
    ASSERT_NO_FATAL_FAILURE(openHighscores("CLASSIC", 10));
    ASSERT_NE(dialogNamed("DIALOG_HIGHSCORE"), nullptr);
    expectReadable("score table", "BUTTON_PREV", {}, 1);
    click("BUTTON_OK");
    ASSERT_EQ(dialogNamed("DIALOG_HIGHSCORE"), nullptr);

    // A chest with nothing in it yet: the tab's tip reaches over the first row of slots.
    click("BUTTON_TITLE_TREASURECHEST", 0);
    ASSERT_TRUE(runUntil([&] { return sceneReady("SCENE_TREASURE"); }, 1000));
    frames(kSettleFrames);
    ASSERT_EQ(find("BUTTON_TREASURE_DUMMY"), nullptr) << "a treasure in the chest";
    expectReadable("empty treasure chest", "BUTTON_TREASURE_CHEST_ANTIQUITIES", {"TREASURE_PAGE"}, 1);
}

// The player rests on an arrow until its tip shows and clicks it where it is: the tip goes and stays
// away while the pointer stays; the pointer leaves and comes back, and the tip that shows again stands
// clear of what the click brought (the next page of help, the next block set).
class TooltipAfterAClick : public TooltipPlaces {
protected:
    void clickWhereItRests(Sprite* control)
    {
        const Rect r = dynamic_cast<TooltipSource*>(control)->getTooltipRect();
        const int x = r.x + r.width / 2, y = r.y + r.height / 2;
        pressLeft(x, y, true);
        frames(2);
        pressLeft(x, y, false);
        frames(kSettleFrames);
        EXPECT_EQ(showing().first, nullptr) << control->getName() << ": a tip shows after the click";
        movePointer(x + 1, y);
        frames(kSettleFrames);
        EXPECT_EQ(showing().first, nullptr) << control->getName() << ": a tip shows while the pointer moves on it";
        movePointer(0, 0);
        frames(2);
    }
};

TEST_F(TooltipAfterAClick, EveryPageOfHelp)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    click("BUTTON_TITLE_HELP");
    auto* help = dynamic_cast<HelpDialog*>(dialogNamed("DIALOG_HELP"));
    ASSERT_NE(help, nullptr);
    for (int page = 0; page + 1 < help->getPageCount(); ++page) {
        SCOPED_TRACE(page);
        Sprite* next = find("BUTTON_NEXT");
        ASSERT_NE(next, nullptr);
        check("help page " + std::to_string(page + 1), next, restOn(next));
        clickWhereItRests(next);
        ASSERT_EQ(help->getCurrentPage(), page + 1);
        check("help page " + std::to_string(page + 2) + " after the click", next, restOn(next));
        movePointer(0, 0);
        frames(2);
    }
}

TEST_F(TooltipAfterAClick, EveryBlockSetOfTheStartDialog)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    click("BUTTON_TITLE_CLASSIC");
    auto* start = dynamic_cast<StartGameDialog*>(dialogNamed("DIALOG_START_GAME"));
    ASSERT_NE(start, nullptr);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        Sprite* next = find("BUTTON_NEXT");
        ASSERT_NE(next, nullptr);
        const int before = start->getBlockSet();
        check("block set " + std::to_string(before), next, restOn(next));
        clickWhereItRests(next);
        EXPECT_NE(start->getBlockSet(), before);
        check("block set " + std::to_string(start->getBlockSet()) + " after the click", next, restOn(next));
        movePointer(0, 0);
        frames(2);
    }
}

} // namespace
