// This test program started again, or a copy of it, to run some of its tests in a process of their own:
// a fresh process (a handler Xlib takes once per process), a process a test may kill (a game whose box
// shows), or a second copy of the game from a file that goes while it runs.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

// Starts `program` (this test program's file, or a copy of it) to run only the tests `filter` names, as
// gtest's --gtest_filter takes them, with this process's environment and the `extra` settings (NAME=value)
// after it. `name` is what the child is called (its first argument), the program's path when empty; its
// standard output goes nowhere when `quiet`. The child's pid, or -1 when it did not start.
inline pid_t startTestsAgain(const std::string& program, const std::string& filter,
                             const std::vector<std::string>& extra, bool quiet = false, const std::string& name = "")
{
    std::vector<std::string> settings;
    for (char** entry = environ; *entry != nullptr; ++entry)
        settings.emplace_back(*entry);
    settings.insert(settings.end(), extra.begin(), extra.end());
    std::vector<char*> environment;
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);
    std::string called = name.empty() ? program : name;
    std::string filtered = "--gtest_filter=" + filter;
    char* arguments[] = {called.data(), filtered.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const bool started = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? child : -1;
}

} // namespace testsupport
