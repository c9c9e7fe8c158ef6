// Named mutexes across processes, as the program's single-instance guard uses them: a name is an
// exclusive lock (flock) on a file named after it in $XDG_RUNTIME_DIR, else in a folder of the user's
// own, $TMPDIR/quarrytide-runtime-<uid> (TMPDIR defaults to /tmp), made 0700 and used only while it is
// the user's and closed to everybody else. The kernel releases the lock when the holder dies, so a
// crashed game never blocks the next start, and no user's game ever locks another user out: a lock file
// another user owns is never taken, nor counted as held.
#pragma once

#include "compat/win32/base.h"
#include "compat/win32/unique_fd.h"

#include <string>

// Creates (or opens) the mutex. When another process already holds a mutex of that name, the handle
// is still returned and GetLastError answers ERROR_ALREADY_EXISTS; else ERROR_SUCCESS. Null (with an
// error, and the reason in compat::mutexProblem) only when the lock file cannot be made; `attributes`
// and `initialOwner` are accepted and ignored.
HANDLE CreateMutexA(LPVOID attributes, BOOL initialOwner, LPCSTR name);
constexpr DWORD MUTEX_ALL_ACCESS = 0x1F0001;

// Opens a mutex that some process holds now: a handle (which holds nothing) when one does, else null
// with ERROR_FILE_NOT_FOUND. `access` and `inheritHandle` are accepted and ignored.
HANDLE OpenMutexA(DWORD access, BOOL inheritHandle, LPCSTR name);
// Releases the lock (if this handle holds it) and frees the handle.
BOOL CloseHandle(HANDLE handle);
// The last error set by this layer's calls on this thread.
DWORD GetLastError();
void SetLastError(DWORD error);

namespace compat {

// Why the last CreateMutexA on this thread returned null, in words for the player (which folder or file,
// and what is wrong with it); empty after a call that did not fail that way.
const std::string& mutexProblem();

// What kept the last CreateMutexA or createMutexIn on this thread from its lock file: something stands
// in the lock file's place that is no lock of this user's to take (another user's file, a folder, a
// link, a file that cannot be opened), which another copy may hold; or no lock file could be made (its
// folder cannot be had, opened or written). None after a call that did not fail that way.
enum class MutexFailure { None, PlaceTaken, NotMade };
MutexFailure mutexFailure();

// CreateMutexA with the lock file in `folder` (which must exist) rather than in the runtime folder: a
// lock on a place, whichever environment the process was started from. The same answers, and the same
// refusal of another user's lock file.
HANDLE createMutexIn(const std::string& folder, LPCSTR name);

// The lock file of that name in the mutexes' folder, under the same rules (the user's own folder and
// file), opened and made when missing but not locked: for a caller that locks it its own way, shared or
// waiting its turn. Nothing held, with the reason in mutexProblem(), when it cannot be had.
UniqueFd openRuntimeLockFile(LPCSTR name);

} // namespace compat
