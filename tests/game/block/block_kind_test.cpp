// The table of block kinds: every kind has each of its fields, and the fields agree with one another,
// so a kind added or edited with a field left out fails here instead of behaving as the empty kind.
#include "game/block/BlockKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

bool inBag(int type)
{
    return std::find(std::begin(kBagOrder), std::end(kBagOrder), type) != std::end(kBagOrder);
}

TEST(BlockKind, EveryKindHasEachFieldAndTheyAgree)
{
    std::set<std::string> words;
    std::set<int> hints;
    for (int type = 0; type < kBlockKindCount; ++type) {
        const BlockKind& kind = blockKind(type);
        SCOPED_TRACE("type " + std::to_string(type));
        EXPECT_EQ(kind.type, type) << "the table is in type order";
        ASSERT_NE(kind.word, nullptr);
        const std::string word = kind.word;
        EXPECT_FALSE(word.empty());
        EXPECT_TRUE(word == "invalid" || words.insert(word).second) << word << " names two kinds";

        // A tool scores and sounds as a tool; nothing else does.
        EXPECT_EQ(kind.tool, kind.score == BlockScore::Tool);
        EXPECT_TRUE(!kind.tool || kind.sound) << "a tool's click has a sound";
        EXPECT_TRUE(!kind.repaints || kind.tool) << "only a tool repaints";

        // The stars of a removed block take its colour or one of their own, never neither (but for the
        // empty kind, which is never removed).
        EXPECT_TRUE(type == BlockTypeNone || kind.coloured != (kind.starColour != nullptr));
        EXPECT_TRUE(!kind.joinsColour || kind.coloured);

        // Every kind dealt by a ratio, but gold (which the level places itself), is in the bag's order, and
        // only those; what the bag does with a kind is said by that kind.
        EXPECT_EQ(inBag(type), word != "invalid" && type != BlockTypeGold);
        EXPECT_TRUE(inBag(type) || !(kind.dealtWithColour || kind.needsTools || kind.unlockedBy >= 0));
        EXPECT_TRUE(!kind.dealtWithColour || kind.coloured);

        // A hint number belongs to one kind; the kinds' hints lie between the idle hints and the
        // request for any hint.
        if (kind.hint >= 0) {
            EXPECT_TRUE(hints.insert(kind.hint).second) << "hint " << kind.hint << " points at two kinds";
            EXPECT_GE(kind.hint, 6);
            EXPECT_LT(kind.hint, 16);
        }

        // An icon comes with everything that places and animates it; every kind goes before a layer.
        const BlockLook& look = kind.look;
        EXPECT_NE(look.layer, nullptr);
        if (look.icon) {
            EXPECT_NE(look.iconOffsetX, nullptr);
            EXPECT_NE(look.iconOffsetY, nullptr);
            EXPECT_NE(look.iconLayer, nullptr);
            EXPECT_NE(look.iconFrames, nullptr);
        } else {
            EXPECT_FALSE(look.iconHasSelected || look.iconPerColour);
        }
        EXPECT_TRUE(!look.backgroundIsSheet || look.background);
        EXPECT_TRUE(!look.iconPerColour || kind.coloured) << "a strip of colours is for a coloured kind";
    }
    EXPECT_EQ(std::set<int>(std::begin(kBagOrder), std::end(kBagOrder)).size(), std::size(kBagOrder));
    EXPECT_EQ(blockKind(-1).type, BlockTypeNone);
    EXPECT_EQ(blockKind(kBlockKindCount).type, BlockTypeNone);
}

} // namespace
