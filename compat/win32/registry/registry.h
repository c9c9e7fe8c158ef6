// The registry calls of the game, over one human-readable text file instead of the system registry.
// The file is chosen by QUARRYTIDE_REGISTRY, else $XDG_CONFIG_HOME/quarrytide/registry (default
// ~/.config). Key and value names compare without regard to case; REG_DWORD and REG_SZ are stored;
// strings always come back terminated. Every change rewrites the file atomically (temporary file,
// then rename), so a crash never leaves half a registry behind, and holds an exclusive lock on the lock
// file beside it (the registry file's name + ".lock") from reading the file to writing it back, so
// processes changing the registry at the same time lose none of each other's values. A change is
// written whole or not at all: a key made without a value is not written on its own (see RegCreateKeyExA).
//
// The parsed file is kept in memory: every call looks at the file on disk (its identity, size and
// times) and reads it again only when it changed, or when it changed so recently that a change within
// the same tick of the file system's clock would not show; the process's own changes update the copy in
// memory as they write the file. Only the first kRegistryFileLimit bytes of a file are read: the
// registry of a game is a few KiB, and a damaged or hostile file costs no more than that.
#pragma once

#include "compat/win32/base.h"

#include <cstddef>
#include <string>

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using REGSAM = DWORD;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using PFILETIME = FILETIME*;

// The predefined roots: sign-extended 32-bit handle values, as on a 64-bit system.
#define HKEY_CLASSES_ROOT ((HKEY)(std::intptr_t)(LONG)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(std::intptr_t)(LONG)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(std::intptr_t)(LONG)0x80000002)
#define HKEY_USERS ((HKEY)(std::intptr_t)(LONG)0x80000003)
#define HKEY_PERFORMANCE_DATA ((HKEY)(std::intptr_t)(LONG)0x80000004)
#define HKEY_CURRENT_CONFIG ((HKEY)(std::intptr_t)(LONG)0x80000005)
#define HKEY_DYN_DATA ((HKEY)(std::intptr_t)(LONG)0x80000006)

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// A key that is missing is made, with the keys above it, in this process's memory only: the file is
// written when it, or a key below it, gets a value, and with that value. Until then this process opens,
// enumerates and deletes it like any other; one that never gets a value is never written. The call thus
// succeeds wherever the name is sound, even where the file has no room or cannot be written: that is told
// at the first value refused.
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// REG_SZ data is returned with its terminating zero byte, which `size` counts; a buffer too small for
// it gets nothing and ERROR_MORE_DATA with the size needed.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
// REG_SZ data ends at its first zero byte or after `size` bytes, whichever comes first, so a text
// written without its terminator is stored whole. REG_DWORD needs at least 4 bytes.
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// The name of the sub-key at `index` below `key`, counting from 0 in case-insensitive name order;
// ERROR_NO_MORE_ITEMS past the last one. `nameSize` holds the buffer's size in characters, the zero
// included, and on success the name's length without it. A buffer too small for the name and its zero
// gets nothing, `nameSize` stays as it was, and the result is ERROR_MORE_DATA. The file keeps no class
// or time of last write: a class buffer gets an empty text and the time is zero. Each call sees the
// file as it is now, so indexes count the sub-keys as they are now.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classSize, PFILETIME lastWriteTime);
// Deletes the sub-key `subKey` of `key` with its values. As in the system registry, a key that has
// sub-keys of its own is refused (ERROR_ACCESS_DENIED), and so are the roots; a key that does not
// exist gives ERROR_FILE_NOT_FOUND. Handles still open on the deleted key read it as missing.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG RegCloseKey(HKEY key);

namespace compat {

// The file the registry lives in now.
std::string registryFilePath();

// How much of the registry file is read. A larger file is read up to its last whole line within the
// limit; the next change writes only what was read, and says so on the debug output. Every line read is
// kept, and no write is longer than the limit, so that what was written is read back whole: a change
// after which the file, as the game writes it, would be longer than the limit is refused as a write that
// failed, told as a full file (RegistryWriteFailure::Full), and the file stays byte for byte. That holds
// as well for a file read whole that the game would write longer than it is (a shorter first comment, no
// line end at its end, control bytes written as four characters): nothing read is dropped to make room.
// A key name longer than 255 characters, or a key more than 512 levels below its root, is refused by
// every call (ERROR_INVALID_PARAMETER), as the file could not read it back.
constexpr std::size_t kRegistryFileLimit = 1 << 20;

// Why a change to the registry was not written.
enum class RegistryWriteFailure {
    NotWritten, // the write failed: a full disk, a folder the user may not write
    NotRead,    // the file is there but could not be read, so it is kept as it is rather than written over
    Full,       // the file would have grown past kRegistryFileLimit: it holds no room for the change
    NotAFile,   // something that is not a plain file (a folder, a pipe, a device) stands in the file's place
};

// Told when a change to the registry could not be written: `path` is the registry file, `why` the
// reason. Told once, on the thread that made the change, after the registry's own lock is let go;
// again only after a change was written since. A failure while no handler is installed is told at the
// next failure that finds one. A file too full for a change also says so in one line on the debug
// output, once until a change is written again, handler or not.
using RegistryWriteFailureHandler = void (*)(const std::string& path, RegistryWriteFailure why);
void setRegistryWriteFailureHandler(RegistryWriteFailureHandler handler);

} // namespace compat

// Test hook, defined only in the test programs (registry_testing.cpp).
namespace compat::testing {
// Points the registry at `path`; an empty path returns to the environment's choice.
void setRegistryFile(const std::string& path);
} // namespace compat::testing
