/*
 * Tests SpriteCanvas: its tile grid and dirty marking, the order of its sprite list, removal
 * deferred to the end of an update, hit testing, input routing (top-down order, consumption,
 * enabled state, input barriers, mouse-over tracking), drawing order and pixels, recovery after
 * surfaces are lost, frame-rate propagation, containers, and input arriving through an
 * InputManager. CanvasFixture builds a single-tile 640 x 480 canvas whose RecordingSprites write
 * to one log, so tests compare event sequences. CanvasPixels draws real surfaces and reads pixels
 * back.
 */
#include "compat/ddraw/testing.h"
#include "compat/win32/window/messages.h"
#include "platform/app/InputManager.h"
#include "platform/surface/FrameCounter.h"
#include "platform/surface/SurfaceTestSupport.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/sprite/SpriteTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Names come in list order, bottom first, since later additions end up on top.
std::vector<std::string> names(const SpriteCanvas& canvas)
{
    std::vector<std::string> out;
    for (const Sprite* s : canvas.getSprites())
        out.push_back(s->getName());
    return out;
}

// A canvas of 640 x 480 in one tile with the sprites a, b, c (c on top), all recording into log.
struct CanvasFixture : ::testing::Test {
    CanvasFixture() : canvas(makeRef<SpriteCanvas>(640, 480, 640, 480)) {}

    RecordingSprite* add(const std::string& name, int x = 0, int y = 0, int w = 10, int h = 10)
    {
        // The local Ref ends at return, so the returned pointer relies on the canvas keeping the
        // sprite; tests that remove a sprite take their own Ref first.
        Ref<RecordingSprite> s = makeRef<RecordingSprite>(name, &log, x, y, w, h);
        canvas->addSprite(s.get());
        return s.get();
    }

    Log log;
    Ref<SpriteCanvas> canvas;
};

} // namespace

TEST(SpriteCanvasGrid, TilesCoverTheCanvas)
{
    struct Case {
        int w, h, tw, th;
        bool tiled;
        int columns, rows;
    };
    // Equal tile and canvas size means untiled 1 x 1; 64-pixel tiles over 640 x 480 give 10
    // columns and 480 / 64 = 7.5 rounded up to 8 rows; tile size 0 falls back to untiled.
    const Case cases[] = {{640, 480, 640, 480, false, 1, 1},
                          {640, 480, 64, 64, true, 10, 8},
                          {100, 100, 50, 50, true, 2, 2},
                          {640, 480, 0, 0, false, 1, 1}};
    for (const Case& c : cases) {
        Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(c.w, c.h, c.tw, c.th);
        EXPECT_EQ(c.tiled, canvas->isTiled());
        EXPECT_EQ(c.columns, canvas->getColumns());
        EXPECT_EQ(c.rows, canvas->getRows());
        EXPECT_EQ(50.0f, canvas->getFrameRate().getRate());
        EXPECT_TRUE(canvas->isTileDirty(0, 0)) << "a new canvas repaints everything";
    }
}

TEST(SpriteCanvasGrid, MarkingTakesTheTileBehindABorderAndIgnoresEmptyRectangles)
{
    Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(640, 480, 64, 64);
    canvas->invalidateAll(false);
    // A zero-width rectangle and one wholly outside the canvas must mark no tile.
    canvas->markArea(0, 0, 0, 100, true);
    canvas->markArea(-50, -50, 10, 10, true); // outside the area
    for (int r = 0; r < canvas->getRows(); ++r)
        for (int c = 0; c < canvas->getColumns(); ++c)
            ASSERT_FALSE(canvas->isTileDirty(c, r));

    // Width 64 from x 0 ends on column 1's first pixel, and that tile behind the border is marked
    // too.
    canvas->markArea(0, 0, 64, 10, true); // ends exactly on the border of column 1
    EXPECT_TRUE(canvas->isTileDirty(0, 0));
    EXPECT_TRUE(canvas->isTileDirty(1, 0));
    EXPECT_FALSE(canvas->isTileDirty(2, 0));
    // x 100 lies in column 1 (64 to 127), which is dirty; (200, 200) lies in tile (3, 3), still
    // clean.
    EXPECT_TRUE(canvas->isAreaDirty(Rect(100, 0, 1, 1)));
    EXPECT_FALSE(canvas->isAreaDirty(Rect(200, 200, 5, 5)));

    // The rectangle runs past 640 x 480 and is cut to the grid, marking the last tile (9, 7).
    canvas->markArea(630, 470, 100, 100, true); // clipped to the last tile
    EXPECT_TRUE(canvas->isTileDirty(9, 7));
}

TEST(SpriteCanvasGrid, OverlapNeedsSizeAndSurvivesHugeEdges)
{
    EXPECT_TRUE(SpriteCanvas::overlaps(Rect(0, 0, 10, 10), Rect(9, 9, 1, 1)));
    EXPECT_FALSE(SpriteCanvas::overlaps(Rect(0, 0, 10, 10), Rect(10, 0, 5, 5)));
    // A zero-width rectangle overlaps nothing, even one covering its corner.
    EXPECT_FALSE(SpriteCanvas::overlaps(Rect(0, 0, 0, 10), Rect(0, 0, 5, 5)));
    // The right edge 0x7FFFFFF0 + 0x7FFFFFFF lies beyond the int range, yet the overlap must still
    // be found.
    EXPECT_TRUE(SpriteCanvas::overlaps(Rect(0x7FFFFFF0, 0, 0x7FFFFFFF, 10), Rect(0x7FFFFFF5, 0, 1, 1)));
}

TEST_F(CanvasFixture, InsertionOrderAndMoves)
{
    RecordingSprite* a = add("a");
    RecordingSprite* b = add("b");
    Ref<RecordingSprite> stray = makeRef<RecordingSprite>("stray", &log);

    // A listed anchor places the sprite right above or below it; with the unlisted stray as
    // anchor, "after" puts the sprite at the bottom and "before" at the top.
    canvas->addSpriteAfter(makeRef<RecordingSprite>("after-a", &log).get(), a);
    canvas->addSpriteBefore(makeRef<RecordingSprite>("before-b", &log).get(), b);
    canvas->addSpriteAfter(makeRef<RecordingSprite>("bottom", &log).get(), stray.get());
    canvas->addSpriteBefore(makeRef<RecordingSprite>("top", &log).get(), stray.get());
    EXPECT_EQ((std::vector<std::string>{"bottom", "a", "after-a", "before-b", "b", "top"}), names(*canvas.get()));

    // bringToFront moves a to the end of the list and moveSprite(b, 0) to index 0; moving an
    // unlisted sprite adds nothing.
    canvas->bringToFront(a);
    canvas->moveSprite(b, 0);
    canvas->moveSprite(stray.get(), 0); // not listed: stays out
    EXPECT_EQ((std::vector<std::string>{"b", "bottom", "after-a", "before-b", "top", "a"}), names(*canvas.get()));
    EXPECT_TRUE(a->hasStateFlags(Sprite::StateOnCanvas));
    EXPECT_EQ(canvas.get(), a->getCanvas());
}

TEST_F(CanvasFixture, ObsoleteSpritesLeaveAfterTheWholeUpdate)
{
    RecordingSprite* a = add("a");
    RecordingSprite* b = add("b");
    RecordingSprite* c = add("c");
    // a removes b during the update, so b is not updated; the removed and obsolete sprites leave
    // only after every update, in list order (b, then c).
    a->onTick = [&](RecordingSprite*) { canvas->removeSprite(b); };
    c->onTick = [](RecordingSprite* self) { self->setObsolete(true); };
    Ref<RecordingSprite> keptB(b); // keep b alive to look at it afterwards

    canvas->update(0.02f, 20, 50.0f);
    EXPECT_EQ((Log{"a:update", "c:update", "b:removed", "c:removed"}), log);
    EXPECT_EQ((std::vector<std::string>{"a"}), names(*canvas.get()));
    EXPECT_FALSE(b->hasStateFlags(Sprite::StateOnCanvas));
    EXPECT_EQ(nullptr, b->getCanvas());
    // The canvas stores the elapsed time given to update as it is.
    EXPECT_EQ(0.02f, canvas->getFrameRate().getElapsedSeconds());
    EXPECT_EQ(20, canvas->getFrameRate().getElapsedMs());
}

namespace {

// Finishes at its first update; with "removeparent" that takes its sprite off the canvas.
class OneShot : public Modifier {
public:
    // A modifier that finishes at once gives the canvas a removal request on the first update.
    void update() override { finish(); }
};

} // namespace

TEST_F(CanvasFixture, AModifierThatRemovesItsSpriteTakesItOffAfterTheUpdate)
{
    RecordingSprite* a = add("a");
    add("b");
    Ref<OneShot> shot = makeRef<OneShot>();
    shot->setOptions(Modifier::OptionRemoveParent);
    a->addModifier(shot.get());
    canvas->update(0.02f, 20, 50.0f);
    // a is still updated, and is removed only after b's update.
    EXPECT_EQ((Log{"a:update", "b:update", "a:removed"}), log);
    EXPECT_EQ((std::vector<std::string>{"b"}), names(*canvas.get()));
}

TEST_F(CanvasFixture, FindSkipsObsoleteAndRemoveByNameMarksEveryMatch)
{
    RecordingSprite* first = add("twin");
    RecordingSprite* second = add("twin");
    add("other");
    // findSprite returns the lowest non-obsolete match.
    EXPECT_EQ(first, canvas->findSprite("twin"));
    first->setObsolete(true);
    EXPECT_EQ(second, canvas->findSprite("twin"));
    // Both twins are marked, so neither is found, but they stay listed until removeObsolete;
    // removing null has no effect.
    canvas->removeByName("twin");
    EXPECT_EQ(nullptr, canvas->findSprite("twin"));
    canvas->removeSprite(nullptr);
    canvas->removeObsolete();
    EXPECT_EQ((std::vector<std::string>{"other"}), names(*canvas.get()));
}

TEST_F(CanvasFixture, HitTestCountsFromTheTopAndBarriersHitEverywhere)
{
    RecordingSprite* low = add("low", 0, 0, 50, 50);
    RecordingSprite* high = add("high", 10, 10, 50, 50);
    // The third argument counts hits from the top: 0 is high, 1 is low, 2 is past the last hit.
    EXPECT_EQ(high, canvas->hitTest(20, 20, 0));
    EXPECT_EQ(low, canvas->hitTest(20, 20, 1));
    EXPECT_EQ(nullptr, canvas->hitTest(20, 20, 2));
    EXPECT_EQ(low, canvas->hitTest(5, 5, 0));
    RecordingSprite* panel = add("panel", 300, 300, 10, 10);
    panel->setInputBarrier(true);
    // A barrier is returned even for a point outside its bounds, hiding every sprite below.
    EXPECT_EQ(panel, canvas->hitTest(5, 5, 0));
}

TEST_F(CanvasFixture, LeftPressGoesToEnabledSpritesUntilConsumedAndStopsAtABarrier)
{
    RecordingSprite* lower = add("lower", 0, 0, 50, 50);
    RecordingSprite* disabled = add("disabled", 0, 0, 50, 50);
    RecordingSprite* upper = add("upper", 0, 0, 50, 50);
    for (Sprite* s : {static_cast<Sprite*>(lower), static_cast<Sprite*>(disabled), static_cast<Sprite*>(upper)})
        s->addInputFlags(Sprite::InputLeftPressed | Sprite::InputRightReleased);
    disabled->setEnabled(false);
    upper->setVisible(false); // visibility plays no part in input

    // The disabled sprite is skipped while the invisible one still gets the press, in top-down
    // order.
    canvas->leftPressed(5, 5, 1, 0);
    EXPECT_EQ((Log{"upper:left", "lower:left"}), log);

    log.clear();
    upper->consumes = true;
    canvas->leftPressed(5, 5, 1, 0);
    EXPECT_EQ((Log{"upper:left"}), log);

    log.clear();
    // A right release ignores the enabled state and is not stopped by consumption.
    canvas->rightReleased(5, 5, 0); // a right release reaches every gathered sprite
    EXPECT_EQ((Log{"upper:rightup", "disabled:rightup", "lower:rightup"}), log);

    log.clear();
    RecordingSprite* panel = add("panel", 300, 300, 10, 10);
    panel->setInputBarrier(true);
    // The barrier sits on top, so nothing below it receives the press.
    canvas->leftPressed(5, 5, 1, 0); // the panel has no input bit, yet hides everything below it
    EXPECT_TRUE(log.empty());
}

TEST_F(CanvasFixture, KeysGoTopDownToTheFirstBarrier)
{
    RecordingSprite* below = add("below");
    RecordingSprite* dialog = add("dialog");
    RecordingSprite* top = add("top");
    RecordingSprite* deaf = add("deaf");
    // deaf gets no input flags, so it never shows up in the log.
    for (Sprite* s : {static_cast<Sprite*>(below), static_cast<Sprite*>(dialog), static_cast<Sprite*>(top)})
        s->addInputFlags(Sprite::InputKeyPressed | Sprite::InputKeyTyped);
    (void)deaf;
    canvas->keyPressed(13);
    EXPECT_EQ((Log{"top:key", "dialog:key", "below:key"}), log);

    log.clear();
    dialog->setInputBarrier(true);
    // The obsolete top sprite is skipped, and the barrier dialog receives the key but stops it
    // before below.
    top->setObsolete(true);
    canvas->keyTyped('x');
    EXPECT_EQ((Log{"dialog:typed"}), log);
}

TEST_F(CanvasFixture, MouseOverTracksEnterAndExitAndABarrierCountsAsLeaving)
{
    RecordingSprite* button = add("button", 0, 0, 20, 20);
    button->addInputFlags(Sprite::InputMouseOver);
    // The first move inside the button sends enter before move and sets StateMouseInside.
    canvas->mouseMoved(5, 5, 0);
    EXPECT_EQ((Log{"button:enter", "button:move"}), log);
    EXPECT_TRUE(button->hasStateFlags(Sprite::StateMouseInside));

    log.clear();
    canvas->mouseMoved(6, 6, 0);
    EXPECT_EQ((Log{"button:move"}), log);

    log.clear();
    RecordingSprite* dialog = add("dialog", 200, 200, 50, 50);
    dialog->setInputBarrier(true);
    // A barrier above the button ends its tracking, so it gets exit and loses StateMouseInside.
    canvas->mouseMoved(7, 7, 0); // the pointer is still over the button, but a modal panel is open
    EXPECT_EQ((Log{"button:exit"}), log);
    EXPECT_FALSE(button->hasStateFlags(Sprite::StateMouseInside));

    log.clear();
    dialog->setInputBarrier(false);
    button->setDirty(false);
    // The button has no release flag, yet the release runs mouse-over tracking, giving enter and
    // move again and dirtying the button.
    canvas->leftReleased(8, 8, 0); // button events are followed by mouse-over tracking
    EXPECT_EQ((Log{"button:enter", "button:move"}), log);
    EXPECT_TRUE(button->isDirty());
}

TEST_F(CanvasFixture, UntiledRenderDrawsVisibleSpritesInListOrderWhenAnythingIsDirty)
{
    RecordingSprite* a = add("a");
    RecordingSprite* hidden = add("hidden");
    RecordingSprite* b = add("b", 600, 400);
    hidden->setVisible(false);
    // A null target is accepted; the invisible sprite is not drawn and stays dirty, while drawn
    // sprites become clean.
    canvas->render(nullptr);
    EXPECT_EQ((Log{"a:draw", "b:draw"}), log);
    EXPECT_FALSE(a->isDirty());
    EXPECT_TRUE(hidden->isDirty()) << "an invisible sprite keeps its dirty state";

    log.clear();
    hidden->setDirty(false);
    // With hidden cleaned as well, no sprite is dirty and render draws nothing.
    canvas->render(nullptr);
    EXPECT_TRUE(log.empty()) << "nothing dirty: nothing drawn";

    // Moving b dirties the single tile, so a is drawn again though it did not change.
    b->setX(601); // one dirty sprite repaints the single tile in list order
    canvas->render(nullptr);
    EXPECT_EQ((Log{"a:draw", "b:draw"}), log);
}

namespace {

class CanvasPixels : public DisplayTest {
protected:
    // A w x h surface filled with one native colour.
    Surface* solid(int w, int h, std::uint32_t colour)
    {
        Surface* s = make32(w, h);
        s->fill(colour);
        return s;
    }
};

} // namespace

TEST_F(CanvasPixels, BackgroundThenSpritesInDrawingOrder)
{
    Surface* target = make32(64, 48);
    Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(64, 48, 64, 48);
    // The background goes down first; green, added later, covers red where they overlap at (15,
    // 15).
    canvas->setBackground(solid(64, 48, 0x000010));
    Ref<BitmapSprite> red = makeRef<BitmapSprite>(solid(20, 20, 0xFF0000), nullptr, 0, 0);
    Ref<BitmapSprite> green = makeRef<BitmapSprite>(solid(20, 20, 0x00FF00), nullptr, 10, 10);
    canvas->addSprite(red.get());
    canvas->addSprite(green.get());
    canvas->render(target);
    EXPECT_EQ(0xFF0000u, peek(target, 5, 5) & 0xFFFFFF);
    EXPECT_EQ(0x00FF00u, peek(target, 15, 15) & 0xFFFFFF);
    EXPECT_EQ(0x000010u, peek(target, 40, 40) & 0xFFFFFF);

    // Removal repaints the area the sprite left.
    canvas->removeSprite(green.get());
    // The removal takes effect in update, and the next render repaints the freed area: (25, 25)
    // shows background again and (15, 15) red.
    canvas->update(0.02f, 20, 50.0f);
    canvas->render(target);
    EXPECT_EQ(0x000010u, peek(target, 25, 25) & 0xFFFFFF);
    EXPECT_EQ(0xFF0000u, peek(target, 15, 15) & 0xFFFFFF);
}

TEST_F(CanvasPixels, TiledCanvasComposesDirtyTilesOnly)
{
    Surface* target = make32(64, 64);
    // 16-pixel tiles split the 64 x 64 canvas into a 4 x 4 grid.
    Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(64, 64, 16, 16);
    canvas->setBackground(solid(64, 64, 0x000010));
    Ref<BitmapSprite> sprite = makeRef<BitmapSprite>(solid(8, 8, 0xFF0000), nullptr, 4, 4);
    Ref<BitmapSprite> hidden = makeRef<BitmapSprite>(solid(8, 8, 0x0000FF), nullptr, 20, 20);
    hidden->setVisible(false);
    canvas->addSprite(sprite.get());
    canvas->addSprite(hidden.get());
    canvas->render(target);
    EXPECT_EQ(0xFF0000u, peek(target, 5, 5) & 0xFFFFFF);
    EXPECT_EQ(0x000010u, peek(target, 40, 40) & 0xFFFFFF);
    EXPECT_EQ(0x000010u, peek(target, 21, 21) & 0xFFFFFF) << "invisible sprites are not drawn";
    EXPECT_EQ(Rect(4, 4, 8, 8), sprite->getDrawnBounds());

    // The target is cleared first, so only repainted tiles show colour: (5, 5) must show
    // background from the old area and (41, 41) red from the new one.
    target->fill(0);
    sprite->setPosition(40, 40); // old and new area are repainted from the composition
    canvas->render(target);
    EXPECT_EQ(0x000010u, peek(target, 5, 5) & 0xFFFFFF);
    EXPECT_EQ(0xFF0000u, peek(target, 41, 41) & 0xFFFFFF);
}

TEST_F(CanvasPixels, TiledCanvasMakesItsWorkingSurfacesAnewAfterALostDisplay)
{
    // The frame counter starts at 1, moves on with each pass and is set back to 0 at the end so it
    // does not leak into later tests.
    frame::set(1);
    Surface* target = make32(64, 64);
    Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(64, 64, 16, 16);
    Ref<BitmapSprite> sprite = makeRef<BitmapSprite>(solid(8, 8, 0xFF0000), nullptr, 4, 4);
    sprite->copyToOwnSurface();
    canvas->addSprite(sprite.get());
    canvas->render(target);
    ASSERT_EQ(0xFF0000u, peek(target, 5, 5) & 0xFFFFFF);

    // After every surface is lost, three passes of invalidate and render must bring back the red
    // drawn from the sprite's own copy.
    compat::testing::loseAllSurfaces();
    target = make32(64, 64);
    target->fill(0);
    for (int next = 0; next < 3; ++next) {
        frame::advance();
        canvas->invalidateAll(true);
        canvas->render(target);
    }
    EXPECT_EQ(0xFF0000u, peek(target, 5, 5) & 0xFFFFFF);
    frame::set(0);
}

TEST_F(CanvasFixture, SpritesReachTheFrameRatioOfTheirCanvas)
{
    RecordingSprite* a = add("a");
    Ref<RecordingSprite> loose = makeRef<RecordingSprite>("loose", &log);
    canvas->update(0.04f, 40, 25.0f);
    // At a nominal 25 frames per second a frame lasts 40 ms, so a 40 ms update is a ratio of 2;
    // the measured rate equals the rate passed in.
    EXPECT_FLOAT_EQ(2.0f, a->getFrameRate().ratio()) << "a 40 ms frame is two nominal frames";
    EXPECT_FLOAT_EQ(0.0f, loose->getFrameRate().ratio()) << "off a canvas nothing moves";
    EXPECT_FLOAT_EQ(25.0f, a->getFrameRate().getMeasuredRate());
}

TEST_F(CanvasPixels, ContainerChildrenDrawRelativeToTheContainerAndHonourTheirClip)
{
    Surface* target = make32(64, 48);
    target->fill(0);
    Ref<SpriteCanvas> canvas = makeRef<SpriteCanvas>(64, 48, 64, 48);
    // The pixel checks place the child's corner at (22, 13): the child covers columns 22 to 41 and
    // rows 13 to 32, the clip removes column 30 onwards and row 33 lies below the child.
    Ref<SpriteContainer> panel = makeRef<SpriteContainer>(20, 10, 30, 30, 2, 0, 3, 0, 0, 0);
    Ref<BitmapSprite> child = makeRef<BitmapSprite>(solid(20, 20, 0x00FF00), nullptr, 0, 0);
    child->setClipRect(0, 0, 30, 48); // screen coordinates: cuts the child's right part
    panel->addChild(child.get(), SpriteContainer::PlaceOnCorner);
    canvas->addSprite(panel.get());
    canvas->render(target);
    EXPECT_EQ(0u, peek(target, 21, 13) & 0xFFFFFF);
    EXPECT_EQ(0x00FF00u, peek(target, 22, 13) & 0xFFFFFF);
    EXPECT_EQ(0x00FF00u, peek(target, 29, 32) & 0xFFFFFF);
    EXPECT_EQ(0u, peek(target, 30, 13) & 0xFFFFFF);
    EXPECT_EQ(0u, peek(target, 22, 33) & 0xFFFFFF);
}

TEST_F(CanvasFixture, InputFromTheInputManagerReachesTheSprites)
{
    RecordingSprite* button = add("button", 0, 0, 20, 20);
    button->addInputFlags(Sprite::InputLeftPressed | Sprite::InputKeyTyped | Sprite::InputMouseOver);
    InputManager input;
    input.addListener(canvas.get());
    // lParam packs y in the high word and x in the low word, giving point (5, 7); messages are
    // only queued until dispatch.
    input.handleMessage(WM_MOUSEMOVE, 0, (7 << 16) | 5);
    input.handleMessage(WM_LBUTTONDOWN, MK_LBUTTON, (7 << 16) | 5);
    input.handleMessage(WM_CHAR, 'q', 0);
    input.dispatch();
    // The press is followed by mouse-over tracking, which adds a second move after "left".
    EXPECT_EQ((Log{"button:enter", "button:move", "button:left", "button:move", "button:typed"}), log);
    input.removeListener(canvas.get());
}
