// Termination requests in a child whose orderly end never comes (once the handlers are in, it only
// waits): the bound ends it by the signal that asked, saying so on standard error, 5 seconds after the
// request, as `--help` and the README promise. Signals that come together (a closed terminal's two
// hang-ups, timeout's signal to the program and then to its group, a logout's SIGTERM and SIGHUP) are
// that one request, so the orderly end that saves the game is not cut short; a request a moment later
// (a person's second Ctrl+C) ends it at once. The times are taken from the signals: no outcome follows
// the machine's speed, but for the bound that must come long before twice itself however busy it is.
#include "compat/host/CloseSignals.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The bound and the moment the program promises its players, written here rather than taken from the
// code they check.
constexpr double kPromisedSeconds = 5.0;
constexpr double kMomentLater = 1.5;
constexpr const char* kBoundSaid = "The game did not end within its time after the termination request; it ends now.\n";

// What a child that tells every signal it takes writes to, and the handlers it passes them on to.
int tellingEnd = -1;
struct sigaction passedOn[NSIG];

void tellAndPassOn(int signalNumber)
{
    const int savedErrno = errno;
    const char mark = 1;
    [[maybe_unused]] const ssize_t written = ::write(tellingEnd, &mark, 1);
    errno = savedErrno;
    passedOn[signalNumber].sa_handler(signalNumber);
}

// Puts a handler before each termination signal's own that says on `end` that the signal was taken.
void tellEverySignalOn(int end)
{
    tellingEnd = end;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction telling {};
        sigaction(signalNumber, nullptr, &passedOn[signalNumber]);
        telling = passedOn[signalNumber];
        telling.sa_handler = tellAndPassOn;
        sigaction(signalNumber, &telling, nullptr);
    }
}

// A child with the handlers in, whose orderly end never finishes. It says on a pipe when it is ready,
// and again once a request has reached it; or, `tellingEach`, each time it takes a termination signal.
class WaitingChild {
public:
    explicit WaitingChild(const testsupport::TempDir& home, const std::string& name, bool tellingEach = false)
        : said(home.file(name))
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            const int errors = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (errors < 0 || ::dup2(errors, STDERR_FILENO) < 0)
                ::_exit(97);
            compat::host::closeWindowOnTerminationSignals();
            if (tellingEach)
                tellEverySignalOn(ends[1]);
            const char mark = 1;
            if (::write(ends[1], &mark, 1) != 1)
                ::_exit(98);
            if (tellingEach)
                for (;;)
                    ::pause();
            // The request is noted and nothing ever acts on it: the orderly end never finishes.
            pollfd request{compat::host::closeRequestDescriptor(), POLLIN, 0};
            while (::poll(&request, 1, -1) != 1) {
            }
            if (::write(ends[1], &mark, 1) != 1)
                ::_exit(98);
            for (;;)
                ::pause();
        }
        ::close(ends[1]);
        told = ends[0];
    }
    ~WaitingChild()
    {
        if (pid > 0 && status == -2)
            testsupport::waitForChild(pid, 0);
        if (told >= 0)
            ::close(told);
    }

    // Waits for the next word on the pipe.
    bool hears()
    {
        char mark = 0;
        return told >= 0 && testsupport::waitReadable(told, 30) && ::read(told, &mark, 1) == 1;
    }
    int end(double seconds)
    {
        status = testsupport::waitForChild(pid, seconds);
        return status;
    }

    const std::string said;
    pid_t pid = -1;
    int status = -2; // not yet waited for
    int told = -1;
};

// The process's state letter from /proc: 'T' once stopped.
char state(pid_t pid)
{
    std::string text = testsupport::readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

TEST(CloseSignals, AnOrderlyEndThatNeverFinishesIsEndedByTheSignalAfterTheBound)
{
    testsupport::TempDir home;
    WaitingChild child(home, "stderr");
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(child.hears()) << "the child never installed its handlers";

    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
    const int status = child.end(30);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();

    EXPECT_EQ(status, 128 + SIGTERM) << "not ended by the signal that asked (-1: not ended in 30 s)";
    EXPECT_EQ(testsupport::readFile(child.said), kBoundSaid);
    EXPECT_GE(took, kPromisedSeconds) << "ended before the bound";
    EXPECT_LT(took, kPromisedSeconds + 4) << "ended well after the bound";
}

// Each case's signals come together: the same signal again as soon as the first was taken, as timeout
// and a closed terminal send it, or two different ones pending at once while the process could not run
// (delivered lowest number first). Either way they are one request: nothing ends the child but the
// bound, by the first signal taken. The children wait for their bounds side by side.
struct Together {
    const char* name;
    std::vector<int> signals;
    bool heldStill; // sent while the child is stopped, so they are taken one right after the other
    int firstTaken;
};

TEST(CloseSignals, SignalsThatComeTogetherAreOneRequest)
{
    const Together cases[] = {
        {"SIGTERM twice", {SIGTERM, SIGTERM}, false, SIGTERM},
        {"SIGHUP twice", {SIGHUP, SIGHUP}, false, SIGHUP},
        {"SIGINT twice", {SIGINT, SIGINT}, false, SIGINT},
        {"SIGTERM and SIGHUP", {SIGTERM, SIGHUP}, true, SIGHUP},
        {"SIGINT and SIGTERM", {SIGTERM, SIGINT}, true, SIGINT},
        {"all three", {SIGTERM, SIGINT, SIGHUP}, true, SIGHUP},
    };
    testsupport::TempDir home;
    std::vector<std::unique_ptr<WaitingChild>> children;
    for (const Together& c : cases) {
        children.push_back(std::make_unique<WaitingChild>(home, "stderr-" + std::to_string(children.size())));
        WaitingChild& child = *children.back();
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(child.hears()) << c.name << ": the child never installed its handlers";
        if (c.heldStill) {
            ASSERT_EQ(::kill(child.pid, SIGSTOP), 0);
            ASSERT_TRUE(testsupport::waitFor([&] { return state(child.pid) == 'T'; }, 30))
                << c.name << ": the child did not stop";
            for (int signalNumber : c.signals)
                ASSERT_EQ(::kill(child.pid, signalNumber), 0);
            ASSERT_EQ(::kill(child.pid, SIGCONT), 0);
        } else {
            ASSERT_EQ(::kill(child.pid, c.signals[0]), 0);
            ASSERT_TRUE(child.hears()) << c.name << ": the first signal was never taken";
            for (std::size_t i = 1; i < c.signals.size(); ++i)
                ASSERT_EQ(::kill(child.pid, c.signals[i]), 0);
        }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(children[i]->end(kPromisedSeconds + 25), 128 + cases[i].firstTaken)
            << "not ended by the bound (-1: not ended in 30 s)";
        EXPECT_EQ(testsupport::readFile(children[i]->said), kBoundSaid) << "a later signal ended it at once";
    }
}

// Requests a moment after the first was taken, as a person presses Ctrl+C again: the child ends at once
// by the first signal that comes a second or more after the first, long before the bound. One that
// comes between is the first request's own, and moves that moment no later. Each signal is sent only
// once the child has said it took the one before, at its time counted from when the first was taken:
// a busy machine only widens the gaps, and the child still ends at once, at the latest by the last.
struct Later {
    const char* name;
    std::vector<std::pair<double, int>> signals; // seconds after the first was taken, and the signal
};

TEST(CloseSignals, ARequestAMomentLaterEndsTheProcessAtOnce)
{
    const Later cases[] = {
        {"SIGINT 1.5 s after SIGTERM", {{0.0, SIGTERM}, {kMomentLater, SIGINT}}},
        {"SIGTERM at 0, 0.6 and 1.2 s", {{0.0, SIGTERM}, {0.6, SIGTERM}, {1.2, SIGTERM}}},
    };
    testsupport::TempDir home;
    for (const Later& c : cases) {
        SCOPED_TRACE(c.name);
        WaitingChild child(home, "stderr", true);
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(child.hears()) << "the child never installed its handlers";
        std::chrono::steady_clock::time_point firstTaken;
        for (const auto& [after, signalNumber] : c.signals) {
            std::this_thread::sleep_until(firstTaken + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(after)));
            // Ended already by one that came a second after the first: what follows has nothing to end.
            siginfo_t ended{};
            if (::waitid(P_PID, static_cast<id_t>(child.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                ended.si_pid == child.pid)
                break;
            ASSERT_EQ(::kill(child.pid, signalNumber), 0);
            ASSERT_TRUE(child.hears()) << "the signal sent " << after << " s after the first was never taken";
            if (after == 0.0)
                firstTaken = std::chrono::steady_clock::now();
        }
        EXPECT_EQ(child.end(kPromisedSeconds + 25), 128 + c.signals.back().second)
            << "not ended by a later request (-1: not ended in 30 s)";
        EXPECT_EQ(testsupport::readFile(child.said), "") << "the bound ended it, not a later request";
    }
}

} // namespace
