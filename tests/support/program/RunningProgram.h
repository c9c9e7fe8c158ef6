// The game program started as a player starts it, from its staged run directory, in a home of its own:
// its data directory, runtime directory (single-instance guard) and registry file are the home's, and its
// standard output and error go to files there. The program is killed if a test leaves it running.
#pragma once

#include "support/BoundedWait.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

// Where the program's standard output goes: the home's "stdout" file, a full disk, nowhere (closed),
// a pipe whose reader has gone, or that pipe with standard error too (`2>&1 | cat`, the reader gone).
enum class StandardOutput { File, FullDisk, Closed, CutPipe, CutPipeWithErrors };

class RunningProgram {
public:
    // `settings` are NAME=value pairs that replace the inherited ones of the same name.
    RunningProgram(const std::string& program, const TempDir& home, std::vector<std::string> settings,
                   const std::string& argument = "", StandardOutput output = StandardOutput::File)
    {
        std::vector<std::string> inherited = environmentOf(home, std::move(settings));
        std::vector<char*> environment;
        for (std::string& text : inherited)
            environment.push_back(text.data());
        environment.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, home.file("stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int cutPipe[2] = {-1, -1};
        switch (output) {
        case StandardOutput::File:
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, home.file("stdout").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case StandardOutput::FullDisk:
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
            break;
        case StandardOutput::Closed: posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO); break;
        case StandardOutput::CutPipe:
        case StandardOutput::CutPipeWithErrors:
            if (::pipe2(cutPipe, O_CLOEXEC) == 0) {
                ::close(cutPipe[0]);
                posix_spawn_file_actions_adddup2(&actions, cutPipe[1], STDOUT_FILENO);
                if (output == StandardOutput::CutPipeWithErrors)
                    posix_spawn_file_actions_adddup2(&actions, cutPipe[1], STDERR_FILENO);
            }
            break;
        }
        // The program finds its data set beside it, in the run directory it is started in.
        const std::filesystem::path path = program;
        const std::string runDir = path.parent_path().string();
        const std::string command = "cd \"" + runDir + "\" && exec \"" + path.string() + "\"" +
                                    (argument.empty() ? "" : " \"" + argument + "\"");
        char* arguments[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(command.c_str()),
                             nullptr};
        // A player's shell leaves SIGPIPE at its default, whatever the test's runner ignores (CTest does).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        started = posix_spawn(&pid, "/bin/sh", &actions, &attributes, arguments, environment.data()) == 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (cutPipe[1] >= 0)
            ::close(cutPipe[1]);
    }
    virtual ~RunningProgram()
    {
        if (started && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    virtual bool running()
    {
        if (!started || ended)
            return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }

    // The exit status, or -1 when the program did not end within the time.
    int waitForExit(double seconds)
    {
        if (!waitFor([&] { return !running(); }, seconds))
            return -1;
        return exitStatus;
    }

    // The program's environment: the inherited one, its data home, runtime directory and registry file
    // the home's, and `settings` (NAME=value) in place of inherited ones of the same name.
    static std::vector<std::string> environmentOf(const TempDir& home, std::vector<std::string> settings)
    {
        settings.push_back("QUARRYTIDE_REGISTRY=" + home.file("registry"));
        settings.push_back("XDG_DATA_HOME=" + home.path().string());
        // The single-instance guard lives here: programs of other homes never see each other.
        settings.push_back("XDG_RUNTIME_DIR=" + home.path().string());
        std::vector<std::string> inherited;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const std::string& setting) {
                return text.compare(0, setting.find('=') + 1, setting, 0, setting.find('=') + 1) == 0;
            });
            if (!replaced)
                inherited.push_back(text);
        }
        inherited.insert(inherited.end(), settings.begin(), settings.end());
        return inherited;
    }

    pid_t pid = -1;
    bool started = false;
    bool ended = false;
    int exitStatus = -1;

protected:
    // For a program that a kind of start of its own (say, a shell in a terminal) runs.
    RunningProgram() = default;
};

// What a program started in `home` wrote to its standard error and output, for a failure's message.
inline std::string programOutput(const TempDir& home)
{
    return readFile(home.file("stderr")) + readFile(home.file("stdout"));
}

} // namespace testsupport
