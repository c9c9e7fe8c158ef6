// A FIFO in the place of a player's file: a plain open for reading waits for a writer that never comes.
// Tests run the code that meets one on a thread of their own with a bound; should it wait after all, the
// test opens each FIFO for writing once, which ends the wait, and fails instead of hanging.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

inline bool makeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Whether `work` ended within `seconds` without waiting on one of `fifos`.
inline bool endsWithoutWaiting(const std::vector<std::string>& fifos, const std::function<void()>& work,
                               int seconds = 10)
{
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // Release every open that waits, as often as needed, until the work has ended.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        for (const std::string& fifo : fifos) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    done.get();
    return false;
}

} // namespace testsupport
