// An X server of a test's own (Xvfb), which the test may kill: a window destroyed, a server gone or a
// user's windows looked at without touching the shared display. The display number comes back from the
// server itself, so tests run side by side never pick the same one.
#pragma once

#include "support/BoundedWait.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <unistd.h>

extern char** environ;

namespace testsupport {

class OwnXServer {
public:
    static constexpr const char* kProgram = "/usr/bin/Xvfb";

    // A screen of `size` ("640x480") in 24-bit colour. `display` stays empty when it did not start
    // within the bound.
    explicit OwnXServer(const std::string& size)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        const std::string fd = std::to_string(ends[1]);
        const std::string screen = size + "x24";
        const char* arguments[] = {kProgram,       "-displayfd", fd.c_str(), "-screen", "0",
                                   screen.c_str(), "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const bool spawned =
            posix_spawn(&pid, kProgram, &actions, nullptr, const_cast<char**>(arguments), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        std::string number;
        char c = 0;
        while (spawned && waitReadable(ends[0], 30) && ::read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ends[0]);
        if (!spawned)
            pid = -1;
        if (!number.empty())
            display = ":" + number;
    }
    ~OwnXServer() { kill(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    void kill()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitForChild(pid, 30);
            pid = -1;
        }
    }

    pid_t pid = -1;
    std::string display;
};

} // namespace testsupport
