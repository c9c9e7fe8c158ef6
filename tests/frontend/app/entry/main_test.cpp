// The program's entry ignores SIGPIPE only while it answers `--help` or `--version`, so that a reader
// gone is told rather than killing it: the game that runs afterwards has the default action back, and
// the programs it starts (its box process, the browser) inherit that default, not an ignored signal.
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

// The signals a process ignores, from its status in /proc; empty when the line is not there.
std::string ignoredSignals(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string key = "SigIgn:";
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    return {};
}

TEST(ProgramEntry, TheRunningGameLeavesSigpipeAtItsDefault)
{
    testsupport::TempDir home;
    testsupport::RunningProgram game(QUARRY_PROGRAM, home, {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.started);
    // Past its entry: the settings, read at start-up, mark the run as not yet ended cleanly.
    const std::string registry = home.file("registry");
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return testsupport::readFile(registry).find("\"shutdowncorrect\"=dword:00000000") != std::string::npos; },
        60))
        << testsupport::programOutput(home);

    const std::string ignored = ignoredSignals(game.pid);
    ASSERT_FALSE(ignored.empty()) << "no SigIgn line for the game";
    const std::uint64_t mask = std::stoull(ignored, nullptr, 16);
    EXPECT_EQ(mask & (std::uint64_t{1} << (SIGPIPE - 1)), 0u) << "the game ignores SIGPIPE: SigIgn" << ignored;

    ASSERT_EQ(::kill(game.pid, SIGTERM), 0);
    EXPECT_EQ(game.waitForExit(60), 0) << testsupport::programOutput(home);
}

} // namespace
