#include "frontend/app/PlayerConfig.h"

#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "frontend/scores/Highscores.h"
#include "game/stats/StatsManager.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"
#include "runtime/containers/Buffer.h"
#include "runtime/properties/Properties.h"
#include "runtime/properties/PropertiesValue.h"
#include "runtime/streams/DataReaderFacade.h"
#include "runtime/streams/DataWriterFacade.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/streams/XMLDocumentFile.h"
#include "runtime/strings/StringUtils.h"

#include "compat/win32/path.h"
#include "compat/win32/unique_fd.h"
#include "compat/win32/window/userdata.h"

namespace {

const char kConfigVersion[] = "1.1.0";
const char kConfigFile[] = "Quarrytide.cfg";
const char kConfigWriteError[] = "STRING_ERROR_WRITING_CONFIG_TEXT";
const char kConfigReadError[] = "STRING_ERROR_READING_CONFIG_TEXT";
const char kConfigDamaged[] = "STRING_ERROR_DAMAGED_CONFIG_TEXT";
const char kConfigDamagedInPlace[] = "STRING_ERROR_DAMAGED_CONFIG_IN_PLACE_TEXT";
const char kConfigRefusal[] = "STRING_ERROR_NOT_WRITING_CONFIG_TEXT";
const char kDamagedConfigRefusal[] = "STRING_ERROR_NOT_WRITING_DAMAGED_CONFIG_TEXT";

std::string configFile()
{
    return compat::userDataPath(kConfigFile);
}

// The kinds the game gives the top-level keys of its configuration. A damaged or hand-edited file can
// hold any of them as a value of another kind; such a key is taken out, so every reader finds it absent
// and the loading below defines it afresh.
enum class Kind { Int, String, Child };
struct ConfigKey {
    const char* name;
    Kind kind;
};
const ConfigKey kConfigKeys[] = {
    {"cfgversion", Kind::String},    {"gameversion", Kind::String},   {"currentplayer", Kind::String},
    {"firstplay", Kind::Int},        {"players", Kind::Child},        {"highscores", Kind::Child},
    {"lastscoregame", Kind::String}, {"lastscorequattro", Kind::Int}, {"lastscorerank", Kind::Int},
    {"game_x", Kind::Int},           {"game_y", Kind::Int},           {"game_width", Kind::Int},
    {"game_height", Kind::Int},
};

bool isKind(const PropertiesValue& value, Kind kind)
{
    switch (kind) {
    case Kind::Int: return value.isInt();
    case Kind::String: return value.isString();
    case Kind::Child: return value.isChild();
    }
    return false;
}

// Keeps what is sound of a configuration read: keys of the wrong kind go, and a players list that was
// damaged is rebuilt holding at least the current player, as is one that was `cut` short. Each entry of
// the list is an empty group named after its player; an entry of another kind keeps its name.
void repairConfig(Properties& config, bool cut)
{
    bool playersLost = false;
    for (const ConfigKey& key : kConfigKeys) {
        const PropertiesValue* value = config.getValue(key.name);
        if (value != nullptr && !isKind(*value, key.kind)) {
            config.remove(key.name);
            if (std::string(key.name) == "players")
                playersLost = true;
        }
    }
    Properties& players = childGroup(config, "players");
    std::vector<std::string> names;
    for (const auto& [name, value] : players.entries())
        if (!value->isChild())
            names.push_back(name);
    for (const std::string& name : names) {
        players.remove(name);
        players.defineChild(name);
    }
    if ((playersLost || cut) && !config.getString("currentplayer").empty())
        players.defineChild(config.getString("currentplayer"));
}

// A file the game wrote ends, after its tree, in a seal: a mark and a digest of the tree. A bit flipped
// in a name or a score still reads as a tree, but not as the tree that was sealed, so the damage is seen
// instead of being taken for the player's own data. A file without a seal (made by another writer of
// the same stream form) is taken as it reads.
constexpr std::uint32_t kSealMark = 0x51544331;

// FNV-1a: a single changed byte always changes the digest.
void digestBytes(std::uint64_t& digest, const void* bytes, std::size_t size)
{
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        digest ^= byte[i];
        digest *= 0x100000001b3ULL;
    }
}

void digestText(std::uint64_t& digest, const std::string& text)
{
    const std::uint64_t size = text.size();
    digestBytes(digest, &size, sizeof size);
    digestBytes(digest, text.data(), text.size());
}

// Every saved value with its kind and name, in the tree's order, as the stream holds them.
void digestTree(std::uint64_t& digest, const Properties& tree)
{
    for (const auto& [name, value] : tree.entries()) {
        if (!value->isSaved())
            continue;
        const unsigned char kind = value->isInt() ? 1 : value->isFloat() ? 2 : value->isString() ? 3 : 4;
        digestBytes(digest, &kind, 1);
        digestText(digest, name);
        if (value->isInt()) {
            const std::int32_t number = value->getInt();
            digestBytes(digest, &number, sizeof number);
        } else if (value->isFloat()) {
            const float number = value->getFloat();
            digestBytes(digest, &number, sizeof number);
        } else if (value->isString()) {
            digestText(digest, value->getString());
        } else if (const Properties* child = value->getChild()) {
            digestTree(digest, *child);
        }
    }
    const unsigned char end = 5;
    digestBytes(digest, &end, 1);
}

std::uint64_t treeDigest(const Properties& tree)
{
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    digestTree(digest, tree);
    return digest;
}

void writeSeal(DataWriter& writer, const Properties& config)
{
    const std::uint64_t digest = treeDigest(config);
    writer.writeLong(kSealMark);
    writer.writeLong(static_cast<std::uint32_t>(digest >> 32));
    writer.writeLong(static_cast<std::uint32_t>(digest));
}

// The next byte, or false when the data ended there (a fault of another kind is thrown on).
bool nextByte(DataReader& reader, std::uint8_t& byte)
{
    try {
        byte = reader.readByte();
    } catch (const GameException&) {
        if (reader.eof())
            return false;
        throw;
    }
    return true;
}

// After the tree: nothing, or a seal that matches it and nothing after that.
bool sealHolds(DataReader& reader, const Properties& config)
{
    std::uint8_t first = 0;
    if (!nextByte(reader, first))
        return true;
    std::uint32_t mark = first;
    for (int i = 0; i < 3; ++i)
        mark = (mark << 8) | reader.readByte();
    const std::uint32_t high = reader.readLong();
    const std::uint32_t low = reader.readLong();
    std::uint8_t more = 0;
    return !nextByte(reader, more) && mark == kSealMark && ((std::uint64_t{high} << 32) | low) == treeDigest(config);
}

// Reads the file into `config`; true when it read whole. A read that failed anywhere leaves what was
// read before the fault in `config`.
bool readConfigWhole(Properties& config, const std::string& file)
{
    DataReaderFacade reader(1);
    try {
        reader.open(file);
        config.read(reader);
        const bool whole = sealHolds(reader, config);
        reader.close();
        return whole;
    } catch (...) {
        return false;
    }
}

// Whether the file ends in a seal: the mark, then a digest, whatever the digest and the bytes before it
// are. Found from the file's end rather than after its tree, so a flipped bit that throws the tree's
// reading off (in a string's length, say) still leaves the file the game's own.
bool endsInSeal(const std::string& file)
{
    std::uint64_t length = 0;
    const compat::UniqueFd fd(openRegularFile(file, &length));
    constexpr std::uint64_t kSealSize = 12;
    unsigned char bytes[4] = {};
    if (!fd || length < kSealSize ||
        ::pread(fd.get(), bytes, sizeof bytes, static_cast<off_t>(length - kSealSize)) != sizeof bytes)
        return false;
    const std::uint32_t mark =
        (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
    return mark == kSealMark;
}

} // namespace

PlayerConfig::PlayerConfig(Highscores& scores) : scores(scores)
{
    scores.keepIn(this);
}

PlayerConfig::~PlayerConfig()
{
    if (scores.keptIn() == this)
        scores.keepIn(nullptr);
}

Properties& PlayerConfig::tree()
{
    if (!root)
        root = std::make_unique<Properties>();
    return *root;
}

void PlayerConfig::setTree(std::unique_ptr<Properties> tree)
{
    root = std::move(tree);
}

std::string PlayerConfig::path()
{
    return configFile();
}

void PlayerConfig::load()
{
    Properties& config = tree();
    unread = false;
    damagedInPlace = false;
    bool damaged = false;
    if (fileUnreadable(configFile())) {
        unread = true;
        DebugLog::instance().log("The configuration file could not be read\n");
        reportXMLMessage(LayoutDocument::storeText(kConfigReadError).c_str(), compat::hostPath(configFile()),
                         "STRING_ERROR_READING_XML_HEADER");
    } else if (fileExists(configFile())) {
        // A file larger than any the game writes is damaged, and is not read.
        const bool whole = !playerFileOversized(configFile()) && readConfigWhole(config, configFile());
        const bool ours = config.getString("cfgversion") == kConfigVersion;
        // A file is not the game's when it is whole without the game's version, or when its version,
        // read, names another and it does not end in a seal: a sealed file is the game's own whatever
        // byte the damage hit, its version's included. A damaged file whose version went with the damage
        // may still be the game's.
        const bool foreign =
            !ours && (whole || (config.getValue("cfgversion") != nullptr && !endsInSeal(configFile())));
        damaged = !whole;
        if (!whole || !ours) {
            // It may hold players and highscores the game could not take, so it is kept aside byte for
            // byte and told. The game goes on with what it did read, but takes nothing from a file that
            // is not the game's. Should it not move, it stays where it is, unwritten like an unreadable
            // one, and the player is told so rather than a name it was never given.
            if (foreign)
                config.clear();
            std::string keptAs = configFile();
            const bool kept = keepDamagedFile(configFile(), &keptAs);
            unread = !kept;
            damagedInPlace = !kept;
            DebugLog::instance().log("The configuration file is damaged\n");
            reportXMLMessage(LayoutDocument::storeText(kept ? kConfigDamaged : kConfigDamagedInPlace).c_str(),
                             compat::hostPath(keptAs), "STRING_ERROR_READING_XML_HEADER");
        }
    }
    // What was read keeps its players and highscores, with or without a current player (the player
    // deleted the one playing): without one the game starts by asking who plays, as on a first run.
    repairConfig(config, damaged);
    config.setString("cfgversion", kConfigVersion);
    config.defineString("currentplayer", "");
    config.setInt("firstplay", config.getString("currentplayer").empty() ? 1 : 0);
    scores.read(config);
    config.defineChild("players");
    config.defineChild("highscores");
    config.setString("gameversion", kConfigVersion);
}

bool PlayerConfig::save()
{
    Properties& config = tree();
    scores.write(config);
    if (unread) {
        // Told for what it is: a file read as far as its damage is not one that could not be read.
        reportXMLWriteFailure(
            LayoutDocument::storeText(damagedInPlace ? kDamagedConfigRefusal : kConfigRefusal).c_str(),
            compat::hostPath(configFile()));
        return false;
    }
    createFolderOf(configFile());
    try {
        DataWriterFacade writer(1);
        writer.open(configFile());
        config.write(writer);
        writeSeal(writer, config);
        writer.close();
        noteXMLWritten(compat::hostPath(configFile()));
        return true;
    } catch (...) {
        // The replacing writer leaves the old file whole; the next save tries again. The player is told
        // that the players and highscores were not kept.
        reportXMLWriteFailure(LayoutDocument::storeText(kConfigWriteError).c_str(), compat::hostPath(configFile()));
        return false;
    }
}

std::string PlayerConfig::currentPlayer()
{
    return tree().getString("currentplayer");
}

Properties& PlayerConfig::players()
{
    return childGroup(tree(), "players");
}

void PlayerConfig::selectPlayer(const std::string& name)
{
    Properties& config = tree();
    std::string current = currentPlayer();
    if (equalsIgnoringCase(name, current))
        return;
    // The name must land as text even where the key held something else.
    if (const PropertiesValue* stored = config.getValue("currentplayer"); stored != nullptr && !stored->isString())
        config.remove("currentplayer");
    // A current player whose entry was deleted from the list stays deleted: its statistics are not
    // written back and its entry does not return. The record goes with its player either way: loading
    // the new one writes it into no file but its own player's.
    StatsManager& stats = StatsManager::instance();
    if (current.empty() || players().getChild(current) == nullptr)
        stats.forgetPlayer();
    config.setString("currentplayer", name);
    stats.load();
    Properties& known = players();
    if (known.getChild(name) == nullptr) {
        known.defineChild(name);
        stats.save();
    }
    save();
}

void PlayerConfig::dropCurrentPlayer()
{
    // The deleted player's statistics are not written again, into its file or any other, and no
    // "players" child comes back.
    tree().setString("currentplayer", "");
    StatsManager::instance().forgetPlayer();
}
