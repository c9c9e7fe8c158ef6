// What each kind of block is, in one table indexed by its type number (BlockType): its word in a
// level's data, the cells a click on it takes, how that click scores and sounds, whether it is a tool,
// how the level's bag deals it and the bonus that unlocks it, the hint that points at it, whether it
// keeps a treasure out of its column, and how it looks. Code that treats kinds differently asks the
// table instead of listing the types again.
#pragma once

#include "game/stats/Hints.h"
#include "game/stats/Unlocks.h"

#include <cstdint>
#include <functional>

class Level;

// The type numbers, as saved games and the table have them.
enum BlockType : std::int32_t {
    BlockTypeNone = 0,
    BlockTypeColour = 1,
    BlockTypeGold = 2,
    BlockTypeBlocker = 3,
    BlockTypeTreasure = 4,
    BlockTypeBomb = 5,
    BlockTypeColorBomb = 6,
    BlockTypeLineBomb = 7,
    BlockTypeHammer = 8,
    BlockTypeBucket = 9,
    BlockTypeHourglass = 10,
    BlockTypeRainbow = 11,
    BlockTypeTnt = 12,
};

// How a kind looks: the background of the block's own surface and the icon drawn over it.
struct BlockLook {
    // Null: the own surface stays invisible under an all-zero mask.
    const char* background;
    // The background is a sheet of cells: column = block set, row = colour.
    bool backgroundIsSheet;
    // The canvas layer marker the block goes before.
    const char* layer;
    // Null: no icon. The rest describe the icon.
    const char* icon;
    // The icon has a "_SELECTED" variant.
    bool iconHasSelected;
    // The icon picture is a strip of one cell per colour.
    bool iconPerColour;
    // The layout integers that shift the icon from the block's centre.
    const char* iconOffsetX;
    const char* iconOffsetY;
    // The canvas layer marker the icon goes before.
    const char* iconLayer;
    // The layout integer that gives the icon's number of frames.
    const char* iconFrames;
};

// The cells a click on a block takes. Selecting shows them and removing takes them, through the same
// visitBlockArea, so what the player sees selected is what goes.
enum class BlockArea {
    Nothing,    // nothing: the block cannot be clicked away
    Group,      // the group of its kind reached over left, right, up and down (the level floods it)
    Single,     // the block alone
    BottomRow,  // the block alone, and only from the bottom row
    Blast,      // the 5 x 5 square around it, each ring 8 frames after the one inside
    Field,      // the whole field, each ring around it 8 frames after the one inside
    Row,        // its row, outward from it, 4 frames a cell
    Below,      // the three columns under it to the bottom, 3 frames a row and 8 a column aside
    Square,     // the 3 x 3 square around it
    SameColour, // every block of its colour that joins a colour (the level shuffles their removal)
};

// How the points of a click on the kind are counted (GroupScore), and what the click does: a group is
// removed, gold fills the cart, a treasure is taken, a tool acts; the starting kinds do nothing.
enum class BlockScore {
    Start,    // the starting points only
    Group,    // the starting points, and more for each block past the minimum group
    Gold,     // so much for each gold block
    Treasure, // the treasure's points
    Tool,     // a tool's points
};

struct BlockKind {
    int type;
    // Its word in a level element: "<word>ratio" is its share of the bag ("invalid" for the kinds that
    // are not dealt by ratio).
    const char* word;
    BlockArea area;
    BlockScore score;
    // A click uses it as a tool (the tool's icon, sound and event).
    bool tool;
    // The click repaints its area in the block's colour instead of removing it.
    bool repaints;
    // It has one of the five colours, and its removal stars take that colour.
    bool coloured;
    // A colour bomb or rainbow takes it when it has their colour.
    bool joinsColour;
    // The bag deals it with a colour drawn at random (one draw for each entry).
    bool dealtWithColour;
    // The bag deals it only when tools are dealt.
    bool needsTools;
    // The unlock the bag waits for before it deals the kind; kNoUnlock: none.
    Unlock unlockedBy;
    // The sound of a click on it; null: the step the click starts plays its own.
    const char* sound;
    // The colour property of its removal stars when it has one colour of its own; null for the coloured
    // kinds (and the empty kind).
    const char* starColour;
    // The hint that points at the lowest block of the kind (game/stats/Hints.h); kNoHint: none (gold's is
    // the mode's, game/mode/GameMode.h).
    Hint hint;
    // A column holding one does not take a dropped treasure.
    bool stopsTreasure;
    BlockLook look;
};

// The number of kinds: every type number is below it.
constexpr int kBlockKindCount = BlockTypeTnt + 1;

// The kind of a type number; a number outside the table gives the empty kind (type 0).
const BlockKind& blockKind(int type);

// The order in which the bag takes the kinds dealt by ratio. Colours are drawn from the seeded random
// source in this order, so a seeded game depends on it.
constexpr int kBagOrder[] = {BlockTypeBlocker, BlockTypeColorBomb, BlockTypeRainbow, BlockTypeHourglass, BlockTypeBomb,
                             BlockTypeTnt,     BlockTypeLineBomb,  BlockTypeHammer,  BlockTypeBucket};

// Visits the cells of the area of the block at (column, row) with the given colour, in the order its
// removal takes them, with the frames each waits after the first. The block's own cell is visited where
// the area holds it in its order; Nothing, Group, Single and BottomRow visit no cell (the level handles
// the block itself and floods groups).
void visitBlockArea(BlockArea area, const Level& level, int column, int row, int colour,
                    const std::function<void(int x, int y, int delay)>& visit);
