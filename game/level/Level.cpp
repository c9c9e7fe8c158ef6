#include "game/level/Level.h"

#include "game/block/Block.h"
#include "game/level/BlockDesc.h"
#include "game/stats/StatsManager.h"
#include "platform/catalogue/ResourceManager.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/Random.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/modifier/ModifierAlpha.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// The four neighbours a group grows through, in the order it visits them: left, right, up, down.
constexpr int kNeighbourX[4] = {-1, 1, 0, 0};
constexpr int kNeighbourY[4] = {0, 0, -1, 1};

// Takes the start block and then, depth first over left, right, up and down, every neighbour of the
// same kind that is not yet in `doneState`. The stack stands in for recursion so that a large field
// cannot exhaust the call stack; the visiting order is the recursive one. Each block is held while its
// neighbours are looked at, since taking it may empty its cell.
template <class Take> void floodGroup(const Level& level, Block* start, int doneState, Take take)
{
    struct Frame {
        Ref<Block> block;
        int next;
    };
    std::vector<Frame> stack;
    Ref<Block> first(start);
    take(start);
    stack.push_back({std::move(first), 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == 4) {
            stack.pop_back();
            continue;
        }
        const int dir = top.next++;
        Block* current = top.block.get();
        Block* neighbour =
            level.getBlock(current->getColumn() + kNeighbourX[dir], current->getRow() + kNeighbourY[dir]);
        if (!neighbour || !neighbour->isSameKind(current) || neighbour->getState() == doneState)
            continue;
        Ref<Block> held(neighbour);
        take(neighbour);
        stack.push_back({std::move(held), 0});
    }
}

// The clicks that take no area: nothing at all, a group of one kind (every block of the kind reached
// over left, right, up and down, each handed to `take`), or a treasure above the bottom row. True when
// the click is settled here; false when the caller takes the block and its area.
template <class Take>
bool settledWithoutArea(const Level& level, Block* block, BlockArea area, int doneState, Take take)
{
    switch (area) {
    case BlockArea::Nothing: return true;
    case BlockArea::Group: floodGroup(level, block, doneState, take); return true;
    case BlockArea::BottomRow: return block->getRow() < level.getRows() - 1;
    default: return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// BlockGrid

BlockGrid::BlockGrid(int width, int height)
{
    resize(width, height);
}

// The cells let their blocks go first to last.
BlockGrid::~BlockGrid() = default;

void BlockGrid::resize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    clear();
}

void BlockGrid::clear()
{
    std::vector<Ref<Block>> old;
    old.swap(cells);
    cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), nullptr);
    marks.assign(cells.size(), 0);
    // The old cells let their blocks go first to last, with the grid already refilled.
    old.clear();
}

void BlockGrid::set(int x, int y, Block* block)
{
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    marks[i] = block != nullptr && block->getState() != BlockStateNormal;
    cells[i].reset(block);
}

// ---------------------------------------------------------------------------------------------------------
// Level

Level::Level()
{
    levelNumber.set(1);
    multiplierFont = ResourceManager::getFont("FONT_MUL");
    rainbowChangeTime = getResourceInt("INT_BLOCK_RAINBOW_CHANGE_TIME");
    token = makeRef<LevelToken>();
    bounds = Rect{0, 0, 0, 0};
    clear();
}

Level::~Level()
{
    token->alive = false;
    clearBlockList(newRow);
    token.reset();
    grid.resize(0, 0);
    clearBag();
}

bool Level::contains(int x, int y)
{
    return x >= 0 && x < getColumns() && y >= 0 && y < getRows();
}

// ----- queries

Block* Level::getBlock(int x, int y) const
{
    if (x < 0 || y < 0 || x >= grid.getWidth() || y >= grid.getHeight())
        return nullptr;
    return grid.get(x, y);
}

Block* Level::getTopBlock() const
{
    for (int y = 0; y < grid.getHeight(); ++y)
        for (int x = 0; x < grid.getWidth(); ++x)
            if (Block* block = grid.get(x, y))
                return block;
    return nullptr;
}

Block* Level::getLowestBlockOfType(int type) const
{
    for (int y = grid.getHeight() - 1; y >= 0; --y)
        for (int x = 0; x < grid.getWidth(); ++x) {
            Block* block = grid.get(x, y);
            if (block && block->getType() == type)
                return block;
        }
    return nullptr;
}

int Level::getMultiplierProduct(int colour) const
{
    // Saturates: a saved game may hold any multipliers, and the product only ever meets a cap.
    long long product = 1;
    auto take = [&](const Block* block) {
        if (block && block->getType() == BlockTypeColour && block->getColour() == colour)
            product = std::min<long long>(product * std::max(block->getMultiplier(), 1), INT_MAX);
    };
    for (int y = 0; y < grid.getHeight(); ++y)
        for (int x = 0; x < grid.getWidth(); ++x)
            take(grid.get(x, y));
    for (const Ref<Block>& block : newRow)
        take(block.get());
    return static_cast<int>(product);
}

int Level::getMinimumGroup(int type, bool quattro)
{
    if (type == BlockTypeColour || type == BlockTypeGold)
        return quattro ? 4 : 3;
    return 1;
}

// ----- changes

void Level::setBlock(int x, int y, Block* block)
{
    if (!contains(x, y))
        return;
    // Hold the new block first: it may be the one the cell already holds.
    Ref<Block> keep(block);
    if (Block* old = grid.get(x, y)) {
        // The replaced block leaves the counts it was in.
        --blockCount;
        if (old->getType() == BlockTypeGold)
            --goldCount;
        if (old->getState() == BlockStateSelected)
            --selectedCount;
        if (old->getState() == BlockStateRemoving)
            --removingCount;
    }
    grid.set(x, y, block);
    if (!block)
        return;
    ++blockCount;
    if (block->getType() == BlockTypeGold)
        ++goldCount;
    if (block->getState() == BlockStateSelected)
        ++selectedCount;
    if (block->getState() == BlockStateRemoving)
        ++removingCount;
}

void Level::removeBlock(Block* block, int delay)
{
    if (!block)
        return;
    Ref<Block> keep(block);
    const int x = block->getColumn();
    const int y = block->getRow();
    // Only a block that stands in its cell leaves the grid's counts. The selected count stays: the play
    // field reads the size of the group it just removed.
    if (getBlock(x, y) == block) {
        if (block->getType() == BlockTypeGold)
            --goldCount;
        grid.set(x, y, nullptr);
        --blockCount;
    }
    if (playField) {
        playField->removeBlockSprite(block, delay);
    } else {
        block->setState(BlockStateRemoving);
        ++removingCount;
    }
}

void Level::repaintBlock(Block* block, int type, int colour)
{
    if (!block || !contains(block->getColumn(), block->getRow()))
        return;
    if (block->getType() == BlockTypeGold)
        --goldCount;
    block->setType(type);
    block->setColour(colour);
    if (type == BlockTypeGold)
        ++goldCount;
}

void Level::markSelected(Block* block)
{
    if (!block)
        return;
    // A block reached twice by one selection (a colour bomb finds itself among its colour) counts once.
    if (block->getState() != BlockStateSelected)
        ++selectedCount;
    block->setState(BlockStateSelected);
}

void Level::noteBlockState(Block* block)
{
    if (block != nullptr && getBlock(block->getColumn(), block->getRow()) == block)
        grid.mark(block->getColumn(), block->getRow());
}

void Level::deselectAll()
{
    selectionOrigin = nullptr;
    // Only a block in a marked cell can be in another state; the rest are left untouched.
    grid.takeMarked([](Block* block) { block->setState(BlockStateNormal); });
    selectedCount = 0;
}

namespace {

void dropModifiers(Block* block)
{
    block->removeAllModifiers();
}

// Every block of the grid but those being removed fades from one alpha to the other, whatever
// animation it had ending where it stands.
void fadeGridBlocks(const BlockGrid& grid, int from, int to, float speed)
{
    for (int y = 0; y < grid.getHeight(); ++y)
        for (int x = 0; x < grid.getWidth(); ++x) {
            Block* block = grid.get(x, y);
            if (!block || block->getState() == BlockStateRemoving)
                continue;
            dropModifiers(block);
            ModifierAlpha::start(block, from, to, speed, Modifier::OptionBlocking);
        }
}

} // namespace

void Level::fadeOutBlocks()
{
    fadeGridBlocks(grid, 255, 0, 0.05f);
}

void Level::fadeInBlocks(float speed)
{
    for (const Ref<Block>& block : newRow) {
        if (block && block->getModifiers().empty() && block->getAlpha() != 255 &&
            block->getState() != BlockStateRemoving)
            ModifierAlpha::start(block.get(), 0, 255, 0.04f, Modifier::OptionBlocking);
    }
    fadeGridBlocks(grid, 0, 255, speed);
}

void Level::clear()
{
    grid.clear();
    clearBlockList(newRow);
    reserveBlockList(newRow, getColumns());
    clearBag();
    blockCount = 0;
    goldCount = 0;
    selectedCount = 0;
    shakingRows = 0;
    rowsAdded = 0;
    selectionOrigin = nullptr;
}

// ----- selection

void Level::selectGroup(Block* block)
{
    if (!block || block->getState() == BlockStateSelected)
        return;
    const BlockArea area = blockKind(block->getType()).area;
    if (settledWithoutArea(*this, block, area, BlockStateSelected, [this](Block* member) { markSelected(member); }))
        return;
    markSelected(block);
    visitBlockArea(area, *this, block->getColumn(), block->getRow(), block->getColour(),
                   [this](int x, int y, int) { markSelected(getBlock(x, y)); });
}

// ----- removal

void Level::removeGroup(Block* block, int delay)
{
    if (!block || block->getState() == BlockStateRemoving)
        return;
    Ref<Block> keep(block);
    const BlockKind& kind = blockKind(block->getType());
    // A group of one kind leaves at one delay.
    if (settledWithoutArea(*this, block, kind.area, BlockStateRemoving,
                           [this, delay](Block* member) { removeBlock(member, delay); }))
        return;
    if (kind.repaints) {
        visitBlockArea(
            kind.area, *this, block->getColumn(), block->getRow(), block->getColour(),
            [this, block](int x, int y, int) { repaintBlock(getBlock(x, y), BlockTypeColour, block->getColour()); });
        return;
    }
    removeBlock(block, delay);
    if (kind.area != BlockArea::SameColour) {
        visitBlockArea(kind.area, *this, block->getColumn(), block->getRow(), block->getColour(),
                       [this, delay](int x, int y, int wait) { removeBlock(getBlock(x, y), delay + wait); });
        return;
    }
    // The blocks of the colour leave in a shuffled order, a few at each step.
    std::vector<Ref<Block>> collected;
    visitBlockArea(kind.area, *this, block->getColumn(), block->getRow(), block->getColour(),
                   [this, &collected](int x, int y, int) { collected.emplace_back(getBlock(x, y)); });
    Random& random = Random::global();
    for (std::size_t i = collected.size(); i > 1; --i)
        std::swap(collected[i - 1], collected[static_cast<std::size_t>(random.nextInt(static_cast<int>(i)))]);
    int offset = 0;
    int remaining = static_cast<int>(collected.size());
    for (const Ref<Block>& other : collected) {
        removeBlock(other.get(), delay + offset);
        --remaining;
        offset += remaining % 4;
    }
}

// ----- gravity

void Level::applyGravity()
{
    const int width = grid.getWidth();
    const int height = grid.getHeight();
    for (int x = 0; x < width; ++x) {
        int empty = 0;
        for (int y = height - 1; y >= 0; --y) {
            Block* block = grid.get(x, y);
            if (!block) {
                ++empty;
                continue;
            }
            if (empty == 0)
                continue;
            grid.set(x, y + empty, block);
            grid.set(x, y, nullptr);
            block->startFall(y + empty);
        }
    }

    if (height == 0)
        return;
    auto shiftColumn = [&](int from, int to) {
        for (int y = 0; y < height; ++y) {
            Block* block = grid.get(from, y);
            if (!block)
                continue;
            grid.set(to, y, block);
            grid.set(from, y, nullptr);
            block->startSlide(to, 0.07f, 0.0f);
        }
    };
    const int middle = width / 2;
    int gap = 0;
    for (int x = middle - 1; x >= 0; --x) {
        if (!grid.get(x, height - 1))
            ++gap;
        else if (gap > 0)
            shiftColumn(x, x + gap);
    }
    gap = 0;
    for (int x = middle; x < width; ++x) {
        if (!grid.get(x, height - 1))
            ++gap;
        else if (gap > 0)
            shiftColumn(x, x - gap);
    }
}

// ----- saved state

namespace {

void writeBlock(TiXmlElement* parent, int x, int y, const Block* block)
{
    TiXmlElement entry("BlockDescription");
    entry.SetAttribute("x", x);
    entry.SetAttribute("y", y);
    entry.SetAttribute("type", block ? block->getType() : 0);
    if (block) {
        entry.SetAttribute("color", block->getColour());
        entry.SetAttribute("multiplier", block->getMultiplier());
        entry.SetAttribute("state", block->getState());
    }
    parent->InsertEndChild(entry);
}

int readInt(const TiXmlElement* element, const char* name, int fallback)
{
    int value = fallback;
    element->QueryIntAttribute(name, &value);
    return value;
}

const TiXmlElement* firstElementNamed(const TiXmlElement* element, const char* name)
{
    const TiXmlNode* node = element->FirstChild(name);
    return node ? node->ToElement() : nullptr;
}

} // namespace

void Level::saveState(TiXmlElement* element)
{
    if (!element)
        return;
    TiXmlElement blockList("BlockList");
    for (int y = 0; y < grid.getHeight(); ++y)
        for (int x = 0; x < grid.getWidth(); ++x)
            writeBlock(&blockList, x, y, grid.get(x, y));
    element->InsertEndChild(blockList);

    TiXmlElement pending("NewRow");
    for (std::size_t i = 0; i < newRow.size(); ++i)
        writeBlock(&pending, static_cast<int>(i), newRow[i] ? newRow[i]->getRow() : 0, newRow[i].get());
    element->InsertEndChild(pending);
}

void Level::loadState(const TiXmlElement* element)
{
    if (!element)
        return;

    // What a saved entry must be for this level to take it; anything else came from a damaged or
    // edited file and is left out.
    auto makeBlock = [this](const TiXmlElement* entry, int& x, int& y) -> Ref<Block> {
        const int type = readInt(entry, "type", BlockTypeNone);
        if (type < BlockTypeColour || type >= kBlockKindCount)
            return nullptr;
        const int state = readInt(entry, "state", BlockStateNormal);
        if (state < 0 || state > BlockStateSelected)
            return nullptr;
        x = readInt(entry, "x", 0);
        y = readInt(entry, "y", 0);
        const int colour = readInt(entry, "color", 0);
        const int colours = type == BlockTypeTreasure ? StatsManager::kTreasureCount : ColourCount;
        if (colour < 0 || colour >= colours)
            return nullptr;
        const int multiplier = std::max(readInt(entry, "multiplier", 1), 1);
        // The row of a waiting block may lie just below the field; nothing saved lies far outside it.
        if (std::abs(x) > MaxSide * 2 || std::abs(y) > MaxSide * 2)
            return nullptr;
        Ref<Block> block = makeRef<Block>(this, x, y, type, colour, multiplier, true);
        block->setState(state);
        return block;
    };

    if (const TiXmlElement* blockList = firstElementNamed(element, "BlockList")) {
        for (const TiXmlElement* entry = blockList->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
            int x = 0;
            int y = 0;
            if (!contains(readInt(entry, "x", 0), readInt(entry, "y", 0)))
                continue;
            if (Ref<Block> block = makeBlock(entry, x, y))
                setBlock(x, y, block.get());
        }
    }

    if (const TiXmlElement* pending = firstElementNamed(element, "NewRow")) {
        for (const TiXmlElement* entry = pending->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
            int x = 0;
            int y = 0;
            const int index = readInt(entry, "x", -1);
            if (index < 0 || index >= getColumns())
                continue;
            if (Ref<Block> block = makeBlock(entry, x, y)) {
                if (newRow.size() <= static_cast<std::size_t>(index))
                    newRow.resize(static_cast<std::size_t>(index) + 1);
                Ref<Block>& slot = newRow[static_cast<std::size_t>(index)];
                slot.reset(); // the block it replaces goes first
                slot = std::move(block);
            }
        }
    }
}
