// Permission cases run as an ordinary user: CI runs as root, which no file mode stops. The case runs in a
// child process that has dropped to an unprivileged user and group (65534, nobody and nogroup, unless
// another is asked for) and tells what went wrong in words, which the test reports. Where the test cannot
// drop (it does not run as root), the case is skipped.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <cerrno>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

constexpr uid_t kUnprivilegedId = 65534;

// True where a child can drop to another user: the test runs as root.
inline bool canDropPrivileges() { return geteuid() == 0; }

// Runs `body` in a child process as user and group `id` (no supplementary groups). The child's words:
// empty when the case held, else what went wrong. Empty optional when the child could not drop.
inline std::optional<std::string> asUnprivilegedUser(const std::function<std::string()>& body,
                                                     uid_t id = kUnprivilegedId)
{
    if (!canDropPrivileges())
        return std::nullopt;
    int channel[2];
    if (pipe(channel) != 0)
        return std::string("no pipe to the child");
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string said;
        if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0 ||
            geteuid() != id || getegid() != id)
            said = "the child could not drop to " + std::to_string(id);
        else
            said = body();
        for (std::size_t sent = 0; sent < said.size();) {
            const ssize_t put = write(channel[1], said.data() + sent, said.size() - sent);
            if (put <= 0)
                break;
            sent += static_cast<std::size_t>(put);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string said;
    char chunk[512];
    for (;;) {
        const ssize_t got = read(channel[0], chunk, sizeof chunk);
        if (got > 0)
            said.append(chunk, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        said += " (the child did not end normally)";
    return said;
}

} // namespace testsupport
