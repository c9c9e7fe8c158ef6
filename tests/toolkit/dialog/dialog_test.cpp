/*
 * Tests the modal dialog: how an open dialog stops input to the sprites beneath it, how a button
 * answers it and then either closes it or leaves it open and disabled, how a hand-over button
 * talks to a shell window instead of answering, how dragging is held inside the canvas, and how a
 * tooltip manager from the layout comes and goes with the dialog. DialogTest builds one dialog
 * with an OK button over a full-screen recording sprite. Each test adds that dialog to the canvas
 * itself before driving mouse and key events through the canvas. FramedDialogTest draws dialogs
 * made of solid-colour frame parts and reads pixels back to check where each part lands and which
 * header rows the dialog's tips avoid.
 */
#include "compat/host/testing.h"
#include "compat/win32/window/window.h"
#include "platform/app/Application.h"
#include "platform/raster/Fill.h"
#include "platform/surface/SurfaceHolder.h"
#include "platform/surface/SurfaceTestSupport.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/Ref.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "toolkit/dialog/Dialog.h"
#include "toolkit/dialog/DialogListener.h"
#include "toolkit/dialog/FramedDialog.h"
#include "toolkit/dialog/PortalShell.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/ToolTipSpriteRenderer.h"
#include "toolkit/widget/TooltipManagerSprite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Records every dialog handed to onDialogClosed, in call order, so a test can check both that an
// answer was reported and how many times.
class CountingListener : public DialogListener {
public:
    void onDialogClosed(Dialog* dialog) override { answered.push_back(dialog); }
    std::vector<Dialog*> answered;
};

// A full-screen sprite that takes every input under a 200 x 150 dialog at (100, 100) with an "OK"
// button (40 x 20 at 10, 10 inside it), on a 640 x 480 canvas.
class DialogTest : public ::testing::Test {
protected:
    // The application is made before the canvas and sprites and is reset last in TearDown. The
    // dialog is built but not put on the canvas, so each test decides when it opens.
    void SetUp() override
    {
        app = std::make_unique<testsupport::TestApplication>();
        canvas = makeRef<SpriteCanvas>(640, 480, 640, 480);
        below = makeRef<RecordingSprite>("below", &log, 0, 0, 640, 480);
        // The sprite beneath covers the whole canvas and asks for presses, releases, hover and
        // keys, so any input that gets past the dialog shows up in log.
        below->setInputFlags(Sprite::InputLeftPressed | Sprite::InputLeftReleased | Sprite::InputMouseOver |
                             Sprite::InputKeyPressed);
        canvas->addSprite(below.get());
        dialog = makeRef<Dialog>(100, 100, 200, 150);
        dialog->setListener(&listener);
        // OK lands at 110..150 across and 110..130 down on the screen, which is why the tests
        // press it at (120, 115).
        ok = addButton("BUTTON_OK", 10, 10);
    }
    void TearDown() override
    {
        // Dialog and buttons hold each other until the dialog is made obsolete.
        dialog->setObsolete(true);
        dialog.reset();
        canvas.reset();
        app.reset();
    }

    // Each button has the dialog as its listener, which is how a press becomes the dialog's
    // answer. The returned raw pointer stays usable after the local Ref ends because the dialog
    // keeps the button as its child.
    ButtonBlit* addButton(const std::string& name, int x, int y)
    {
        Ref<ButtonBlit> button = makeRef<ButtonBlit>();
        button->setName(name);
        button->setBounds(x, y, 40, 20);
        button->setListener(dialog.get());
        dialog->addChildAsIs(button.get());
        return button.get();
    }
    // The pointer is moved first so the canvas knows what lies under it before the press and
    // release arrive.
    void click(int x, int y)
    {
        canvas->mouseMoved(x, y, 0);
        canvas->leftPressed(x, y, 1, 0);
        canvas->leftReleased(x, y, 0);
    }
    // RecordingSprite entries are matched as "below:<event>", so this finds one event of the
    // sprite beneath anywhere in the log.
    bool belowHeard(const std::string& event) const
    {
        for (const std::string& entry : log)
            if (entry == "below:" + event)
                return true;
        return false;
    }

    std::unique_ptr<testsupport::TestApplication> app;
    Ref<SpriteCanvas> canvas;
    Ref<RecordingSprite> below;
    Ref<Dialog> dialog;
    ButtonBlit* ok = nullptr;
    CountingListener listener;
    std::vector<std::string> log;
};

TEST_F(DialogTest, OpenDialogKeepsInputFromEverythingBeneath)
{
    click(20, 20);
    EXPECT_TRUE(belowHeard("left"));
    // Clearing the log leaves only the events that happen after the dialog opens to be checked.
    log.clear();

    canvas->addSprite(dialog.get());
    EXPECT_TRUE(dialog->isInputBarrier());
    click(20, 20);   // outside the dialog
    click(150, 200); // inside it, off its button
    // Enter (13) sent to the canvas neither answers the dialog nor reaches the sprite beneath.
    canvas->keyPressed(13);
    EXPECT_FALSE(belowHeard("left"));
    EXPECT_FALSE(belowHeard("key"));
    EXPECT_FALSE(belowHeard("move"));
    EXPECT_TRUE(belowHeard("exit")) << "the pointer counts as having left what the dialog covers";
    EXPECT_TRUE(listener.answered.empty());
}

TEST_F(DialogTest, ButtonAnswersTellsTheListenerAndClosesTheDialog)
{
    canvas->addSprite(dialog.get());
    // (120, 115) lies inside OK, so this is a button press and not a click on the dialog's body.
    click(120, 115);
    ASSERT_EQ(listener.answered, std::vector<Dialog*>{dialog.get()});
    EXPECT_EQ(dialog->getResult(), ok);
    EXPECT_FALSE(dialog->hasStateFlags(Sprite::StateEnabled)) << "an answered dialog is disabled";
    EXPECT_TRUE(dialog->isObsolete());
    // The obsolete dialog leaves the canvas only when the canvas updates, so the sprite count is
    // checked after update.
    canvas->update(0.02f, 20, 50.0f);
    EXPECT_EQ(canvas->getSpriteCount(), 1) << "dialog and button left the canvas; only the sprite beneath stays";
    click(20, 20);
    EXPECT_TRUE(belowHeard("left")) << "input reaches the screen again";
}

TEST_F(DialogTest, DialogLeftOpenByItsOwnerStaysDisabledAfterTheAnswer)
{
    // NO sits at 160..200 across on the screen, beside OK.
    ButtonBlit* no = addButton("BUTTON_NO", 60, 10);
    dialog->setCloseOnButton(false);
    canvas->addSprite(dialog.get());
    // x 70 is left of the dialog's edge at 100; the barrier swallows the click and nothing
    // answers.
    click(70, 115); // left of the dialog
    EXPECT_TRUE(listener.answered.empty());
    click(170, 115);
    EXPECT_EQ(dialog->getResult(), no);
    EXPECT_EQ(listener.answered.size(), 1u);
    canvas->update(0.02f, 20, 50.0f);
    // Index 1 is just above the sprite beneath at 0, so the dialog is still on the canvas after
    // update.
    EXPECT_EQ(canvas->indexOf(dialog.get()), 1) << "still open";
    EXPECT_FALSE(dialog->hasStateFlags(Sprite::StateEnabled));
    click(120, 115);
    EXPECT_EQ(dialog->getResult(), no) << "a disabled dialog takes no further answer";
    EXPECT_EQ(listener.answered.size(), 1u);
    click(20, 20);
    EXPECT_FALSE(belowHeard("left")) << "and still keeps input from what is beneath";
}

TEST_F(DialogTest, HandOverButtonLeavesTheDialogOpenAndPostsToTheShell)
{
    // The fake window list is reset before and after so no window or foreground state passes
    // between tests.
    compat::testing::resetWindows();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ShellTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND shell =
        CreateWindowExA(0, "ShellTest", "CorvelShell", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(shell, nullptr);
    ButtonBlit* cutover = addButton("BUTTON_CUTOVER", 60, 10);
    canvas->addSprite(dialog.get());

    // No shell handle known: the window is brought forward, nothing is posted anywhere.
    click(170, 115);
    // With no handle set, the click still brings the shell window to the front.
    EXPECT_EQ(GetForegroundWindow(), shell);
    MSG message{};
    // The hand-over message is looked for by its id in the thread's queue; after this first click
    // nothing with that id is there.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0x2B1A, 0x2B1A, PM_REMOVE));

    setPortalShellWindow(shell);
    click(170, 115);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0x2B1A, 0x2B1A, PM_REMOVE));
    EXPECT_EQ(message.hwnd, shell);
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_EQ(message.lParam, 0);
    // The shell handle is shared, so it is cleared here to leave later tests with none known.
    setPortalShellWindow(nullptr);

    // A hand-over is not an answer: no result, no listener call, and the dialog and its button
    // stay enabled and open.
    EXPECT_EQ(dialog->getResult(), nullptr);
    EXPECT_TRUE(listener.answered.empty());
    EXPECT_TRUE(dialog->hasStateFlags(Sprite::StateEnabled));
    EXPECT_TRUE(cutover->isUsable());
    EXPECT_FALSE(dialog->isObsolete());
    DestroyWindow(shell);
    compat::testing::resetWindows();
}

TEST_F(DialogTest, DraggedDialogStaysOnTheScreenAndTheGripSlides)
{
    dialog->setDraggable(true);
    canvas->addSprite(dialog.get());
    // (150, 120) is inside the dialog and just past OK's columns, so the press grips the dialog 50
    // right of its left edge and 20 below its top.
    canvas->mouseMoved(150, 120, 0);
    canvas->leftPressed(150, 120, 1, 0);
    ASSERT_TRUE(dialog->isDragging());
    EXPECT_EQ(app->getCursorShape(), CursorShape::Hand);

    // Moving by (20, 10) takes the dialog from (100, 100) to (120, 110), and OK's screen x from
    // 110 to 130.
    canvas->mouseMoved(170, 130, 1);
    EXPECT_EQ(dialog->getX(), 120);
    EXPECT_EQ(dialog->getY(), 110);
    EXPECT_EQ(ok->getAbsoluteX(), 130) << "the children move with it";

    // With the grip at 50, pointer x 40 would put the dialog at -10; it is held at 0 and the grip
    // slides to 40 into it, so the move to 45 gives x 5 at once instead of staying at 0 until the
    // pointer is back at 50.
    canvas->mouseMoved(40, 130, 1); // 20 beyond the left edge
    EXPECT_EQ(dialog->getX(), 0);
    canvas->mouseMoved(45, 130, 1);
    EXPECT_EQ(dialog->getX(), 5) << "moving back moves the dialog at once";

    // The dialog stays within 0..440 across (640 - 200) and 0..330 down (480 - 150); with the grip
    // at (40, 20) this pointer would put it at (660, 480).
    canvas->mouseMoved(700, 500, 1);
    EXPECT_EQ(dialog->getX(), 440);
    EXPECT_EQ(dialog->getY(), 330);
    canvas->mouseMoved(0, -50, 1);
    EXPECT_EQ(dialog->getY(), 0);

    canvas->leftReleased(0, 0, 0);
    EXPECT_FALSE(dialog->isDragging());
    EXPECT_EQ(app->getCursorShape(), CursorShape::Arrow);
    // After release, a move with no button held leaves the dialog where it is.
    const int x = dialog->getX();
    canvas->mouseMoved(300, 300, 0);
    EXPECT_EQ(dialog->getX(), x);
}

TEST_F(DialogTest, OnlyADraggableDialogMovesAndOnlyFromInside)
{
    canvas->addSprite(dialog.get());
    canvas->mouseMoved(150, 120, 0);
    canvas->leftPressed(150, 120, 1, 0);
    EXPECT_FALSE(dialog->isDragging());

    dialog->setDraggable(true);
    canvas->mouseMoved(20, 20, 0);
    canvas->leftPressed(20, 20, 1, 0);
    EXPECT_FALSE(dialog->isDragging()) << "a press outside the dialog does not grip it";
    canvas->mouseMoved(120, 115, 0);
    canvas->leftPressed(120, 115, 1, 0);
    // (120, 115) is over OK, so the press goes to the button and the dialog is not gripped.
    EXPECT_FALSE(dialog->isDragging()) << "a press on its button is the button's";
}

TEST_F(DialogTest, TooltipManagerFromTheLayoutFollowsTheDialog)
{
    testsupport::TempDir dir;
    {
        std::ofstream out(dir.file("base.xml"));
        out << "<Layout><tooltipmanager id='TOOLTIPS_DEFAULT' delaytime='250'>"
               "<tooltiprenderer id='renderer'/></tooltipmanager></Layout>";
    }
    ASSERT_TRUE(LayoutDocument::loadFile(LayoutDocument::kBase, dir.file("base.xml")));
    // The dialog takes its tooltip manager from the layout when it is built; unloading the layout
    // right after shows the manager is kept and not read again later.
    Ref<Dialog> framed = makeRef<Dialog>(0, 0, 100, 100);
    LayoutDocument::unloadAll();
    TooltipManagerSprite* manager = framed->getTooltipManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getDelayTime(), 250);
    // OK belongs to the fixture dialog; it is added as a source only so the test can see the
    // sources cleared when this dialog leaves.
    manager->addSource(ok);

    canvas->addSprite(framed.get());
    // On the canvas the manager sits just above its dialog and its renderer is the topmost sprite.
    EXPECT_EQ(canvas->indexOf(manager), canvas->indexOf(framed.get()) + 1);
    EXPECT_EQ(canvas->indexOf(manager->getRenderer()), canvas->getSpriteCount() - 1);
    // Removing the dialog drops its manager and empties the manager's sources at once; the sprites
    // themselves leave on the next update.
    canvas->removeSprite(framed.get());
    EXPECT_EQ(framed->getTooltipManager(), nullptr);
    EXPECT_TRUE(manager->getSources().empty());
    canvas->update(0.02f, 20, 50.0f);
    EXPECT_EQ(canvas->getSpriteCount(), 1) << "dialog, manager and renderer are gone";

    // The fixture dialog was built with no layout loaded.
    EXPECT_EQ(dialog->getTooltipManager(), nullptr) << "without the layout element a dialog has none";
}

// Solid 8 x 8 frame parts in five colours.
class FramedDialogTest : public DisplayTest {
protected:
    // Each part is a solid w x h surface of one colour. Its holder is kept in holders so the
    // surface lives for the whole test while the frame only gets a raw pointer.
    SurfaceHolder* part(std::uint32_t colour, int w = 8, int h = 8)
    {
        Ref<SurfaceHolder> holder = makeRef<SurfaceHolder>();
        holders.push_back(holder);
        DirectDrawSurface* surface = make32(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
        surface->fill(colour);
        holder->setSurface(surface);
        return holder.get();
    }
    void TearDown() override
    {
        // Holders are cleared before DisplayTest tears down, so the surfaces go before the display
        // they were made on.
        holders.clear();
        DisplayTest::TearDown();
    }
    std::vector<Ref<SurfaceHolder>> holders;
};

TEST_F(FramedDialogTest, FramePartsGoWhereTheFrameSays)
{
    testsupport::TestApplication app;
    const std::uint32_t inside = 0x110000, left = 0x002200, right = 0x000033, top = 0x444444, bottom = 0x555555;
    // The dialog covers 10..109 both ways; the 100-wide top (8 high) and bottom (6 high) parts
    // span its full width.
    Ref<FramedDialog> framed = makeRef<FramedDialog>(10, 10, 100, 100, part(left), part(right), part(top, 100, 8),
                                                     part(bottom, 100, 6), part(inside));
    Surface* target = make32(200, 200);
    target->fill(0);
    framed->draw(target);
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    // Each probe is a pixel and the colour expected there, 0 where the black target should show:
    // top in rows 10..17 and bottom in rows 104..109 across columns 10..109, inside tiles in
    // columns 40..79, the left side at columns 23..30 and the right at 105..112.
    for (const Probe& p :
         {Probe{40, 30, inside}, Probe{79, 89, inside}, Probe{39, 30, 0}, Probe{80, 30, 0}, Probe{23, 50, left},
          Probe{30, 50, left}, Probe{22, 50, 0}, Probe{105, 50, right}, Probe{112, 50, right}, Probe{113, 50, 0},
          Probe{23, 39, 0}, Probe{23, 90, 0}, Probe{10, 10, top}, Probe{109, 17, top}, Probe{10, 104, bottom},
          Probe{109, 109, bottom}, Probe{110, 109, 0}}) {
        EXPECT_EQ(peek(target, p.x, p.y) & 0xFFFFFF, p.colour) << p.x << "," << p.y;
    }

    // 60 wide or less: no inside tiles, but the frame still draws.
    Ref<FramedDialog> narrow = makeRef<FramedDialog>(0, 0, 60, 100, part(left), part(right), part(top, 60, 8),
                                                     part(bottom, 60, 6), part(inside));
    target->fill(0);
    narrow->draw(target);
    // Rows 8..93 lie between the 8-high top and the 6-high bottom of the 100-high dialog; no
    // inside colour may appear there.
    for (int x = 0; x < 60; ++x)
        for (int y = 8; y < 94; ++y)
            ASSERT_NE(peek(target, x, y) & 0xFFFFFF, inside) << x << "," << y;
    EXPECT_EQ(peek(target, 0, 0) & 0xFFFFFF, top);

    // A dialog without images draws nothing and does not fail.
    Ref<FramedDialog> bare = makeRef<FramedDialog>(0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr, nullptr);
    bare->draw(target);
}

} // namespace

namespace {

// The tips of a framed dialog keep off its title: the rows of the header that show more than the plain
// inside (the title's band and its rim), between the frame's sides. A header of plain inside all down
// gives no title; a dialog without an inside image keeps its tips off the whole header.
TEST_F(FramedDialogTest, ItsTipsKeepOffTheTitleRowsOfItsHeader)
{
    testsupport::TempDir dir;
    {
        std::ofstream out(dir.file("base.xml"));
        out << "<Layout><tooltipmanager id='TOOLTIPS_DEFAULT'><tooltiprenderer id='renderer'/></tooltipmanager>"
               "</Layout>";
    }
    ASSERT_TRUE(LayoutDocument::loadFile(LayoutDocument::kBase, dir.file("base.xml")));
    const std::uint32_t rock = 0x5C4433;
    // The header starts as the inside colour, then gets the band over rows 0..11 and the rim over
    // rows 16..17. The expected area runs from row 0 to row 17, the last row that differs from the
    // inside, so the plain rows 12..15 between them are covered too.
    SurfaceHolder* header = part(rock, 100, 40);
    fillRectClipped(header->getSurface(), 0, 0, 100, 12, 0xFF3A2A20u); // the title's band
    fillRectClipped(header->getSurface(), 0, 16, 100, 2, 0xFFFFE27Au); // the rim under it
    Ref<FramedDialog> titled =
        makeRef<FramedDialog>(10, 10, 100, 100, part(1), part(2), header, part(3, 100, 6), part(rock));
    Ref<FramedDialog> plain =
        makeRef<FramedDialog>(10, 10, 100, 100, part(1), part(2), part(rock, 100, 40), part(3, 100, 6), part(rock));
    Ref<FramedDialog> bare =
        makeRef<FramedDialog>(10, 10, 100, 100, part(1), part(2), part(rock, 100, 40), part(3, 100, 6), nullptr);
    LayoutDocument::unloadAll();
    // Each rect becomes a tuple so whole lists compare in one EXPECT_EQ; the null check turns a
    // missing manager into a failure instead of a crash.
    const auto words = [](FramedDialog* dialog) {
        EXPECT_NE(dialog->getTooltipManager(), nullptr);
        std::vector<std::tuple<int, int, int, int>> areas;
        if (dialog->getTooltipManager() != nullptr)
            for (const Rect& r : dialog->getTooltipManager()->getWordsInPictures())
                areas.emplace_back(r.x, r.y, r.width, r.height);
        return areas;
    };
    // Areas start kSideInset in from each side, so their width is 100 less twice that.
    const int side = FramedDialog::kSideInset;
    EXPECT_EQ(words(titled.get()), (std::vector<std::tuple<int, int, int, int>>{{side, 0, 100 - 2 * side, 18}}));
    EXPECT_TRUE(words(plain.get()).empty());
    // With no inside image nothing marks the title's end, so the area spans the whole 40-row
    // header.
    EXPECT_EQ(words(bare.get()), (std::vector<std::tuple<int, int, int, int>>{{side, 0, 100 - 2 * side, 40}}));
}

} // namespace
