// The play field's hints: which of the sixteen hints applies to the field now, the panel that brings it
// with the blocks it speaks of blinking, and the two stocks it is spent from (the player's, kept by the
// statistics, and this game's). A hint is offered only while both of its stocks last; a hint asked for
// by its own number shows even when they are spent, but a stock never falls below 0.
#include "compat/win32/system/machine/timer.h"
#include "game/block/Block.h"
#include "game/effects/HintSprite.h"
#include "game/field/PlayScene.h"
#include "game/mode/GameMode.h"
#include "game/stats/StatsManager.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierLocation.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

// Idle time after which the idle hints (a first group, a new row, clearing the field) are offered.
constexpr std::uint32_t kIdleMs = 3000;

// The kinds whose hint points at their lowest block, in the order they are tried after gold: a treasure
// first, since it is lost when it is not dug out in time, then by hint number.
const std::vector<int>& typeHintOrder()
{
    static const std::vector<int> order = [] {
        std::vector<int> types;
        for (int type = 0; type < kBlockKindCount; ++type)
            if (blockKind(type).hint >= 0)
                types.push_back(type);
        auto rank = [](int type) { return std::make_pair(type != BlockTypeTreasure, blockKind(type).hint); };
        std::sort(types.begin(), types.end(), [&](int a, int b) { return rank(a) < rank(b); });
        return types;
    }();
    return order;
}

// The text of a hint; a list shorter than the hint numbers gives an empty text.
std::string hintText(Hint id)
{
    const LayoutStringList& texts = getResourceList("STRINGS_HINTS");
    return id >= 0 && static_cast<std::size_t>(id) < texts.size() ? texts[static_cast<std::size_t>(id)] : std::string();
}

} // namespace

bool PlayScene::isHintInStock(Hint id) const
{
    if (id < 0 || id >= kHintKinds)
        return false;
    const StatsManager& stats = StatsManager::instance();
    return stats.hintsEnabled && stats.hintCounts[id] >= 1 && hintCounts[id] > 0;
}

void PlayScene::spendHint(Hint id)
{
    if (id < 0 || id >= kHintKinds)
        return;
    StatsManager& stats = StatsManager::instance();
    if (stats.hintCounts[id] > 0)
        stats.useHint(id);
    if (hintCounts[id] > 0)
        --hintCounts[id];
}

Ref<HintSprite> PlayScene::showHint(std::vector<Block*>& blocks, Hint id)
{
    blocks.clear();
    if (phase != PlayPhase::Playing && phase != PlayPhase::ToolEffect)
        return nullptr;
    if (!level)
        return nullptr;
    const std::uint32_t elapsed = timeGetTime() - gameStats.lastActionTime;
    const bool idle = elapsed > kIdleMs;
    // Hints about a kind of block show when asked for by number, or when any hint is asked for and
    // their stocks last; the others only while their stocks last.
    auto offered = [&](Hint hintId) { return id == hintId || (id == kAnyHint && isHintInStock(hintId)); };

    Hint chosen = kNoHint;
    const Hint goldHint = mode.goldHint;
    if (Block* gold = level->getLowestBlockOfType(BlockTypeGold); gold && offered(goldHint)) {
        chosen = goldHint;
        blocks.push_back(gold);
    }
    for (int type : typeHintOrder()) {
        if (chosen >= 0)
            break;
        const Hint hint = blockKind(type).hint;
        if (Block* block = level->getLowestBlockOfType(type); block && offered(hint)) {
            chosen = hint;
            blocks.push_back(block);
        }
    }
    const int blockCount = level->getBlockCount();
    if (chosen < 0 && idle && !click.hasClicked && isHintInStock(kHintClickAGroup))
        chosen = kHintClickAGroup;
    if (chosen < 0 && idle && !speedUpUsed && blockCount < 26 && isHintInStock(kHintNewRow))
        chosen = kHintNewRow;
    if (chosen < 0 && level->getLevelNumber() > 1 && idle && blockCount >= 1 && blockCount <= 15 &&
        isHintInStock(kHintClearTheField))
        chosen = kHintClearTheField;
    if (chosen < 0 && isHintInStock(kHintMultiplier)) {
        const BlockGrid& grid = level->getGrid();
        for (int x = 0; x < grid.getWidth(); ++x)
            for (int y = grid.getHeight() - 1; y >= 0; --y) {
                Block* block = grid.get(x, y);
                if (block && block->getType() == BlockTypeColour && block->getMultiplier() > 1)
                    blocks.push_back(block);
            }
        if (!blocks.empty())
            chosen = kHintMultiplier;
    }
    if (chosen < 0)
        return nullptr;

    Ref<HintSprite> made = makeRef<HintSprite>(hintText(chosen), chosen, id == chosen);
    const Rect& clip = getResourceRect("RECT_HINT_CLIP_RECT_" + getName());
    made->setClipRect(clip.x, clip.y, clip.width, clip.height);
    made->setAnchor(Sprite::AnchorTopCenter);
    made->setPosition(clip.x + clip.width / 2, getResourceInt("INT_HINT_Y_POS_" + getName()));
    return made;
}

void PlayScene::requestHint(Hint id)
{
    std::vector<Block*> blocks;
    // The hint comes without a count of its own: this one holds it until the field does.
    Ref<HintSprite> made = showHint(blocks, id);
    if (!made)
        return;
    const int top = made->getAbsoluteY();
    const int height = made->getHeight();
    if (id == kAnyHint && level) {
        // An automatic hint does not cover a field that has grown up to it.
        Block* highest = level->getTopBlock();
        if (highest && highest->getAbsoluteY() <= top + height + level->getBlockHeight())
            return;
    }
    if (hint)
        hideHint();
    hint = std::move(made);

    ModifierLocationLine* slide = ModifierLocationLine::start(hint.get(), 0, -height, 0, top, 0.03f, 0);
    // Only up and down: the panel stays centred on its rectangle.
    slide->setAdjustX(false);
    slide->setEaseInOut(true);
    addSpriteAtLayer(hint.get(), "LAYER_HINTDIALOG");

    // The panel brings the hint showHint chose.
    spendHint(hint->getHintId());
    const std::size_t blinking = std::min<std::size_t>(blocks.size(), kHintBlockRoom);
    for (std::size_t i = 0; i < blinking; ++i)
        blinkSprite(blocks[i]);
}

void PlayScene::hideHint()
{
    if (!hint)
        return;
    ModifierLocationLine* slide = ModifierLocationLine::start(hint.get(), 0, hint->getAbsoluteY(), 0,
                                                              -hint->getHeight(), 0.03f, Modifier::OptionRemoveParent);
    slide->setAdjustX(false);
    slide->setEaseInOut(true);
    hint.reset();
    // The next automatic hint comes a little more than the usual wait later.
    timers.hint.restart(timeGetTime() + 50);
}

void PlayScene::blinkSprite(Sprite* sprite)
{
    if (!sprite)
        return;
    ModifierDelay::start(sprite, 35, Modifier::OptionBlocking);
    for (int i = 0; i < 13; ++i) {
        ModifierAlpha::start(sprite, 255, 100, 0.3f, Modifier::OptionBlocking);
        ModifierAlpha::start(sprite, 100, 255, 0.3f, Modifier::OptionBlocking);
        ModifierDelay::start(sprite, 5, Modifier::OptionBlocking);
    }
}
