/*
 * Reads, writes and merges statistics records. GameStats holds counts, bests and the ids of
 * treasures taken; LevelStats adds depth, two flags and a last-action time; DifficultyStats
 * collects whole games. Times are milliseconds in memory and whole seconds in the file. Two counts
 * live in ScrambledInt fields, reached only through get and set. Loading overwrites only the
 * fields whose attributes parse, and it appends the file's treasure ids to the list already held.
 */
#include "game/stats/GameStats.h"

#include "compat/win32/system/machine/timer.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kTreasureList = "AquiredTreasures";

// These readers leave the field as it was when the attribute is missing or is not an integer.
void readInt(const TiXmlElement* element, const char* name, int32_t& field)
{
    int value = 0;
    if (element->QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        field = value;
}

void readScrambled(const TiXmlElement* element, const char* name, ScrambledInt& field)
{
    int value = 0;
    if (element->QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        field.set(value);
}

void readFlag(const TiXmlElement* element, const char* name, bool& field)
{
    int value = 0;
    if (element->QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        field = value != 0;
}

// The addition is done on unsigned values so that an overflow wraps instead of being undefined.
// Converted back to int, INT32_MAX + 1 comes out as INT32_MIN.
int wrappingSum(int a, int b)
{
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

} // namespace

void GameStats::reset()
{
    gold = 0;
    biggestgroup = 0;
    biggestscore = 0;
    treasuresdropped = 0;
    acquiredTreasures.clear();
    clearcount.set(0);
    blocksremoved.set(0);
}

void GameStats::addCounts(const GameStats& other)
{
    // Group and score are bests, so a merge keeps the larger of the two; every other count is
    // summed with wrap-around.
    biggestgroup = std::max(biggestgroup, other.biggestgroup);
    biggestscore = std::max(biggestscore, other.biggestscore);
    treasuresdropped = wrappingSum(treasuresdropped, other.treasuresdropped);
    gold = wrappingSum(gold, other.gold);
    // A copy first: merging a record into itself doubles its list instead of reading while it grows.
    std::vector<int32_t> ids = other.acquiredTreasures;
    acquiredTreasures.insert(acquiredTreasures.end(), ids.begin(), ids.end());
    clearcount.set(wrappingSum(clearcount.get(), other.clearcount.get()));
    blocksremoved.set(wrappingSum(blocksremoved.get(), other.blocksremoved.get()));
}

void GameStats::add(const GameStats& other)
{
    addCounts(other);
    // Time is added only here and not in addCounts, so a merge through addCounts alone leaves the
    // elapsed time unchanged.
    time += other.time;
}

void GameStats::saveXML(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    element->SetAttribute("gold", gold);
    element->SetAttribute("biggestgroup", biggestgroup);
    element->SetAttribute("biggestscore", biggestscore);
    element->SetAttribute("treasuresdropped", treasuresdropped);
    // Milliseconds are saved as whole seconds, so 61500 ms is written as 61 and the fraction is
    // lost.
    element->SetAttribute("time", static_cast<int>(time / 1000));
    element->SetAttribute("blocksremoved", blocksremoved.get());
    element->SetAttribute("clearcount", clearcount.get());
    // The list is built as a local element, and InsertEndChild copies it into the parent. It is
    // written even when there are no treasures.
    TiXmlElement list(kTreasureList);
    for (int32_t id : acquiredTreasures) {
        TiXmlElement item("Item");
        item.SetAttribute("id", id);
        list.InsertEndChild(item);
    }
    element->InsertEndChild(list);
}

void GameStats::loadXML(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    readInt(element, "gold", gold);
    readInt(element, "biggestgroup", biggestgroup);
    readInt(element, "biggestscore", biggestscore);
    readInt(element, "treasuresdropped", treasuresdropped);
    int seconds = 0;
    if (element->QueryIntAttribute("time", &seconds) == TIXML_SUCCESS)
        time = static_cast<uint32_t>(std::clamp(seconds, 0, static_cast<int>(UINT32_MAX / 1000))) * 1000u;
    readScrambled(element, "blocksremoved", blocksremoved);
    readScrambled(element, "clearcount", clearcount);
    // Without the list the record simply has no treasures; an item without a readable id is no treasure.
    const TiXmlElement* list = element->FirstChildElement(kTreasureList);
    // Ids are appended to the list in memory, and items are read in file order.
    for (const TiXmlElement* item = list ? list->FirstChildElement() : nullptr; item;
         item = item->NextSiblingElement()) {
        int id = 0;
        if (item->QueryIntAttribute("id", &id) == TIXML_SUCCESS)
            acquiredTreasures.push_back(id);
    }
}

void LevelStats::reset()
{
    GameStats::reset();
    // timeGetTime counts milliseconds, so the reset marks the present moment as the last action.
    lastActionTime = static_cast<uint32_t>(timeGetTime());
}

void LevelStats::saveXML(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    GameStats::saveXML(element);
    // The first snprintf, called with no buffer, only returns the length of the text. The string
    // is sized to that length. The second call writes the characters and the terminator into the
    // string's storage, which holds one character past size(). With "%f", 12.5 becomes
    // "12.500000".
    int length = std::snprintf(nullptr, 0, "%f", depth);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", depth);
    element->SetAttribute("depth", text.c_str());
    element->SetAttribute("speedupused", speedupused ? 1 : 0);
    element->SetAttribute("success_clicked", success_clicked ? 1 : 0);
}

void LevelStats::loadXML(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GameStats::loadXML(element);
    // A missing depth attribute leaves depth as it was.
    element->QueryDoubleAttribute("depth", &depth);
    readFlag(element, "speedupused", speedupused);
    readFlag(element, "success_clicked", success_clicked);
}

void DifficultyStats::addGame(const GameStats& game)
{
    // The totals keep milliseconds like every other record; the file turns them into seconds.
    GameStats::add(game);
}

void DifficultyStats::assign(const DifficultyStats& other)
{
    // The counts, bests and time are copied field by field. The ids are copied out before the
    // append, so a record assigned to itself does not read from a list that is growing.
    startcount = other.startcount;
    gameovercount = other.gameovercount;
    time = other.time;
    gold = other.gold;
    biggestgroup = other.biggestgroup;
    biggestscore = other.biggestscore;
    treasuresdropped = other.treasuresdropped;
    std::vector<int32_t> ids = other.acquiredTreasures;
    acquiredTreasures.insert(acquiredTreasures.end(), ids.begin(), ids.end());
    blocksremoved.set(other.blocksremoved.get());
    clearcount.set(other.clearcount.get());
}
