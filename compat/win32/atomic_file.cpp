#include "compat/win32/atomic_file.h"

#include "compat/win32/path.h"
#include "compat/win32/unique_fd.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace compat {

bool moveWithoutReplacing(const std::string& from, const std::string& to)
{
    const std::string source = hostPath(from);
    const std::string target = hostPath(to);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename without replacing: a second name made by a link is never made
    // over an existing one, and the first name then goes.
    if (link(source.c_str(), target.c_str()) == 0) {
        unlink(source.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return false;
    // Nor links: look first. Another process could take the name in between; the game's own files
    // have one writer.
    struct stat taken;
    if (lstat(target.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(source.c_str(), target.c_str()) == 0;
}

bool isPartialFileName(const std::string& name)
{
    const std::string marker = kPartialMarker;
    constexpr std::size_t kUnique = 6;
    if (name.size() < marker.size() + kUnique + 1)
        return false;
    const std::size_t at = name.size() - kUnique - marker.size();
    if (name.compare(at, marker.size(), marker) != 0)
        return false;
    for (std::size_t i = name.size() - kUnique; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

int removeStalePartialFiles(const std::string& folder)
{
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator it(hostPath(folder), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        // Only plain files: a folder or a link of that name is nothing the writer made.
        if (!it->is_regular_file(ignored) || it->is_symlink(ignored))
            continue;
        if (isPartialFileName(it->path().filename().string()) && std::filesystem::remove(it->path(), ignored))
            ++removed;
    }
    return removed;
}

bool writeFileAtomically(const std::string& path, const void* bytes, std::size_t size)
{
    ReplacingFile file;
    if (!file.open(path, "wb"))
        return false;
    if (size > 0 && std::fwrite(bytes, 1, size, file.handle()) != size) {
        file.abandon();
        return false;
    }
    return file.commit();
}

bool ReplacingFile::open(const std::string& path, const char* mode)
{
    if (file != nullptr)
        return false;
    target = hostPath(path);
    temporary = target + kPartialMarker + "XXXXXX";
    UniqueFd fd(::mkstemp(temporary.data()));
    if (!fd)
        return false;
    if (::fchmod(fd.get(), 0644) != 0 || (file = ::fdopen(fd.get(), mode)) == nullptr) {
        fd.reset();
        std::remove(temporary.c_str());
        return false;
    }
    static_cast<void>(fd.release()); // the stream closes it now
    return true;
}

bool ReplacingFile::commit()
{
    if (file == nullptr)
        return false;
    bool written = std::fflush(file) == 0 && !std::ferror(file) && ::fsync(fileno(file)) == 0;
    bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (written && closed && std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

void ReplacingFile::abandon()
{
    if (file == nullptr)
        return;
    std::fclose(file);
    file = nullptr;
    std::remove(temporary.c_str());
}

} // namespace compat
