/*
 * Holds one constant row per block type describing its behaviour and look, found by type number
 * through blockKind. Compile-time checks keep the table complete, in type order, and consistent
 * between the tool flag and the score. Block.cpp reads the look to pick pictures, masks, layers
 * and icon offsets, and BlockArea.cpp reads whether a kind joins colour groups. The rainbow and
 * colour-bomb rows share the pickaxe icon and its offsets.
 */
#include "game/block/BlockKind.h"

#include "game/stats/Hints.h"
#include "game/stats/Unlocks.h"

#include <iterator>

namespace {

using A = BlockArea;
using S = BlockScore;

// What most kinds' looks share: their layer, and the tools' frame count.
constexpr const char* kBlocks = "LAYER_BLOCKS";
// Layer for every kind but the colour blocks, which use kBlocks.
constexpr const char* kSpecial = "LAYER_SPECIALBLOCKS";
// The tools share one resource for their icons' frame count.
constexpr const char* kToolFrames = "INT_TOOL_ICON_FRAME_COUNT";
// The look of BlockTypeNone: no background and no icon, so render draws nothing but the fade and
// createIcon makes no icon.
constexpr BlockLook kNoLook = {nullptr, false, kSpecial, nullptr, false, false, nullptr, nullptr, nullptr, nullptr};

// clang-format off
constexpr BlockKind kKinds[] = {
//   type                word         area           score        tool   paints colour joins  dealt  tools  unlocked by     sound               star colour                    hint            stops treasure
//   look: background                sheet  layer     icon                    selected per colour  icon offset x / y                                              icon layer                frames
    {BlockTypeNone,      "invalid",   A::Group,      S::Start,    false, false, false, false, false, false, kNoUnlock,      nullptr,            nullptr,                       kNoHint,        false,
     kNoLook},
    {BlockTypeColour,    "invalid",   A::Group,      S::Group,    false, false, true,  true,  false, false, kNoUnlock,      "SOUND_GAME6",      nullptr,                       kNoHint,        false,
     {"IMAGE_BLOCKS",           true,  kBlocks,  nullptr,                false, false, nullptr,                       nullptr,                       nullptr,                  nullptr}},
    {BlockTypeGold,      "gold",      A::Group,      S::Gold,     false, false, false, false, false, false, kNoUnlock,      nullptr,            "COLOR_REMOVE_STAR_GOLD",      kNoHint,        true,
     {nullptr,                  false, kSpecial, "IMAGE_GOLD",           true,  false, "INT_BLOCK_GOLD_XOFFSET",      "INT_BLOCK_GOLD_YOFFSET",      "LAYER_GOLD",             "INT_GOLD_ICON_FRAME_COUNT"}},
    {BlockTypeBlocker,   "blocker",   A::Nothing,    S::Start,    false, false, false, false, false, false, kNoUnlock,      nullptr,            "COLOR_REMOVE_STAR_BLOCKER",   kHintBlocker,   true,
     {"IMAGE_BLOCKER",          false, kSpecial, nullptr,                false, false, nullptr,                       nullptr,                       nullptr,                  nullptr}},
    {BlockTypeTreasure,  "invalid",   A::BottomRow,  S::Treasure, false, false, false, false, false, false, kNoUnlock,      nullptr,            "COLOR_REMOVE_STAR_TREASURE",  kHintTreasure,  false,
     {nullptr,                  false, kSpecial, "IMAGE_BLOCK_TREASURE", true,  false, "INT_BLOCK_TREASURE_XOFFSET",  "INT_BLOCK_TREASURE_YOFFSET",  "LAYER_TREASURES",        "INT_TREASURE_ICON_FRAME_COUNT"}},
    {BlockTypeBomb,      "bomb",      A::Blast,      S::Tool,     true,  false, false, false, false, true,  kNoUnlock,      "SOUND_DYNAMITE",   "COLOR_REMOVE_STAR_BOMB",      kHintDynamite,  true,
     {"IMAGE_BLOCK_BACK_BLACK", false, kSpecial, "IMAGE_BLOCK_DYNAMITE", false, false, "INT_BLOCK_DYNAMITE_XOFFSET",  "INT_BLOCK_DYNAMITE_YOFFSET",  "LAYER_SMALL_BLOCKICONS", kToolFrames}},
    {BlockTypeColorBomb, "colorbomb", A::SameColour, S::Tool,     true,  false, true,  true,  true,  false, kNoUnlock,      "SOUND_USE_TOOL",   nullptr,                       kHintPickaxe,   false,
     {"IMAGE_BLOCK_BACK_COLOR", true,  kSpecial, "IMAGE_BLOCK_PICKAXE",  false, false, "INT_BLOCK_PICKAXE_XOFFSET",   "INT_BLOCK_PICKAXE_YOFFSET",   "LAYER_SMALL_BLOCKICONS", kToolFrames}},
    {BlockTypeLineBomb,  "linebomb",  A::Row,        S::Tool,     true,  false, false, false, false, true,  kNoUnlock,      "SOUND_USE_TOOL",   "COLOR_REMOVE_STAR_SHOVEL",    kHintShovel,    false,
     {"IMAGE_BLOCK_BACK_BLACK", false, kSpecial, "IMAGE_BLOCK_SHOVEL",   false, false, "INT_BLOCK_SHOVEL_XOFFSET",    "INT_BLOCK_SHOVEL_YOFFSET",    "LAYER_SMALL_BLOCKICONS", kToolFrames}},
    {BlockTypeHammer,    "hammer",    A::Below,      S::Tool,     true,  false, false, false, false, true,  kNoUnlock,      "SOUND_USE_TOOL",   "COLOR_REMOVE_STAR_HAMMER",    kHintHammer,    false,
     {"IMAGE_BLOCK_BACK_BLACK", false, kSpecial, "IMAGE_BLOCK_HAMMER",   false, false, "INT_BLOCK_HAMMER_XOFFSET",    "INT_BLOCK_HAMMER_YOFFSET",    "LAYER_SMALL_BLOCKICONS", kToolFrames}},
    {BlockTypeBucket,    "bucket",    A::Square,     S::Tool,     true,  true,  true,  false, true,  true,  kNoUnlock,      "SOUND_USE_TOOL",   nullptr,                       kHintBucket,    true,
     {nullptr,                  false, kSpecial, "IMAGE_BLOCK_BUCKET",   true,  true,  "INT_BLOCK_BUCKET_XOFFSET",    "INT_BLOCK_BUCKET_YOFFSET",    "LAYER_LARGE_BLOCKICONS", kToolFrames}},
    {BlockTypeHourglass, "hourglass", A::Single,     S::Tool,     true,  false, false, false, false, false, kNoUnlock,      "SOUND_USE_TOOL",   "COLOR_REMOVE_STAR_HOURGLASS", kHintHourglass, false,
     {"IMAGE_BLOCK_BACK_BLACK", false, kSpecial, "IMAGE_BLOCK_HOURGLASS", false, false, "INT_BLOCK_HOURGLASS_XOFFSET", "INT_BLOCK_HOURGLASS_YOFFSET", "LAYER_LARGE_BLOCKICONS", kToolFrames}},
    {BlockTypeRainbow,   "rainbow",   A::SameColour, S::Tool,     true,  false, true,  false, true,  false, kUnlockRainbow, "SOUND_USE_TOOL",   nullptr,                       kHintRainbow,   false,
     {"IMAGE_BLOCK_BACK_COLOR", true,  kSpecial, "IMAGE_BLOCK_PICKAXE",  false, false, "INT_BLOCK_PICKAXE_XOFFSET",   "INT_BLOCK_PICKAXE_YOFFSET",   "LAYER_SMALL_BLOCKICONS", kToolFrames}},
    {BlockTypeTnt,       "tnt",       A::Field,      S::Tool,     true,  false, false, false, false, true,  kUnlockTnt,     "SOUND_DYNAMITE",   "COLOR_REMOVE_STAR_TNT",       kHintTnt,       true,
     {nullptr,                  false, kSpecial, "IMAGE_BLOCK_TNT",      false, false, "INT_BLOCK_TNT_XOFFSET",       "INT_BLOCK_TNT_YOFFSET",       "LAYER_LARGE_BLOCKICONS", kToolFrames}},
};
// clang-format on

// One row for each type number, each in its own place.
static_assert(std::size(kKinds) == kBlockKindCount, "one row for each block type");
// Row i must hold type i, since blockKind indexes the table by the type number directly.
constexpr bool inTypeOrder()
{
    // Evaluated at compile time by the static_assert below, so a row out of place fails the build.
    for (int type = 0; type < kBlockKindCount; ++type)
        if (kKinds[type].type != type)
            return false;
    return true;
}
static_assert(inTypeOrder(), "the rows are in type order");
// A click does what its kind scores for (PlayScene::clickBlock): the tools are exactly the kinds that
// score as one.
constexpr bool toolsScoreAsTools()
{
    // Checks every row, BlockTypeNone included, which is neither a tool nor scores as one.
    for (const BlockKind& kind : kKinds)
        if (kind.tool != (kind.score == BlockScore::Tool))
            return false;
    return true;
}
static_assert(toolsScoreAsTools(), "a kind is a tool exactly when it scores as one");

} // namespace

// Any number outside 0 to kBlockKindCount minus 1, negative ones included, gives BlockTypeNone's
// row, whose look is empty, so callers need not check the range.
const BlockKind& blockKind(int type)
{
    return type >= 0 && type < kBlockKindCount ? kKinds[type] : kKinds[BlockTypeNone];
}
