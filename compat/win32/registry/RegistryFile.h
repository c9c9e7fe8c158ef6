// The contents of the registry file: a tree of keys below the roots ("HKEY_CURRENT_USER\Software\..."),
// each with its values. The text form looks like a registry export:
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
// A key line stands for every key above it too, as in the system registry, and the text written names
// only the keys no other line implies: those with values and those without sub-keys. A file therefore
// costs what its own lines spell, never the sum of every implied key's full path: one line 512 levels
// deep would otherwise stand for 512 paths of up to its own length. For the same reason a chain of
// implied keys (each without values, the only sub-key of the one above) is held as one node of several
// names until a call or a line needs one of them on its own.
//
// A key a call makes without a value (RegCreateKeyEx) is held in memory only: this process opens,
// enumerates and deletes it like any other, but the text neither names it nor counts it as a sub-key of
// the key above it, until it, or a key below it, gets a value. An empty key is thus never a change of
// the text on its own, and a key whose values cannot be written leaves the text as it was; one that
// never gets a value is never written. Keys read from a text are part of it, empty or not.
//
// Keys are found name by name through each key's index of its sub-keys, and values through each key's
// index of its values, so a look-up costs the length of its path whatever the size of the registry.
// Sub-keys are put in case-insensitive name order when first enumerated after a change, not at every
// insertion, which would cost the square of their number.
#pragma once

#include "compat/win32/base.h"

#include <cstddef>
#include <cstdint>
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
    RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // The root name and sub-keys joined by backslashes, each as first spelt.
    std::string path() const;

    // The values in the order they were made.
    const std::vector<RegistryValue>& values() const { return values_; }
    const RegistryValue* findValue(const std::string& name) const;

    // How many keys lie directly below.
    std::size_t subKeyCount() const { return children.size(); }

    // Made by a call and held in memory only: the text holds neither it nor any key below it.
    bool heldInMemory() const { return held; }

private:
    friend class RegistryFile;

    RegistryKey* parent = nullptr;
    // One or more names joined by backslashes, as first spelt: the last is this key's own; those before
    // it are implied keys, each the only sub-key of the one before it and without values.
    std::string names;
    std::size_t pathLength = 0;     // characters of the full path
    std::uint64_t writtenSince = 0; // when the key last became one the text names, for the text's order
    std::vector<RegistryValue> values_;
    std::size_t valueBytes = 0;                               // the characters of the values' lines in the text
    std::unordered_map<std::string, std::size_t> valueIndex;  // folded name -> position in values_
    std::vector<std::unique_ptr<RegistryKey>> children;       // in name order when `inOrder`
    std::unordered_map<std::string, RegistryKey*> childIndex; // folded first name -> child
    bool inOrder = true;
    // Held in memory only: then it has no values and every key below it is held too.
    bool held = false;
    std::size_t heldChildren = 0; // how many of `children` are held
};

class RegistryFile {
public:
    RegistryFile();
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
    // 0x20, a 0 byte among them), which no call takes in a key's name; and a key lies at most this many
    // levels below its root, the registry's limit too. A key line that names one otherwise is damaged: no
    // call could name that key to open or delete it, and the key above it could then never be deleted
    // either.
    static constexpr std::size_t kMostKeyNameChars = 255;
    static constexpr int kMostKeyDepth = 512;
    static bool holdsControlBytes(const std::string& text);
    // Whether a normalized path below a root names a key any call could name.
    static bool nameableKeyPath(const std::string& path);

    // Reads the text, keeping every line it can read, however much longer format() writes it (a shorter
    // first comment, blanks, control bytes written as four characters, short numbers written in full):
    // a player's line is never dropped to make room. The caller bounds the text; format()'s text is no
    // longer than four times the text read and the game's first comment.
    static RegistryFile parse(const std::string& text);
    std::string format() const;
    // The length of format()'s text, kept up to date by every change: whoever writes the text decides by
    // it whether the text fits, without formatting it. It may exceed what the text was read from. Each
    // change ends by checking it against the text itself where such checks are on: always in a build
    // without NDEBUG, and in the test programs, whose hook turns them on (a format per change, too costly
    // for the game).
    std::size_t formattedSize() const { return formatted; }
    // How many lines the parse skipped, and the first of them.
    int unreadableCount() const { return unreadable; }
    const UnreadableLine& firstUnreadable() const { return firstSkipped; }
    // The file was written again from these contents: it no longer holds the skipped lines.
    void forgetUnreadable();

    // The key at `path`, null when it is missing. Not a pure look-up: a path that ends at an implied key
    // inside a chain held as one node splits that node, so that the key it returns is a node of its own
    // (the text stays the same).
    RegistryKey* findKeySplitting(const std::string& path);
    // Makes the key and every key above it that is missing; `created` tells whether any was made. A held
    // key it ends at stays held; a key it makes below a held one brings that one into the text with it.
    RegistryKey& createKey(const std::string& path, bool& created);
    // The same, but the keys it makes are held in memory: the text stays as it was.
    RegistryKey& holdKey(const std::string& path, bool& created);
    // Sets the value, keeping the spelling of the name of a value it replaces; false when the key held
    // that value already, the same type and contents. A key held in memory, and the held keys above it,
    // become part of the text with it.
    bool setValue(RegistryKey& key, const RegistryValue& value);
    // The name of the sub-key at `index` (below subKeyCount()) in case-insensitive name order.
    std::string subKeyName(RegistryKey& key, std::size_t index);
    // Removes the key and its values; false when there is no such key, or when it has sub-keys (the
    // caller decides what happens to those first). A key held in memory goes without changing the text.
    bool removeKey(const std::string& path);

private:
    // How locate() makes the keys that are missing.
    enum class Make { Nothing, PartOfText, Held };
    // The key at `path`, made (with the keys above it) as `make` says; null when it is missing. Splits a
    // chain the path ends inside of.
    RegistryKey* locate(const std::string& path, Make make, bool& created);
    // setValue() without its check, for the parse, which checks once at its end.
    bool store(RegistryKey& key, const RegistryValue& value);
    // Cuts `key`'s names after the first `count`, which become a key of their own above it.
    RegistryKey& split(RegistryKey& key, std::size_t count);
    // Makes a key of `names` (one or more) below `parent`, held in memory or part of the text.
    RegistryKey& attach(RegistryKey& parent, std::string names, bool hold);
    // Makes a key held in memory part of the text, with the held keys above it.
    void release(RegistryKey& key);
    // What `key` adds to the written text, and the bookkeeping of a change to it.
    std::size_t textSize(const RegistryKey& key) const;
    void changed(RegistryKey& key, std::size_t sizeBefore);
    // Where a change ends: the size kept by hand must be the length of the text (see formattedSize()).
    void checkSize() const;

    std::unique_ptr<RegistryKey> top; // above the roots; the roots are its sub-keys
    std::size_t formatted = 0;
    std::uint64_t clock = 0;
    std::uint64_t splits = 0; // how many nodes split() has cut, so that a look-up knows it changed the tree
    int unreadable = 0;
    UnreadableLine firstSkipped;
};

// Case-insensitive comparison of key and value names (ASCII letters fold).
bool sameRegistryName(const std::string& a, const std::string& b);

} // namespace compat
