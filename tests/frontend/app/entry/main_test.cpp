// A reader of the program's output that has gone never ends the game: `quarrytide 2>&1 | tee game.txt`
// started from a terminal that is then closed loses its reader first, and the game still ends as asked,
// saves and ends with its status. The program catches SIGPIPE with a handler rather than ignoring it, so
// that the programs it starts (its box process, the browser) do not inherit an ignored signal.
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace {

// One of the signal masks of a process's status in /proc ("SigIgn", "SigCgt"); nullopt when the line is
// not there.
std::optional<std::uint64_t> signalMask(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string key = name + ":";
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, key.size(), key) == 0)
            return std::stoull(line.substr(key.size()), nullptr, 16);
    return std::nullopt;
}

constexpr std::uint64_t kSigpipe = std::uint64_t{1} << (SIGPIPE - 1);
constexpr const char* kRunning = "\"shutdowncorrect\"=dword:00000000";
constexpr const char* kEndedCleanly = "\"shutdowncorrect\"=dword:00000001";

TEST(ProgramEntry, TheRunningGameCatchesSigpipeWithoutIgnoringIt)
{
    testsupport::TempDir home;
    testsupport::RunningProgram game(QUARRY_PROGRAM, home, {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(game.started);
    // Past its entry: the settings, read at start-up, mark the run as not yet ended cleanly.
    const std::string registry = home.file("registry");
    ASSERT_TRUE(
        testsupport::waitFor([&] { return testsupport::readFile(registry).find(kRunning) != std::string::npos; }, 60))
        << testsupport::programOutput(home);

    const std::optional<std::uint64_t> ignored = signalMask(game.pid, "SigIgn");
    const std::optional<std::uint64_t> caught = signalMask(game.pid, "SigCgt");
    ASSERT_TRUE(ignored && caught) << "no signal masks in the game's status";
    EXPECT_EQ(*ignored & kSigpipe, 0u) << "the game ignores SIGPIPE, and so would the programs it starts";
    EXPECT_NE(*caught & kSigpipe, 0u) << "SIGPIPE is left to its default, which kills the game";

    ASSERT_EQ(::kill(game.pid, SIGTERM), 0);
    EXPECT_EQ(game.waitForExit(60), 0) << testsupport::programOutput(home);
}

// The game's standard output and error go to a pipe whose reader has closed, and it writes a line on its
// way out: that rewriting the settings dropped a line another program spoiled while it ran.
TEST(ProgramEntry, AReaderOfItsOutputGoneDoesNotEndTheGame)
{
    testsupport::TempDir home;
    testsupport::RunningProgram game(QUARRY_PROGRAM, home, {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=dummy"}, "",
                                     testsupport::StandardOutput::CutPipeWithErrors);
    ASSERT_TRUE(game.started);
    const std::string registry = home.file("registry");
    ASSERT_TRUE(
        testsupport::waitFor([&] { return testsupport::readFile(registry).find(kRunning) != std::string::npos; }, 60))
        << "the game did not start";
    {
        std::ofstream spoiled(registry, std::ios::app);
        spoiled << "\"spoiled\"=dword:not-a-number\n";
    }

    ASSERT_EQ(::kill(game.pid, SIGTERM), 0);
    EXPECT_EQ(game.waitForExit(60), 0) << "128 + 13: killed by SIGPIPE";
    const std::string saved = testsupport::readFile(registry);
    EXPECT_NE(saved.find(kEndedCleanly), std::string::npos) << "the settings were not saved at the end: " << saved;
    EXPECT_EQ(saved.find("spoiled"), std::string::npos) << "the spoiled line was not dropped: " << saved;
    EXPECT_NE(testsupport::readFile(home.file("quarrytide/Quarrytide.cfg")), "") << "the players were not saved";
}

} // namespace
