/*
 * Checks ButtonBlit on a SpriteCanvas: the state it takes as the pointer enters, presses, drags
 * and leaves, toggle and group selection, disabling, input barriers, hotkeys, and the hit area and
 * options read from a buttonblit element. Events go into the canvas, or at times straight to the
 * button. The tests then check getState, the application's cursor shape and one shared log, where
 * LoggingButton writes each sound it would play and LoggingListener each callback. The order of
 * the log's entries therefore shows the order of sounds and callbacks. A TestApplication is
 * created first in SetUp and reset last in TearDown.
 */
#include "compat/win32/window/messages.h"
#include "platform/app/Application.h"
#include "platform/app/InputManager.h"
#include "runtime/Ref.h"
#include "support/TestApplication.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/ButtonListener.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Logs every sound a button would play.
class LoggingButton : public ButtonBlit {
public:
    explicit LoggingButton(std::vector<std::string>* log) : log(log) {}
    // Only ids that are set are logged, so an event with no sound set adds nothing.
    void playEffect(const std::string& soundId) override
    {
        if (!soundId.empty())
            log->push_back("sound " + soundId);
    }
    std::vector<std::string>* log;
};

class LoggingListener : public ButtonListener {
public:
    explicit LoggingListener(std::vector<std::string>* log) : log(log) {}
    // Every callback logs its name and returns true.
    bool onClick(ButtonBlit*) override { return note("click"); }
    bool onEnter(ButtonBlit*) override { return note("enter"); }
    bool onLeave(ButtonBlit*) override { return note("leave"); }
    bool note(const std::string& what)
    {
        log->push_back(what);
        return true;
    }
    std::vector<std::string>* log;
};

// A 40 x 20 button at (10, 10) on a 100 x 100 canvas, with sounds "P" (press), "E" (enter), "L" (leave)
// and "D" (deselect), and a listener; both write to one log.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application is created before any sprite, and the button is added to the canvas only
        // after all of its settings.
        app = std::make_unique<testsupport::TestApplication>();
        canvas = makeRef<SpriteCanvas>(100, 100, 100, 100);
        button = makeRef<LoggingButton>(&log);
        button->setBounds(10, 10, 40, 20);
        button->setPressSound("P");
        button->setEnterSound("E");
        button->setLeaveSound("L");
        button->setDeselectSound("D");
        button->setListener(&listener);
        canvas->addSprite(button.get());
    }
    void TearDown() override
    {
        // Teardown releases in the reverse order of SetUp, so the application goes last.
        button.reset();
        canvas.reset();
        app.reset();
    }

    // A press and release inside, starting from outside.
    void clickInside()
    {
        canvas->mouseMoved(20, 15, 0);
        canvas->leftPressed(20, 15, 1, 0);
        canvas->leftReleased(20, 15, 0);
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    using Log = std::vector<std::string>;
    std::unique_ptr<testsupport::TestApplication> app;
    Ref<SpriteCanvas> canvas;
    Ref<LoggingButton> button;
    Log log;
    // log is declared before listener, so it is built first.
    LoggingListener listener{&log};
};

TEST_F(ButtonTest, PlainClickWalksNormalHighlightPressedHighlight)
{
    EXPECT_EQ(button->getState(), 0);
    // The states here go 0, 1, 2, 1, 0 as the pointer enters, presses, releases and leaves; the
    // hand cursor shows only while the button is lit.
    canvas->mouseMoved(20, 15, 0);
    EXPECT_EQ(button->getState(), 1);
    EXPECT_EQ(app->getCursorShape(), CursorShape::Hand);
    canvas->leftPressed(20, 15, 1, 0);
    EXPECT_EQ(button->getState(), 2);
    // The canvas records that the press was consumed.
    EXPECT_TRUE(canvas->isConsumed());
    canvas->leftReleased(20, 15, 0);
    EXPECT_EQ(button->getState(), 1);
    EXPECT_EQ(take(), (Log{"sound E", "enter", "sound P", "click"})) << "the press sound plays once, at the press";
    canvas->mouseMoved(80, 80, 0);
    EXPECT_EQ(button->getState(), 0);
    EXPECT_EQ(app->getCursorShape(), CursorShape::Arrow);
    EXPECT_EQ(take(), (Log{"sound L", "leave"}));
}

TEST_F(ButtonTest, MovesAlongOneAxisEnterAndLeaveThroughTheInputQueue)
{
    // The moves come through the application's input queue, which drops repeated positions: a move
    // that keeps one coordinate is no repeat.
    InputManager input;
    input.addListener(canvas.get());
    auto move = [&](int x, int y) {
        // y goes into the high 16 bits and x into the low 16; the masks keep each one to 16 bits.
        input.handleMessage(WM_MOUSEMOVE, 0, static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)));
        // The queued move reaches the canvas only on dispatch.
        input.dispatch();
    };
    const struct {
        const char* name;
        int outsideX, outsideY; // the start, outside; the button is entered at (20, 15)
        int leaveX, leaveY;
    } cases[] = {
        {"in from below, out to the right", 20, 60, 80, 15},
        {"in from the right, out above", 80, 15, 20, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        move(c.outsideX, c.outsideY);
        // Drops whatever the start position logged, including the leave from the previous case.
        take();
        // Each start shares one coordinate with (20, 15): x in the first case, y in the second.
        move(20, 15);
        EXPECT_EQ(button->getState(), 1);
        EXPECT_EQ(app->getCursorShape(), CursorShape::Hand);
        EXPECT_EQ(take(), (Log{"sound E", "enter"}));
        move(c.leaveX, c.leaveY);
        EXPECT_EQ(button->getState(), 0);
        EXPECT_EQ(take(), (Log{"sound L", "leave"}));
    }
}

TEST_F(ButtonTest, DragOffAndReleaseOutsideClicksNothing)
{
    canvas->mouseMoved(20, 15, 0);
    canvas->leftPressed(20, 15, 1, 0);
    canvas->mouseMoved(80, 80, 1);
    EXPECT_EQ(button->getState(), 2) << "leaving while pressed keeps the pressed look";
    // The release is outside the button, so no click is logged.
    canvas->leftReleased(80, 80, 0);
    button->onLeftReleased(80, 80, 0); // even were the release handed over, nothing is clicked
    EXPECT_EQ(button->getState(), 0);
    // The press plays "P" but no click follows; leaving while pressed still logs "L" and "leave".
    EXPECT_EQ(take(), (Log{"sound E", "enter", "sound P", "sound L", "leave"}));

    // A pressed state whose release happened elsewhere ends at the next move with the button up.
    canvas->mouseMoved(20, 15, 0);
    canvas->leftPressed(20, 15, 1, 0);
    // The move with the third argument 0 after a press, with no release in between, brings the
    // state back to 0.
    canvas->mouseMoved(21, 15, 0);
    EXPECT_EQ(button->getState(), 0);
}

TEST_F(ButtonTest, DragOutAndBackInClicksOnceWithOnePressSound)
{
    canvas->mouseMoved(20, 15, 0);
    canvas->leftPressed(20, 15, 1, 0);
    canvas->mouseMoved(80, 80, 1);
    canvas->mouseMoved(20, 15, 1);
    EXPECT_EQ(button->getState(), 2) << "a pressed button coming back keeps its pressed state";
    canvas->leftReleased(20, 15, 0);
    // Coming back in logs "E" and "enter" again, but "P" only once, and the release inside gives
    // one click.
    EXPECT_EQ(take(), (Log{"sound E", "enter", "sound P", "sound L", "leave", "sound E", "enter", "click"}));
    EXPECT_EQ(button->getState(), 1);
}

TEST_F(ButtonTest, PressOutsideAndReleaseInsideClicksNothing)
{
    // The press is at (5, 5), outside the button's bounds, so no press sound plays and the later
    // release clicks nothing.
    button->onLeftPressed(5, 5, 1, 0);
    canvas->mouseMoved(20, 15, 1);
    canvas->leftReleased(20, 15, 0);
    EXPECT_EQ(take(), (Log{"sound E", "enter"}));
    EXPECT_EQ(button->getState(), 1);
}

TEST_F(ButtonTest, ToggleFlipsBetweenHalvesAndDeselectsWithItsOwnSound)
{
    // Here the states go 2, then 5 (selected), then 6 on the second press and 1 on its release.
    // The second press logs "D" rather than "P".
    button->setToggle(true);
    canvas->mouseMoved(20, 15, 0);
    canvas->leftPressed(20, 15, 1, 0);
    EXPECT_EQ(button->getState(), 2);
    canvas->leftReleased(20, 15, 0);
    EXPECT_EQ(button->getState(), 5);
    EXPECT_TRUE(button->isSelected());
    canvas->leftPressed(20, 15, 1, 0);
    EXPECT_EQ(button->getState(), 6);
    canvas->leftReleased(20, 15, 0);
    EXPECT_EQ(button->getState(), 1);
    EXPECT_EQ(take(), (Log{"sound E", "enter", "sound P", "click", "sound D", "click"}));
}

TEST_F(ButtonTest, SelectedGroupMemberStaysPressedUntilSetAgain)
{
    // A button in a group stays selected when clicked again (state 6 rather than back to 1), and
    // leaving it shows state 4.
    button->setGroup("tabs");
    clickInside();
    EXPECT_EQ(button->getState(), 5);
    canvas->mouseMoved(80, 80, 0);
    EXPECT_EQ(button->getState(), 4);
    clickInside();
    EXPECT_EQ(button->getState(), 6);
    // Two clicks are counted, one for each clickInside.
    EXPECT_EQ(std::count(log.begin(), log.end(), "click"), 2);
    // The pointer is still over the button here, and the state moves to 2 and then back to 6.
    button->setSelected(false);
    EXPECT_EQ(button->getState(), 2);
    button->setSelected(true);
    EXPECT_EQ(button->getState(), 6);
}

TEST_F(ButtonTest, DisabledOrInactiveButtonIgnoresClicksButTracksCrossings)
{
    for (bool viaActiveFlag : {false, true}) {
        SCOPED_TRACE(viaActiveFlag ? "active flag cleared" : "setUsable(false)");
        // Each run starts with the pointer off the button and the button usable, so the two runs
        // do not affect each other.
        canvas->mouseMoved(80, 80, 0);
        button->setUsable(true);
        if (viaActiveFlag)
            button->setEnabled(false);
        else
            button->setUsable(false);
        take();
        button->setHotkey('x');
        // The hotkey and the key input flag are set so that the typed 'x' would click a usable
        // button.
        button->addInputFlags(Sprite::InputKeyTyped);
        clickInside();
        canvas->keyTyped('x');
        canvas->mouseMoved(80, 80, 0);
        // Crossings still log sounds and callbacks, while the click and the key are ignored;
        // clearing the active flag leaves state 0, and setUsable(false) gives state 3.
        EXPECT_EQ(take(), (Log{"sound E", "enter", "sound L", "leave"}));
        EXPECT_EQ(app->getCursorShape(), CursorShape::Arrow);
        EXPECT_EQ(button->getState(), viaActiveFlag ? 0 : 3);
        // Restores the active flag for the next run.
        button->setEnabled(true);
    }
}

TEST_F(ButtonTest, UsableAgainTakesTheHighlightWhenThePointerIsOver)
{
    button->setToggle(true);
    clickInside();
    button->setUsable(false);
    // A selected toggle that is not usable shows state 7. Making it usable again gives 5 while the
    // pointer is over it, and 4 once the pointer has left.
    EXPECT_EQ(button->getState(), 7);
    button->setUsable(true);
    EXPECT_EQ(button->getState(), 5);
    canvas->mouseMoved(80, 80, 0);
    button->setUsable(false);
    button->setUsable(true);
    EXPECT_EQ(button->getState(), 4);
}

// A click opens something that holds the input (a dialog) over the button: the button lets go of its
// hover at once, though the pointer has not moved, and takes it again only when the pointer is seen
// on it after the dialog has gone.
TEST_F(ButtonTest, SomethingHoldingTheInputOverTheButtonTakesItsHoverAway)
{
    Ref<Sprite> dialog = makeRef<Sprite>();
    dialog->setBounds(0, 0, 100, 100);
    // The dialog covers the whole canvas and holds the input, so it hides the button.
    dialog->addStateFlags(Sprite::StateInputBarrier);
    // This listener opens the dialog from inside the click and logs nothing.
    struct Opener : ButtonListener {
        SpriteCanvas* canvas;
        Sprite* dialog;
        bool onClick(ButtonBlit*) override
        {
            canvas->addSprite(dialog);
            return true;
        }
        bool onEnter(ButtonBlit*) override { return true; }
        bool onLeave(ButtonBlit*) override { return true; }
    } opener;
    opener.canvas = canvas.get();
    opener.dialog = dialog.get();
    button->setListener(&opener);
    clickInside();
    // Adding the dialog takes the highlight and the hand cursor away at once, with no pointer
    // move.
    EXPECT_EQ(button->getState(), ButtonBlit::StateNormal) << "lit under the dialog that it opened";
    EXPECT_EQ(app->getCursorShape(), CursorShape::Arrow);

    canvas->mouseMoved(70, 70, 0); // to the dialog's answer, which closes it
    canvas->removeSprite(dialog.get());
    canvas->removeObsolete();
    // The pointer is off the button, so it stays unlit after the dialog has gone.
    canvas->mouseMoved(71, 70, 0);
    EXPECT_EQ(button->getState(), ButtonBlit::StateNormal);
    take();
    canvas->mouseMoved(20, 15, 0);
    EXPECT_EQ(button->getState(), ButtonBlit::StateHighlight) << "the pointer back on the button lights it";
    // Only the sound is logged, since opener's onEnter writes nothing.
    EXPECT_EQ(take(), (Log{"sound E"}));

    // A dialog that closes while the pointer stays on the button: the next move there lights it again.
    dialog = makeRef<Sprite>();
    // The dialog is added before its bounds and barrier flag are set; the move below still
    // unlights the button.
    canvas->addSprite(dialog.get());
    dialog->setBounds(0, 0, 100, 100);
    dialog->addStateFlags(Sprite::StateInputBarrier);
    canvas->mouseMoved(21, 15, 0);
    EXPECT_EQ(button->getState(), ButtonBlit::StateNormal);
    canvas->removeSprite(dialog.get());
    canvas->removeObsolete();
    canvas->mouseMoved(22, 15, 0);
    EXPECT_EQ(button->getState(), ButtonBlit::StateHighlight);
    // opener is a local that ends with this test while the button lives until TearDown, so the
    // logging listener is set back.
    button->setListener(&listener);
}

TEST_F(ButtonTest, HotkeysClickWithThePressSoundAndNoStateChange)
{
    // Both key input flags are needed; parsing a layout element, as checked below, sets none of
    // them.
    button->addInputFlags(Sprite::InputKeyReleased | Sprite::InputKeyTyped);
    button->setHotkey('k');
    button->setHotkeyCode(13);
    canvas->keyTyped('k');
    canvas->keyTyped('j');
    canvas->keyReleased(13);
    canvas->keyReleased(14);
    // Only 'k' and code 13 click, each with the press sound, and the button's state never leaves
    // 0.
    EXPECT_EQ(take(), (Log{"sound P", "click", "sound P", "click"}));
    EXPECT_EQ(button->getState(), 0);
}

TEST_F(ButtonTest, ClickThatDisablesTheButtonRestoresTheArrow)
{
    struct Disabler : ButtonListener {
        bool onClick(ButtonBlit* b) override
        {
            // Disabling from inside the click leaves state 3 and brings the arrow cursor back.
            b->setUsable(false);
            return true;
        }
        bool onEnter(ButtonBlit*) override { return true; }
        bool onLeave(ButtonBlit*) override { return true; }
    } disabler;
    button->setListener(&disabler);
    clickInside();
    EXPECT_EQ(button->getState(), 3);
    EXPECT_EQ(app->getCursorShape(), CursorShape::Arrow);
}

struct HitCase {
    const char* xml;
    int x, y;
    bool inside;
};

// The relative area moves the left edge in by 5 and the right edge by -5, so x runs from 15 up to
// but not including 45. The absolute area uses right and bottom as a size of 20, covering 10 to 29
// on each axis.
TEST_F(ButtonTest, HitAreasFromTheLayoutElement)
{
    // The button element sits at (10, 10), 40 x 20.
    const std::string relative =
        "<buttonblit x='10' y='10' width='40' height='20'><hitarea left='5' right='-5'/></buttonblit>";
    const std::string absolute = "<buttonblit x='10' y='10' width='40' height='20'>"
                                 "<hitarea left='10' top='10' right='20' bottom='20' relative='false'/></buttonblit>";
    const HitCase cases[] = {
        {relative.c_str(), 14, 15, false}, {relative.c_str(), 15, 15, true},  {relative.c_str(), 44, 29, true},
        {relative.c_str(), 45, 15, false}, {relative.c_str(), 20, 30, false}, {absolute.c_str(), 10, 10, true},
        {absolute.c_str(), 29, 29, true},  {absolute.c_str(), 30, 29, false}, {absolute.c_str(), 29, 30, false},
        {absolute.c_str(), 9, 10, false},
    };
    for (const HitCase& c : cases) {
        TiXmlDocument doc;
        doc.Parse(c.xml);
        Ref<Sprite> sprite(createSpriteFromXml(doc.RootElement()));
        ASSERT_NE(sprite.get(), nullptr);
        ASSERT_TRUE(sprite->isKindOf(&ButtonBlit::classRecord));
        // Each case parses a new button, so the cases do not affect each other.
        EXPECT_EQ(sprite->contains(c.x, c.y), c.inside) << c.xml << " at " << c.x << "," << c.y;
    }
    TiXmlDocument doc;
    doc.Parse(relative.c_str());
    Ref<Sprite> sprite(createSpriteFromXml(doc.RootElement()));
    const Rect area = static_cast<ButtonBlit*>(sprite.get())->getTooltipRect();
    EXPECT_EQ(area.x, 15);
    // The tooltip rectangle follows the hit area: x 15 and width 50 - 5 - 15 = 30.
    EXPECT_EQ(area.width, 30);
}

TEST_F(ButtonTest, LayoutAttributesConfigureTheButton)
{
    TiXmlDocument doc;
    doc.Parse("<buttonblit toggle='true' group='g' hotkey='qz' hotkeycode='27' dohand='false' tooltip='Tip'/>");
    Ref<Sprite> sprite(createSpriteFromXml(doc.RootElement()));
    auto* b = static_cast<ButtonBlit*>(sprite.get());
    EXPECT_TRUE(b->isToggle());
    EXPECT_EQ(b->getGroup(), "g");
    // Only the first character of "qz" becomes the hotkey.
    EXPECT_EQ(b->getHotkey(), 'q');
    EXPECT_EQ(b->getHotkeyCode(), 27);
    EXPECT_EQ(b->getTooltip(), "Tip");
    EXPECT_FALSE(b->isTooltipChanged());
    EXPECT_TRUE(b->hasStateFlags(ButtonBlit::StateConsumesPress));
    EXPECT_EQ(b->getInputFlags() & 902u, 902u);
    // A hotkey from the layout sets none of the key input flags.
    EXPECT_FALSE(b->hasInputFlags(Sprite::InputKeyPressed | Sprite::InputKeyReleased | Sprite::InputKeyTyped));

    TiXmlDocument empty;
    empty.Parse("<buttonblit hotkey=''/>");
    Ref<Sprite> plain(createSpriteFromXml(empty.RootElement()));
    EXPECT_EQ(static_cast<ButtonBlit*>(plain.get())->getHotkey(), 0) << "an empty hotkey is no hotkey";
}

} // namespace
