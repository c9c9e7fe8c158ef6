// Waits with a bound of their own. A test that waits on a display, a box, a child process, a socket or
// a server gives up after its bound and says what did not come; it never leaves CTest's timeout to end
// it, which says nothing of what was awaited.
#pragma once

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

namespace testsupport {

// Polls until the condition holds or `seconds` pass.
template <class Condition> bool waitFor(Condition condition, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Waits up to `seconds` for the child to end and reaps it: its exit status (128 + the signal when a
// signal ended it). A child still running then is killed and reaped, and the answer is -1.
inline int waitForChild(pid_t child, double seconds)
{
    int status = 0;
    pid_t reaped = 0;
    waitFor(
        [&] {
            reaped = ::waitpid(child, &status, WNOHANG);
            return reaped != 0;
        },
        seconds);
    if (reaped == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    if (reaped != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits up to `seconds` for something to read on the descriptor (or its other end closing).
inline bool waitReadable(int fd, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() < 0)
            return false;
        pollfd ready{fd, POLLIN, 0};
        const int got = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (got > 0)
            return true;
        if (got == 0 || errno != EINTR)
            return false;
    }
}

// For a call that cannot be given a bound of its own (a modal box's wait, a thread's join): when the
// scope outlasts `seconds`, the test program says what did not come and ends, failing.
class Deadline {
public:
    Deadline(std::string what, double seconds) : what_(std::move(what))
    {
        watcher_ = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return over_; }))
                return;
            std::fprintf(stderr, "gave up after %g s waiting for %s\n", seconds, what_.c_str());
            std::fflush(nullptr);
            std::_Exit(124);
        });
    }
    ~Deadline()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        changed_.notify_all();
        watcher_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool over_ = false;
    std::thread watcher_;
};

} // namespace testsupport
