// One button under the pointer: on every screen and in every dialog the tour reaches, the pointer slides
// point by point across every button a player can reach (and the area each one answers in), and at each
// point it is pressed and released there. Where buttons are drawn close together, or over one another's
// clear rims, a player must still meet one button at a time:
// - at most one button is lit at any point;
// - on a button's face (a pixel its drawn frame paints), that button is lit and a click goes to it, to
//   no other (none when it cannot be used);
// - off every face (a clear rim, the seam between two faces) a click goes to the lit button or to none.
// Every face pixel of every button is swept, so a hit area cut smaller than the face it stands for fails
// too. Clicks are taken by a recorder put in place of each button's listener while the pointer sweeps,
// so nothing opens; the screen's own listeners are back before the tour goes on.
#include "support/desktop/ScreenTour.h"

#include "frontend/support/SpriteBoxes.h"

#include "platform/surface/Surface.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/ButtonListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::Box;
using testsupport::boxOf;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Faults of one kind told with their points, before the rest are only counted.
constexpr std::size_t kPointsTold = 6;

// Takes the clicks of every button while the pointer sweeps, in place of the screen's listeners.
class ClickRecorder : public ButtonListener {
public:
    bool onClick(ButtonBlit* button) override
    {
        clicked.push_back(button);
        return true;
    }
    bool onEnter(ButtonBlit*) override { return true; }
    bool onLeave(ButtonBlit*) override { return true; }
    std::vector<ButtonBlit*> clicked;
};

std::string nameOf(const ButtonBlit* button)
{
    std::ostringstream named;
    named << (button->getName().empty() ? std::string("a button") : button->getName()) << " " << boxOf(button);
    return named.str();
}

std::string namesOf(const std::vector<ButtonBlit*>& buttons)
{
    if (buttons.empty())
        return "none";
    std::string names;
    for (const ButtonBlit* button : buttons)
        names += (names.empty() ? "" : " and ") + nameOf(button);
    return names;
}

bool lit(const ButtonBlit* button)
{
    const int state = button->getState();
    return state == ButtonBlit::StateHighlight || state == ButtonBlit::StateSelectedHighlight;
}

// A state from which the pointer's arrival lights the button: it is neither pressed nor disabled.
bool lightable(int state)
{
    return state == ButtonBlit::StateNormal || state == ButtonBlit::StateHighlight ||
           state == ButtonBlit::StateSelectedNormal || state == ButtonBlit::StateSelectedHighlight;
}

// Marks in `owner` (one entry a screen point) the points the button's drawn frame paints as its own:
// the pixels its mask lets through, or its whole picture where it has no mask; a button that draws no
// picture of its own (a spot over a picture another sprite draws, a list's entry) is face on its whole
// box. Cut to its clip rectangle and to the screen.
void markFace(ButtonBlit* button, int index, std::vector<int>& owner)
{
    if (!button->isVisible() || button->isObsolete() || button->getAlpha() <= 0)
        return;
    const Box box = boxOf(button);
    const Rect* source = button->getSourceRect();
    const int sourceX = source != nullptr ? source->x : 0;
    const int sourceY = source != nullptr ? source->y : 0;
    Surface* mask = button->getMask();
    Surface* picture = mask != nullptr ? mask : button->getSurface();
    Box shown = box.cut({0, 0, kWidth, kHeight});
    if (const Rect* clip = button->getClipRect())
        shown = shown.cut({clip->x, clip->y, clip->width, clip->height});
    for (int y = shown.y; y < shown.y + shown.height; ++y)
        for (int x = shown.x; x < shown.x + shown.width; ++x) {
            bool painted = true;
            if (picture != nullptr) {
                const int px = sourceX + x - box.x;
                const int py = sourceY + y - box.y;
                const SurfaceDesc& desc = picture->getDesc();
                painted = px >= 0 && py >= 0 && static_cast<unsigned>(px) < desc.width &&
                          static_cast<unsigned>(py) < desc.height &&
                          (mask == nullptr || (Surface::getPixel(mask, px, py) & 0xFFFFFF) != 0);
            }
            if (painted)
                owner[y * kWidth + x] = index;
        }
}

class ButtonsUnderThePointer : public testsupport::ScreenTour {
protected:
    void look(const std::string& stop, double, bool) override
    {
        SpriteCanvas* shown = canvas();
        ASSERT_NE(shown, nullptr) << stop;
        sweep(stop, *shown);
    }

    void sweep(const std::string& stop, SpriteCanvas& screen)
    {
        // Every button on the screen, and those the pointer reaches: the ones above the topmost sprite
        // that holds the input (a dialog), which the canvas hands the pointer to.
        std::vector<ButtonBlit*> all, reachable;
        bool blocked = false;
        const auto& sprites = screen.getSprites();
        for (auto it = sprites.rbegin(); it != sprites.rend(); ++it) {
            auto* button = dynamic_cast<ButtonBlit*>(*it);
            if (button != nullptr && !button->isObsolete()) {
                all.push_back(button);
                if (!blocked)
                    reachable.push_back(button);
            }
            blocked = blocked || (*it)->isInputBarrier();
        }
        if (reachable.empty()) {
            ADD_FAILURE() << stop << ": no button to sweep";
            return;
        }

        // Whose face the player sees at each point: the topmost reachable button that paints it. The
        // points swept: every reachable button's box and the area it answers in.
        std::vector<int> owner(kWidth * kHeight, -1);
        std::vector<bool> swept(kWidth * kHeight, false);
        for (int i = static_cast<int>(reachable.size()) - 1; i >= 0; --i) {
            markFace(reachable[i], i, owner);
            const Rect answers = reachable[i]->getTooltipRect();
            for (const Box& area : {boxOf(reachable[i]), Box{answers.x, answers.y, answers.width, answers.height}}) {
                const Box inside = area.cut({0, 0, kWidth, kHeight});
                for (int y = inside.y; y < inside.y + inside.height; ++y)
                    for (int x = inside.x; x < inside.x + inside.width; ++x)
                        swept[y * kWidth + x] = true;
            }
        }

        ClickRecorder recorder;
        std::vector<ButtonListener*> listeners;
        for (ButtonBlit* button : all) {
            listeners.push_back(button->getListener());
            button->setListener(&recorder);
        }

        std::map<std::string, std::vector<std::string>> faults;
        const auto fault = [&](const std::string& kind, int x, int y, const std::string& what) {
            faults[kind].push_back("(" + std::to_string(x) + ", " + std::to_string(y) + ") " + what);
        };
        std::vector<int> before(all.size());
        // Row by row, each row the other way from the last, as a pointer slides.
        for (int y = 0; y < kHeight; ++y)
            for (int step = 0; step < kWidth; ++step) {
                const int x = y % 2 == 0 ? step : kWidth - 1 - step;
                if (!swept[y * kWidth + x])
                    continue;
                const int on = owner[y * kWidth + x];
                ButtonBlit* face = on >= 0 ? reachable[on] : nullptr;
                const int faceState = face != nullptr ? face->getState() : 0;

                screen.mouseMoved(x, y, 0);
                std::vector<ButtonBlit*> shining;
                for (ButtonBlit* button : all)
                    if (lit(button))
                        shining.push_back(button);
                if (shining.size() > 1)
                    fault("more than one button lights", x, y, namesOf(shining));
                if (face != nullptr) {
                    const std::vector<ButtonBlit*> expected =
                        lightable(faceState) ? std::vector<ButtonBlit*>{face} : std::vector<ButtonBlit*>{};
                    if (shining != expected)
                        fault("a face lights another button or none", x, y,
                              "on the face of " + nameOf(face) + " lights " + namesOf(shining));
                }

                for (std::size_t i = 0; i < all.size(); ++i)
                    before[i] = all[i]->getState();
                recorder.clicked.clear();
                screen.leftPressed(x, y, 1, 0);
                screen.leftReleased(x, y, 0);
                const std::vector<ButtonBlit*> clicked = recorder.clicked;
                if (clicked.size() > 1)
                    fault("a click goes to more than one button", x, y, namesOf(clicked));
                if (face != nullptr) {
                    const bool usable = face->isUsable() && face->isEnabled();
                    const std::vector<ButtonBlit*> expected =
                        usable ? std::vector<ButtonBlit*>{face} : std::vector<ButtonBlit*>{};
                    if (clicked != expected)
                        fault("a click on a face goes elsewhere", x, y,
                              "on the face of " + nameOf(face) + " clicks " + namesOf(clicked));
                } else {
                    for (ButtonBlit* button : clicked)
                        if (std::find(shining.begin(), shining.end(), button) == shining.end())
                            fault("a click goes to a button that is not lit", x, y,
                                  "clicks " + nameOf(button) + " while " + namesOf(shining) + " lights");
                }
                // A toggle the click flipped, a group member it selected: back as they were.
                for (std::size_t i = 0; i < all.size(); ++i)
                    if (all[i]->getState() != before[i])
                        all[i]->setState(before[i]);
            }

        // The pointer rests where the tour leaves it, and each button has its own listener back.
        screen.mouseMoved(0, 0, 0);
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i]->setListener(listeners[i]);

        for (const auto& [kind, points] : faults) {
            std::string told;
            for (std::size_t i = 0; i < points.size() && i < kPointsTold; ++i)
                told += "\n  " + points[i];
            ADD_FAILURE() << stop << ": " << kind << " at " << points.size() << " points, among them:" << told;
        }
    }
};

TEST_F(ButtonsUnderThePointer, OnTheTitleItsDialogsTheTreasuresAndAClassicGameOneButtonAnswersAtATime)
{
    ASSERT_NO_FATAL_FAILURE(tourTitle());
    ASSERT_NO_FATAL_FAILURE(tourTreasures());
    ASSERT_NO_FATAL_FAILURE(tourClassicGame());
}

// An endless game kept for later, then what the title asks: whether to go on with it, whether to quit,
// and a list of several names (its entries one under another) with the question removing one.
TEST_F(ButtonsUnderThePointer, InAnEndlessGameTheTitlesQuestionsAndANameListOneButtonAnswersAtATime)
{
    ASSERT_NO_FATAL_FAILURE(enterName("Ann"));
    ASSERT_NO_FATAL_FAILURE(tourEndlessGame());

    click("BUTTON_TITLE_ENDLESS");
    lookAtDialog("DIALOG_START_SAVEGAME_QUESTION", "go-on-question");
    click("BUTTON_NO");
    ASSERT_NE(dialogNamed("DIALOG_START_GAME"), nullptr);
    click("BUTTON_CANCEL");
    EXPECT_EQ(dialogNamed("DIALOG_START_GAME"), nullptr);

    click("BUTTON_TITLE_QUIT");
    lookAtDialog("DIALOG_EXIT_GAME", "quit-question");
    click("BUTTON_NO");
    EXPECT_EQ(dialogNamed("DIALOG_EXIT_GAME"), nullptr);

    click("BUTTON_TITLE_CHANGENAME");
    ASSERT_NE(dialogNamed("DIALOG_NAME_SELECT"), nullptr);
    for (const char* name : {"Bob", "Cyd", "Dee"}) {
        click("BUTTON_ADD");
        ASSERT_NE(dialogNamed("DIALOG_NAME_ENTRY"), nullptr) << name;
        type(name);
        click("BUTTON_OK");
        ASSERT_EQ(dialogNamed("DIALOG_NAME_ENTRY"), nullptr) << name;
    }
    lookAtDialog("DIALOG_NAME_SELECT", "name-list");
    click("BUTTON_CLEAR");
    lookAtDialog("DIALOG_DELETE_NAME", "remove-name-question");
    click("BUTTON_NO");
    click("BUTTON_OK");
    EXPECT_EQ(dialogNamed("DIALOG_NAME_SELECT"), nullptr);
}

} // namespace
