#include "game/block/BlockKind.h"

namespace {

constexpr int kNoUnlock = -1;
// The unlock indices of the bag's optional kinds.
constexpr int kUnlockRainbow = 4;
constexpr int kUnlockTnt = 6;

using A = BlockArea;
using S = BlockScore;

// clang-format off
const BlockKind kKinds[kBlockKindCount] = {
//   type                word         area           score        tool   paints colour joins  dealt  tools  unlocked by     sound               star colour
    {BlockTypeNone,      "invalid",   A::Group,      S::Start,    false, false, false, false, false, false, kNoUnlock,      nullptr,            nullptr},
    {BlockTypeColour,    "invalid",   A::Group,      S::Group,    false, false, true,  true,  false, false, kNoUnlock,      "SOUND_GAME6",      nullptr},
    {BlockTypeGold,      "gold",      A::Group,      S::Gold,     false, false, false, false, false, false, kNoUnlock,      nullptr,            "COLOR_REMOVE_STAR_GOLD"},
    {BlockTypeBlocker,   "blocker",   A::Nothing,    S::Start,    false, false, false, false, false, false, kNoUnlock,      nullptr,            "COLOR_REMOVE_STAR_BLOCKER"},
    {BlockTypeTreasure,  "invalid",   A::BottomRow,  S::Treasure, false, false, false, false, false, false, kNoUnlock,      nullptr,            "COLOR_REMOVE_STAR_TREASURE"},
    {BlockTypeBomb,      "bomb",      A::Blast,      S::Tool,     true,  false, false, false, false, true,  kNoUnlock,      "SOUND_DYNAMITE",   "COLOR_REMOVE_STAR_BOMB"},
    {BlockTypeColorBomb, "colorbomb", A::SameColour, S::Tool,     true,  false, true,  true,  true,  false, kNoUnlock,      "SOUND_USE_TOOL",   nullptr},
    {BlockTypeLineBomb,  "linebomb",  A::Row,        S::Tool,     true,  false, false, false, false, true,  kNoUnlock,      "SOUND_USE_TOOL",   "COLOR_REMOVE_STAR_SHOVEL"},
    {BlockTypeHammer,    "hammer",    A::Below,      S::Tool,     true,  false, false, false, false, true,  kNoUnlock,      "SOUND_USE_TOOL",   "COLOR_REMOVE_STAR_HAMMER"},
    {BlockTypeBucket,    "bucket",    A::Square,     S::Tool,     true,  true,  true,  false, true,  true,  kNoUnlock,      "SOUND_USE_TOOL",   nullptr},
    {BlockTypeHourglass, "hourglass", A::Single,     S::Tool,     true,  false, false, false, false, false, kNoUnlock,      "SOUND_USE_TOOL",   "COLOR_REMOVE_STAR_HOURGLASS"},
    {BlockTypeRainbow,   "rainbow",   A::SameColour, S::Tool,     true,  false, true,  false, true,  false, kUnlockRainbow, "SOUND_USE_TOOL",   nullptr},
    {BlockTypeTnt,       "tnt",       A::Field,      S::Tool,     true,  false, false, false, false, true,  kUnlockTnt,     "SOUND_DYNAMITE",   "COLOR_REMOVE_STAR_TNT"},
};
// clang-format on

} // namespace

const BlockKind& blockKind(int type)
{
    return type >= 0 && type < kBlockKindCount ? kKinds[type] : kKinds[BlockTypeNone];
}
