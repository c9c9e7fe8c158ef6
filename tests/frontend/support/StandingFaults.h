// What stands on a play screen, checked from the sprites' rectangles (standingFaults): no figure (a
// miner, a cart, their parts) and not the hourglass's timer stands on a button, the timer stands on no
// figure, the classic pipe's shaft stands over no dialog and shows in none's clear margin, and every
// figure lies on the screen. A figure's box there is the part of its picture that its mask paints, not
// its rectangle.
#pragma once

#include "frontend/support/SpriteBoxes.h"
#include "game/actors/Jack.h"
#include "game/actors/MineCart.h"
#include "game/field/ClassicPlayScene.h"
#include "game/field/PlayScene.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/widget/ButtonBlit.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The figures on a canvas: every miner and every cart, each with the parts drawn with it (the miner's
// blink, poses and arm; the cart's gold and wheels), as long as they are shown.
inline std::vector<Sprite*> figures(SpriteCanvas& canvas)
{
    std::vector<Sprite*> found;
    auto add = [&](Sprite* part) {
        if (part != nullptr && !part->isObsolete() && part->isVisible())
            found.push_back(part);
    };
    for (Sprite* sprite : canvas.getSprites()) {
        if (auto* jack = dynamic_cast<Jack*>(sprite)) {
            add(jack);
            add(jack->getBlinkSprite());
            for (int pose = 0; pose < Jack::PoseCount; ++pose)
                add(jack->getPoseSprite(pose));
            if (auto* classic = dynamic_cast<JackClassic*>(jack))
                add(classic->getArm());
        } else if (auto* cart = dynamic_cast<MineCart*>(sprite)) {
            add(cart);
            add(cart->getGoldSprite());
            if (auto* classic = dynamic_cast<MineCartClassic*>(cart))
                for (BitmapSprite* wheel : classic->getWheels())
                    add(wheel);
        }
    }
    return found;
}

// The place of the hourglass's timer on a play screen: its picture's frame centred on the layout point.
inline Box timerBox()
{
    SurfaceHolder* image = ResourceManager::getImage("IMAGE_HOURGLASS_ICON");
    const int frames = getResourceInt("INT_NR_OF_TIMER_FRAMES");
    if (image == nullptr || image->getSurface() == nullptr || frames < 1)
        return {};
    const int width = static_cast<int>(image->getSurface()->getDesc().width);
    const int height = static_cast<int>(image->getSurface()->getDesc().height) / frames;
    const Point& at = getResourcePoint("POINT_TIMER_POS");
    return {at.x - width / 2, at.y - height / 2, width, height};
}

// The columns of a dialog's rectangle that its pictures paint, its frame or its shadow: a framed
// dialog draws its side pieces from 13 pixels inside its left edge and from 30 inside its right one.
inline Box coverOf(Dialog* dialog, PaintedAreas& areas)
{
    Box cover = boxOf(dialog);
    auto* framed = dynamic_cast<FramedDialog*>(dialog);
    if (framed == nullptr)
        return cover;
    auto painted = [&](SurfaceHolder* piece) {
        Surface* mask = piece != nullptr ? piece->getMask() : nullptr;
        if (mask == nullptr)
            return Box{};
        const SurfaceDesc& size = mask->getDesc();
        return areas.of(mask, {0, 0, static_cast<int>(size.width), static_cast<int>(size.height)});
    };
    const Box left = painted(framed->getLeftImage());
    const Box right = painted(framed->getRightImage());
    const int from = cover.x + 13 + (left.empty() ? 0 : left.x);
    const int to = right.empty() ? cover.x + cover.width - 13 : cover.x + cover.width - 30 + right.x + right.width;
    cover.x = from;
    cover.width = std::min(to, boxOf(dialog).x + boxOf(dialog).width) - from;
    return cover;
}

struct StandingFault {
    enum Kind { OnButton, TimerOnFigure, OffScreen, ShaftOverDialog };
    Kind kind;
    std::string text;
};

// Everything that stands where it should not on the canvas; empty when all is in order.
inline std::vector<StandingFault> standingFaults(SpriteCanvas& canvas, int screenWidth, int screenHeight,
                                                 PaintedAreas& areas)
{
    std::vector<StandingFault> faults;
    auto say = [&](StandingFault::Kind kind, auto&&... parts) {
        std::ostringstream text;
        (text << ... << parts);
        faults.push_back({kind, text.str()});
    };
    auto nameOf = [](Sprite* sprite) {
        if (!sprite->getName().empty())
            return sprite->getName();
        if (dynamic_cast<MineCart*>(sprite) != nullptr)
            return std::string("a cart");
        if (dynamic_cast<Jack*>(sprite) != nullptr)
            return std::string("the miner");
        if (dynamic_cast<MineCart*>(sprite->getParent()) != nullptr)
            return std::string("a cart's part");
        return std::string("a figure's part");
    };
    const auto sprites = canvas.getSprites();
    PlayScene* field = nullptr;
    std::vector<Sprite*> buttons;
    for (Sprite* sprite : sprites) {
        if (sprite->isObsolete() || !sprite->isVisible())
            continue;
        if (auto* play = dynamic_cast<PlayScene*>(sprite))
            field = play;
        else if (dynamic_cast<ButtonBlit*>(sprite) != nullptr && dialogHolding(sprite) == nullptr)
            buttons.push_back(sprite);
    }

    // Figures and the timer stand on no button; the timer stands on no figure.
    std::vector<std::pair<Sprite*, Box>> shown;
    for (Sprite* figure : figures(canvas))
        if (const Box box = paintedBox(figure, areas); !box.empty())
            shown.emplace_back(figure, box);
    for (const auto& [figure, box] : shown)
        for (Sprite* button : buttons)
            if (box.overlaps(boxOf(button)))
                say(StandingFault::OnButton, nameOf(figure), " ", box, " stands on the button ", button->getName(), " ",
                    boxOf(button));
    if (field != nullptr) {
        const Box timer = timerBox();
        for (Sprite* button : buttons)
            if (!timer.empty() && timer.overlaps(boxOf(button)))
                say(StandingFault::OnButton, "the hourglass's timer ", timer, " stands on the button ",
                    button->getName(), " ", boxOf(button));
        for (const auto& [figure, box] : shown)
            if (!timer.empty() && timer.overlaps(box))
                say(StandingFault::TimerOnFigure, "the hourglass's timer ", timer, " stands on ", nameOf(figure), " ",
                    box);
    }

    // Every figure is on the screen.
    const Box screen{0, 0, screenWidth, screenHeight};
    for (const auto& [figure, box] : shown)
        if (!box.inside(screen))
            say(StandingFault::OffScreen, nameOf(figure), " ", box, " is not all on the ", screenWidth, "x",
                screenHeight, " screen");

    // The classic pipe's shaft lies under every dialog: none of its sprites is drawn over one, and where
    // the shaft runs through a dialog's rectangle the dialog paints over it (its frame or its shadow),
    // so the shaft does not show in its clear margin along its edge.
    if (dynamic_cast<ClassicPlayScene*>(field) != nullptr) {
        const Rect& window = getResourceRect("RECT_TEMP_BLOCK_CLIP_RECT_CLASSIC");
        Box shaft{window.x, window.y, window.width, window.height};
        std::vector<std::size_t> shaftSprites;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            Sprite* sprite = sprites[i];
            const std::string& name = sprite->getName();
            const bool cap = name == "SPRITE_PIPE_TOP_CLASSIC" || name == "SPRITE_PIPE_BOTTOM_CLASSIC";
            if (sprite->isObsolete() || !sprite->isVisible() || (!cap && name != "SPRITE_TEMP_BLOCK"))
                continue;
            shaftSprites.push_back(i);
            if (cap) { // the caps span the pipe's walls
                const Box ends = boxOf(sprite);
                const int left = std::min(shaft.x, ends.x), top = std::min(shaft.y, ends.y);
                const int right = std::max(shaft.x + shaft.width, ends.x + ends.width);
                const int bottom = std::max(shaft.y + shaft.height, ends.y + ends.height);
                shaft = {left, top, right - left, bottom - top};
            }
        }
        for (std::size_t at = 0; at < sprites.size(); ++at) {
            auto* dialog = dynamic_cast<Dialog*>(sprites[at]);
            if (dialog == nullptr || dialog->isObsolete() || !dialog->isVisible())
                continue;
            const Box box = boxOf(dialog);
            for (std::size_t i : shaftSprites)
                if (i > at && boxOf(sprites[i]).overlaps(box))
                    say(StandingFault::ShaftOverDialog, "the shaft's ", sprites[i]->getName(), " ", boxOf(sprites[i]),
                        " is drawn over ", dialog->getName(), " ", box);
            const Box through = shaft.cut(box);
            const Box cover = coverOf(dialog, areas);
            if (!through.empty() && (through.x < cover.x || through.x + through.width > cover.x + cover.width))
                say(StandingFault::ShaftOverDialog, "the pipe's shaft ", shaft, " shows in the clear margin of ",
                    dialog->getName(), " ", box, " beside its edge (it paints x ", cover.x, " to ",
                    cover.x + cover.width, ")");
        }
    }
    return faults;
}

} // namespace testsupport
