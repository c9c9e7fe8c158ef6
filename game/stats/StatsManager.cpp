/*
 * Keeps one player's statistics for the whole program through a single instance. It holds totals
 * for each mode and difficulty, each mode's last settings, treasure drop and take counts, hint
 * stocks, and a countdown to the next treasure drop. load first saves the previous player's
 * record, resets everything from the layout, and then reads the current player's file if there is
 * one. save writes only to the player the record was loaded for, and only after a change. The
 * game's events change the record and mark it dirty. Unlocks compare the number of distinct
 * treasures owned with the layout's threshold list.
 */
#include "game/stats/StatsManager.h"

#include "compat/win32/path.h"
#include "game/stats/PlayerFiles.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/DebugLog.h"
#include "runtime/Random.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/streams/XMLDocumentFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>

namespace {

// Written into GlobalStats as statsversion; readDocument never reads it back.
constexpr int kStatsVersion = 2;
constexpr const char* kReadErrorId = "STRING_ERROR_READING_STATS_TEXT";
constexpr const char* kWriteErrorId = "STRING_ERROR_WRITING_STATS_TEXT";
constexpr const char* kRefusalId = "STRING_ERROR_NOT_WRITING_STATS_TEXT";

// This reader reports whether the attribute parsed, so readCount corrects only a value that was
// actually read.
bool readInt(const TiXmlElement* element, const char* name, int32_t& field)
{
    int value = 0;
    if (element->QueryIntAttribute(name, &value) != TIXML_SUCCESS)
        return false;
    field = value;
    return true;
}

void readFlag(const TiXmlElement* element, const char* name, bool& field)
{
    int value = 0;
    if (element->QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        field = value != 0;
}

// A count from the file: a hand-edited negative one reads as none.
void readCount(const TiXmlElement* element, const char* name, int32_t& field)
{
    if (readInt(element, name, field) && field < 0)
        field = 0;
}

void readScrambled(const TiXmlElement* element, const char* name, ScrambledInt& field)
{
    int value = 0;
    if (element->QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        field.set(value);
}

// Seconds in the file, milliseconds in memory.
void readSeconds(const TiXmlElement* element, const char* name, uint32_t& field)
{
    int seconds = 0;
    if (element->QueryIntAttribute(name, &seconds) == TIXML_SUCCESS)
        field = static_cast<uint32_t>(std::clamp(seconds, 0, static_cast<int>(UINT32_MAX / 1000))) * 1000u;
}

int32_t clampToInt(int64_t value)
{
    // Used where sums are gathered in 64 bits. 3000000000 becomes INT32_MAX, and anything below
    // INT32_MIN becomes INT32_MIN.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Counts that a hand-edited file may have set to the limit stop there instead of overflowing.
void countUp(int32_t& count)
{
    if (count < INT32_MAX)
        ++count;
}

} // namespace

StatsManager::StatsManager() = default;

StatsManager::~StatsManager() = default;

// Writes one item for every hint number from 0 to kHintKinds - 1, spent stocks at 0 included, so
// the file always holds the full set of stocks.
void StatsManager::appendHintStats(TiXmlElement& parent, const int32_t (&counts)[kHintKinds])
{
    TiXmlElement hints("HintStats");
    for (int id = 0; id < kHintKinds; ++id) {
        TiXmlElement item("Item");
        item.SetAttribute("id", id);
        item.SetAttribute("count", counts[id]);
        hints.InsertEndChild(item);
    }
    parent.InsertEndChild(hints);
}

StatsManager& StatsManager::instance()
{
    // A function-local static: it is built on the first call and is the one instance for the whole
    // program.
    static StatsManager manager;
    return manager;
}

DifficultyStats& StatsManager::getStats(const std::string& mode, const std::string& difficulty)
{
    // Modes and difficulties are matched exactly. An unknown pair gets a new zeroed record
    // appended, so a reference is always returned. Records sit behind unique_ptr, so a reference
    // or pointer to one, such as current, stays valid while either vector grows.
    auto modeIt = std::find_if(modeStats.begin(), modeStats.end(), [&](const ModeStats& m) { return m.mode == mode; });
    if (modeIt == modeStats.end()) {
        modeStats.push_back(ModeStats{mode, {}});
        modeIt = modeStats.end() - 1;
    }
    auto& difficulties = modeIt->difficulties;
    auto it = std::find_if(difficulties.begin(), difficulties.end(),
                           [&](const auto& entry) { return entry.first == difficulty; });
    if (it != difficulties.end())
        return *it->second;
    difficulties.emplace_back(difficulty, std::make_unique<DifficultyStats>());
    return *difficulties.back().second;
}

// Unlike getStats, this never adds a record; it returns null when either word has none.
const DifficultyStats* StatsManager::findStats(const std::string& mode, const std::string& difficulty) const
{
    for (const ModeStats& m : modeStats) {
        if (m.mode != mode)
            continue;
        for (const auto& entry : m.difficulties) {
            if (entry.first == difficulty)
                return entry.second.get();
        }
    }
    return nullptr;
}

std::string StatsManager::filePathOf(const std::string& player) const
{
    // With no PlayerFiles installed or no player name the path is empty, and load and save then
    // read and write nothing.
    if (playerFiles == nullptr || player.empty())
        return std::string();
    return playerFiles->statisticsPath(player);
}

std::string StatsManager::statsFilePath() const
{
    return filePathOf(playerFiles != nullptr ? playerFiles->getCurrentPlayer() : std::string());
}

void StatsManager::resetToDefaults()
{
    // Clearing unreadFile lets a later save write to a path that a previous load refused.
    unreadFile.clear();
    saveEnabled = true;
    // dirty starts out true, so the first save for a player without a file creates that file.
    dirty = true;
    hintsEnabled = true;
    distinctOwned = 0;
    totalTaken = 0;
    treasuresdroppedsince = 0;
    lasttabpage = true;
    // The totals go, and with them the record of the game in progress; so do the other player's settings.
    current = nullptr;
    modeStats.clear();
    prevSettings.clear();

    const LayoutStringList& modes = getResourceList("LIST_GAMEMODE_NAMES");
    const LayoutStringList& difficulties = getResourceList("LIST_DIFFICULTY_NAMES");
    // The countdown starts from the layout's fixed start value rather than from a random draw.
    treasureCountdown = getResourceInt("INT_TREASURE_DROP_BLOCK_START");
    // New players start on the second difficulty (normal), not the first.
    std::string preset = difficulties.size() > 1 ? difficulties[1] : (difficulties.empty() ? "" : difficulties[0]);
    for (const std::string& mode : modes) {
        GameSettings& settings = prevSettings[mode];
        settings = GameSettings();
        settings.mode = mode;
        settings.difficulty = preset;
        // Every listed difficulty of every listed mode gets a record up front, so the saved file
        // lists them all before any game is played.
        for (const std::string& difficulty : difficulties)
            getStats(mode, difficulty);
    }

    for (TreasureDesc& treasure : treasures) {
        treasure.dropcount = 0;
        treasure.aquirecount = 0;
    }

    // hintsEnabled is cleared first so that setHintsEnabled(true) passes its equal-value check and
    // reloads the stocks from LIST_HINT_COUNTS_PER_PLAYER.
    hintsEnabled = false;
    setHintsEnabled(true);
}

void StatsManager::load()
{
    // The previous player's record is written before it is thrown away, and save still uses the
    // old owner at this point.
    save();
    resetToDefaults();

    // owner is fixed here; later saves keep writing for this player even if the current player
    // changes.
    owner = playerFiles != nullptr ? playerFiles->getCurrentPlayer() : std::string();
    std::string path = filePathOf(owner);
    if (path.empty())
        return;
    // A player who has never played has no file yet: that is no error, and the record stays dirty so the
    // next save creates the file.
    std::error_code ignored;
    // The file counts as present if either the path or storedTwin(path) exists; errors from the
    // checks are ignored.
    if (!std::filesystem::exists(compat::hostPath(storedTwin(path)), ignored) &&
        !std::filesystem::exists(compat::hostPath(path), ignored))
        return;

    std::string message = LayoutDocument::storeText(kReadErrorId);
    TiXmlDocument document;
    // The read-error text is handed to the loader. The same text reports a parse problem
    // afterwards.
    const bool read = loadPlayerXMLDocument(document, path, message.c_str());
    if (read && !document.Error() && document.RootElement() != nullptr) {
        readDocument(document);
        // A good read clears dirty, because the record now matches the file.
        dirty = false;
        return;
    }
    if (read)
        reportXMLMessage(message.c_str(), path, "STRING_ERROR_READING_XML_HEADER");
    // The defaults stand. A file the player may not open holds records the game never saw: it is never
    // written over while this player plays. A damaged one is kept aside for the player, and the next
    // save starts the file afresh.
    if (xmlDocumentUnreadable(path))
        unreadFile = path;
    else
        keepDamagedXMLDocument(path);
}

void StatsManager::forgetPlayer()
{
    // Clearing owner before the reset makes filePathOf return an empty path, so no save writes
    // anywhere until load runs again.
    owner.clear();
    resetToDefaults();
}

void StatsManager::readDocument(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr)
        return;
    // Children are handled by tag in document order, and unknown tags are skipped. A tag that
    // appears twice is read twice, with the later values winning.
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "GlobalStats") {
            // Each of these overwrites its default only when the attribute parses.
            readInt(child, "globaltreasurecounter", treasureCountdown);
            readInt(child, "treasuresdroppedsince", treasuresdroppedsince);
            readFlag(child, "hints", hintsEnabled);
            readFlag(child, "lasttabpage", lasttabpage);
        } else if (tag == "GameModeStats") {
            const char* mode = child->Attribute("gamemode");
            // A mode element without a gamemode attribute is skipped along with all its difficulty
            // entries.
            if (mode == nullptr)
                continue;
            // Any gamemode word is accepted, even one missing from LIST_GAMEMODE_NAMES; it gets
            // its own settings and a record for each difficulty it lists.
            GameSettings& settings = prevSettings[mode];
            settings.mode = mode;
            readFlag(child, "prev_quattro", settings.quattro);
            readInt(child, "prev_blockset", settings.blockset);
            if (const char* difficulty = child->Attribute("prev_difficulty"))
                settings.difficulty = difficulty;
            for (const TiXmlElement* entry = child->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
                const char* difficulty = entry->Attribute("difficulty");
                // An entry without a difficulty attribute is skipped; one with an unknown
                // difficulty gets a new record through getStats.
                if (difficulty == nullptr)
                    continue;
                DifficultyStats& stats = getStats(mode, difficulty);
                readInt(entry, "treasuresdropped", stats.treasuresdropped);
                readScrambled(entry, "blocksremoved", stats.blocksremoved);
                readInt(entry, "gold", stats.gold);
                readInt(entry, "biggestgroup", stats.biggestgroup);
                readInt(entry, "biggestscore", stats.biggestscore);
                readScrambled(entry, "clearcount", stats.clearcount);
                readSeconds(entry, "time", stats.time);
                readInt(entry, "startcount", stats.startcount);
                readInt(entry, "gameovercount", stats.gameovercount);
            }
        } else if (tag == "TreasureStats") {
            for (const TiXmlElement* item = child->FirstChildElement(); item; item = item->NextSiblingElement()) {
                int id = -1;
                // Unreadable ids and ids outside 0 to kTreasureCount - 1 are skipped.
                if (item->QueryIntAttribute("treasureid", &id) != TIXML_SUCCESS || id < 0 || id >= kTreasureCount)
                    continue;
                readCount(item, "dropcount", treasures[id].dropcount);
                readCount(item, "aquirecount", treasures[id].aquirecount);
            }
        } else if (tag == "HintStats") {
            for (const TiXmlElement* item = child->FirstChildElement(); item; item = item->NextSiblingElement()) {
                int number = -1;
                if (item->QueryIntAttribute("id", &number) != TIXML_SUCCESS)
                    continue;
                // A stock of a number no hint has is damaged data and is passed over.
                if (const std::optional<Hint> id = hintOfNumber(number))
                    readInt(item, "count", hintCounts[*id]);
            }
        }
    }
    // Counted from the table, so a treasure listed twice is still one treasure.
    int64_t taken = 0;
    distinctOwned = 0;
    // With aquirecount values 2, 0 and 1, distinctOwned becomes 2 and totalTaken becomes 3.
    for (const TreasureDesc& treasure : treasures) {
        if (treasure.aquirecount > 0) {
            ++distinctOwned;
            taken += treasure.aquirecount;
        }
    }
    // The total is summed in 64 bits and clamped, so large hand-edited counts cannot overflow
    // totalTaken.
    totalTaken = clampToInt(taken);
}

void StatsManager::writeDocument(TiXmlDocument& document) const
{
    // The document is rebuilt from memory every time, and InsertEndChild copies each local element
    // into its parent.
    TiXmlElement root("Root");

    TiXmlElement global("GlobalStats");
    global.SetAttribute("statsversion", kStatsVersion);
    global.SetAttribute("globaltreasurecounter", treasureCountdown);
    global.SetAttribute("treasuresdroppedsince", treasuresdroppedsince);
    global.SetAttribute("hints", hintsEnabled ? 1 : 0);
    global.SetAttribute("lasttabpage", lasttabpage ? 1 : 0);
    root.InsertEndChild(global);

    for (const ModeStats& m : modeStats) {
        // A mode that has records but no stored settings writes the values of a default
        // GameSettings.
        GameSettings settings;
        if (auto found = prevSettings.find(m.mode); found != prevSettings.end())
            settings = found->second;
        TiXmlElement mode("GameModeStats");
        mode.SetAttribute("gamemode", m.mode);
        mode.SetAttribute("prev_quattro", settings.quattro ? 1 : 0);
        mode.SetAttribute("prev_blockset", settings.blockset);
        mode.SetAttribute("prev_difficulty", settings.difficulty);
        for (const auto& [name, stats] : m.difficulties) {
            TiXmlElement entry("DifficultyStats");
            entry.SetAttribute("difficulty", name);
            entry.SetAttribute("treasuresdropped", stats->treasuresdropped);
            entry.SetAttribute("blocksremoved", stats->blocksremoved.get());
            entry.SetAttribute("gold", stats->gold);
            entry.SetAttribute("biggestgroup", stats->biggestgroup);
            entry.SetAttribute("biggestscore", stats->biggestscore);
            entry.SetAttribute("clearcount", stats->clearcount.get());
            entry.SetAttribute("time", static_cast<int>(stats->time / 1000));
            entry.SetAttribute("startcount", stats->startcount);
            entry.SetAttribute("gameovercount", stats->gameovercount);
            mode.InsertEndChild(entry);
        }
        root.InsertEndChild(mode);
    }

    TiXmlElement treasureList("TreasureStats");
    // Every treasure id is written, whether it was ever dropped or taken or not.
    for (int id = 0; id < kTreasureCount; ++id) {
        TiXmlElement item("Item");
        item.SetAttribute("treasureid", id);
        item.SetAttribute("aquirecount", treasures[id].aquirecount);
        item.SetAttribute("dropcount", treasures[id].dropcount);
        treasureList.InsertEndChild(item);
    }
    root.InsertEndChild(treasureList);

    appendHintStats(root, hintCounts);

    // Clearing first replaces whatever the document held before.
    document.Clear();
    document.InsertEndChild(root);
}

bool StatsManager::save()
{
    // Nothing to do counts as success: either saving is switched off or nothing has changed since
    // the last load or save.
    if (!saveEnabled || !dirty)
        return true;
    // Only ever the file of the player the record was loaded for, whoever is current now.
    std::string path = filePathOf(owner);
    // Having no player to write for also counts as success.
    if (path.empty())
        return true;
    // A file that could not be opened at load is never overwritten. Every attempt reports the
    // refusal and returns false.
    if (path == unreadFile) {
        // The records stay in memory for the rest of the session.
        reportXMLWriteFailure(LayoutDocument::storeText(kRefusalId).c_str(), path);
        return false;
    }
    TiXmlDocument document;
    writeDocument(document);
    // The player's folder may not exist yet (a first save).
    createFolderOf(path);
    std::string message = LayoutDocument::storeText(kWriteErrorId);
    // On failure dirty stays set, so the next save tries again.
    if (!saveXMLDocument(document, path, message.c_str(), LayoutDocument::storeText(kRefusalId).c_str()))
        return false;
    dirty = false;
    return true;
}

void StatsManager::onGameStarted(const GameSettings& settings)
{
    // current points at a record behind unique_ptr, so it stays valid as records are added;
    // resetToDefaults sets it back to null when it clears the records.
    current = &getStats(settings.mode, settings.difficulty);
    // The whole settings become the mode's last choice, which writeDocument stores as the prev_
    // attributes.
    prevSettings[settings.mode] = settings;
    countUp(current->startcount);
    droppedThisGame = 0;
    takenThisGame = 0;
    dirty = true;
}

void StatsManager::onGameEnded(const GameStats& game)
{
    if (current != nullptr) {
        // If no start was recorded since the last reset, the game's numbers are not added to any
        // record.
        current->addGame(game);
        countUp(current->gameovercount);
    }
    // A countdown above INT_TREASURE_DROP_BLOCK_MAX, including one read from the file, is drawn
    // afresh between the minimum and the maximum.
    if (treasureCountdown > getResourceInt("INT_TREASURE_DROP_BLOCK_MAX"))
        restartTreasureCountdown();
    dirty = true;
}

void StatsManager::setHintsEnabled(bool flag)
{
    if (flag == hintsEnabled)
        return;
    if (flag) {
        // Turning hints on refills the stocks from the layout list. Entries past kHintKinds are
        // ignored, and hints the list does not reach keep their stock. Turning hints off leaves
        // the stocks as they are.
        const LayoutIntegerList& counts = getResourceVector("LIST_HINT_COUNTS_PER_PLAYER");
        size_t n = std::min(counts.size(), static_cast<size_t>(kHintKinds));
        for (size_t i = 0; i < n; ++i)
            hintCounts[i] = counts[i];
    }
    hintsEnabled = flag;
    dirty = true;
}

void StatsManager::useHint(int kind)
{
    if (kind < 0 || kind >= kHintKinds)
        return;
    // A stock that is spent stays at 0: callers spend without looking at it first.
    if (hintCounts[kind] > 0)
        --hintCounts[kind];
    // Spending the last stock turns hints off. Nothing here turns them back on.
    if (hintsEnabled)
        hintsEnabled = std::any_of(std::begin(hintCounts), std::end(hintCounts), [](int32_t n) { return n > 0; });
    dirty = true;
}

int StatsManager::getTreasuresUntilUnlock() const
{
    // Thresholds are checked in list order, and the first one above distinctOwned gives the number
    // still needed. With thresholds 3 and 8 and 5 owned, the result is 3; past every threshold it
    // is 0.
    for (int threshold : getResourceVector("VECTOR_TREASURE_UNLOCK_AMOUNT")) {
        if (threshold > distinctOwned)
            return threshold - distinctOwned;
    }
    return 0;
}

double StatsManager::getTreasureProgress() const
{
    // The share of the treasure table owned, clamped to 0 through 1.
    return std::clamp(static_cast<double>(distinctOwned) / kTreasureCount, 0.0, 1.0);
}

bool StatsManager::isUnlocked(Unlock unlock) const
{
    const LayoutIntegerList& thresholds = getResourceVector("VECTOR_TREASURE_UNLOCK_AMOUNT");
    // An unlock is an index into VECTOR_TREASURE_UNLOCK_AMOUNT, and an index outside that list
    // counts as locked.
    const int index = unlock;
    if (index < 0 || static_cast<size_t>(index) >= thresholds.size())
        return false;
    return distinctOwned >= thresholds[static_cast<size_t>(index)];
}

void StatsManager::loadTreasureDescs()
{
    for (int id = 0; id < kTreasureCount; ++id) {
        // Every slot is cleared and numbered first, so slots the layout list does not reach keep
        // empty descriptions with their ids. Layout entries past kTreasureCount are ignored.
        treasures[id].clear();
        treasures[id].id = id;
    }
    const TiXmlElement* list = findLayoutElement("TREASURE_DESCRIPTIONS");
    int id = 0;
    for (const TiXmlElement* child = list ? list->FirstChildElement() : nullptr; child && id < kTreasureCount;
         child = child->NextSiblingElement(), ++id) {
        treasures[id].readXML(child);
        treasures[id].id = id;
    }
}

void StatsManager::pickNextTreasure()
{
    currentTreasure = -1;
    const int untilNotRandom = getResourceInt("INT_NUM_TREASURES_UNTIL_NOT_RANDOM");
    // Early on every treasure can drop; later only the ones still missing, until the chest is full.
    const bool everyTreasure = totalTaken < untilNotRandom || distinctOwned > kTreasureCount - 1;
    // everyTreasure also holds once distinctOwned reaches kTreasureCount, meaning the whole table
    // is owned.
    int64_t sum = 0;
    for (TreasureDesc& treasure : treasures) {
        bool owned = treasure.aquirecount > 0;
        if (owned && !everyTreasure) {
            // A limit of -1 can never be at least r, because r is never below 0, so this treasure
            // drops out of the draw.
            treasure.drawLimit = -1;
            continue;
        }
        // A negative weight in the data counts as none, so the draw's bound stays valid.
        sum += std::max(0, owned ? treasure.foundfrequency : treasure.normalfrequency);
        // The running sum is capped so that sum + 1 still fits the int32 bound passed to nextInt.
        sum = std::min<int64_t>(sum, INT32_MAX - 1);
        treasure.drawLimit = static_cast<int32_t>(sum);
    }
    // r lies in 0 through sum, and the first treasure whose running limit reaches r is chosen.
    // With weights 5, 0 and 3 the limits are 5, 5 and 8: r from 0 to 5 picks the first treasure
    // (six values) and r from 6 to 8 picks the third. If no limit reaches r, currentTreasure stays
    // -1.
    const int32_t r = Random::global().nextInt(static_cast<int32_t>(sum + 1));
    for (int id = 0; id < kTreasureCount; ++id) {
        if (treasures[id].drawLimit >= r) {
            currentTreasure = id;
            return;
        }
    }
}

void StatsManager::restartTreasureCountdown()
{
    const int64_t low = getResourceInt("INT_TREASURE_DROP_BLOCK_MIN");
    const int64_t high = getResourceInt("INT_TREASURE_DROP_BLOCK_MAX");
    // Equal bounds give MIN itself; a maximum below the minimum does too.
    const int32_t bound = static_cast<int32_t>(std::clamp<int64_t>(high - low, 0, INT32_MAX));
    // nextInt(bound) gives 0 through bound - 1. A minimum of 20 and a maximum of 50 give a bound
    // of 30 and a countdown from 20 to 49.
    treasureCountdown = clampToInt(low + Random::global().nextInt(bound));
}

void StatsManager::dropTreasure()
{
    // The treasure is chosen before the countdown restarts. The treasure's own drop count rises
    // only if one was chosen, but the game's count and the count since the last take always rise.
    pickNextTreasure();
    restartTreasureCountdown();
    if (currentTreasure >= 0 && currentTreasure < kTreasureCount)
        countUp(treasures[currentTreasure].dropcount);
    countUp(droppedThisGame);
    countUp(treasuresdroppedsince);
    dirty = true;
}

void StatsManager::acquireTreasure()
{
    // newBonus is cleared on every call. It is set only when this take makes distinctOwned equal a
    // threshold, and then to that threshold's index. With thresholds 1, 3 and 6, the third
    // distinct treasure sets newBonus to 1.
    newBonus = 0;
    if (currentTreasure < 0 || currentTreasure >= kTreasureCount)
        return;
    TreasureDesc& treasure = treasures[currentTreasure];
    // Only a treasure never taken before raises distinctOwned, which is the number unlocks are
    // compared with.
    if (treasure.aquirecount == 0) {
        ++distinctOwned;
        const LayoutIntegerList& thresholds = getResourceVector("VECTOR_TREASURE_UNLOCK_AMOUNT");
        for (size_t i = 0; i < thresholds.size(); ++i) {
            if (thresholds[i] >= distinctOwned) {
                if (thresholds[i] == distinctOwned)
                    newBonus = static_cast<int32_t>(i);
                break;
            }
        }
    }
    countUp(totalTaken);
    countUp(treasure.aquirecount);
    countUp(takenThisGame);
    // Taking a treasure restarts the count of drops since the last take.
    treasuresdroppedsince = 0;
    // Records whether the last treasure taken was a gem; writeDocument stores it in GlobalStats.
    lasttabpage = treasure.type == TreasureDesc::Gem;
    dirty = true;
}
