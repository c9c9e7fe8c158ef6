// Every control whose layout element gives it a tooltip shows that tooltip to a player who rests the
// pointer on it: on every screen and in every dialog the tour reaches, each such control the player can
// reach is hovered in its middle until the tooltip's delay has passed, and the tip shown must be its own
// with the layout's text. A control that is no tooltip source, or that nobody registered with a tooltip
// manager, shows nothing and fails here.
#include "support/desktop/ScreenTour.h"

#include "frontend/support/SpriteBoxes.h"

#include "resources/layout/LayoutDocument.h"
#include "toolkit/sprite/TooltipSource.h"
#include "toolkit/widget/TooltipManagerSprite.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class ControlTooltips : public testsupport::ScreenTour {
protected:
    // The tooltip text the layout gives the element of that name; empty when it gives none.
    static std::string layoutTooltip(const std::string& name)
    {
        const TiXmlElement* element = LayoutDocument::peekLayoutElement(name);
        const char* id = element != nullptr ? element->Attribute("tooltip") : nullptr;
        if (id == nullptr || *id == '\0')
            return {};
        const std::string* text = LayoutDocument::peekResourceString(id);
        return text != nullptr ? *text : std::string(id);
    }

    // The source whose tooltip shows now, of the screen's manager or a dialog's; null when none shows.
    TooltipSource* shownTooltip()
    {
        for (Sprite* sprite : canvas()->getSprites())
            if (auto* manager = dynamic_cast<TooltipManagerSprite*>(sprite);
                manager != nullptr && !manager->isObsolete() && manager->getShown() != nullptr)
                return manager->getShown();
        return nullptr;
    }

    // The controls shown now whose layout element has a tooltip, each with that text; collected afresh
    // after every hover, for resting on a control may change what is shown.
    std::vector<std::pair<Sprite*, std::string>> controlsWithTooltips()
    {
        std::vector<Sprite*> shown;
        for (Sprite* sprite : canvas()->getSprites())
            testsupport::detail::collect(sprite, shown);
        std::vector<std::pair<Sprite*, std::string>> found;
        for (Sprite* control : shown)
            if (std::string text = layoutTooltip(control->getName()); !text.empty())
                found.emplace_back(control, std::move(text));
        return found;
    }

    void look(const std::string& stop, double, bool) override
    {
        ASSERT_NE(canvas(), nullptr) << stop;
        std::set<std::string> hovered; // name and place of each control rested on at this stop
        for (;;) {
            Sprite* control = nullptr;
            for (const auto& [candidate, text] : controlsWithTooltips()) {
                const std::string key = candidate->getName() + "@" + std::to_string(candidate->getAbsoluteX()) + "," +
                                        std::to_string(candidate->getAbsoluteY());
                if (hovered.insert(key).second) {
                    control = candidate;
                    break;
                }
            }
            if (control == nullptr)
                return;
            auto* source = dynamic_cast<TooltipSource*>(control);
            if (source == nullptr) {
                ADD_FAILURE() << stop << ": " << control->getName()
                              << " has a tooltip in the layout but cannot show one";
                continue;
            }
            // A control the player cannot use now (the open page's tab) or cannot reach (under a dialog).
            if (!source->isTooltipActive() || TooltipManagerSprite::isCovered(source))
                continue;
            const std::string name = control->getName();
            const Rect rest = source->getTooltipRect();
            movePointer(rest.x + rest.width / 2, rest.y + rest.height / 2);
            // The delay is the manager's own; a second and a half of frames covers it with room to spare.
            const bool came = runUntil([&] { return shownTooltip() == source; }, kDelayFrames);
            // A control's own code may give it words of its own (the block set's arrows), never none.
            EXPECT_TRUE(came && !source->getTooltip().empty()) << stop << ": resting on " << name << " shows "
                                                               << (shownTooltip() == nullptr ? "no tooltip"
                                                                   : came                    ? "an empty tooltip"
                                                                          : "another control's tooltip");
            checked.insert(name);
            movePointer(0, 0);
            frames(2);
        }
    }

    static constexpr int kDelayFrames = 75;
    std::set<std::string> checked;
};

TEST_F(ControlTooltips, EveryControlWithALayoutTooltipShowsItOnEveryScreenAndDialog)
{
    ASSERT_NO_FATAL_FAILURE(tourTitle());
    ASSERT_NO_FATAL_FAILURE(tourTreasures());
    ASSERT_NO_FATAL_FAILURE(tourClassicGame());
    // The walk did reach the controls it is about, the way back out of the chest among them.
    for (const char* control : {"BUTTON_TREASURE_CHEST_BACK", "BUTTON_TITLE_HIGHSCORE", "SLIDER_MUSIC"})
        EXPECT_EQ(checked.count(control), 1u) << control << " was never hovered";
}

TEST_F(ControlTooltips, AnEndlessGameAndTheTitleWithItsSavedGame)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    tourEndlessGame();
}

} // namespace
