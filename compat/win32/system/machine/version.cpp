/*
 * Answers version-resource queries for files under a fixed system directory path, taking each
 * version from a hook; with the hook null, every file has none. findVersion lowercases the path,
 * requires the directory plus a backslash as its prefix, and hands the rest to the hook.
 * GetFileVersionInfoSizeA and GetFileVersionInfoA both go through it. The block they describe is
 * exactly one VS_FIXEDFILEINFO, which VerQueryValueA hands back in place for the root sub-block.
 */
#include "compat/win32/system/machine/version.h"

#include "compat/win32/hook_points.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

// Stays null unless something assigns it, and then findVersion reports no version for any file.
bool (*compat::win32::hooks::systemFileVersion)(const std::string&, std::uint64_t&) = nullptr;

namespace {

constexpr char systemDirectory[] = "C:\\Windows\\system32";
constexpr DWORD fixedInfoSignature = 0xFEEF04BD;

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The version of a file in the system directory, when it has one.
std::optional<std::uint64_t> findVersion(LPCSTR file)
{
    if (file == nullptr || compat::win32::hooks::systemFileVersion == nullptr)
        return std::nullopt;
    const std::string path = lowered(file);
    const std::string directory = lowered(systemDirectory) + "\\";
    // Both sides are lowercased, so "C:\WINDOWS\System32\Ddraw.dll" passes "ddraw.dll" to the
    // hook; anything after the prefix, including further folders, is passed as the name.
    if (path.compare(0, directory.size(), directory) != 0)
        return std::nullopt;
    std::uint64_t version = 0;
    if (!compat::win32::hooks::systemFileVersion(path.substr(directory.size()), version))
        return std::nullopt;
    return version;
}

} // namespace

UINT GetSystemDirectoryA(LPSTR buffer, UINT size)
{
    // 19 characters here: a buffer of 19 or fewer gets nothing and the answer 20, the size with
    // the terminator; 20 or more receives the terminated path and the answer 19.
    const UINT length = sizeof systemDirectory - 1;
    if (buffer == nullptr || size <= length)
        return length + 1;
    std::memcpy(buffer, systemDirectory, length + 1);
    return length;
}

DWORD GetFileVersionInfoSizeA(LPCSTR file, DWORD* handle)
{
    if (handle != nullptr)
        *handle = 0;
    return findVersion(file) ? sizeof(VS_FIXEDFILEINFO) : 0;
}

BOOL GetFileVersionInfoA(LPCSTR file, DWORD handle, DWORD size, LPVOID data)
{
    const std::optional<std::uint64_t> version = findVersion(file);
    if (!version || data == nullptr || size < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    VS_FIXEDFILEINFO info{};
    info.dwSignature = fixedInfoSignature;
    info.dwStrucVersion = 0x10000;
    // The high 32 bits go to MS and the low to LS, so 0x0004000900000904 gives 0x00040009 and
    // 0x00000904; the product version copies the file version and the other fields stay zero.
    info.dwFileVersionMS = info.dwProductVersionMS = static_cast<DWORD>(*version >> 32);
    info.dwFileVersionLS = info.dwProductVersionLS = static_cast<DWORD>(*version);
    std::memcpy(data, &info, sizeof info);
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length)
{
    if (block == nullptr || subBlock == nullptr || buffer == nullptr || std::strcmp(subBlock, "\\") != 0)
        return FALSE;
    *buffer = const_cast<LPVOID>(block);
    if (length != nullptr)
        *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}
