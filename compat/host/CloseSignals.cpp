#include "compat/host/CloseSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace compat::host {

namespace {

// Lock-free atomics and a semaphore's post are the one shared state a signal handler may touch. Set up
// once by closeWindowOnTerminationSignals and kept for the process.
// When the first request came, in milliseconds of the monotonic clock (never 0); 0 while none has.
std::atomic<std::int64_t> firstRequestAt{0};
std::atomic<bool> taken{false};
std::atomic<int> firstSignal{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);
sem_t requested;
// A pipe whose reading end turns readable with the first request: a write is as safe in a handler as
// the post, and a descriptor is what a box's wait (a toolkit's loop, a poll) can watch.
int requestPipe[2] = {-1, -1};
std::atomic<int> requestReadEnd{-1};

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Ends the process as the signal's default action does: killed by that signal.
void endBy(int signalNumber)
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    ::kill(::getpid(), signalNumber);
}

// clock_gettime is safe in a signal handler.
std::int64_t monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + 1;
}

void onRequest(int signalNumber)
{
    const std::int64_t now = monotonicMilliseconds();
    std::int64_t first = 0;
    // Signals may reach two threads at once: exactly one of them is the first. For every later one the
    // failed exchange leaves the first request's time in `first`, and that time is never replaced.
    if (firstRequestAt.compare_exchange_strong(first, now)) {
        firstSignal = signalNumber;
        sem_post(&requested);
        const int savedErrno = errno;
        const char mark = 1;
        [[maybe_unused]] const ssize_t written = ::write(requestPipe[1], &mark, 1);
        errno = savedErrno;
        return;
    }
    // One request often arrives as several signals: a closed terminal hangs up the shell, which passes
    // its SIGHUP on to its jobs, and then the terminal's foreground group; timeout signals the program
    // and then its group; a logout sends SIGTERM and SIGHUP together. Taking the second of those as
    // impatience would kill the orderly end that saves the game.
    if (now - first < kSameRequestMilliseconds)
        return;
    // Asked again a moment later: whatever holds the shutdown up, the default action ends the process now.
    endBy(signalNumber);
}

// The orderly end a request starts may be held up where no window is looked at (a box waiting for its
// answer, a call into a window system that stopped answering): after the bound the process ends anyway.
void watchOrderlyEnd()
{
    while (sem_wait(&requested) != 0 && errno == EINTR) {
    }
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += kOrderlyEndSeconds;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    static const char said[] = "The game did not end within its time after the termination request; it ends now.\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, said, sizeof said - 1);
    endBy(firstSignal.load());
}

} // namespace

void closeWindowOnTerminationSignals()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    // The watch does not take the signals itself: they reach a thread that can act on them.
    sem_init(&requested, 0, 0);
    if (::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) == 0)
        requestReadEnd = requestPipe[0];
    sigset_t termination, before;
    sigemptyset(&termination);
    for (int signalNumber : kSignals)
        sigaddset(&termination, signalNumber);
    pthread_sigmask(SIG_BLOCK, &termination, &before);
    std::thread(watchOrderlyEnd).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    struct sigaction action {};
    action.sa_handler = onRequest;
    action.sa_mask = termination;
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals)
        sigaction(signalNumber, &action, nullptr);
}

bool takeCloseRequest()
{
    return closeRequested() && !taken.exchange(true);
}

bool closeRequested()
{
    return firstRequestAt.load() != 0;
}

int closeRequestDescriptor()
{
    return requestReadEnd.load();
}

} // namespace compat::host
