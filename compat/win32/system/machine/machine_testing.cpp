// Test hooks of the machine: the virtual clock, the processor type and the system libraries' versions.
#include "compat/win32/hook_points.h"
#include "compat/win32/system/machine/sysinfo.h"
#include "compat/win32/system/machine/timer.h"
#include "compat/win32/system/machine/version.h"
#include "compat/win32/system/machine/virtual_clock.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <string>

namespace {

// Zero means no type was given: givenProcessorType then returns false and leaves the caller's type
// as it was.
std::atomic<DWORD> processorType{0};

bool givenProcessorType(DWORD& type)
{
    const DWORD given = processorType.load();
    if (given == 0)
        return false;
    type = given;
    return true;
}

std::mutex versionMutex;
// std::map::find compares exactly, so a lookup matches only a name passed in lower case.
std::map<std::string, std::uint64_t> systemFiles; // by lower-case name

bool givenSystemFileVersion(const std::string& name, std::uint64_t& version)
{
    std::lock_guard<std::mutex> lock(versionMutex);
    const auto found = systemFiles.find(name);
    if (found == systemFiles.end())
        return false;
    version = found->second;
    return true;
}

// Runs during static initialization, so linking this file into a test program installs both hooks
// without any call.
[[maybe_unused]] const bool installed = (compat::win32::hooks::processorType = givenProcessorType,
                                         compat::win32::hooks::systemFileVersion = givenSystemFileVersion, true);

} // namespace

namespace compat::testing {

using compat::win32::detail::virtualClock;

void useVirtualClock(bool on, DWORD startMs)
{
    compat::win32::detail::setVirtualClock(on, startMs, std::thread::id());
}

void advanceClock(DWORD milliseconds)
{
    // Only moves the virtual clock's time forward; nothing waits for it.
    virtualClock.now += milliseconds;
}

DWORD sleptMilliseconds()
{
    return virtualClock.slept;
}

void setProcessorType(DWORD type)
{
    processorType = type;
}

void setSystemFileVersion(const char* name, std::uint64_t version)
{
    std::string lowered = name;
    // Lowers each byte so names differing only in case share one entry: "KERNEL32.DLL" and
    // "kernel32.dll" both store under "kernel32.dll".
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    std::lock_guard<std::mutex> lock(versionMutex);
    systemFiles[lowered] = version;
}

void clearSystemFileVersions()
{
    std::lock_guard<std::mutex> lock(versionMutex);
    // With the map empty, every lookup returns false again.
    systemFiles.clear();
}

} // namespace compat::testing
