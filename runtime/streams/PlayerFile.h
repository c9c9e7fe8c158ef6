// The names of a player's files, in one place. A player's saved games and statistics live in folders
// of the player's data folder, named after the player's name made safe for a file name. Each is stored
// in scrambled form under its name with ".!" added (its stored twin); a plain file of the name itself
// is still read and removed. A damaged file is kept aside under its name with ".damaged" added, and a
// file the player may not open is neither written over nor removed.
//
// Naming a file touches nothing on disk: the folder is made by whoever writes the file.
#pragma once

#include <string>

// Replaces the characters that are not allowed in file names (and blanks, unless `keepSpaces`) with '_';
// the length never changes.
std::string makeSafeFileName(const std::string& name, bool keepSpaces);

// The folder `directory` (e.g. "savegames") of the player's data folder.
std::string playerFolder(const std::string& directory);
// "<folder>\<safe player>_<mode>.sav": the player's saved game of that mode.
std::string savedGameName(const std::string& directory, const std::string& player, const std::string& mode);
// "<folder>\<safe player>.<extension>"; a leading '.' of the extension is not doubled.
std::string playerFileName(const std::string& directory, const std::string& player, const std::string& extension);
// Makes the folder that holds the file at `path` (one that exists is fine); a failure shows as the
// write's.
void createFolderOf(const std::string& path);

// Where the scrambled form of the file at `path` is stored.
std::string storedTwin(const std::string& path);
// The name a damaged file at `path` is kept aside under.
std::string damagedName(const std::string& path);

// Whether a stored form of the document (its twin, or path) is on disk but does not open for reading.
bool xmlDocumentUnreadable(const std::string& path);
// Keeps a damaged document for the player instead of losing it: each stored form that can be read is
// renamed to its damaged name (replacing an earlier file of that name), so the next load finds no
// document. A form that cannot be read stays where it is. True when a form was moved.
bool keepDamagedXMLDocument(const std::string& path);
// Deletes both stored forms of the document; when one of them cannot be read nothing is deleted and the
// answer is false.
bool removeXMLDocument(const std::string& path);
// Deletes both stored forms whatever they are; failures are ignored.
void removeStoredForms(const std::string& path);
