// Makes a file just written look like one an earlier run left: the registry trusts its copy of a file
// only once the file's times lie more than a tick of the file system's clock in the past (a later change
// could otherwise leave them as they are). That tick is a few milliseconds where the file system keeps
// nanoseconds, up to two seconds where it keeps whole seconds (all its times end in zero nanoseconds):
// this waits as long as the file's own times need, no longer.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>

namespace testsupport {

inline void waitUntilFileTimesSettle(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot look at " + path);
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    const std::int64_t latest = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    const bool wholeSeconds = info.st_mtim.tv_nsec == 0 && info.st_ctim.tv_nsec == 0;
    // The registry's own margins (50 ms, 2.1 s), with a little to spare.
    const std::int64_t margin = wholeSeconds ? 2150000000 : 70000000;
    const std::chrono::system_clock::time_point settled{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(latest + margin))};
    std::this_thread::sleep_until(settled);
}

} // namespace testsupport
