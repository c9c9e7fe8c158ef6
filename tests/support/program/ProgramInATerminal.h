// The game started as a person starts it from a terminal: typed at an interactive shell (bash, with job
// control) in a pseudo-terminal of the test's own, and run as that shell's foreground job, its standard
// streams on the terminal. closeTerminal() does what closing the terminal's window does: the terminal's
// side goes, the kernel hangs up the shell, the shell passes the hang-up on to its jobs and ends, and the
// kernel hangs up the job it left in the foreground. Those two hang-ups come a moment apart, and a
// signal sent again before the game took it the first time reaches the game once; so the shell's exit
// trap, which runs after it has hung up its jobs and before it ends, waits until the game has taken the
// shell's hang-up, and the kernel's then comes as a second signal, as it does whenever the game is
// quick enough. The test process takes in the orphans of its children (it is their subreaper), so once
// the shell has gone the game is its child, and how the game ended is known.
#pragma once

#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/program/RunningProgram.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

class ProgramInATerminal : public RunningProgram {
public:
    ProgramInATerminal(const std::string& program, const TempDir& home, std::vector<std::string> settings)
    {
        if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
            return;
        if (::mkfifo(exitGatePath().c_str(), 0600) != 0)
            return;
        // Opened for writing and reading, which waits for no reader: the line written stays in it until
        // the shell's exit trap reads it.
        exitGate = ::open(exitGatePath().c_str(), O_RDWR | O_CLOEXEC);
        if (exitGate < 0)
            return;
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
            return;
        const char* name = ::ptsname(terminal);
        if (name == nullptr)
            return;
        const std::string side = name;
        // No history file is written as the shell hangs up, and the prompt is short.
        settings.push_back("HISTFILE=");
        settings.push_back("PS1=$ ");
        settings.push_back("TERM=dumb");
        std::vector<std::string> texts = environmentOf(home, std::move(settings));
        std::vector<char*> environment;
        for (std::string& text : texts)
            environment.push_back(text.data());
        environment.push_back(nullptr);
        const std::filesystem::path path = program;
        const std::string runDir = path.parent_path().string();
        char* arguments[] = {const_cast<char*>("bash"), const_cast<char*>("--norc"), const_cast<char*>("--noprofile"),
                             const_cast<char*>("-i"), nullptr};

        shell = ::fork();
        if (shell == 0) {
            // A session of its own, whose controlling terminal is the first it opens.
            ::setsid();
            const int own = ::open(side.c_str(), O_RDWR);
            if (own < 0 || ::dup2(own, 0) < 0 || ::dup2(own, 1) < 0 || ::dup2(own, 2) < 0 ||
                ::chdir(runDir.c_str()) != 0)
                ::_exit(127);
            if (own > 2)
                ::close(own);
            ::execve("/bin/bash", arguments, environment.data());
            ::_exit(127);
        }
        if (shell < 0)
            return;
        ::fcntl(terminal, F_SETFL, O_NONBLOCK);
        // The exit trap says that the shell has hung up its jobs, and waits (for 30 seconds at most) for
        // the word that the game has taken that hang-up.
        const std::string typed = "trap ': > " + hungUpPath() + "; read -r -t 30 word <> " + exitGatePath() +
                                  "' EXIT\n./" + path.filename().string() + "\n";
        if (::write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
            return;
        // The game is the shell's child that runs the program.
        std::error_code unknown;
        const std::filesystem::path wanted = std::filesystem::canonical(path, unknown);
        waitFor(
            [&] {
                drain();
                pid = childRunning(wanted);
                return pid > 0;
            },
            60);
        started = pid > 0;
    }
    ~ProgramInATerminal() override
    {
        if (started && !ended)
            ::kill(pid, SIGKILL);
        if (shell > 0) {
            ::kill(shell, SIGKILL);
            ::waitpid(shell, nullptr, 0);
        }
        // The game, killed, is this process's own once the shell has gone.
        if (started && !ended)
            waitFor(
                [&] {
                    const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
                    return reaped == pid || (reaped < 0 && errno == ECHILD);
                },
                10);
        ended = true;
        if (terminal >= 0)
            ::close(terminal);
        if (exitGate >= 0)
            ::close(exitGate);
    }

    // The terminal's window closed. False when the shell did not pass its hang-up on to the game, or the
    // game did not take it, within the bound; the shell then ends all the same.
    bool closeTerminal()
    {
        drain();
        ::close(terminal);
        terminal = -1;
        const bool passedOn = waitFor([&] { return std::filesystem::exists(hungUpPath()); }, 30);
        const bool taken = passedOn && waitFor([&] { return !hangUpWaits(); }, 30);
        const char word[] = "taken\n";
        const bool told = ::write(exitGate, word, sizeof word - 1) == static_cast<ssize_t>(sizeof word - 1);
        return passedOn && taken && told;
    }
    // Whether the shell has ended (and was reaped), as it does once its terminal hangs up.
    bool shellEnded()
    {
        if (shell > 0 && ::waitpid(shell, nullptr, WNOHANG) == shell)
            shell = -1;
        return shell <= 0;
    }

    bool running() override
    {
        if (!started || ended)
            return false;
        drain();
        int status = 0;
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        if (reaped == pid) {
            ended = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        // Still the shell's child, or gone and reaped by the shell: its status then went with it.
        if (reaped < 0 && ::kill(pid, 0) != 0 && errno == ESRCH) {
            ended = true;
            exitStatus = kStatusWentToTheShell;
            return false;
        }
        return true;
    }

    // What the terminal showed: the shell's prompt and echo, and what the game wrote there.
    const std::string& shown()
    {
        drain();
        return seen;
    }

    static constexpr int kStatusWentToTheShell = 1000;

private:
    std::string hungUpPath() const { return trapFolder.file("jobs-hung-up"); }
    std::string exitGatePath() const { return trapFolder.file("exit-gate"); }

    // Whether a hang-up sent to the game waits for it to take it: pending for the whole process, as a
    // signal sent to its group is.
    bool hangUpWaits() const
    {
        const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
        const std::string key = "\nShdPnd:";
        const std::size_t at = status.find(key);
        if (at == std::string::npos)
            return false; // gone
        const unsigned long long pending = std::strtoull(status.c_str() + at + key.size(), nullptr, 16);
        return (pending & (1ULL << (SIGHUP - 1))) != 0;
    }

    void drain()
    {
        char buffer[4096];
        ssize_t got = 0;
        while (terminal >= 0 && (got = ::read(terminal, buffer, sizeof buffer)) > 0)
            seen.append(buffer, static_cast<std::size_t>(got));
    }

    // The shell's child running that program file, or 0.
    pid_t childRunning(const std::filesystem::path& program) const
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string number = entry.path().filename().string();
            if (number.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string stat = readFile(entry.path().string() + "/stat");
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos || std::atoi(stat.c_str() + close + 4) != shell)
                continue;
            if (std::filesystem::read_symlink(entry.path() / "exe", error) == program)
                return static_cast<pid_t>(std::atoi(number.c_str()));
        }
        return 0;
    }

    TempDir trapFolder; // the exit trap's word and its gate
    int exitGate = -1;
    int terminal = -1;
    pid_t shell = -1;
    std::string seen;
};

} // namespace testsupport
