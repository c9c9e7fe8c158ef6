// A level of a fixed geometry, set up without a level element: the game-play tests' fixture uses it, and
// so does the play field's benchmark, which is why it needs no test framework.
#pragma once

#include "game/block/Block.h"
#include "game/level/Level.h"
#include "runtime/Ref.h"

#include <array>

namespace gamefixture {

// The fixture's level: where it stands, its columns and rows, and its cells' side in pixels.
constexpr int kBlockSize = 16;
constexpr int kLevelX = 40;
constexpr int kLevelY = 24;
constexpr int kColumns = 6;
constexpr int kRows = 5;

// A level with a fixed geometry (the fixture's unless given) and colour ratios, set up without a level
// element.
class TestLevel : public Level {
public:
    TestLevel(int x = kLevelX, int y = kLevelY, int columns = kColumns, int rows = kRows, int cell = kBlockSize)
    {
        setPosition(x, y);
        bounds.width = columns;
        bounds.height = rows;
        blockWidth = cell;
        blockHeight = cell;
        grid.resize(columns, rows);
        for (int& ratio : colourRatio)
            ratio = 1;
    }

    void extendLevel(int) override {}
    void createInitialLines() override {}
    Ref<Block> createNextBlock(int x, int y) override
    {
        return makeRef<Block>(this, x, y, BlockTypeColour, 0, 1, true);
    }
    void insertRow() override {}
    double scrollRemainder() override { return remainder; }

    void setColourRatios(const std::array<int, 5>& ratios)
    {
        for (int c = 0; c < 5; ++c)
            colourRatio[c] = ratios[static_cast<std::size_t>(c)];
    }
    // The count only; the blocks learn it from setCell.
    void setShakingRowCount(int n) { shakingRows = n; }

    double remainder = 0.0;
};

} // namespace gamefixture
