/*
 * Keeps an ordered list of counted sprites, first drawn first and last on top. It repaints them
 * through a grid of dirty tiles and hands key and mouse events from the top of the list down. Each
 * frame, update steps every live sprite and then unlinks the obsolete ones after marking their
 * tiles. render turns dirty sprites into dirty tiles, counting both where they are and where they
 * were last drawn. It redraws only sprites over dirty tiles, either straight into the target or,
 * when tiled, through a composition surface copied tile by tile to a presentation surface.
 * removeSprite only marks a sprite obsolete, and removeObsolete does the unlinking.
 */
#include "toolkit/sprite/SpriteCanvas.h"

#include "platform/app/FrameTime.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/raster/Blend.h"
#include "platform/surface/DrawError.h"
#include "platform/surface/SurfaceFactory.h"
#include "toolkit/sprite/Sprite.h"

#include <algorithm>

void BitGrid::resize(int newWidth, int newHeight)
{
    // Negative sizes become 0, giving an empty grid where get is always false and set does
    // nothing.
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
    const std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // One bit per tile, packed into 32-bit words and rounded up. A 5 x 7 grid has 35 bits and
    // needs 2 words, all cleared.
    words.assign((bits + 31) / 32, 0u);
}

void BitGrid::set(int column, int row, bool value)
{
    if (column < 0 || row < 0 || column >= width || row >= height)
        return;
    // The index is row-major. In a 5-wide grid, column 2 of row 3 is bit 17 of word 0.
    const std::size_t i = static_cast<std::size_t>(row) * width + column;
    const std::uint32_t bit = 1u << (i % 32);
    if (value)
        words[i / 32] |= bit;
    else
        words[i / 32] &= ~bit;
}

bool BitGrid::get(int column, int row) const
{
    if (column < 0 || row < 0 || column >= width || row >= height)
        return false;
    const std::size_t i = static_cast<std::size_t>(row) * width + column;
    return (words[i / 32] >> (i % 32)) & 1u;
}

void BitGrid::clear()
{
    std::fill(words.begin(), words.end(), 0u);
}

bool BitGrid::any() const
{
    // The padding bits past width * height are never set, because set rejects cells outside the
    // grid, so any reports marked tiles only.
    return std::any_of(words.begin(), words.end(), [](std::uint32_t w) { return w != 0; });
}

SpriteCanvas::SpriteCanvas(int width, int height, int tileWidth, int tileHeight)
{
    init(width, height, tileWidth, tileHeight);
}

SpriteCanvas::~SpriteCanvas()
{
    // removeAll marks every sprite obsolete and removeObsolete unlinks them. Each one gets
    // onRemovedFromCanvas and loses its canvas pointer.
    removeAll();
    removeObsolete();
    unregisterInput();
    // Sprites that could not be unlinked as obsolete (a subclass refusing the mark) are let go too.
    std::vector<Ref<Sprite>> rest;
    rest.swap(sprites);
    for (Ref<Sprite>& sprite : rest) {
        sprite->onRemovedFromCanvas();
        sprite->setCanvas(nullptr);
        sprite.reset();
    }
    // Releases the counts still held from the last gathered event.
    clearDispatch();
    presentation.reset();
    composition.reset();
    background.reset();
}

void SpriteCanvas::init(int newWidth, int newHeight, int newTileWidth, int newTileHeight)
{
    registerInput();
    width = newWidth;
    height = newHeight;
    anyDirty = false;
    presentation.reset();
    composition.reset();
    background.reset();

    // A tile must have a size; a canvas without one becomes a single tile of its own size.
    if (newTileWidth < 1 || newTileHeight < 1) {
        newTileWidth = std::max(newWidth, 1);
        newTileHeight = std::max(newHeight, 1);
    }
    tileWidth = newTileWidth;
    tileHeight = newTileHeight;
    // The canvas is untiled only when one tile covers it exactly. A 640 x 480 canvas with 64 x 64
    // tiles is tiled; with a tile size of 0 it becomes one 640 x 480 tile and is untiled.
    tiled = !(newWidth == newTileWidth && newHeight == newTileHeight && newWidth % newTileWidth == 0 &&
              newHeight % newTileHeight == 0);
    if (!tiled) {
        rows = columns = 1;
    } else {
        const int w = std::max(newWidth, 0);
        const int h = std::max(newHeight, 0);
        // Partial tiles at the right and bottom count as whole ones. 640 x 480 with 64 x 100 tiles
        // gives 10 columns and 5 rows: 480 / 100 = 4, plus one for the remaining 80.
        rows = h / tileHeight + (h % tileHeight != 0 ? 1 : 0);
        columns = w / tileWidth + (w % tileWidth != 0 ? 1 : 0);
    }
    // area covers whole tiles, so it can reach past the canvas. The example above gives 640 x 500.
    area = Rect(0, 0, columns * tileWidth, rows * tileHeight);
    // Only a tiled canvas with a non-empty area gets the two working surfaces. render takes the
    // untiled path when either is missing.
    if (tiled && area.width > 0 && area.height > 0) {
        IDirectDraw4* directDraw = ResourceManager::getDirectDraw();
        presentation = createDirectDrawSurface(directDraw, area.width, area.height);
        composition = createDirectDrawSurface(directDraw, area.width, area.height);
    }
    grid.resize(columns, rows);
    // Every tile starts dirty, so the first render paints the whole canvas.
    invalidateAll(true);
}

void SpriteCanvas::setBackground(Surface* surface)
{
    background.reset(surface);
    invalidateAll(true);
}

int SpriteCanvas::indexOf(const Sprite* sprite) const
{
    auto it = std::find(sprites.begin(), sprites.end(), sprite);
    return it == sprites.end() ? -1 : static_cast<int>(it - sprites.begin());
}

// The canvas pointer is set before onAddedToCanvas, so the handler already sees its canvas. An
// index past the end appends, and nothing stops the same sprite being inserted twice.
void SpriteCanvas::insertAt(std::size_t index, Sprite* sprite)
{
    sprite->setCanvas(this);
    sprites.insert(sprites.begin() + static_cast<std::ptrdiff_t>(std::min(index, sprites.size())), Ref<Sprite>(sprite));
    sprite->setDirty(true);
    sprite->onAddedToCanvas();
}

void SpriteCanvas::addSprite(Sprite* sprite)
{
    if (sprite)
        insertAt(sprites.size(), sprite);
}

void SpriteCanvas::addSpriteAfter(Sprite* sprite, Sprite* reference)
{
    if (!sprite)
        return;
    // Without a reference, or with one that is not listed, the sprite goes to the bottom at index
    // 0. Otherwise it goes just above the reference's first entry.
    const int at = reference ? indexOf(reference) : -1;
    insertAt(at < 0 ? 0 : static_cast<std::size_t>(at) + 1, sprite);
}

void SpriteCanvas::addSpriteBefore(Sprite* sprite, Sprite* reference)
{
    if (!sprite)
        return;
    const int at = reference ? indexOf(reference) : -1;
    // Without a reference, or with one that is not found, the sprite goes on top at the end.
    insertAt(at < 0 ? sprites.size() : static_cast<std::size_t>(at), sprite);
}

void SpriteCanvas::moveSprite(Sprite* sprite, int position)
{
    if (!sprite)
        return;
    // Every entry comes out; one goes back in, and duplicates that were merged give their counts back.
    std::vector<Ref<Sprite>> held;
    for (auto it = sprites.begin(); it != sprites.end();) {
        if (*it == sprite) {
            held.push_back(std::move(*it));
            it = sprites.erase(it);
        } else {
            ++it;
        }
    }
    if (held.empty())
        return;
    // The position is clamped to the list after removal. [a, b, c, d, e] with b moved to 3 gives
    // [a, c, d, b, e]. Negative positions mean the bottom.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(position, 0)), sprites.size());
    sprites.insert(sprites.begin() + static_cast<std::ptrdiff_t>(at), std::move(held.front()));
    held.clear();
    sprite->setDirty(true);
}

void SpriteCanvas::bringToFront(Sprite* sprite)
{
    // The size taken before removal is one past the end afterwards, which the clamp turns into the
    // top.
    moveSprite(sprite, static_cast<int>(sprites.size()));
}

void SpriteCanvas::removeSprite(Sprite* sprite)
{
    if (!sprite)
        return;
    // The sprite stays listed until removeObsolete runs, at the end of update or in the
    // destructor. Marking its present tiles gets that area repainted.
    sprite->setObsolete(true);
    markSprite(sprite, true);
}

void SpriteCanvas::removeAll()
{
    // The snapshot holds a count on each sprite, so a setObsolete override that changes the list
    // does not disturb this walk.
    std::vector<Ref<Sprite>> all = snapshot();
    for (const Ref<Sprite>& sprite : all)
        removeSprite(sprite.get());
    releaseAll(all);
}

void SpriteCanvas::removeByName(const std::string& name)
{
    std::vector<Ref<Sprite>> all = snapshot();
    for (const Ref<Sprite>& sprite : all) {
        if (sprite->getName() == name)
            removeSprite(sprite.get());
    }
    releaseAll(all);
}

Sprite* SpriteCanvas::findSprite(const std::string& name) const
{
    for (const Ref<Sprite>& sprite : sprites) {
        // Obsolete sprites are skipped. Of several live sprites with the name, the lowest in
        // drawing order wins.
        if (!sprite->isObsolete() && sprite->getName() == name)
            return sprite.get();
    }
    return nullptr;
}

Sprite* SpriteCanvas::hitTest(int x, int y, int n) const
{
    int found = 0;
    // Matches are counted from the top down, and the n-th is returned, 0 being the topmost. An
    // input barrier counts as a hit wherever the point is, and obsolete sprites count too.
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it) {
        Sprite* sprite = it->get();
        if (sprite->isInputBarrier() || sprite->contains(x, y)) {
            if (found == n)
                return sprite;
            ++found;
        }
    }
    return nullptr;
}

void SpriteCanvas::update(float elapsedSeconds, int elapsedMs, float measuredRate)
{
    // The rate is set before any sprite updates, so getFrameRate during this update sees this
    // frame's timing.
    frameRate.setFrame(elapsedSeconds, elapsedMs, measuredRate);
    std::vector<Ref<Sprite>> all = snapshot();
    for (const Ref<Sprite>& sprite : all) {
        if (!sprite->isObsolete())
            sprite->update();
    }
    releaseAll(all);
    // Sprites made obsolete during the updates are unlinked in the same call.
    removeObsolete();
}

void SpriteCanvas::update(const FrameTime& frame)
{
    update(frame.elapsedSeconds, frame.elapsedMs, frame.frameRate);
}

void SpriteCanvas::removeObsolete()
{
    bool removed = true;
    // The scan repeats until a full pass removes nothing, because onRemovedFromCanvas may make
    // other sprites obsolete.
    while (removed) {
        removed = false;
        for (std::size_t i = 0; i < sprites.size();) {
            Sprite* sprite = sprites[i].get();
            if (!sprite->isObsolete()) {
                ++i;
                continue;
            }
            // The list's count, let go once the sprite is unlinked and its canvas link settled.
            Ref<Sprite> leaving;
            sprite->onRemovedFromCanvas();
            // The tiles under the present bounds are marked while the list still holds the sprite,
            // so the area it leaves is repainted.
            markSprite(sprite, true);
            // The handler above may have changed the list: unlink by identity.
            auto it = std::find(sprites.begin(), sprites.end(), sprite);
            if (it != sprites.end()) {
                i = static_cast<std::size_t>(it - sprites.begin());
                leaving = std::move(*it);
                sprites.erase(it);
            }
            // The pointer is cleared only when no other entry of the sprite remains and no handler
            // moved it to another canvas. leaving then releases the list's count.
            if (std::find(sprites.begin(), sprites.end(), sprite) == sprites.end() && sprite->getCanvas() == this)
                sprite->setCanvas(nullptr);
            removed = true;
        }
    }
}

bool SpriteCanvas::overlaps(const Rect& a, const Rect& b)
{
    // Empty or negative sizes never overlap. Touching edges do not count: (0, 0, 10, 10) and (10,
    // 0, 5, 5) give false.
    if (a.width < 1 || a.height < 1 || b.width < 1 || b.height < 1)
        return false;
    // In 64 bits an edge that would wrap in 32 bits simply lies far beyond.
    const long long aRight = static_cast<long long>(a.x) + a.width;
    const long long aBottom = static_cast<long long>(a.y) + a.height;
    const long long bRight = static_cast<long long>(b.x) + b.width;
    const long long bBottom = static_cast<long long>(b.y) + b.height;
    return aRight > b.x && bRight > a.x && aBottom > b.y && bBottom > a.y;
}

bool SpriteCanvas::tileRange(long long x, long long y, long long w, long long h, int& c0, int& r0, int& c1,
                             int& r1) const
{
    // Sizes must fit an int, because the area is rebuilt as a Rect for the overlap test.
    if (w < 1 || h < 1 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return false;
    if (!overlaps(Rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)), area))
        return false;
    // An edge that ends exactly on a tile border also takes the tile behind it.
    c0 = static_cast<int>(std::max(x / tileWidth, 0LL));
    r0 = static_cast<int>(std::max(y / tileHeight, 0LL));
    // Negative x truncates toward zero and is clamped to column 0. With 64-wide tiles, x = 0 and w
    // = 64 give a right edge of 64, so c1 = 1 and tiles 0 and 1 are both taken.
    c1 = static_cast<int>(std::min((x + w) / tileWidth, static_cast<long long>(columns - 1)));
    r1 = static_cast<int>(std::min((y + h) / tileHeight, static_cast<long long>(rows - 1)));
    return true;
}

void SpriteCanvas::markArea(int x, int y, int w, int h, bool value)
{
    int c0, r0, c1, r1;
    if (!tileRange(x, y, w, h, c0, r0, c1, r1))
        return;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            grid.set(c, r, value);
    // anyDirty is set whenever a tile range was touched, whatever the value.
    anyDirty = true;
}

void SpriteCanvas::markRect(const Rect& rect, bool value)
{
    markArea(rect.x, rect.y, rect.width, rect.height, value);
}

void SpriteCanvas::markSprite(Sprite* sprite, bool value)
{
    if (sprite)
        markArea(sprite->getAbsoluteX(), sprite->getAbsoluteY(), sprite->getWidth(), sprite->getHeight(), value);
}

void SpriteCanvas::invalidateAll(bool value)
{
    markRect(area, value);
}

bool SpriteCanvas::isAreaDirty(const Rect& rect) const
{
    int c0, r0, c1, r1;
    // Areas off the canvas or without a size are never dirty, so sprites there are not drawn.
    if (!tileRange(rect.x, rect.y, rect.width, rect.height, c0, r0, c1, r1))
        return false;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (grid.get(c, r))
                return true;
    return false;
}

namespace {

// Where a sprite is on the canvas: its bounds at its absolute position.
Rect screenBounds(const Sprite* sprite)
{
    return Rect(sprite->getAbsoluteX(), sprite->getAbsoluteY(), sprite->getWidth(), sprite->getHeight());
}

} // namespace

void SpriteCanvas::render(Surface* target)
{
    // The in-place shortcut is tried only on an untiled canvas, before any dirty sprite is turned
    // into tiles.
    if (!tiled && repaintedInPlace(target))
        return;
    for (const Ref<Sprite>& listed : sprites) {
        Sprite* sprite = listed.get();
        if (!sprite->isDirty())
            continue;
        // Both the sprite's place now and its place when last drawn are marked. A moved sprite is
        // painted at the new place, and the old one is repainted from what lies beneath.
        const Rect now = screenBounds(sprite);
        markRect(now, true);
        if (now != sprite->getDrawnBounds())
            markRect(sprite->getDrawnBounds(), true);
    }
    // No dirty tile means no painting, and the dirty sprites keep their flag.
    if (!grid.any())
        return;
    if (tiled && presentation && composition)
        renderTiled(target);
    else
        renderUntiled(target);
}

bool SpriteCanvas::repaintedInPlace(Surface* target)
{
    // Applies only to the target painted last, with no tile dirty, because the in-place repaint
    // draws over that earlier picture.
    if (target == nullptr || target != paintedInto || grid.any())
        return false;
    std::vector<Sprite*> changed;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        Sprite* sprite = sprites[i].get();
        // A change that covers none of the canvas (a sprite without a size) needs no painting.
        if (!sprite->isDirty() || (!overlaps(screenBounds(sprite), area) && !overlaps(sprite->getDrawnBounds(), area)))
            continue;
        Rect touched;
        // One dirty sprite that is hidden or cannot change in place sends the whole frame down the
        // normal path.
        if (!sprite->isVisible() || !sprite->changesInPlace(touched))
            return false;
        // Whatever is drawn above would be changed too.
        for (std::size_t j = i + 1; j < sprites.size(); ++j)
            if (sprites[j]->isVisible() && overlaps(screenBounds(sprites[j].get()), touched))
                return false;
        changed.push_back(sprite);
    }
    // With no dirty sprite on the canvas, the normal path runs. It finds no dirty tile and paints
    // nothing.
    if (changed.empty())
        return false;
    // Every check has passed before any sprite paints, so a frame is painted either all in place
    // or all the normal way.
    for (Sprite* sprite : changed) {
        sprite->repaintInPlace(target);
        sprite->setDirty(false);
    }
    return true;
}

void SpriteCanvas::renderUntiled(Surface* target)
{
    // The background goes first at the origin, and sprites then paint in list order, bottom first.
    if (background && target)
        drawSurfaceClipped(background.get(), target, 0, 0);
    std::vector<Ref<Sprite>> all = snapshot();
    for (const Ref<Sprite>& sprite : all) {
        // The single tile covers the whole canvas here, so once it is dirty every visible sprite
        // on the canvas is drawn.
        if (!sprite->isVisible() || !isAreaDirty(screenBounds(sprite.get())))
            continue;
        const std::uint32_t failures = drawErrorCount();
        sprite->draw(target);
        // A sprite whose picture went with a lost display rebuilds it when its blit fails; it stays
        // marked and is drawn in the next frame.
        if (drawErrorCount() == failures)
            sprite->setDirty(false);
    }
    releaseAll(all);
    grid.clear();
    anyDirty = false;
    // Remembers the target so the next frame may repaint in place on it.
    paintedInto = target;
}

void SpriteCanvas::renderTiled(Surface* target)
{
    // Only dirty tiles of the composition surface are reset from the background. Clean tiles keep
    // the last frame's picture.
    if (background) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (grid.get(c, r))
                    bltFastClipped(background.get(), c * tileWidth, r * tileHeight, tileWidth, tileHeight,
                                   composition.get(), c * tileWidth, r * tileHeight);
    }
    std::vector<Ref<Sprite>> all = snapshot();
    std::vector<Sprite*> failed;
    // A sprite over any dirty tile is drawn whole and may touch clean tiles. Only dirty tiles are
    // copied on, so those strokes never reach the presentation surface.
    for (const Ref<Sprite>& sprite : all) {
        const Rect now = screenBounds(sprite.get());
        // Invisible sprites are not drawn here either.
        if (sprite->isVisible() && isAreaDirty(now)) {
            const std::uint32_t failures = drawErrorCount();
            sprite->draw(composition.get());
            if (drawErrorCount() != failures)
                failed.push_back(sprite.get());
        }
        // Every sprite's drawn bounds are updated, drawn or not, so the next render knows where
        // each one was.
        sprite->setDrawnBounds(now);
    }
    bool lost = false;
    // A single failed tile copy sets lost. The copy sits left of the ||, so later copies still run
    // after a failure.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (grid.get(c, r))
                lost = FAILED(bltFastClipped(composition.get(), c * tileWidth, r * tileHeight, tileWidth, tileHeight,
                                             presentation.get(), c * tileWidth, r * tileHeight)) ||
                       lost;
    // The presentation surface is drawn whole onto the target.
    if (target)
        drawSurfaceClipped(presentation.get(), target, 0, 0);
    // As in the untiled redraw, a sprite that failed to draw stays marked for the next frame.
    for (const Ref<Sprite>& sprite : all)
        sprite->setDirty(std::find(failed.begin(), failed.end(), sprite) != failed.end());
    releaseAll(all);
    grid.clear();
    anyDirty = false;
    if (lost) {
        // The two working surfaces went with the display: they hold nothing that the sprites cannot
        // paint again, so they are made anew and the whole canvas is painted in the next frame.
        composition->check();
        presentation->check();
        invalidateAll(true);
    }
}

std::vector<Ref<Sprite>> SpriteCanvas::snapshot() const
{
    // The copy holds a count on every sprite, so a sprite unlinked during a walk stays alive until
    // releaseAll.
    return sprites;
}

void SpriteCanvas::releaseAll(std::vector<Ref<Sprite>>& list)
{
    for (Ref<Sprite>& sprite : list)
        sprite.reset();
    list.clear();
}

void SpriteCanvas::clearDispatch()
{
    releaseAll(dispatch);
}

void SpriteCanvas::gatherKey(std::uint32_t inputBit)
{
    clearDispatch();
    // Walks from the top and stops after the first input barrier, which may itself receive the
    // key. Position and the enabled state play no part.
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it) {
        Sprite* sprite = it->get();
        if (!sprite->isObsolete() && sprite->hasInputFlags(inputBit))
            dispatch.emplace_back(sprite);
        if (sprite->isInputBarrier())
            break;
    }
}

void SpriteCanvas::gatherHits(int x, int y, std::uint32_t inputBit, bool needsEnabled)
{
    // The same walk as hitTest with n = 0, 1, 2, ...
    clearDispatch();
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it) {
        Sprite* sprite = it->get();
        if (!sprite->isInputBarrier() && !sprite->contains(x, y))
            continue;
        // Only left-button events pass needsEnabled, so a disabled sprite still gets middle and
        // right events. A barrier ends the walk, receiving the event itself when it has the bit.
        if (!sprite->isObsolete() && sprite->hasInputFlags(inputBit) &&
            (!needsEnabled || sprite->hasStateFlags(Sprite::StateEnabled)))
            dispatch.emplace_back(sprite);
        if (sprite->isInputBarrier())
            break;
    }
}

namespace {

// Calls the handler on each gathered sprite from the top, skipping obsolete ones; stops after a
// handler consumed the event when `stopAtConsumed` is set.
template <class Call>
void deliver(const std::vector<Ref<Sprite>>& receivers, const SpriteCanvas& canvas, bool stopAtConsumed, Call call)
{
    for (const Ref<Sprite>& sprite : receivers) {
        // The flag is checked before each call, so once a handler has consumed the event no later
        // receiver is called.
        if (stopAtConsumed && canvas.isConsumed())
            break;
        // A sprite made obsolete by an earlier handler of the same event is skipped.
        if (sprite->isObsolete())
            continue;
        call(sprite.get());
    }
}

} // namespace

void SpriteCanvas::deliverGathered(bool stopAtConsumed, const std::function<void(Sprite*)>& call)
{
    std::vector<Ref<Sprite>> receivers;
    // Swapping dispatch out first means a handler that starts a new gather fills an empty list and
    // leaves this delivery alone.
    receivers.swap(dispatch);
    deliver(receivers, *this, stopAtConsumed, call);
    releaseAll(receivers);
}

void SpriteCanvas::keyPressed(int key)
{
    // Each event starts unconsumed.
    consumed = false;
    gatherKey(Sprite::InputKeyPressed);
    deliverGathered(true, [&](Sprite* s) { s->onKeyPressed(key); });
}

void SpriteCanvas::keyReleased(int key)
{
    consumed = false;
    gatherKey(Sprite::InputKeyReleased);
    deliverGathered(true, [&](Sprite* s) { s->onKeyReleased(key); });
}

void SpriteCanvas::keyTyped(char character)
{
    consumed = false;
    gatherKey(Sprite::InputKeyTyped);
    // The character goes through unsigned char, so values above 127 arrive as 128 to 255 rather
    // than negative.
    deliverGathered(true, [&](Sprite* s) { s->onKeyTyped(static_cast<unsigned char>(character)); });
}

void SpriteCanvas::leftPressed(int x, int y, int buttons, int doubleClick)
{
    consumed = false;
    gatherHits(x, y, Sprite::InputLeftPressed, true);
    deliverGathered(true, [&](Sprite* s) { s->onLeftPressed(x, y, buttons, doubleClick); });
    // Hover state is brought up to date after the press handlers have run.
    trackMouseOver(x, y, buttons);
}

void SpriteCanvas::leftReleased(int x, int y, int buttons)
{
    consumed = false;
    gatherHits(x, y, Sprite::InputLeftReleased, true);
    deliverGathered(true, [&](Sprite* s) { s->onLeftReleased(x, y, buttons); });
    trackMouseOver(x, y, buttons);
}

void SpriteCanvas::middlePressed(int x, int y, int buttons, int doubleClick)
{
    consumed = false;
    gatherHits(x, y, Sprite::InputMiddlePressed, false);
    // Middle and right presses are followed by no hover update; the releases are.
    deliverGathered(true, [&](Sprite* s) { s->onMiddlePressed(x, y, buttons, doubleClick); });
}

void SpriteCanvas::middleReleased(int x, int y, int buttons)
{
    consumed = false;
    gatherHits(x, y, Sprite::InputMiddleReleased, false);
    // Middle and right releases go to every gathered receiver, whether consumed or not.
    deliverGathered(false, [&](Sprite* s) { s->onMiddleReleased(x, y, buttons); });
    trackMouseOver(x, y, buttons);
}

void SpriteCanvas::rightPressed(int x, int y, int buttons, int doubleClick)
{
    consumed = false;
    gatherHits(x, y, Sprite::InputRightPressed, false);
    deliverGathered(true, [&](Sprite* s) { s->onRightPressed(x, y, buttons, doubleClick); });
}

void SpriteCanvas::rightReleased(int x, int y, int buttons)
{
    consumed = false;
    gatherHits(x, y, Sprite::InputRightReleased, false);
    deliverGathered(false, [&](Sprite* s) { s->onRightReleased(x, y, buttons); });
    trackMouseOver(x, y, buttons);
}

void SpriteCanvas::mouseMoved(int x, int y, int buttons)
{
    consumed = false;
    trackMouseOver(x, y, buttons);
}

void SpriteCanvas::trackMouseOver(int x, int y, int buttons)
{
    std::vector<Ref<Sprite>> all = snapshot();
    bool blocked = false;
    // From the top down, a sprite below an input barrier counts as outside even under the pointer,
    // so it gets onMouseExited if it was inside. The barrier itself is judged by its own bounds.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Sprite* sprite = it->get();
        if (sprite->hasInputFlags(Sprite::InputMouseOver)) {
            const bool inside = sprite->contains(x, y);
            if ((!inside || blocked) && sprite->hasStateFlags(Sprite::StateMouseInside)) {
                sprite->removeStateFlags(Sprite::StateMouseInside);
                sprite->onMouseExited(x, y);
                // Entering and exiting also mark the sprite dirty so it is repainted.
                sprite->setDirty(true);
            } else if (inside && !blocked && !sprite->hasStateFlags(Sprite::StateMouseInside)) {
                sprite->addStateFlags(Sprite::StateMouseInside);
                sprite->onMouseEntered(x, y);
                sprite->setDirty(true);
            }
        }
        if (sprite->isInputBarrier())
            blocked = true;
    }
    // Move events go to every live sprite with the hover bit, inside or not, from the top down to
    // the first barrier.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Sprite* sprite = it->get();
        if (!sprite->isObsolete() && sprite->hasInputFlags(Sprite::InputMouseOver))
            sprite->onMouseMoved(x, y, buttons);
        if (sprite->isInputBarrier())
            break;
    }
    releaseAll(all);
}
