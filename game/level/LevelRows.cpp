// The rows of a level: the waiting row below the field, the start rows, the rows that shake before the
// field is full, the top row that ends a game and the shift of every block one row up.
#include "game/level/Level.h"

#include "game/block/Block.h"

#include <algorithm>

Block* Level::getNewRowBlock(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= newRow.size())
        return nullptr;
    return newRow[static_cast<std::size_t>(i)].get();
}

bool Level::isNewRowSettled() const
{
    return !newRow.empty() && newRow.back() && newRow.back()->getModifiers().empty();
}

bool Level::isTopReached() const
{
    for (int x = 0; x < grid.getWidth(); ++x)
        if (grid.get(x, 0))
            return true;
    return false;
}

void Level::setShakingRows(int n)
{
    if (n == shakingRows)
        return;
    shakingRows = n;
    for (int y = 0; y < grid.getHeight(); ++y)
        for (int x = 0; x < grid.getWidth(); ++x)
            if (Block* block = grid.get(x, y))
                block->setShaking(block->getRow() < n);
}

void Level::appendNewRowBlock(Block* block)
{
    newRow.emplace_back(block);
}

void Level::clearBlockList(std::vector<Ref<Block>>& list)
{
    std::vector<Ref<Block>> old;
    old.swap(list);
    for (Ref<Block>& block : old)
        block.reset();
}

void Level::reserveBlockList(std::vector<Ref<Block>>& list, int n)
{
    if (n > 0)
        list.reserve(static_cast<std::size_t>(n));
}

void Level::fillStartRows(bool enable)
{
    const int width = getColumns();
    const int height = getRows();
    // More start rows than the field has fill the whole field.
    for (int y = std::max(height - nrOfInitLines, 0); y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Ref<Block> block = createNextBlock(x, y);
            if (enable)
                block->setEnabled(true);
            setBlock(x, y, block.get());
        }
        ++rowsAdded;
    }
}

void Level::shiftRowsUp(const std::function<void(Block* block, int column, int row)>& moved)
{
    for (int x = 0; x < getColumns(); ++x) {
        for (int y = 1; y < getRows(); ++y) {
            Block* block = grid.get(x, y);
            if (!block)
                continue;
            if (grid.get(x, y - 1))
                setBlock(x, y - 1, nullptr);
            grid.set(x, y - 1, block);
            grid.set(x, y, nullptr);
            moved(block, x, y - 1);
        }
    }
}
