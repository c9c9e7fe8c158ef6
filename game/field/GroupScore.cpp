/*
 * Turns a group click into points: the score values are read from the property store, base points
 * follow the clicked block kind's score rule, then the difficulty factor and the product of the
 * selected blocks' multipliers scale them, with each step kept inside the int range. The
 * removal-star colour table is filled from the same store.
 */
#include "game/field/GroupScore.h"

#include "game/block/Block.h"
#include "game/level/Level.h"
#include "resources/properties/PropertyManager.h"

#include <climits>
#include <cmath>

namespace {

// NaN fails value == value and gives 0; values at or past the int limits saturate; anything else
// is truncated toward zero, e.g. 12.9 gives 12 and -12.9 gives -12.
int clampToInt(long double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<long double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<long double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Saturates a 64-bit value at the int limits, e.g. 3000000000 gives 2147483647.
int clampToInt(std::int64_t value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace

// Read in the order init, perBlock, perGold, perTreasure, perSpecial, so the first missing key in
// that order is the one the exception names.
ScoreValues ScoreValues::read(PropertyManager* store)
{
    ScoreValues values;
    values.init = propertyInteger(store, "INT_SCORE_INIT");
    values.perBlock = propertyInteger(store, "INT_SCORE_PER_BLOCK");
    values.perGold = propertyInteger(store, "INT_SCORE_PER_GOLD");
    values.perTreasure = propertyInteger(store, "INT_SCORE_PER_TREASURE");
    values.perSpecial = propertyInteger(store, "INT_SCORE_PER_SPECIAL");
    return values;
}

std::int64_t groupBasePoints(const ScoreValues& values, int type, int selected, int minimum)
{
    switch (blockKind(type).score) {
    case BlockScore::Group: {
        // Each block past the minimum is worth one point more than the one before: the sum of
        // perBlock + i for i = 0 .. k - 1, in closed form so a huge selection costs nothing.
        const std::int64_t k = std::max<std::int64_t>(0, static_cast<std::int64_t>(selected) - minimum);
        // Example: init 10, perBlock 5, 7 selected, minimum 3 give k = 4 and 10 + 20 + 6 = 36, the
        // same as 10 + 5 + 6 + 7 + 8.
        return values.init + k * values.perBlock + k * (k - 1) / 2;
    }
    // Gold pays per selected block with no minimum and no growth, widened first so a large
    // selection cannot overflow an int.
    case BlockScore::Gold: return static_cast<std::int64_t>(values.perGold) * selected;
    case BlockScore::Treasure: return values.perTreasure;
    case BlockScore::Tool: return values.perSpecial;
    // Start, and any kind the switch does not name, falls through to init.
    case BlockScore::Start: break;
    }
    return values.init;
}

int scaleGroupPoints(std::int64_t points, float factor)
{
    return clampToInt(static_cast<long double>(points) * static_cast<long double>(factor));
}

// Every cell is scanned; only selected colour blocks with a multiplier above 1 count, so none
// gives 1. The product is capped at INT_MAX after each step, e.g. multipliers 2, 3 and 4 give 24.
int groupMultiplier(const Level& level)
{
    std::int64_t product = 1;
    const BlockGrid& grid = level.getGrid();
    for (int x = 0; x < grid.getWidth(); ++x)
        for (int y = 0; y < grid.getHeight(); ++y) {
            const Block* block = grid.get(x, y);
            if (block && block->getState() == BlockStateSelected && block->getType() == BlockTypeColour &&
                block->getMultiplier() > 1)
                product = std::min<std::int64_t>(product * block->getMultiplier(), INT_MAX);
        }
    return static_cast<int>(product);
}

int groupTotal(int points, int multiplier)
{
    // Widened first, so e.g. 100000 points times 50000 saturate at INT_MAX instead of wrapping.
    return clampToInt(static_cast<std::int64_t>(points) * multiplier);
}

std::string scoreFloaterText(int points, int multiplier)
{
    std::string text = "+" + std::to_string(points);
    if (multiplier > 1)
        text += "x" + std::to_string(multiplier);
    return text;
}

bool StarColourTable::isColoured(int type)
{
    return blockKind(type).coloured;
}

// The five shared colours are read once; a coloured type gets all five, a single-colour type gets
// its own colour in every slot, and a type that is neither keeps the zeros the table was built
// with.
void StarColourTable::read(PropertyManager& store)
{
    std::uint32_t byColour[kColours];
    for (int c = 0; c < kColours; ++c)
        byColour[c] = store.getColor("COLOR_REMOVE_STAR_COLOR" + std::to_string(c + 1)).packed;
    for (int type = 0; type < kTypes; ++type) {
        if (isColoured(type)) {
            for (int c = 0; c < kColours; ++c)
                colours[type][c] = byColour[c];
        } else if (const char* single = blockKind(type).starColour) {
            const std::uint32_t one = store.getColor(single).packed;
            for (std::uint32_t& entry : colours[type])
                entry = one;
        }
    }
}

std::uint32_t StarColourTable::get(int type, int colour) const
{
    if (type < 0 || type >= kTypes)
        return 0;
    // Slot 0 holds the type's one colour, since read() filled every slot with it.
    if (!isColoured(type))
        return colours[type][0];
    return colour >= 0 && colour < kColours ? colours[type][colour] : 0;
}
