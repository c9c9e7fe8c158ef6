// The program, started from its staged run directory under the headless host, ends through its
// normal shutdown when it is asked to terminate: every termination signal closes the window, the
// settings are saved (the clean-shutdown mark is set again) and the exit status is 0. On standard
// error it says one line when there is no audio device, and nothing at all otherwise.
#include "support/TempDir.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testsupport::waitFor;

// The program under the headless host with the given audio driver.
class RunningProgram : public testsupport::RunningProgram {
public:
    RunningProgram(const testsupport::TempDir& home, const std::string& audioDriver, const std::string& argument = "")
        : testsupport::RunningProgram(QUARRY_PROGRAM, home,
                                      {"QUARRYTIDE_HOST=headless", "SDL_AUDIODRIVER=" + audioDriver}, argument)
    {
    }
};

// A second copy started while the game runs gives way at once; once the first has ended (even killed),
// the next copy starts normally.
TEST(SingleInstance, ASecondCopyEndsWhileTheFirstRuns)
{
    testsupport::TempDir home;
    auto first = std::make_unique<RunningProgram>(home, "dummy");
    ASSERT_TRUE(first->started);
    const std::string registry = home.file("registry");
    ASSERT_TRUE(waitFor([&] { return readFile(registry).find("shutdowncorrect") != std::string::npos; }, 60));
    {
        RunningProgram second(home, "dummy");
        ASSERT_TRUE(second.started);
        EXPECT_EQ(second.waitForExit(30), 255);
        // Told as a message box; with nobody to see it, its text reaches standard error, once.
        const std::string said = readFile(home.file("stderr"));
        const std::size_t told = said.find("CorvelGame");
        EXPECT_NE(told, std::string::npos) << said;
        EXPECT_EQ(said.find("CorvelGame", told + 1), std::string::npos) << "told more than once: " << said;
    }
    first.reset(); // killed, never shut down
    RunningProgram third(home, "dummy");
    ASSERT_TRUE(third.started);
    EXPECT_EQ(third.waitForExit(3), -1); // still running
}

struct Case {
    int signalNumber;
    const char* audioDriver;
    bool soundless;
};

class Termination : public ::testing::TestWithParam<Case> {};

TEST_P(Termination, EndsThroughTheNormalShutdownWithStatusZero)
{
    const Case c = GetParam();
    testsupport::TempDir home;
    RunningProgram game(home, c.audioDriver);
    ASSERT_TRUE(game.started);
    // The settings are read at start-up, which marks the run as not yet ended cleanly.
    const std::string registry = home.file("registry");
    const std::string running = "\"shutdowncorrect\"=dword:00000000";
    ASSERT_TRUE(waitFor([&] { return readFile(registry).find(running) != std::string::npos; }, 60))
        << readFile(home.file("stderr"));

    ASSERT_EQ(0, kill(game.pid, c.signalNumber));
    EXPECT_EQ(game.waitForExit(60), 0) << strsignal(c.signalNumber);
    EXPECT_NE(readFile(registry).find("\"shutdowncorrect\"=dword:00000001"), std::string::npos) << readFile(registry);

    const std::string said = readFile(home.file("stderr"));
    if (c.soundless) {
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("No audio device could be opened (", 0), 0u) << said;
        EXPECT_NE(said.find("): the game runs without sound.\n"), std::string::npos) << said;
    } else {
        EXPECT_EQ(said, "");
    }
    EXPECT_EQ(readFile(home.file("stdout")), "");
    // The log is the player's file: what the game logs (here, the missing audio device) lands in the
    // data folder, not in the run directory.
    if (c.soundless) {
        EXPECT_NE(readFile(home.file("quarrytide/game.log")).find("Audio is not available"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, Termination,
                         ::testing::Values(Case{SIGTERM, "quarrytide-no-such-driver", true},
                                           Case{SIGINT, "quarrytide-no-such-driver", true},
                                           Case{SIGHUP, "dummy", false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(sigabbrev_np(info.param.signalNumber)) +
                                    (info.param.soundless ? "WithoutSound" : "WithSound");
                         });

// Signals that come together are one request: the same one twice as timeout sends it (to the program,
// then to its group) and a closed terminal does (the shell's hang-up passed on, then the kernel's), or
// two of SIGTERM, SIGINT and SIGHUP as a logout sends them. The games run side by side; each ends
// through its normal shutdown with status 0 and its settings saved, never killed by the second signal.
// A game held still until its signals have all come takes them one right after the other, whatever the
// machine's load.
struct Together {
    const char* name;
    std::vector<int> signals;
    bool heldStill;
};

TEST(Termination, SignalsThatComeTogetherAreOneRequest)
{
    const Together cases[] = {
        {"SIGTERM twice", {SIGTERM, SIGTERM}, false},
        {"SIGHUP twice", {SIGHUP, SIGHUP}, false},
        {"SIGTERM and SIGHUP", {SIGTERM, SIGHUP}, true},
        {"SIGINT, SIGHUP and SIGTERM", {SIGINT, SIGHUP, SIGTERM}, true},
    };
    const std::string running = "\"shutdowncorrect\"=dword:00000000";
    std::vector<std::unique_ptr<testsupport::TempDir>> homes;
    std::vector<std::unique_ptr<RunningProgram>> games;
    for (const Together& c : cases) {
        homes.push_back(std::make_unique<testsupport::TempDir>());
        games.push_back(std::make_unique<RunningProgram>(*homes.back(), "dummy"));
        ASSERT_TRUE(games.back()->started) << c.name;
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        const Together& c = cases[i];
        RunningProgram& game = *games[i];
        const std::string registry = homes[i]->file("registry");
        ASSERT_TRUE(waitFor([&] { return readFile(registry).find(running) != std::string::npos; }, 60))
            << c.name << ": " << readFile(homes[i]->file("stderr"));
        if (c.heldStill) {
            ASSERT_EQ(0, kill(game.pid, SIGSTOP));
            ASSERT_TRUE(waitFor(
                [&] {
                    const std::string stat = readFile("/proc/" + std::to_string(game.pid) + "/stat");
                    const std::size_t close = stat.rfind(')');
                    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
                },
                30))
                << c.name << ": the game did not stop";
        }
        for (const int signalNumber : c.signals)
            ASSERT_EQ(0, kill(game.pid, signalNumber));
        if (c.heldStill) {
            ASSERT_EQ(0, kill(game.pid, SIGCONT));
        }
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(games[i]->waitForExit(60), 0) << readFile(homes[i]->file("stderr"));
        EXPECT_NE(readFile(homes[i]->file("registry")).find("\"shutdowncorrect\"=dword:00000001"), std::string::npos);
        EXPECT_EQ(readFile(homes[i]->file("stderr")), "");
    }
}

} // namespace
