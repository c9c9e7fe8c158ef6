// The names of a player's files, in one place. A player's saved games and statistics live in folders
// of the player's data folder, named after the player's name made safe for a file name. Each is stored
// in scrambled form under its name with ".!" added (its stored twin); a plain file of the name itself
// is still read and removed. A damaged file is kept aside under its name with ".damaged" added, and a
// file the player may not open is neither written over nor removed.
//
// Naming a file touches nothing on disk: the folder is made by whoever writes the file.
#pragma once

#include <cstdint>
#include <string>

// The largest player's file the game reads. The biggest it writes stay far below a megabyte (a saved
// game's block list and stopwatches, statistics over every mode, a configuration with hundreds of
// players and their highscores); a file beyond this is damaged, not a record, and is refused from its
// size before it is read. 16 MiB leaves a margin of many times anything written, yet reads in a blink.
constexpr std::uint64_t kPlayerFileLimit = std::uint64_t{16} << 20;

// Replaces the characters that are not allowed in file names (and blanks, unless `keepSpaces`) with '_';
// the length never changes.
std::string makeSafeFileName(const std::string& name, bool keepSpaces);

// Every name of a player's file is made here, and nobody else spells a folder or an extension of one: a
// name spelt in two places can come apart, and a file written under one is then never found under the
// other. Each takes the player and then what tells that player's files apart, in that order.
//
// "<safe player>_<mode>.sav": the file of the player's saved game of that mode, without its folder.
std::string savedGameFile(const std::string& player, const std::string& mode);
// "<data folder>\savegames": the folder of every player's saved games.
std::string savedGameFolder();
// "<saved games' folder>\<safe player>_<mode>.sav": the player's saved game of that mode.
std::string savedGameName(const std::string& player, const std::string& mode);
// Whether the stored twin of that saved game is on disk, readable or not (one the player may not open
// still exists: it is told when it is to be continued, and kept); asking makes no folder.
bool savedGameExists(const std::string& player, const std::string& mode);
// "<data folder>\data": the folder of every player's statistics.
std::string statisticsFolder();
// "<statistics' folder>\<safe player>.cfg": the player's statistics.
std::string statisticsName(const std::string& player);
// Makes the folder that holds the file at `path` (one that exists is fine); a failure shows as the
// write's.
void createFolderOf(const std::string& path);

// Where the scrambled form of the file at `path` is stored.
std::string storedTwin(const std::string& path);
// The name a damaged file at `path` is kept aside under.
std::string damagedName(const std::string& path);

// Whether a regular file larger than kPlayerFileLimit is at `path`.
bool playerFileOversized(const std::string& path);
// Renames the regular file at `path` that opens for reading to its damaged name, or, while an earlier
// damaged copy holds that name, to the first free of that name with ".2", ".3" and so on added: a file
// damaged again never replaces what was kept of it before. Anything else stays where it is. True when
// it was moved, with the name it now has in `keptAs` when given.
bool keepDamagedFile(const std::string& path, std::string* keptAs = nullptr);

// Whether a stored form of the document (its twin, or path) is on disk but does not open for reading.
bool xmlDocumentUnreadable(const std::string& path);
// Keeps a damaged document for the player instead of losing it: each stored form that can be read is
// renamed to a free damaged name (keepDamagedFile), so the next load finds no document. A form that
// cannot be read stays where it is. True when a form was moved.
bool keepDamagedXMLDocument(const std::string& path);
// Deletes both stored forms of the document; when one of them cannot be read nothing is deleted and the
// answer is false.
bool removeXMLDocument(const std::string& path);
// Deletes both stored forms whatever they are; failures are ignored.
void removeStoredForms(const std::string& path);
