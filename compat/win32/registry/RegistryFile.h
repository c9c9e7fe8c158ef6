// The contents of the registry file: keys by full path ("HKEY_CURRENT_USER\Software\..."), each with
// its values, in the order they were made. The text form looks like a registry export:
//
//   [HKEY_CURRENT_USER\Software\Game]
//   "musicvolume"=dword:00000080
//   "language"="en"
//
// Strings escape backslash, double quote and control bytes (\\, \", \xHH); other bytes stand as they
// are. A hand-edited file may start with a UTF-8 byte-order mark and have blanks at either end of a
// line and around the equals sign. A line that cannot be read is skipped, and so are the values under
// a key line that cannot be read: a damaged file loses only what is damaged, and the parse counts the
// skipped lines and keeps the first, so that whoever rewrites the file can say what it drops.
//
// Keys and values are found by their case-folded names through an index, and every key keeps the names
// of its sub-keys in order, so a look-up costs the same in a registry of ten keys or of ten thousand.
#pragma once

#include "compat/win32/base.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace compat {

// The predefined roots, in the order of their handle values (0x80000000 upwards).
constexpr int kRegistryRootCount = 7;
extern const char* const kRegistryRootNames[kRegistryRootCount];

struct RegistryValue {
    std::string name;
    DWORD type = 0; // REG_DWORD or REG_SZ
    DWORD number = 0;
    std::string text;
};

class RegistryKey {
public:
    explicit RegistryKey(std::string path) : path(std::move(path)) {}

    const std::string path; // root name and sub-keys joined by backslashes, as first spelt

    // The values in the order they were made.
    const std::vector<RegistryValue>& values() const { return values_; }
    RegistryValue* findValue(const std::string& name);
    // Adds a value of a name the key does not hold yet.
    void addValue(RegistryValue value);

    // The names of the keys directly below, as first spelt, in case-insensitive name order.
    const std::vector<std::string>& subKeyNames() const { return subKeys; }

private:
    friend class RegistryFile;

    std::vector<RegistryValue> values_;
    std::unordered_map<std::string, std::size_t> valueIndex; // folded name -> position in values_
    std::vector<std::string> subKeys;
};

class RegistryFile {
public:
    RegistryFile() = default;
    RegistryFile(RegistryFile&&) = default;
    RegistryFile& operator=(RegistryFile&&) = default;
    RegistryFile(const RegistryFile&) = delete;
    RegistryFile& operator=(const RegistryFile&) = delete;

    // Turns "HKEY_CURRENT_USER\\A\\\\B\\" into "HKEY_CURRENT_USER\\A\\B": empty parts are dropped.
    static std::string normalizePath(const std::string& path);

    // A line of the parsed text that was skipped: its number (from 1) and its text (at most
    // kKeptLineText characters of it).
    struct UnreadableLine {
        int number = 0;
        std::string text;
    };
    static constexpr std::size_t kKeptLineText = 120;
    // A key's own name holds at most this many characters, the registry's limit, and no control byte (below
    // 0x20, a 0 byte among them), which no call takes in a key's name. A key line that names one otherwise
    // is damaged: no call could name that key to open or delete it, and the key above it could then never
    // be deleted either.
    static constexpr std::size_t kMostKeyNameChars = 255;
    static bool holdsControlBytes(const std::string& text);

    static RegistryFile parse(const std::string& text);
    std::string format() const;
    // How many lines the parse skipped, and the first of them.
    int unreadableCount() const { return unreadable; }
    const UnreadableLine& firstUnreadable() const { return firstSkipped; }
    // The file was written again from these contents: it no longer holds the skipped lines.
    void forgetUnreadable();

    RegistryKey* findKey(const std::string& path);
    // Makes the key and every key above it that is missing; `created` tells whether any was made.
    RegistryKey& createKey(const std::string& path, bool& created);
    // The names of the keys directly below `path`, as first spelt, in case-insensitive name order;
    // none when there is no such key.
    const std::vector<std::string>& subKeyNames(const std::string& path);
    // Removes the key and its values; false when there is no such key, or when it has sub-keys (the
    // caller decides what happens to those first).
    bool removeKey(const std::string& path);

private:
    RegistryKey& addKey(const std::string& path);

    std::vector<std::unique_ptr<RegistryKey>> keys;      // in the order they were made
    std::unordered_map<std::string, RegistryKey*> index; // folded path -> key
    int unreadable = 0;
    UnreadableLine firstSkipped;
};

// Case-insensitive comparison of key and value names (ASCII letters fold).
bool sameRegistryName(const std::string& a, const std::string& b);

} // namespace compat
