// Where a test program takes over from the platform. Every hook is null in the game, which then does
// what it always does. The test hooks (compat::testing, in the files named *testing.cpp, which only the
// tests, the soak and the benchmarks that drive the platform link) set them while the program starts,
// before any other thread runs, and keep what the tests ask for behind locks of their own. A hook that
// has nothing to say answers false and the game goes its usual way. Private to compat/win32.
#pragma once

#include "compat/win32/base.h"

#include <cstdint>
#include <string>
#include <vector>

namespace compat::win32::hooks {

// Sees every message box before the desktop does; a box it answers (true) never reaches the desktop.
extern bool (*messageBox)(const char* text, const char* caption, UINT type, int& answer);
// Hears the sound type of every MessageBeep.
extern void (*messageBeep)(UINT type);
// Takes a request to open a document instead of the desktop's handler (true: taken, and it counts as
// started). `arguments` is the argument vector the handler would get.
extern bool (*shellOpen)(const std::vector<std::string>& arguments);
// The program's own path (a host path with '/') instead of the real one.
extern bool (*moduleFileName)(std::string& path);
// The processor type GetSystemInfo reports instead of the machine's.
extern bool (*processorType)(DWORD& type);
// The file version of a library in the system directory (`name` in lower case, without the folder);
// without a hook, or when it answers false, the library has no version resource.
extern bool (*systemFileVersion)(const std::string& name, std::uint64_t& version);
// The registry file instead of the environment's choice.
extern bool (*registryFile)(std::string& path);
// True: every change to the registry's contents checks the size kept beside them against their text.
extern bool (*checkRegistrySize)();
// The desktop size instead of the host's.
extern bool (*desktopSize)(int& width, int& height);

} // namespace compat::win32::hooks
