/*
 * Fills SYSTEM_INFO from the host: page size and online processor count from sysconf, falling back
 * to 4096 and 1 when it fails, a fixed allocation granularity, and a processor type chosen at
 * compile time that a test hook may replace.
 */
#include "compat/win32/system/machine/sysinfo.h"

#include "compat/win32/hook_points.h"

#include <unistd.h>

bool (*compat::win32::hooks::processorType)(DWORD&) = nullptr;

void GetSystemInfo(SYSTEM_INFO* info)
{
    *info = SYSTEM_INFO{};
    const long pageSize = sysconf(_SC_PAGESIZE);
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwPageSize = pageSize > 0 ? static_cast<DWORD>(pageSize) : 4096;
    info->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
    info->dwAllocationGranularity = 65536;
#if defined(__x86_64__)
    info->dwProcessorType = PROCESSOR_AMD_X8664;
#else
    // Every 32-bit x86 processor that runs this program has CPUID; other machines report none.
    info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
#endif
    if (compat::win32::hooks::processorType != nullptr)
        compat::win32::hooks::processorType(info->dwProcessorType);
}
