#include "compat/win32/registry/RegistryCache.h"

#include "compat/win32/atomic_file.h"
#include "compat/win32/registry/registry.h"
#include "compat/win32/system/notify/debug.h"
#include "compat/win32/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace compat {

namespace {

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

timespec now()
{
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    return time;
}

// Reads at most kRegistryFileLimit bytes; `truncated` tells whether the file holds more. A file cut at
// the limit keeps only its whole lines: the start of a cut line could read as another value. False when
// reading failed.
bool readBounded(int fd, std::string& text, bool& truncated)
{
    text.clear();
    char chunk[16384];
    while (text.size() <= kRegistryFileLimit) {
        size_t wanted = std::min(sizeof chunk, kRegistryFileLimit + 1 - text.size());
        ssize_t got = ::read(fd, chunk, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        text.append(chunk, static_cast<size_t>(got));
    }
    truncated = text.size() > kRegistryFileLimit;
    if (truncated) {
        size_t lastLine = text.rfind('\n', kRegistryFileLimit - 1);
        text.resize(lastLine == std::string::npos ? 0 : lastLine + 1);
    }
    return true;
}

// A skipped line as the report shows it: every byte that is not printable ASCII is written as \xHH. A
// damaged line is no text to trust: 0x80 to 0x9F are control codes to many terminals, and other bytes
// above 0x7F could complete a sequence with them.
std::string printable(const std::string& line)
{
    std::string out;
    for (unsigned char c : line) {
        if (c < 0x20 || c >= 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

bool RegistryCache::Identity::operator==(const Identity& other) const
{
    if (kind != other.kind)
        return false;
    if (kind != Kind::Present)
        return true;
    return device == other.device && inode == other.inode && size == other.size &&
           nanoseconds(modified) == nanoseconds(other.modified) && nanoseconds(changed) == nanoseconds(other.changed);
}

RegistryCache::Identity RegistryCache::identify(const struct stat& info)
{
    Identity identity;
    identity.kind = Identity::Kind::Present;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    identity.changed = info.st_ctim;
    return identity;
}

RegistryCache::Identity RegistryCache::identify(const std::string& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0)
        return identify(info);
    Identity identity;
    identity.kind = (errno == ENOENT || errno == ENOTDIR) ? Identity::Kind::Missing : Identity::Kind::Unknown;
    return identity;
}

bool RegistryCache::settled(const Identity& file, const timespec& checked)
{
    if (file.kind == Identity::Kind::Missing)
        return true; // the file's coming shows
    if (file.kind != Identity::Kind::Present)
        return false;
    // A change stamps the file with the kernel's coarse clock, which lags the time by at most a tick
    // (10 ms at the slowest), rounded down to the file system's granularity: nanoseconds on the usual
    // ones; whole seconds (or two) on those whose times all end in zero nanoseconds.
    const bool wholeSeconds = file.modified.tv_nsec == 0 && file.changed.tv_nsec == 0;
    const std::int64_t margin = wholeSeconds ? 2100000000 : 50000000;
    const std::int64_t latest = std::max(nanoseconds(file.modified), nanoseconds(file.changed));
    return latest + margin < nanoseconds(checked);
}

RegistryFile& RegistryCache::current(const std::string& file)
{
    if (valid && file == path && identify(file) == identity && settled(identity, checkedAt))
        return registry;
    read(file);
    return registry;
}

void RegistryCache::read(const std::string& file)
{
    const timespec started = now();
    const bool known = valid && file == path;
    Identity found;
    std::string bytes;
    bool cut = false;
    bool ok = true;
    compat::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        ok = errno == ENOENT || errno == ENOTDIR;
        found.kind = ok ? Identity::Kind::Missing : Identity::Kind::Unknown;
    } else {
        // Only a plain file is a registry: a folder, a pipe or a device in its place cannot be read.
        struct stat info {};
        ok = ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && readBounded(fd.get(), bytes, cut);
        if (ok)
            found = identify(info);
    }
    if (!ok) {
        found.kind = Identity::Kind::Unknown;
        bytes.clear();
        cut = false;
    }
    // The same bytes as before keep the parsed registry; only their identity and time are new.
    const bool parsed = !(known && ok && readable_ && bytes == text && cut == truncated);
    if (parsed)
        registry = RegistryFile::parse(bytes);
    if (file != path)
        heldKeys.clear();
    else if (parsed)
        holdKeysAgain();
    valid = true;
    path = file;
    identity = found;
    checkedAt = started;
    text = std::move(bytes);
    truncated = cut;
    readable_ = ok;
}

RegistryCache::Written RegistryCache::write()
{
    // A file longer than the limit would not be read back whole, and no line that was read is dropped to
    // make room: the change is not written, whether it grew the text or the file was already longer
    // written as the game writes it than as it was read.
    if (registry.formattedSize() > kRegistryFileLimit) {
        forget();
        return Written::TooLong;
    }
    const std::string bytes = registry.format();
    const timespec started = now();
    if (!writeFileAtomically(path, bytes.data(), bytes.size())) {
        forget();
        return Written::Failed;
    }
    reportDropped();
    registry.forgetUnreadable();
    forgetWrittenKeys();
    identity = identify(path);
    checkedAt = started;
    text = bytes;
    truncated = false;
    readable_ = true;
    return Written::Yes;
}

RegistryKey& RegistryCache::holdKey(const std::string& file, const std::string& keyPath, bool& created)
{
    RegistryKey& key = current(file).holdKey(keyPath, created);
    if (created)
        heldKeys.push_back(key.path());
    return key;
}

void RegistryCache::deletedKey(const std::string& keyPath)
{
    const auto same = [&](const std::string& held) { return sameRegistryName(held, keyPath); };
    heldKeys.erase(std::remove_if(heldKeys.begin(), heldKeys.end(), same), heldKeys.end());
    // A chain of keys made at once leaves the keys above the deleted one, held still.
    const std::size_t last = keyPath.rfind('\\');
    if (last == std::string::npos)
        return;
    const std::string above = keyPath.substr(0, last);
    const RegistryKey* key = registry.findKeySplitting(above);
    if (key == nullptr || !key->heldInMemory())
        return;
    if (std::none_of(heldKeys.begin(), heldKeys.end(),
                     [&](const std::string& held) { return sameRegistryName(held, above); }))
        heldKeys.push_back(key->path());
}

void RegistryCache::holdKeysAgain()
{
    // A key the file holds now, written by another process, is no longer this process's to hold.
    std::size_t kept = 0;
    for (const std::string& keyPath : heldKeys) {
        bool created = false;
        if (registry.holdKey(keyPath, created).heldInMemory())
            heldKeys[kept++] = keyPath;
    }
    heldKeys.resize(kept);
}

void RegistryCache::forgetWrittenKeys()
{
    std::size_t kept = 0;
    for (const std::string& keyPath : heldKeys) {
        const RegistryKey* key = registry.findKeySplitting(keyPath);
        if (key != nullptr && key->heldInMemory())
            heldKeys[kept++] = keyPath;
    }
    heldKeys.resize(kept);
}

void RegistryCache::reportDropped() const
{
    const int skipped = registry.unreadableCount();
    if (skipped == 0 && !truncated)
        return;
    // One line however much was lost: a damaged file of a million lines must not flood the terminal.
    std::string line = "Registry file " + path + " was damaged; rewriting it dropped";
    if (skipped > 0) {
        const RegistryFile::UnreadableLine& first = registry.firstUnreadable();
        line += " " + std::to_string(skipped) + (skipped == 1 ? " line" : " lines") + " that cannot be read (line " +
                std::to_string(first.number) + ": " + printable(first.text) + ")";
    }
    if (truncated)
        line += std::string(skipped > 0 ? " and" : "") + " everything past its first " +
                std::to_string(kRegistryFileLimit) + " bytes";
    line += "\n";
    OutputDebugStringA(line.c_str());
}

} // namespace compat
