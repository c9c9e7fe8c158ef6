/*
 * The classic mode's level, built from XML with a block time: it makes each new block, with gold
 * only after the level's lines and specials held back by their own limits, and pushes a waiting
 * row up from below the field.
 */
#include "game/level/ClassicLevel.h"

#include "game/block/Block.h"
#include "platform/app/Application.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/layout/XmlAttr.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/GameException.h"
#include "runtime/ObjectFactory.h"
#include "toolkit/sprite/XmlCreation.h"

#include <algorithm>

QUARRY_REGISTER_XML_CREATOR("classiclevel", ClassicLevel::create);

void* ClassicLevel::create(const TiXmlElement* element)
{
    return createAndReadXml<ClassicLevel>(element);
}

void ClassicLevel::readXML(const TiXmlElement* element)
{
    Level::readXML(element);
    if (element)
        XmlAttr::getInt(element, "blocktime", blockTime);
}

// k extra lines add 2k to the blocker ratio and take k from every tool kind's: k = 2 adds 2 lines,
// adds 4 to blockers and takes 2 from each tool; a k of 0 or less changes nothing.
void ClassicLevel::extendLevel(int k)
{
    if (k <= 0)
        return;
    nrOfLines += k;
    typeRatio[BlockTypeBlocker] += 2 * k;
    for (int type = 0; type < kBlockKindCount; ++type)
        if (blockKind(type).tool)
            typeRatio[type] -= k;
}

void ClassicLevel::createInitialLines()
{
    fillStartRows(false);
}

bool ClassicLevel::acceptsSpecial() const
{
    if (blockCounter < nextSpecial)
        return false;
    if (goldGenerated > getResourceInt("INT_LEVEL_MAX_GOLD_NEW_TOOL"))
        return false;
    // On level 1 no special comes while the initial lines are made: with 8 columns and 3 initial
    // lines, none among the first 24 blocks.
    if (getLevelNumber() == 1 && blockCounter <= getColumns() * nrOfInitLines)
        return false;
    return true;
}

Ref<Block> ClassicLevel::createNextBlock(int x, int y)
{
    // Every block made counts, gold included; gold comes only after the level's lines are filled
    // and more than goldSpacing blocks after the last gold.
    ++blockCounter;

    if (blockCounter > getColumns() * nrOfLines && blockCounter - lastGold > goldSpacing && rollForGold()) {
        // Every gold makes the pipe faster.
        blockTime = std::max(blockTime - kBlockTimeStepPerGold, kMinBlockTime);
        return makeRef<Block>(this, x, y, BlockTypeGold, 0, 1, true);
    }

    // Bombs, TNT, line bombs, hammers and buckets come only before the level's first gold.
    if (bag.empty())
        refillBag(lastGold == 0);
    return drawBlockFromBag(
        x, y, [this] { return acceptsSpecial(); }, true);
}

void ClassicLevel::insertRow()
{
    const int width = getColumns();
    const int height = getRows();
    shiftRowsUp([](Block* block, int, int row) { block->startFall(row); });

    std::vector<Ref<Block>> entering;
    // Swapping empties newRow, which is then reserved again for the next waiting row.
    entering.swap(newRow);
    // The waiting row's first entry goes to the rightmost column; null entries and entries past
    // the width are skipped.
    for (std::size_t i = 0; i < entering.size() && static_cast<int>(i) < width; ++i) {
        Block* block = entering[i].get();
        if (!block)
            continue;
        const int column = width - 1 - static_cast<int>(i);
        setBlock(column, height - 1, block);
        block->startSlide(column, 0.02f, 0.0017f);
        // The waiting row lies below the field; it rises into the bottom row with the rows above it, or
        // the player would see an empty bottom row that holds blocks.
        block->startFall(height - 1);
    }
    clearBlockList(entering);
    reserveBlockList(newRow, width);
    ++rowsAdded;
}
