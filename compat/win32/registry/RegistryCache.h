// The registry file as the registry calls see it: parsed once and kept in memory. Every call looks at
// the file on disk (device, inode, size, modification and change times to the nanosecond) and reads it
// again only when that changed. A change within the same tick of the file system's clock as the last
// read would leave all of it as it was, so while the file's times are that close to the moment it was
// last read, the bytes on disk are compared with the bytes read before (a read, no parse). The
// process's own changes update the copy in memory as they write the file.
//
// The keys this process made without a value are held in memory only (RegistryFile): the cache keeps
// their paths and makes them again, held, whenever it reads the file anew (another process changed it, a
// write was refused), so that a key a call made is there for this process until a call deletes it. One
// that gets a value is written with it; one that never gets a value is never written, and goes with the
// process. A file of another name starts without them.
//
// Not locked: the registry calls hold their own mutex around every use.
#pragma once

#include "compat/win32/registry/RegistryFile.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <vector>

namespace compat {

class RegistryCache {
public:
    // The registry held in the file at `path` (a host path) as it is now. A missing file is an empty
    // registry, and so is one that cannot be read (see readable()).
    RegistryFile& current(const std::string& path);

    // False when the file exists but could not be read (no permission, a folder in its place): what is
    // known of it is nothing, and writing that would destroy it.
    bool readable() const { return readable_; }

    // Writes the registry that current() gave, as the caller changed it, over the file. Failed when it
    // could not be written, TooLong when its text would be longer than kRegistryFileLimit (nothing is
    // tried then, and nothing read is left out to make room): either way the file stays as it was, and
    // the copy in memory, which holds the change, is dropped, so the next call reads the file again. A
    // write that drops lines it could not read, or the part of the file past kRegistryFileLimit, says so
    // in one line on the debug output.
    enum class Written { Yes, Failed, TooLong };
    Written write();

    // Drops the copy in memory: the next call reads the file.
    void forget() { valid = false; }

    // The key at `keyPath` in the registry held in the file at `path`, made and held in memory, with the
    // keys above it, when it is missing: the file is not written. `created` tells whether any was made.
    RegistryKey& holdKey(const std::string& path, const std::string& keyPath, bool& created);
    // After the key at `keyPath` was deleted: it is no longer made again. The key above it, when this
    // process made it (with it) and it is still held in memory, is made again instead.
    void deletedKey(const std::string& keyPath);

private:
    // What the file system says about the file.
    struct Identity {
        enum class Kind { Missing, Present, Unknown };
        Kind kind = Kind::Unknown;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Identity& other) const;
    };

    static Identity identify(const struct stat& info);
    static Identity identify(const std::string& path);
    // Whether a change to the file after `checked` would show in its identity.
    static bool settled(const Identity& file, const timespec& checked);
    void read(const std::string& path);
    void reportDropped() const;
    // After a parse: makes the held keys again, but for those the file holds now.
    void holdKeysAgain();
    // After a write: forgets the keys it wrote, those that got a value.
    void forgetWrittenKeys();

    bool valid = false;
    std::string path;     // the file the copy was read from
    Identity identity;    // the file as it was when last checked
    timespec checkedAt{}; // a moment at which the file was known to hold `text`
    std::string text;     // what was read of it
    bool readable_ = true;
    bool truncated = false; // the file is longer than what was read
    RegistryFile registry;
    std::vector<std::string> heldKeys; // the paths of the keys this process made that `path` does not hold
};

} // namespace compat
