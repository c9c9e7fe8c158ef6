// A reference-counted block of bytes into which whole files are read. Users read `size` and `data`
// directly (parsers walk the bytes, the scrambler rewrites them in place); the bytes carry no
// terminator.
#pragma once

#include "runtime/RefCounted.h"
// makeSafeFileName, which stands beside the file functions below, lives with a player file's other names.
#include "runtime/streams/PlayerFile.h"

#include <cstdint>
#include <limits>
#include <string>

class Buffer;

// A resource archive that whole files can come from. No archive is installed in the game; the resource
// catalogue may hold one.
class Archive {
public:
    virtual ~Archive() = default;
    virtual bool holdsFile(const std::string& name) = 0;
    virtual bool openFile(const std::string& name) = 0;
    // Reads the opened file whole into `buffer`; false when the read failed.
    virtual bool readWhole(Buffer& buffer) = 0;
};

class Buffer : public RefCounted {
public:
    Buffer() = default;
    explicit Buffer(unsigned size) { allocate(size); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() override { free(); }

    // Contents undefined; any earlier bytes are released first.
    void allocate(unsigned newSize);
    void free();
    // Throws GameTextException "Buffer index out of bounds\n" for an index not below `size`.
    unsigned char byteAt(unsigned index) const;

    // Fills `buffer` with the whole file and returns true; false (the buffer unchanged) for a missing,
    // unreadable or empty file, for anything but a regular file, and for a file on disk larger than
    // `limit` bytes. With an archive that holds the name (backslashes turned into forward slashes), the
    // file comes from the archive.
    static bool loadFile(Archive* archive, const std::string& path, Buffer& buffer,
                         std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

    unsigned size = 0;
    unsigned char* data = nullptr;
};

// Every '\\' becomes '/'.
void toForwardSlashes(std::string& path);
// Opens the file at `path` for reading when it is a regular file, without ever waiting on the open (a
// FIFO or a device in a file's place): the descriptor, blocking, with the file's size in `length`; -1
// when nothing opens there or what opens is not a regular file.
int openRegularFile(const std::string& path, std::uint64_t* length = nullptr);
// Whether a regular file opens for reading there.
bool fileExists(const std::string& path);
// Whether something is on disk at the path that does not open for reading as a regular file (its
// permissions, its owner, or a FIFO, a device or a folder in its place).
// A player's file like that was never seen by the game, so the game neither writes over it nor removes it.
bool fileUnreadable(const std::string& path);
