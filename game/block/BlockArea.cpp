/*
 * Walks the cells a kind's effect reaches around a clicked cell, calling visit with each column,
 * row and a delay that grows with distance, so callers can stagger the effect outward. Areas
 * handled elsewhere visit nothing here.
 */
#include "game/block/BlockKind.h"

#include "game/block/Block.h"
#include "game/level/Level.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How many rings of cells lie between two cells (0 for the same cell).
int ring(int dx, int dy)
{
    // Chebyshev distance: a diagonal neighbour is ring 1, and two cells right and one down is ring
    // 2.
    return std::max(std::abs(dx), std::abs(dy));
}

} // namespace

void visitBlockArea(BlockArea area, const Level& level, int column, int row, int colour,
                    const std::function<void(int x, int y, int delay)>& visit)
{
    const int width = level.getGrid().getWidth();
    const int height = level.getGrid().getHeight();
    switch (area) {
    case BlockArea::Blast:
        // A 5 by 5 square around the cell, the cell itself included with delay 0 and the outer
        // ring with 16; cells off the grid are passed on unchecked.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                visit(column + dx, row + dy, 8 * ring(dx, dy));
        return;
    case BlockArea::Field:
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                visit(x, y, 8 * ring(x - column, y - row));
        return;
    case BlockArea::Row:
        for (int x = column - 1; x >= 0; --x)
            visit(x, row, 4 + 4 * (column - x));
        for (int x = column + 1; x < width; ++x)
            visit(x, row, 4 + 4 * (x - column));
        return;
    case BlockArea::Below:
        // Three columns wide, from the row below down to the grid's bottom; the middle column
        // waits 3 per row down, the side columns 8 more.
        for (int dy = 1; dy < height - row; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                visit(column + dx, row + dy, 3 * dy + 8 * std::abs(dx));
        return;
    case BlockArea::Square:
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                visit(column + dx, row + dy, 0);
        return;
    case BlockArea::SameColour:
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                // Only blocks whose kind joins colour groups count, and empty cells are skipped.
                const Block* other = level.getBlock(x, y);
                if (other && blockKind(other->getType()).joinsColour && other->getColour() == colour)
                    visit(x, y, 0);
            }
        return;
    case BlockArea::Nothing:
    case BlockArea::Group:
    case BlockArea::Single:
    // These areas visit nothing here.
    case BlockArea::BottomRow: return;
    }
}
