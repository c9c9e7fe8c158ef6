/*
 * Implements a one-line editable text field. Key and character events edit text at cursor, and
 * setCursor clamps the cursor, scrolls the visible window that starts at firstShown and restarts
 * the blinker. drawAt then draws the characters that fit from firstShown, the inverted selection
 * and the cursor. Bytes at or above 161 are treated as halves of two-byte pairs; stepLeft,
 * stepRight, scrollToCursor and characterAt use the parity of such bytes before a position so
 * movement steps over whole pairs. A CursorBlinker keeps the blink timing, and when only the blink
 * changed, changesInPlace and repaintInPlace let the cursor be inverted again without a full
 * redraw.
 */
#include "toolkit/widget/PixelFontInputLabel.h"

#include "compat/win32/system/notify/beep.h"
#include "compat/win32/system/notify/messagebox.h"
#include "platform/font/BitmapFont.h"
#include "platform/raster/Fill.h"
#include "resources/layout/XmlAttr.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <algorithm>
#include <limits>

const ClassRecord PixelFontInputLabel::classRecord("PixelFontInputLabel", &PixelFontLabel::classRecord);

namespace {

// This threshold drives the pair logic, and onKeyTyped also refuses to insert bytes at or above
// it.
bool isHigh(char c)
{
    return static_cast<unsigned char>(c) >= 161;
}

} // namespace

// The phase advances by the elapsed time, with negative times counted as 0, modulo on plus off,
// and the cursor shows while the phase is below timeOn. With on 500 and off 300, a phase of 450
// plus 100 elapsed gives 550, so the cursor hides. The sum is taken in long long so large times
// cannot overflow; the result is true only when visibility changes.
bool CursorBlinker::update(int elapsedMs)
{
    const long long period = static_cast<long long>(timeOn) + timeOff;
    bool nowVisible = true;
    // Without a sensible period the cursor simply stays on.
    if (period > 0) {
        phase = static_cast<int>((static_cast<long long>(phase) + std::max(elapsedMs, 0)) % period);
        nowVisible = phase < timeOn;
    }
    if (nowVisible == visible)
        return false;
    visible = nowVisible;
    changed = true;
    return true;
}

// Starts the on time again; changed is raised only if the cursor was hidden, for the in-place
// repaint.
void CursorBlinker::restart()
{
    phase = 0;
    if (!visible) {
        visible = true;
        changed = true;
    }
}

// changed is cleared even when nothing is drawn, since a full draw covers the blink.
void CursorBlinker::draw(Surface* target, int x, int y)
{
    if (visible && target && width > 0 && height > 0)
        invertRect(target, x, y, width, height);
    changed = false;
}

const std::string& PixelFontInputLabel::defaultCharacterSet()
{
    static const std::string set =
        " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!@#$%*()/:;'+,-.=?"
        "\xA1\xA2\xA3\xA5\xA7\xA9\xAE\xBF"
        "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6"
        "\xD8\xD9\xDA\xDB\xDC\xDD\xDF"
        "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6"
        "\xF8\xF9\xFA\xFB\xFC"
        "?";
    return set;
}

PixelFontInputLabel::PixelFontInputLabel()
    : charFilter(defaultCharacterSet()), blinker(std::make_unique<CursorBlinker>(this))
{
    // The press-consuming flag is checked in onLeftPressed before it asks the canvas to consume
    // the event.
    addStateFlags(StateConsumesPress);
    addInputFlags(29574);
}

PixelFontInputLabel::~PixelFontInputLabel() = default;

void PixelFontInputLabel::readXML(const TiXmlElement* element)
{
    PixelFontLabel::readXML(element);
    if (!element)
        return;
    XmlAttr::getBool(element, "numbersonly", numbersOnly);
    XmlAttr::getInt(element, "maxlength", maxLength);
    XmlAttr::getString(element, "charfilter", charFilter);
    XmlAttr::getBool(element, "readonly", readOnly);
    XmlAttr::getInt(element, "cursorwidth", cursorWidth);
    // The blink times go straight into the blinker; if on plus off is zero or less, the cursor
    // stays lit.
    XmlAttr::getInt(element, "cursortimeon", blinker->timeOn);
    XmlAttr::getInt(element, "cursortimeoff", blinker->timeOff);
    // Sizes the cursor for the font and text just read.
    setCursor(cursor);
}

void PixelFontInputLabel::setText(const std::string& newText)
{
    // Replacing the text puts the cursor at its end, which also scrolls the field to it.
    PixelFontLabel::setText(newText);
    setCursor(static_cast<int>(text.size()));
}

void PixelFontInputLabel::setFocused(bool value)
{
    // Focus changes redraw only when the value actually differs.
    if (value == focused)
        return;
    focused = value;
    setDirty(true);
}

// Both ends are clamped and ordered, so any pair of indices is measured without running off the
// text.
int PixelFontInputLabel::textWidth(int from, int to) const
{
    const int length = static_cast<int>(text.size());
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    if (!font || from == to)
        return 0;
    return font->measureMarkup(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

// Counts high bytes among the first count bytes; an odd count means that position falls between
// the two halves of a pair.
int PixelFontInputLabel::highBytesBefore(int count) const
{
    count = std::clamp(count, 0, static_cast<int>(text.size()));
    return static_cast<int>(std::count_if(text.begin(), text.begin() + count, isHigh));
}

// The scroll comes first because cursorX is measured from the new firstShown. The blinker is
// resized to the font's line height on every call, which is why readXML ends with setCursor; while
// selecting, the selection end follows the cursor.
void PixelFontInputLabel::setCursor(int position)
{
    cursor = std::clamp(position, 0, static_cast<int>(text.size()));
    scrollToCursor();
    cursorX = textWidth(firstShown, cursor);
    blinker->restart();
    blinker->setSize(cursorWidth, font ? font->getLineHeight() : 0);
    if (selecting)
        setSelectionEnd(cursor);
    setDirty(true);
}

void PixelFontInputLabel::scrollToCursor()
{
    const int length = static_cast<int>(text.size());
    // The layout may give any width and cursor width: the room between them is worked out wide, and a
    // field with less than none shows from the cursor on.
    const int room = static_cast<int>(std::clamp(static_cast<long long>(getWidth()) - cursorWidth,
                                                 static_cast<long long>(std::numeric_limits<int>::min()),
                                                 static_cast<long long>(std::numeric_limits<int>::max())));
    firstShown = std::clamp(firstShown, 0, length);
    // A firstShown inside a pair is moved back to the pair's start.
    if (highBytesBefore(firstShown) % 2 == 1)
        firstShown = stepLeft(firstShown);
    // A cursor left of the window makes the window start at the cursor.
    if (cursor < firstShown)
        firstShown = cursor;
    // With the cursor past the right edge, characters drop off the left until the text up to the
    // cursor fits. With room 60 and 10-wide characters, a cursor at 8 moves firstShown from 0 to
    // 2.
    while (firstShown < cursor && textWidth(firstShown, cursor) > room)
        firstShown = stepRight(firstShown);
    // Room left at the end (the text got shorter) takes back the characters hidden on the left.
    while (firstShown > 0 && textWidth(stepLeft(firstShown), length) <= room)
        firstShown = stepLeft(firstShown);
}

// Walks whole characters from firstShown while they fit in the full width; the cursor width is not
// subtracted here.
int PixelFontInputLabel::lastShown() const
{
    const int length = static_cast<int>(text.size());
    int end = firstShown;
    while (end < length && textWidth(firstShown, stepRight(end)) <= getWidth())
        end = stepRight(end);
    return end;
}

// An empty range is stored with an end of -1.
void PixelFontInputLabel::setSelection(int start, int end)
{
    selectionStart = start;
    selectionEnd = start == end ? -1 : end;
    setDirty(true);
}

void PixelFontInputLabel::setSelectionStart(int start)
{
    setSelection(start, selectionEnd);
}

void PixelFontInputLabel::setSelectionEnd(int end)
{
    setSelection(selectionStart, end);
}

void PixelFontInputLabel::selectAll()
{
    setSelection(0, static_cast<int>(text.size()));
}

// Position and count are clamped to the text; textChanged makes the next drawAt invalidate once.
void PixelFontInputLabel::erase(int position, int count)
{
    const int length = static_cast<int>(text.size());
    position = std::clamp(position, 0, length);
    count = std::clamp(count, 0, length - position);
    text.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
    textChanged = true;
    setDirty(true);
}

bool PixelFontInputLabel::deleteSelection()
{
    if (!hasSelection())
        return false;
    // Indices left over from a longer text are cut to the present one.
    const int length = static_cast<int>(text.size());
    const int low = std::clamp(std::min(selectionStart, selectionEnd), 0, length);
    const int high = std::clamp(std::max(selectionStart, selectionEnd), 0, length);
    erase(low, high - low);
    clearSelection();
    // The cursor goes to the lower end, where the removed text began.
    setCursor(low);
    return true;
}

// With one plain byte followed by a pair, position 3 finds one high byte before index 2, an odd
// count, and steps back by 2 to 1.
int PixelFontInputLabel::stepLeft(int from) const
{
    if (from <= 0)
        return 0;
    // The byte left of the position closes a pair when an odd count of halves comes before it.
    const int step = from >= 2 && highBytesBefore(from - 1) % 2 == 1 ? 2 : 1;
    return from - step;
}

int PixelFontInputLabel::stepRight(int from) const
{
    const int length = static_cast<int>(text.size());
    if (from >= length)
        return length;
    // An odd count up to and including byte from means that byte opens a pair, so the step covers
    // both halves.
    const int step = highBytesBefore(from + 1) % 2 == 1 ? 2 : 1;
    return std::min(from + step, length);
}

// Left and Right use the result so that their first press only drops a selection; Home and End
// move either way.
bool PixelFontInputLabel::dropsSelection()
{
    if (selecting || !hasSelection())
        return false;
    clearSelection();
    return true;
}

void PixelFontInputLabel::onKeyPressed(int key)
{
    if (!focused || readOnly)
        return;
    const int length = static_cast<int>(text.size());
    switch (key) {
    case KeyBackspace:
        // A selection is deleted instead of a character; otherwise one byte, or two when the byte
        // left of the cursor is high, is erased and the cursor moves back.
        if (!deleteSelection() && cursor > 0) {
            const int step = cursor >= 2 && isHigh(text[static_cast<std::size_t>(cursor - 1)]) ? 2 : 1;
            erase(cursor - step, step);
            setCursor(cursor - step);
        }
        break;
    case KeyTab: setFocused(true); break;
    case KeyEnter: setFocused(false); break;
    // Shift anchors a selection at the cursor, and later setCursor calls extend it until Shift is
    // released.
    case KeyShift:
        heldInput |= HeldShift;
        if (!selecting) {
            clearSelection();
            selecting = true;
            setSelectionStart(cursor);
        }
        break;
    case KeyCtrl: heldInput |= HeldCtrl; break;
    case KeyEscape: clearSelection(); break;
    case KeyEnd:
        setCursor(length);
        dropsSelection();
        break;
    case KeyHome:
        setCursor(0);
        dropsSelection();
        break;
    case KeyLeft:
        // Ctrl+Left skips the spaces left of the cursor, then the word before them, landing on
        // that word's first byte.
        if (heldInput & HeldCtrl) {
            int at = cursor;
            while (at > 0 && text[static_cast<std::size_t>(at - 1)] == ' ')
                --at;
            while (at > 0 && text[static_cast<std::size_t>(at - 1)] != ' ')
                at = stepLeft(at);
            setCursor(at);
        } else if (!dropsSelection()) {
            setCursor(stepLeft(cursor));
        }
        break;
    case KeyRight:
        // Ctrl+Right skips the rest of the word, then the spaces after it, landing on the next
        // word's start.
        if (heldInput & HeldCtrl) {
            int at = cursor;
            while (at < length && text[static_cast<std::size_t>(at)] != ' ')
                ++at;
            while (at < length && text[static_cast<std::size_t>(at)] == ' ')
                at = stepRight(at);
            setCursor(at);
        } else if (!dropsSelection()) {
            setCursor(stepRight(cursor));
        }
        break;
    case KeyDelete:
        if (!deleteSelection() && cursor < length) {
            // Two bytes go when the cursor's byte is high and another follows; setCursor(cursor)
            // then scrolls the field and redraws it.
            const int step = isHigh(text[static_cast<std::size_t>(cursor)]) && cursor + 1 < length ? 2 : 1;
            erase(cursor, step);
            setCursor(cursor);
        }
        break;
    default: break;
    }
}

void PixelFontInputLabel::onKeyReleased(int key)
{
    if (!focused)
        return;
    // Releasing Shift ends selecting but keeps the selection made so far.
    if (key == KeyShift) {
        heldInput &= ~HeldShift;
        selecting = false;
    } else if (key == KeyCtrl) {
        heldInput &= ~HeldCtrl;
    }
}

void PixelFontInputLabel::onKeyTyped(int character)
{
    // Only the low byte counts; a non-digit in digits-only mode, an unfocused or read-only field,
    // and high bytes are all turned away silently.
    const int c = character & 0xFF;
    if ((numbersOnly && (c < '0' || c > '9')) || !focused || readOnly || c >= 161)
        return;
    // Control characters come with the keys that make them (Backspace, Tab, Enter, Escape), which the
    // key handler has dealt with: they are not text, and must neither erase a selection nor beep.
    if (c < 32 || c == 127)
        return;
    // The selection is erased before the length and filter checks, so a refused character still
    // removes it.
    deleteSelection();
    selecting = false;
    // A negative maxLength means no limit.
    const bool full = maxLength >= 0 && static_cast<int>(text.size()) >= maxLength;
    if (full || charFilter.find(static_cast<char>(c)) == std::string::npos) {
        MessageBeep(MB_ICONWARNING); // the exclamation sound
        return;
    }
    // The insert position is capped at the text length.
    text.insert(static_cast<std::size_t>(std::min(cursor, static_cast<int>(text.size()))), 1, static_cast<char>(c));
    textChanged = true;
    setCursor(cursor + 1);
    setDirty(true);
}

int PixelFontInputLabel::characterAt(int x) const
{
    // The click x is turned into a position in the whole text by adding the width hidden left of
    // firstShown. With 10-wide characters, firstShown 2 and a click 15 pixels into the field, rx
    // is 35 and the position is 3.
    const int rx = x - getAbsoluteX() + textWidth(0, firstShown);
    const int length = static_cast<int>(text.size());
    if (rx >= textWidth(0, length))
        return length;
    int i = 0;
    while (i < length && rx >= textWidth(0, i + 1))
        ++i;
    if (highBytesBefore(i) % 2 == 1)
        --i;
    return std::max(i, 0);
}

// A single click places the cursor and anchors a selection there; a double click selects
// everything with the cursor at the end.
void PixelFontInputLabel::onLeftPressed(int x, int y, int, int doubleClick)
{
    pressX = x;
    pressY = y;
    if (readOnly) {
        setFocused(false);
        return;
    }
    heldInput |= HeldMouse;
    setFocused(true);
    if (doubleClick == 0) {
        const int at = characterAt(x);
        setCursor(at);
        if (!selecting) {
            setSelection(at, -1);
            selecting = true;
        }
    } else {
        selectAll();
        setCursor(static_cast<int>(text.size()));
    }
    if (hasStateFlags(StateConsumesPress) && getCanvas())
        getCanvas()->consumeEvent();
}

void PixelFontInputLabel::onMouseMoved(int x, int y, int)
{
    // The canvas follows every press with a move to the same point; that one move is no drag, and must
    // not pull the cursor of a double click back from the end. Later moves to that point are drags.
    const bool echoOfPress = x == pressX && y == pressY;
    // The stored point is reset on every move, so only the first move after a press can be taken
    // as its echo.
    pressX = pressY = -1;
    if (echoOfPress)
        return;
    // A drag moves the cursor, and because the press set selecting, the selection end follows it.
    if ((heldInput & HeldMouse) && contains(x, y) && !readOnly)
        setCursor(characterAt(x));
}

void PixelFontInputLabel::onLeftReleased(int, int, int)
{
    pressX = pressY = -1;
    heldInput &= ~HeldMouse;
    selecting = false;
}

void PixelFontInputLabel::onMouseExited(int, int)
{
    // Leaving the field ends any drag and also forgets held Shift and Ctrl.
    selecting = false;
    heldInput = 0;
}

void PixelFontInputLabel::tick()
{
    PixelFontLabel::tick();
    // blinkOnly is set after setDirty, which clears it, and stays true only if nothing else had
    // dirtied the label.
    if (blinker->update(getFrameRate().getElapsedMs())) {
        const bool changedOtherwise = isDirty();
        setDirty(true);
        blinkOnly = !changedOtherwise;
    }
}

void PixelFontInputLabel::setDirty(bool dirty)
{
    // Any dirtying other than the blink clears blinkOnly, so a real change forces a full draw.
    PixelFontLabel::setDirty(dirty);
    blinkOnly = false;
}

bool PixelFontInputLabel::changesInPlace(Rect& area) const
{
    // The in-place repaint needs the last full draw's cursor rectangle to still match the label's
    // position and the blinker's size; otherwise a full draw is required.
    if (!blinkOnly || !cursorDrawn || getAbsoluteX() != drawnX || getAbsoluteY() != drawnY ||
        cursorArea != Rect(drawnX + cursorX, drawnY, blinker->width, blinker->height))
        return false;
    area = cursorArea;
    return true;
}

void PixelFontInputLabel::repaintInPlace(Surface* target)
{
    // Inverting twice restores the pixels, so the rectangle is inverted only when the wanted state
    // differs from what is on screen.
    const bool show = blinker->visible && cursorArea.width > 0 && cursorArea.height > 0;
    if (show != cursorShown && target)
        invertRect(target, cursorArea.x, cursorArea.y, cursorArea.width, cursorArea.height);
    cursorShown = show;
    blinker->changed = false;
}

void PixelFontInputLabel::drawAt(Surface* target, int x, int y)
{
    if (!target || !font)
        return;
    // A text edit invalidates once, on the next draw.
    if (textChanged) {
        textChanged = false;
        invalidate();
    }
    // One line, moved along so the cursor stays inside the field: the characters that fit from the
    // first one shown.
    const int end = lastShown();
    if (textShown && end > firstShown)
        drawLine(target, x, y,
                 text.substr(static_cast<std::size_t>(firstShown), static_cast<std::size_t>(end - firstShown)));
    // The selection is clamped to the visible range and shown only while the field is focused and
    // editable.
    if (hasSelection() && focused && !readOnly) {
        const int low = std::clamp(std::min(selectionStart, selectionEnd), firstShown, end);
        const int high = std::clamp(std::max(selectionStart, selectionEnd), firstShown, end);
        const int width = textWidth(low, high);
        if (width > 0)
            invertRect(target, x + textWidth(firstShown, low), y, width, font->getLineHeight());
    }
    blinker->draw(target, x + cursorX, y);
    // The cursor state recorded here is what changesInPlace and repaintInPlace compare against.
    cursorDrawn = true;
    cursorShown = blinker->visible && blinker->width > 0 && blinker->height > 0;
    cursorArea = Rect(x + cursorX, y, blinker->width, blinker->height);
    drawnX = x;
    drawnY = y;
}
