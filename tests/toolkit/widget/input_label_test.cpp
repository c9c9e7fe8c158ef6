/*
 * Drives PixelFontInputLabel fields through a SpriteCanvas the way a player does: each field is
 * built from layout XML, focused by a click at x 12, and fed presses, drags, typed bytes, and key
 * presses and releases through the canvas. The fixture registers the uniform test font under
 * FONT_TEST and empties the recorded message beeps in SetUp and TearDown, so each test compares
 * only its own beeps. Table tests make one field per case and take it off the canvas afterwards.
 * The drawing tests switch to the virtual clock and step 20 ms frames to check the cursor blink,
 * the inverted selection, and that a blink alone repaints only the cursor.
 */
#include "compat/win32/system/machine/timer.h"
#include "compat/win32/system/notify/beep.h"
#include "platform/app/FrameTime.h"
#include "platform/catalogue/ResourceManager.h"
#include "runtime/Ref.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/PixelFontInputLabel.h"
#include "toolkit/widget/WidgetFont.h"
#include "toolkit/widget/WidgetPixels.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Beeps = std::vector<UINT>;
using Field = PixelFontInputLabel;

// A field at (10, 10), 80 x 10, in the 5-pixel test font, on a 100 x 100 canvas; the field is focused
// by a click, as the player focuses it. Every character is 5 pixels wide, so character i spans
// x = 10 + 5i .. 14 + 5i.
class InputLabelTest : public WidgetFontTest {
protected:
    // Registers the fixture's uniform font under FONT_TEST, the name every layout element here
    // uses. The beep record is emptied so that beeps from earlier code do not reach this test's
    // checks.
    void SetUp() override
    {
        WidgetFontTest::SetUp();
        catalogue = std::make_unique<ResourceManager>(0);
        catalogue->storeFont("FONT_TEST", uniform);
        canvas = makeRef<SpriteCanvas>(100, 100, 100, 100);
        compat::testing::takeMessageBeeps();
    }
    void TearDown() override
    {
        // The canvas is released before the resource manager, the reverse of SetUp. The beeps are
        // drained again so none carry into the next test.
        canvas.reset();
        catalogue.reset();
        compat::testing::takeMessageBeeps();
        WidgetFontTest::TearDown();
    }

    // Builds the element from the fixed position, size, font and wrap style plus the given
    // attributes, with text as its content. The sprite is added to the canvas so that canvas input
    // reaches it.
    Field* make(const std::string& attributes = "", const std::string& text = "")
    {
        const std::string xml = "<pixelfontinputlabel x='10' y='10' width='80' height='10' font='FONT_TEST' "
                                "wrapstyle='normal' " +
                                attributes + ">" + text + "</pixelfontinputlabel>";
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        Sprite* sprite = createSpriteFromXml(doc.RootElement());
        EXPECT_TRUE(sprite && sprite->isKindOf(&Field::classRecord)) << xml;
        canvas->addSprite(sprite);
        return static_cast<Field*>(sprite);
    }
    // The click at x 12 falls in the first character and gives the focus. The text is set after
    // the click, which puts the cursor at the text's end, so focused("ac") starts with the cursor
    // at 2.
    Field* focused(const std::string& text, const std::string& attributes = "")
    {
        Field* field = make(attributes);
        click(12);
        field->setText(text);
        return field;
    }
    // Press then release at y 12, inside the field's rows 10..19. Passing 1 as extra on the press
    // makes a double click, as the mouse test below shows; 0 makes a single click.
    void click(int x, int extra = 0)
    {
        canvas->leftPressed(x, 12, 1, extra);
        canvas->leftReleased(x, 12, 0);
    }
    void type(const std::string& characters)
    {
        for (char c : characters)
            canvas->keyTyped(c);
    }
    // A full press and release. Shift and Ctrl are held instead by calling keyPressed alone around
    // other keys.
    void key(int code)
    {
        canvas->keyPressed(code);
        canvas->keyReleased(code);
    }
    void keys(std::initializer_list<int> codes)
    {
        for (int code : codes)
            key(code);
    }

    std::unique_ptr<ResourceManager> catalogue;
    Ref<SpriteCanvas> canvas;
};

struct TypingCase {
    const char* name;
    const char* attributes;
    const char* text;
    int selectionStart, selectionEnd; // -1: none
    // Sent through keyTyped one byte at a time; beeps lists the beeps expected in order.
    const char* typed;
    const char* expected;
    int cursor;
    Beeps beeps;
};

TEST_F(InputLabelTest, TypingGoesThroughTheFilterAndTheLimit)
{
    // The beep type these cases expect for each refused character.
    constexpr UINT exclamation = 0x30;
    // The limit is checked after a selection is erased: "abc" with 0..2 selected and maxlength 3
    // becomes "c", then "xc". A refused character still erases the selection. With numbersonly,
    // letters are dropped without a sound, while digits outside the filter beep.
    const TypingCase cases[] = {
        {"typed at the cursor", "", "ac", -1, -1, "b", "acb", 3, {}},
        {"outside the default set", "", "ab", -1, -1, "&~", "ab", 2, {exclamation, exclamation}},
        {"a full field refuses", "maxlength='3'", "abc", -1, -1, "d", "abc", 3, {exclamation}},
        {"a selection is replaced, within the limit", "maxlength='3'", "abc", 0, 2, "x", "xc", 1, {}},
        {"a selection made leftwards", "", "abcdefg", 5, 2, "x", "abxfg", 3, {}},
        {"a refused character still erases the selection", "", "abcd", 1, 3, "&", "ad", 1, {exclamation}},
        {"numbers only ignores letters silently", "numbersonly='1' charfilter='0123'", "", -1, -1, "a1b", "1", 1, {}},
        {"numbers only beeps at digits outside the filter",
         "numbersonly='1' charfilter='0123'",
         "",
         -1,
         -1,
         "7",
         "",
         0,
         {exclamation}},
        {"a custom filter", "charfilter='xyz'", "", -1, -1, "xa", "x", 1, {exclamation}},
        {"bytes from 161 up are ignored silently", "", "ab", -1, -1, "\xE9\xB0", "ab", 2, {}},
        {"control characters are not text", "", "abcd", 0, 4, "\r\b\t\x1B", "abcd", 4, {}},
        {"no limit below zero", "maxlength='-1'", "abcdefghijkl", -1, -1, "m", "abcdefghijklm", 13, {}},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Field* field = focused(c.text, c.attributes);
        // Both -1 leave no selection. A start above the end is a selection made leftwards, as in
        // the case 5..2 that replaces "cde" with x.
        field->setSelection(c.selectionStart, c.selectionEnd);
        type(c.typed);
        EXPECT_EQ(field->getText(), c.expected);
        EXPECT_EQ(field->getCursor(), c.cursor);
        // Taking the beeps also clears them, so each case compares only the beeps its own typing
        // made.
        EXPECT_EQ(compat::testing::takeMessageBeeps(), c.beeps);
        // Each case's field comes off the canvas before the next one is made at the same place, so
        // the next click focuses only the new field.
        canvas->removeSprite(field);
        canvas->removeObsolete();
    }
}

TEST_F(InputLabelTest, OnlyAFocusedEditableFieldTakesKeys)
{
    // Keys sent before any click change nothing. x 12 lies in the first character, so the click
    // leaves the cursor at 0.
    Field* field = make("", "ab");
    type("c");
    key(Field::KeyBackspace);
    EXPECT_EQ(field->getText(), "ab") << "not focused yet";
    click(12);
    EXPECT_TRUE(field->isFocused());
    type("c");
    EXPECT_EQ(field->getText(), "cab") << "the click put the cursor before the first character";
    // Enter drops the focus, after which typing is ignored.
    key(Field::KeyEnter);
    EXPECT_FALSE(field->isFocused());
    type("d");
    EXPECT_EQ(field->getText(), "cab");

    // Read-only keeps typing and Delete from changing the text even with the focus forced on, and
    // none of it beeps.
    field->setReadOnly(true);
    field->setFocused(true);
    type("d");
    key(Field::KeyDelete);
    EXPECT_EQ(field->getText(), "cab");
    canvas->leftPressed(12, 12, 1, 0);
    EXPECT_FALSE(field->isFocused()) << "a press on a read-only field takes the focus away";
    EXPECT_TRUE(compat::testing::takeMessageBeeps().empty());
}

TEST_F(InputLabelTest, ShiftSelectsAndLeftDropsTheSelection)
{
    Field* field = focused("abcdef");
    key(Field::KeyHome);
    EXPECT_EQ(field->getCursor(), 0);
    // Shift is held across the three Right presses, so the selection runs from the anchor at 0 to
    // the cursor at 3.
    canvas->keyPressed(Field::KeyShift);
    keys({Field::KeyRight, Field::KeyRight, Field::KeyRight});
    canvas->keyReleased(Field::KeyShift);
    EXPECT_EQ(field->getSelectionStart(), 0);
    EXPECT_EQ(field->getSelectionEnd(), 3);
    EXPECT_FALSE(field->isSelecting());
    key(Field::KeyLeft);
    EXPECT_FALSE(field->hasSelection());
    EXPECT_EQ(field->getCursor(), 3) << "dropping the selection does not move the cursor";
    key(Field::KeyLeft);
    EXPECT_EQ(field->getCursor(), 2);

    // Shift+End selects to the end; End again without Shift drops the selection.
    canvas->keyPressed(Field::KeyShift);
    key(Field::KeyEnd);
    canvas->keyReleased(Field::KeyShift);
    EXPECT_EQ(field->getSelectionStart(), 2);
    EXPECT_EQ(field->getSelectionEnd(), 6);
    key(Field::KeyHome);
    EXPECT_EQ(field->getCursor(), 0);
    EXPECT_FALSE(field->hasSelection());

    // Shift+Left twice from the end, then Escape.
    key(Field::KeyEnd);
    canvas->keyPressed(Field::KeyShift);
    keys({Field::KeyLeft, Field::KeyLeft});
    canvas->keyReleased(Field::KeyShift);
    EXPECT_EQ(field->getSelectionStart(), 6);
    EXPECT_EQ(field->getSelectionEnd(), 4);
    key(Field::KeyBackspace);
    EXPECT_EQ(field->getText(), "abcd") << "Backspace erases the selection only";
    EXPECT_EQ(field->getCursor(), 4);
    field->selectAll();
    key(Field::KeyEscape);
    EXPECT_FALSE(field->hasSelection());
}

struct EditCase {
    const char* name;
    const char* text;
    int cursor;
    std::vector<int> keys; // Ctrl is held for the whole list when the first entry is Ctrl
    const char* expected;
    int cursorAfter;
};

TEST_F(InputLabelTest, EditingKeysStepOverWordsAndDoubleByteCharacters)
{
    using F = Field;
    // In "ab cd  ef" the offsets are a 0, b 1, space 2, c 3, d 4, spaces 5 and 6, e 7, f 8.
    // Ctrl+Left from 7 passes the spaces and then "cd" to stop at 3, and Ctrl+Right from 4 passes
    // "d" and the spaces to stop at 7. The two middle bytes form one character, so the cursor
    // never stops between them, and one Backspace or Delete removes both.
    const EditCase cases[] = {
        {"backspace", "abc", 2, {F::KeyBackspace}, "ac", 1},
        {"backspace at the start", "abc", 0, {F::KeyBackspace}, "abc", 0},
        {"delete", "abc", 1, {F::KeyDelete}, "ac", 1},
        {"delete at the end", "abc", 3, {F::KeyDelete}, "abc", 3},
        {"left and right", "abc", 1, {F::KeyRight, F::KeyRight, F::KeyRight, F::KeyLeft}, "abc", 2},
        {"ctrl left to the start of the word", "ab cd  ef", 8, {F::KeyCtrl, F::KeyLeft}, "ab cd  ef", 7},
        {"ctrl left over spaces first", "ab cd  ef", 7, {F::KeyCtrl, F::KeyLeft}, "ab cd  ef", 3},
        {"ctrl right to the next word", "ab cd  ef", 4, {F::KeyCtrl, F::KeyRight}, "ab cd  ef", 7},
        {"ctrl right at the last word", "ab cd", 3, {F::KeyCtrl, F::KeyRight}, "ab cd", 5},
        {"left over a double-byte pair",
         "a\xB0\xA1"
         "b",
         3,
         {F::KeyLeft},
         "a\xB0\xA1"
         "b",
         1},
        {"right over a double-byte pair",
         "a\xB0\xA1"
         "b",
         1,
         {F::KeyRight},
         "a\xB0\xA1"
         "b",
         3},
        {"backspace erases a pair",
         "a\xB0\xA1"
         "b",
         3,
         {F::KeyBackspace},
         "ab",
         1},
        {"delete erases a pair",
         "a\xB0\xA1"
         "b",
         1,
         {F::KeyDelete},
         "ab",
         1},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Field* field = focused(c.text);
        field->setCursor(c.cursor);
        // The Ctrl marker is held around the remaining keys, not pressed and released as a key
        // itself.
        const bool ctrl = !c.keys.empty() && c.keys.front() == F::KeyCtrl;
        if (ctrl)
            canvas->keyPressed(F::KeyCtrl);
        // Starting at 1 skips that marker.
        for (std::size_t i = ctrl ? 1 : 0; i < c.keys.size(); ++i)
            key(c.keys[i]);
        if (ctrl)
            canvas->keyReleased(F::KeyCtrl);
        EXPECT_EQ(field->getText(), c.expected);
        EXPECT_EQ(field->getCursor(), c.cursorAfter);
        canvas->removeSprite(field);
        canvas->removeObsolete();
    }
}

TEST_F(InputLabelTest, MousePlacesTheCursorAndDragsASelection)
{
    Field* field = focused("abcdef");
    // x 80 lies right of the last character, which ends at x 39, so the cursor goes to the end.
    click(80);
    EXPECT_EQ(field->getCursor(), 6) << "right of the text: the end";
    click(22);
    EXPECT_EQ(field->getCursor(), 2) << "x 22 lies in the third character";
    // getCursorX is measured from the field's left edge: two 5-pixel characters give 10.
    EXPECT_EQ(field->getCursorX(), 10);

    // The press at x 16 lands in the second character and the drag to x 31 in the fifth (30..34),
    // so the selection runs 1..4 with the cursor at its end. The field consumes the press.
    canvas->leftPressed(16, 12, 1, 0);
    EXPECT_TRUE(canvas->isConsumed());
    canvas->mouseMoved(31, 12, 1);
    canvas->leftReleased(31, 12, 0);
    EXPECT_EQ(field->getSelectionStart(), 1);
    EXPECT_EQ(field->getSelectionEnd(), 4);
    EXPECT_EQ(field->getCursor(), 4);
    canvas->mouseMoved(40, 12, 0);
    EXPECT_EQ(field->getCursor(), 4) << "moves without the button do not select";

    canvas->leftPressed(16, 12, 1, 0);
    canvas->mouseMoved(31, 12, 1);
    canvas->mouseMoved(16, 12, 1);
    canvas->leftReleased(16, 12, 0);
    EXPECT_EQ(field->getCursor(), 1) << "a drag back to where it began takes the cursor back";
    EXPECT_FALSE(field->hasSelection());

    // extra 1 makes this a double click, which selects all six characters; the typed z then
    // replaces the whole selection.
    click(12, 1);
    EXPECT_EQ(field->getSelectionStart(), 0);
    EXPECT_EQ(field->getSelectionEnd(), 6);
    EXPECT_EQ(field->getCursor(), 6) << "a double click selects everything";
    type("z");
    EXPECT_EQ(field->getText(), "z");

    field->setText("hello");
    EXPECT_EQ(field->getCursor(), 5) << "new text puts the cursor at its end";
}

TEST_F(InputLabelTest, DrawsTheSelectionAndTheBlinkingCursorInverted)
{
    Field* field = focused("abcd");
    field->setColorDraw(true);
    field->setColorFg(0xFFFFFF);
    field->setStyle(PixelFontLabel::StyleNormal);
    // Selection 1..3 covers "b" (x 15..19) and "c" (x 20..24); cursor 4 sits at x 30, which is 10
    // + 4 * 5.
    field->setSelection(1, 3);
    field->setCursor(4);
    DirectDrawSurface* target = make32(100, 30);
    const auto drawnAt = [&](int x, int y) {
        target->fill(0);
        field->draw(target);
        return peek(target, x, y) & 0xFFFFFF;
    };
    // "b" and "c" (x 15..24) are inverted: the glyphs turn black, the gaps between them white.
    EXPECT_TRUE(nearColour(drawnAt(15, 10), 0));
    EXPECT_TRUE(nearColour(drawnAt(19, 10), 0xFFFFFF));
    EXPECT_TRUE(nearColour(drawnAt(10, 10), 0xFFFFFF)) << "outside the selection the glyph is drawn plainly";
    EXPECT_EQ(drawnAt(31, 10), 0xFFFFFFu) << "the cursor, 2 pixels wide after the fourth character";
    EXPECT_EQ(drawnAt(32, 10), 0u);

    // Frames as the application measures them on the virtual clock: 20 ms each.
    compat::testing::useVirtualClock(true);
    DWORD last = timeGetTime();
    const auto frame = [&] {
        compat::testing::advanceClock(20);
        const DWORD now = timeGetTime();
        // Dirty is cleared before each update, so isDirty afterwards shows that the update itself
        // asked for a repaint.
        field->setDirty(false);
        canvas->update(FrameTime(static_cast<int>(now - last)));
        last = now;
    };
    // 750 ms on, then 250 ms off: frames 1..37 (20..740 ms) show the cursor, 38..49 do not, and the
    // 50th (a whole second) starts the next visible period.
    int firstHidden = 0, shownAgain = 0;
    for (int n = 1; n <= 50; ++n) {
        frame();
        // (30, 14) lies in the cursor's column, right of the text, so it is non-black only while
        // the cursor shows.
        const bool visible = drawnAt(30, 14) != 0;
        if (!visible && firstHidden == 0) {
            firstHidden = n;
            EXPECT_TRUE(field->isDirty()) << "the flip repaints";
        }
        if (visible && firstHidden != 0 && shownAgain == 0)
            shownAgain = n;
    }
    EXPECT_EQ(firstHidden, 38);
    EXPECT_EQ(shownAgain, 50);
    // Forty more frames end 800 ms into the visible period that began at 1000 ms, past its 750 ms,
    // so the cursor is hidden for the checks below.
    for (int n = 0; n < 40; ++n)
        frame();
    // Turned off before the fatal check below, so a failure there does not leave the virtual clock
    // on.
    compat::testing::useVirtualClock(false);
    ASSERT_FALSE(field->getBlinker().visible);
    EXPECT_TRUE(nearColour(drawnAt(10, 10), 0xFFFFFF));
    // The cursor at 0 covers x 10, so while it shows it inverts the glyph pixel there to black.
    field->setCursor(0);
    EXPECT_TRUE(nearColour(drawnAt(10, 10), 0)) << "a cursor move starts a visible period at once";
    field->setFocused(false);
    EXPECT_TRUE(nearColour(drawnAt(15, 10), 0xFFFFFF)) << "an unfocused field shows no selection";
}

// A blink alone inverts the cursor again where the last frame drew it, and the canvas paints nothing
// else; the picture is the one a whole repaint gives. A sprite over the cursor, or another change on the
// canvas, has the canvas painted whole.
TEST_F(InputLabelTest, ABlinkAloneRepaintsOnlyTheCursor)
{
    Field* field = focused("abcd");
    field->setColorDraw(true);
    field->setColorFg(0xFFFFFF);
    field->setStyle(PixelFontLabel::StyleNormal);
    // The canvas lets go of its sprites after the test, and they note that in the log.
    static std::vector<std::string> log;
    log.clear();
    Ref<RecordingSprite> below = makeRef<RecordingSprite>("below", &log, 0, 0, 100, 100);
    // below covers the whole canvas and is drawn under the field, so any whole repaint shows up as
    // "below:draw" in the log.
    canvas->addSpriteBefore(below.get(), field);
    DirectDrawSurface* target = make32(100, 100);
    target->fill(0);
    canvas->render(target);
    const auto cursorPixel = [&] { return peek(target, 30, 14) & 0xFFFFFF; };
    const auto glyphPixel = [&] { return peek(target, 10, 10) & 0xFFFFFF; };
    const std::uint32_t glyph = glyphPixel();
    ASSERT_EQ(cursorPixel(), 0xFFFFFFu);
    ASSERT_EQ(log, std::vector<std::string>{"below:draw"});

    compat::testing::useVirtualClock(true);
    DWORD last = timeGetTime();
    const auto frame = [&] {
        compat::testing::advanceClock(20);
        const DWORD now = timeGetTime();
        canvas->update(FrameTime(static_cast<int>(now - last)));
        last = now;
        log.clear();
        canvas->render(target);
    };
    // The cursor hides at 760 ms and shows again at 1000 ms, each time without a whole repaint.
    int flips = 0;
    for (int n = 1; n <= 50; ++n) {
        const std::uint32_t before = cursorPixel();
        frame();
        // None of the first 50 frames repaints the canvas whole; only the cursor's pixels change,
        // and the glyph check below shows nothing else was disturbed.
        EXPECT_TRUE(std::find(log.begin(), log.end(), "below:draw") == log.end()) << "frame " << n;
        if (cursorPixel() != before) {
            ++flips;
            EXPECT_EQ(cursorPixel(), field->getBlinker().visible ? 0xFFFFFFu : 0u) << "frame " << n;
        }
        ASSERT_EQ(glyphPixel(), glyph) << "frame " << n;
    }
    EXPECT_EQ(flips, 2);
    // 49 more frames reach 1980 ms, inside the hidden part of the second period, 1760..2000 ms.
    for (int n = 0; n < 49; ++n)
        frame();
    ASSERT_FALSE(field->getBlinker().visible) << "the next frame shows the cursor again";

    // Another change on the same frame as the flip: the canvas is painted whole.
    below->setDirty(true);
    frame();
    EXPECT_EQ(log, std::vector<std::string>{"below:draw"});
    EXPECT_EQ(cursorPixel(), 0xFFFFFFu);

    // The field's own change, made before the frame that flips the cursor (the focus lost or back, the
    // selection gone): the field is painted whole, not only its cursor inverted again.
    field->setSelection(0, 2);
    frame();
    ASSERT_TRUE(nearColour(glyphPixel(), 0)) << "the selection over \"ab\" is drawn inverted";
    // Frames until the next one (20 ms on) flips the cursor.
    const auto toTheFlip = [&] {
        const CursorBlinker& blink = field->getBlinker();
        // phase counts from the start of the visible period through the hidden one, so the visible
        // part ends at timeOn and the hidden part at timeOn + timeOff. The loop stops once the
        // next 20 ms frame crosses that end.
        while (blink.phase + 20 < (blink.visible ? blink.timeOn : blink.timeOn + blink.timeOff))
            frame();
    };
    struct Change {
        const char* what;
        std::function<void()> make;
        bool selectionShown;
    };
    // Losing the focus hides the selection, getting it back shows the selection again, and
    // clearSelection removes it. The glyph at (10, 10) lies in the selected "ab" and is black only
    // while the selection shows.
    for (const Change& change : {Change{"the focus lost", [&] { field->setFocused(false); }, false},
                                 Change{"the focus back", [&] { field->setFocused(true); }, true},
                                 Change{"the selection gone", [&] { field->clearSelection(); }, false}}) {
        SCOPED_TRACE(change.what);
        toTheFlip();
        const bool visible = field->getBlinker().visible;
        change.make();
        frame();
        ASSERT_NE(field->getBlinker().visible, visible) << "the frame flipped the cursor";
        EXPECT_TRUE(nearColour(glyphPixel(), change.selectionShown ? 0u : glyph))
            << (change.selectionShown ? "the selection is not drawn" : "the selection is still drawn");
    }

    // A sprite over the cursor would be inverted with it: the canvas is painted whole.
    Ref<RecordingSprite> above = makeRef<RecordingSprite>("above", &log, 28, 10, 10, 10);
    canvas->addSprite(above.get());
    frame();
    // The log is refilled each frame, so after the frame that hides the cursor it holds that
    // frame's draws: both sprites, meaning a whole repaint.
    while (field->getBlinker().visible)
        frame();
    EXPECT_EQ(log, (std::vector<std::string>{"below:draw", "above:draw"}));
    compat::testing::useVirtualClock(false);
}

TEST_F(InputLabelTest, AFieldWithoutAFontEditsButDrawsNothing)
{
    // Made directly rather than from layout, so it has no font. A press at (5, 5), inside its 40 x
    // 10 bounds, focuses it.
    Ref<Field> bare = makeRef<Field>();
    bare->setBounds(0, 0, 40, 10);
    canvas->addSprite(bare.get());
    canvas->leftPressed(5, 5, 1, 0);
    canvas->leftReleased(5, 5, 0);
    type("ab");
    key(Field::KeyLeft);
    // Typing "ab" and pressing Left leaves the cursor at 1, so Backspace removes "a". With no
    // font, the cursor's x stays 0.
    key(Field::KeyBackspace);
    EXPECT_EQ(bare->getText(), "b");
    EXPECT_EQ(bare->getCursorX(), 0);
    DirectDrawSurface* target = make32(40, 10);
    target->fill(0);
    bare->draw(target);
    for (int x = 0; x < 40; ++x)
        ASSERT_EQ(peek(target, x, 0), 0u) << x;
}

// A layout may give a field any width and cursor width, however far out: placing the cursor works the
// room out without overflowing (the sanitizer build holds it), and the cursor stays in the text.
TEST_F(InputLabelTest, AnyWidthAndCursorWidthPlaceTheCursorInTheText)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct {
        int width, cursorWidth;
    } cases[] = {{kMin, 2}, {kMin, kMax}, {kMax, kMin}, {0, kMin}, {-5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " wide, cursor " + std::to_string(c.cursorWidth));
        Field* field = focused("abcdef");
        field->setWidth(c.width);
        field->setCursorWidth(c.cursorWidth);
        field->setCursor(3);
        key(Field::KeyLeft);
        EXPECT_EQ(field->getCursor(), 2);
        canvas->removeSprite(field);
    }
}

TEST_F(InputLabelTest, LayoutElementConfiguresTheField)
{
    // numbersonly takes 'true' here as well as the '1' used in the typing cases.
    Field* field = make("numbersonly='true' maxlength='4' charfilter='12' readonly='1' cursorwidth='3' "
                        "cursortimeon='10' cursortimeoff='20'",
                        "12");
    EXPECT_TRUE(field->isNumbersOnly());
    EXPECT_EQ(field->getMaxLength(), 4);
    EXPECT_EQ(field->getCharFilter(), "12");
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->getCursorWidth(), 3);
    EXPECT_EQ(field->getBlinker().timeOn, 10);
    EXPECT_EQ(field->getBlinker().timeOff, 20);
    EXPECT_TRUE(field->hasStateFlags(Field::StateConsumesPress));
    // All bits of this mask must be set; bits outside it are not checked.
    EXPECT_EQ(field->getInputFlags() & 29574u, 29574u);

    Field* plain = make();
    // A field without maxlength gets -1, which the typing cases show means no limit.
    EXPECT_EQ(plain->getMaxLength(), -1);
    const std::string& set = Field::defaultCharacterSet();
    // The built-in set has 148 characters, beginning with a space and the capital letters. A field
    // with no charfilter uses it unchanged.
    EXPECT_EQ(set.size(), 148u);
    EXPECT_EQ(set.substr(0, 27), " ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(set.substr(63, 18), "!@#$%*()/:;'+,-.=?");
    EXPECT_EQ(plain->getCharFilter(), set);
}

} // namespace
