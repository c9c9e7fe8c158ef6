// The program started where there is no display at all (a server, a container, an ssh session: no
// DISPLAY, no WAYLAND_DISPLAY, no XDG_RUNTIME_DIR, no host asked for) runs headless, and the terminal
// hears only the game's own words: at most its one line about a missing audio device. The window
// system's client libraries are not woken to say anything of their own.
#include "frontend/app/entry/LockStep.h"
#include "support/TempDir.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

using testsupport::readFile;

// Longest the test waits for the game to answer for frames it asked for: far beyond any load.
constexpr int kAnswerMs = 60000;

// The lines of `text`, each without its newline.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST(QuietStart, WithoutAnyDisplayTheGameRunsHeadlessAndSaysOnlyItsOwnLines)
{
    testsupport::TempDir home;
    // The lock folder and whatever a library puts in the temporary folder stay in the home.
    const std::string tmp = home.file("tmp");
    std::filesystem::create_directories(tmp);
    ::chmod(tmp.c_str(), 01777);

    // Started through a script that takes away what a desktop session would have set, the runner's own
    // runtime folder and the suite's drivers included; the program starts in its run directory.
    const std::string script = home.file("start.sh");
    const std::filesystem::path program = QUARRY_PROGRAM;
    testsupport::writeFile(script, "#!/bin/sh\ncd \"" + program.parent_path().string() +
                                       "\" || exit 97\nexec env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR"
                                       " -u QUARRYTIDE_HOST -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER 'TMPDIR=" +
                                       tmp + "' \"" + program.string() + "\"\n");
    ::chmod(script.c_str(), 0755);

    // In lock-step, so that frames have run (the window was made, the host chosen) when the test says.
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ::fcntl(ends[1], F_SETFD, 0);
    testsupport::RunningProgram game(script, home, {"QUARRYTIDE_TEST_LOCKSTEP=" + std::to_string(ends[1])});
    ::close(ends[1]);
    const int socket = ends[0];
    ASSERT_TRUE(game.started);
    const auto runFrames = [&](std::uint32_t count) {
        std::uint32_t frame = 0;
        return LockStep::sendWhole(socket, &count, sizeof count) &&
               LockStep::receiveWhole(socket, &frame, sizeof frame, kAnswerMs);
    };

    // Ten seconds of the game: the load screen and what follows it.
    ASSERT_TRUE(runFrames(500)) << "the game ran no frames; it said: " << readFile(home.file("stderr"));
    ASSERT_EQ(::kill(game.pid, SIGTERM), 0);
    // The signal closes the window before the next frame; the game then saves and ends.
    for (int frame = 0; frame < 1500 && runFrames(1); ++frame) {
    }
    ::close(socket);
    EXPECT_EQ(game.waitForExit(30), 0) << readFile(home.file("stderr"));

    const std::string soundStart = "No audio device could be opened (", soundEnd = "): the game runs without sound.";
    for (const std::string& line : lines(readFile(home.file("stderr")))) {
        const bool sound = line.rfind(soundStart, 0) == 0 && line.size() >= soundStart.size() + soundEnd.size() &&
                           line.compare(line.size() - soundEnd.size(), soundEnd.size(), soundEnd) == 0;
        EXPECT_TRUE(sound) << "not the game's own line: " << line;
    }
    EXPECT_EQ(readFile(home.file("stdout")), "");
}

} // namespace
