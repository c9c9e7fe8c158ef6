// The bound on an orderly end a termination request started: a process whose end never comes (here a
// child that, once the handlers are in, only waits) is ended by the signal that asked, saying so on
// standard error, 5 seconds after the request, as `--help` and the README promise. The time is taken
// from the signal: the end cannot come sooner than the bound however busy the machine is, and comes
// long before twice the bound however busy it is.
#include "compat/host/CloseSignals.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The bound the program promises its players, written here rather than taken from the code it checks.
constexpr double kPromisedSeconds = 5.0;

TEST(CloseSignals, AnOrderlyEndThatNeverFinishesIsEndedByTheSignalAfterTheBound)
{
    testsupport::TempDir home;
    const std::string said = home.file("stderr");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        const int errors = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors < 0 || ::dup2(errors, STDERR_FILENO) < 0)
            ::_exit(97);
        compat::host::closeWindowOnTerminationSignals();
        const char mark = 1;
        if (::write(ready[1], &mark, 1) != 1)
            ::_exit(98);
        // The request is noted and nothing ever acts on it: the orderly end never finishes.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    const bool handling = testsupport::waitReadable(ready[0], 30);
    ::close(ready[0]);
    if (!handling)
        testsupport::waitForChild(child, 0);
    ASSERT_TRUE(handling) << "the child never installed its handlers";

    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    const int status = testsupport::waitForChild(child, 30);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();

    EXPECT_EQ(status, 128 + SIGTERM) << "not ended by the signal that asked (-1: not ended in 30 s)";
    EXPECT_EQ(testsupport::readFile(said),
              "The game did not end within its time after the termination request; it ends now.\n");
    EXPECT_GE(took, kPromisedSeconds) << "ended before the bound";
    EXPECT_LT(took, kPromisedSeconds + 4) << "ended well after the bound";
}

} // namespace
