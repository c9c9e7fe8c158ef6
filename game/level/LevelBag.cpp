// What a new block is: the bag of entries a level deals its new blocks from, filled from the level's
// ratios and the player's unlocks, the draw from it with its spacing of specials and its cap on
// multipliers, the roll for gold, and the generator's counters.
#include "game/level/Level.h"

#include "game/block/Block.h"
#include "game/level/BlockDesc.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Application.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/Random.h"

namespace {

// A definition with hardly any acceptable entries must not stall the game: after this many refused
// draws a colour block comes.
constexpr int kMaxRefusedDraws = 64;
constexpr int kMaxColourSearches = 256;

int maxMultiplier()
{
    Application* app = Application::instance();
    return propertyInteger(app ? app->getPropertyManager() : nullptr, "INT_MAX_MULTIPLIER");
}

int drawIndex(std::size_t size)
{
    return Random::global().nextInt(static_cast<int>(size));
}

} // namespace

Ref<Block> Level::makeNextBlock()
{
    StatsManager::instance().treasureCountdown -= 1;
    const int n = static_cast<int>(newRow.size());
    Ref<Block> block = createNextBlock(getColumns() - n - 1, getRows() - 1);
    if (block)
        appendNewRowBlock(block.get());
    return block;
}

void Level::clearBag()
{
    std::vector<Ref<BlockDesc>> old;
    old.swap(bag);
    for (Ref<BlockDesc>& entry : old)
        entry.reset();
}

void Level::resetGenerator()
{
    goldChance = 3;
    nextSpecial = 0;
    lastGold = 0;
    blockCounter = 0;
    goldGenerated = 0;
}

int Level::drawColour()
{
    for (int attempt = 0; attempt < kMaxColourSearches; ++attempt) {
        const BlockDesc* entry = bag[static_cast<std::size_t>(drawIndex(bag.size()))].get();
        if (entry->type == BlockTypeColour)
            return entry->colour;
    }
    for (const Ref<BlockDesc>& entry : bag)
        if (entry->type == BlockTypeColour)
            return entry->colour;
    return 0;
}

Ref<Block> Level::drawBlockFromBag(int x, int y, const std::function<bool()>& acceptsSpecial, bool enabled)
{
    // Every entry of the bag can be drawn, the last one included, so the kind appended last appears too.
    const BlockDesc* chosen = nullptr;
    for (int draw = 0; draw < kMaxRefusedDraws && !chosen; ++draw) {
        const BlockDesc* entry = bag[static_cast<std::size_t>(drawIndex(bag.size()))].get();
        if (entry->type == BlockTypeColour) {
            chosen = entry;
        } else if (acceptsSpecial()) {
            chosen = entry;
            nextSpecial = blockCounter + specialSpacing;
        }
    }
    int type = BlockTypeColour;
    int colour = 0;
    int multiplier = 1;
    if (chosen) {
        type = chosen->type;
        colour = chosen->colour;
        multiplier = chosen->multiplier;
    } else {
        colour = drawColour();
    }

    if (type == BlockTypeColour && multiplier > 1 &&
        static_cast<long long>(getMultiplierProduct(colour)) * multiplier > maxMultiplier())
        multiplier = 1;

    return makeRef<Block>(this, x, y, type, colour, multiplier, enabled);
}

bool Level::rollForGold()
{
    const int roll = Random::global().nextInt(100);
    const int chance = goldChance++;
    if (roll >= chance)
        return false;
    if (lastGold == 0)
        clearBag();
    lastGold = blockCounter;
    goldChance = 3;
    ++goldGenerated;
    return true;
}

void Level::addBagEntries(int count, int type, int colour)
{
    for (int i = 0; i < count; ++i) {
        bag.push_back(makeRef<BlockDesc>(type, colour, 1));
    }
}

void Level::refillBag(bool withTools)
{
    for (int colour = 0; colour < ColourCount; ++colour)
        addBagEntries(colourRatio[colour], BlockTypeColour, colour);
    // A level without colour ratios would leave nothing to draw colours from: one of each colour.
    if (bag.empty())
        for (int colour = 0; colour < ColourCount; ++colour)
            addBagEntries(1, BlockTypeColour, colour);

    // Only colour entries are in the bag yet.
    auto raise = [&](int times, int multiplier) {
        for (int i = 0; i < times; ++i)
            bag[static_cast<std::size_t>(Random::global().nextInt(static_cast<int>(bag.size())))]->multiplier =
                multiplier;
    };
    raise(multiplierRatio, 2);
    raise(multiplierRatio / 5, 3);
    raise(multiplierRatio / 10, 4);

    for (int type : kBagOrder) {
        const BlockKind& kind = blockKind(type);
        if (kind.needsTools && !withTools)
            continue;
        if (kind.unlockedBy != kNoUnlock && !StatsManager::instance().isUnlocked(kind.unlockedBy))
            continue;
        if (!kind.dealtWithColour) {
            addBagEntries(typeRatio[type], type, 0);
            continue;
        }
        for (int i = 0; i < typeRatio[type]; ++i)
            addBagEntries(1, type, drawColour());
    }
}
