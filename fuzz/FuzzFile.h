// The scratch files of a fuzz target. The data streams read named files, so each fuzz input is written to
// a scratch file; registries, players' folders and unpacked packages are scratch too. All of them lie in
// one folder of this process, /dev/shm/quarrytide-fuzz-<pid> (memory-backed, as writers sync their
// files; /tmp where there is no /dev/shm), which goes when the process ends. A target that crashed or was
// killed cannot remove its own: the next target to start removes every such folder whose process is gone.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzsupport {

namespace detail {

constexpr const char* kPrefix = "quarrytide-fuzz-";

// Removes the scratch folders (and the loose files of earlier versions, named quarrytide-fuzz-<pid>-...)
// of fuzz processes that have ended.
inline void removeAbandoned(const std::filesystem::path& base)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0)
            continue;
        const std::string rest = name.substr(std::char_traits<char>::length(kPrefix));
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
            ++digits;
        if (digits == 0 || digits > 9 || (digits < rest.size() && rest[digits] != '-'))
            continue;
        const pid_t owner = static_cast<pid_t>(std::stol(rest.substr(0, digits)));
        if (::kill(owner, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

inline void removeFolder();

} // namespace detail

// This process's scratch folder, made at the first call.
inline const std::string& scratchFolder()
{
    // Never destroyed: the folder is removed at exit, after everything made since (a registry saved by
    // the settings at exit, say) is written.
    static const std::string& folder = *[] {
        const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        detail::removeAbandoned(base);
        auto* path = new std::string(base + "/" + detail::kPrefix + std::to_string(::getpid()));
        if (::mkdir(path->c_str(), 0700) != 0 && errno != EEXIST) {
            std::perror(path->c_str());
            std::abort();
        }
        std::atexit(detail::removeFolder);
        return path;
    }();
    return folder;
}

inline void detail::removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

// The path of a scratch file or folder of this process.
inline std::string scratchPath(const std::string& name)
{
    return scratchFolder() + "/" + name;
}

// Writes a fuzz input to a scratch file of that name and answers its path.
inline std::string scratchFile(const uint8_t* data, std::size_t size, const char* name)
{
    std::string path = scratchPath(name);
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

// Removes the copies a damaged `file` (a host path) was kept aside as, "<file>.damaged", then ".2" and
// on: each input starts without them, as a player meets a first damage, and they never pile up to the
// most the game keeps (past which a damaged file stays where it is, unwritten).
inline void removeDamagedCopies(const std::string& file)
{
    const std::filesystem::path path(file);
    const std::string prefix = path.filename().string() + ".damaged";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
}

} // namespace fuzzsupport
