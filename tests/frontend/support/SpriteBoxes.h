// What a player sees of a screen's sprites, as rectangles: a sprite's box, the dialogs shown with
// every part of them, the lines of text a control writes, a dialog's frame and the part of a picture its
// mask paints. The checks of dialogs, tooltips and figures stand on these; they only walk the sprite
// tree, so they work on any host, headless too.
#pragma once

#include "platform/surface/Surface.h"
#include "toolkit/dialog/Dialog.h"
#include "toolkit/dialog/FramedDialog.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/sprite/TooltipSource.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <algorithm>
#include <climits>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace testsupport {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool inside(const Box& outer) const
    {
        return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
               y + height <= outer.y + outer.height;
    }
    bool overlaps(const Box& other) const
    {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
    }
    bool empty() const { return width <= 0 || height <= 0; }
    Box cut(const Box& other) const
    {
        const int left = std::max(x, other.x), top = std::max(y, other.y);
        const int right = std::min(x + width, other.x + other.width);
        const int bottom = std::min(y + height, other.y + other.height);
        return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
};

inline std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.x << ", " << b.y << ", " << b.width << "x" << b.height << ")";
}

inline Box boxOf(const Sprite* sprite)
{
    return {sprite->getAbsoluteX(), sprite->getAbsoluteY(), sprite->getWidth(), sprite->getHeight()};
}

namespace detail {

inline void collect(Sprite* sprite, std::vector<Sprite*>& into)
{
    if (sprite == nullptr || sprite->isObsolete() || !sprite->isVisible())
        return;
    into.push_back(sprite);
    if (auto* container = dynamic_cast<SpriteContainer*>(sprite))
        for (Sprite* child : container->getChildren())
            collect(child, into);
}

// Each dialog the player sees on the canvas, with every part of it the player sees, nested ones too.
struct ShownDialog {
    Dialog* dialog;
    std::vector<Sprite*> parts;
};
inline std::vector<ShownDialog> shownDialogs(SpriteCanvas& canvas)
{
    std::vector<ShownDialog> shown;
    for (Sprite* top : canvas.getSprites()) {
        auto* dialog = dynamic_cast<Dialog*>(top);
        if (dialog == nullptr || dialog->isObsolete() || !dialog->isVisible())
            continue;
        std::vector<Sprite*> parts;
        for (Sprite* child : dialog->getChildren())
            collect(child, parts);
        shown.push_back({dialog, std::move(parts)});
    }
    return shown;
}

// The rectangles a control's text takes: each line of a label, a button whole (its caption).
inline std::vector<Box> textBoxes(Sprite* sprite)
{
    std::vector<Box> boxes;
    if (auto* label = dynamic_cast<PixelFontLabel*>(sprite)) {
        if (label->getText().empty() || !label->isTextShown() || label->getFont() == nullptr)
            return boxes;
        const auto& lines = label->getLines();
        const auto& at = label->getLinePositions();
        for (std::size_t i = 0; i < lines.size() && i < at.size(); ++i)
            if (!lines[i].empty())
                boxes.push_back({label->getAbsoluteX() + at[i].x, label->getAbsoluteY() + at[i].y,
                                 label->styledWidth(lines[i]), label->styledHeight()});
    } else if (dynamic_cast<TooltipSource*>(sprite) != nullptr && dynamic_cast<SpriteContainer*>(sprite) == nullptr) {
        boxes.push_back(boxOf(sprite));
    }
    return boxes;
}

} // namespace detail

// The frame a player sees: a framed dialog draws its sides 13 pixels inside its rectangle.
inline Box frameOf(Dialog* dialog)
{
    Box frame = boxOf(dialog);
    if (dynamic_cast<FramedDialog*>(dialog) != nullptr) {
        frame.x += FramedDialog::kSideInset;
        frame.width -= 2 * FramedDialog::kSideInset;
    }
    return frame;
}

inline Dialog* dialogHolding(Sprite* sprite)
{
    for (Sprite* up = sprite; up != nullptr; up = up->getParent())
        if (auto* dialog = dynamic_cast<Dialog*>(up))
            return dialog;
    return nullptr;
}

// The rectangle a picture's mask paints: the rows and columns of `area` (a part of the picture) that
// hold a pixel the mask lets through, relative to the area; empty when it paints nothing. Pictures do
// not change, so the answers are kept for as long as the cache lives (no longer than the pictures).
class PaintedAreas {
public:
    Box of(Surface* mask, const Box& area)
    {
        const auto key = std::make_tuple(mask, area.x, area.y, area.width, area.height);
        if (auto found = known.find(key); found != known.end())
            return found->second;
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
                if ((Surface::getPixel(mask, area.x + x, area.y + y) & 0xFFFFFF) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        const Box painted = left == INT_MAX ? Box{} : Box{left, top, right - left, bottom - top};
        known.emplace(key, painted);
        return painted;
    }

private:
    std::map<std::tuple<Surface*, int, int, int, int>, Box> known;
};

// What the player sees of a sprite: the part of its frame its mask paints (the whole frame without a
// mask), cut to its clip rectangle; empty when it is hidden or fully transparent.
inline Box paintedBox(Sprite* sprite, PaintedAreas& areas)
{
    Box box = boxOf(sprite);
    auto* bitmap = dynamic_cast<BitmapSprite*>(sprite);
    if (!sprite->isVisible() || sprite->isObsolete() || (bitmap != nullptr && bitmap->getAlpha() == 0))
        return {};
    if (Surface* mask = bitmap != nullptr ? bitmap->getMask() : nullptr) {
        const Rect* source = sprite->getSourceRect();
        const Box frame{source != nullptr ? source->x : 0, source != nullptr ? source->y : 0, box.width, box.height};
        const Box painted = areas.of(mask, frame);
        if (painted.empty())
            return {};
        box = {box.x + painted.x, box.y + painted.y, painted.width, painted.height};
    }
    if (const Rect* clip = sprite->getClipRect())
        box = box.cut({clip->x, clip->y, clip->width, clip->height});
    return box;
}

} // namespace testsupport
