// Runs part of a test as an ordinary user, where file permissions hold: CI runs as root, which ignores
// them. The part runs in a child process that has dropped to the unprivileged uid and gid 65534 (when
// the test runs as root) and reports back through its exit status. Files the part needs must be made
// for that user first (chown to kUnprivilegedId, or modes that let anyone in).
//
//   const int status = testsupport::runUnprivileged([&] { return RegSetValueExA(...) == ERROR_CANTWRITE ? 0 : 1; });
//   if (status == testsupport::kCannotDropPrivileges)
//       GTEST_SKIP() << "no unprivileged user to run as";
//   EXPECT_EQ(status, 0);
//
// The part runs after fork(): it must not rely on other threads of the test, and its expectations are
// its exit status (gtest's own checks inside it reach no report).
#pragma once

#include <cerrno>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

constexpr uid_t kUnprivilegedId = 65534;
// The exit status of a child that could not drop to the unprivileged user.
constexpr int kCannotDropPrivileges = 77;

// The part's result (0 for success, a small number of its choosing for a failure), kCannotDropPrivileges
// when dropping was impossible, or -1 when the child did not end normally (a crash, a signal). A test
// that does not run as root runs the part as the user it is.
inline int runUnprivileged(const std::function<int()>& part)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (geteuid() == 0) {
            const gid_t group = kUnprivilegedId;
            if (setgroups(1, &group) != 0 || setresgid(group, group, group) != 0 ||
                setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 || geteuid() == 0)
                _exit(kCannotDropPrivileges);
        }
        const int result = part();
        std::fflush(nullptr);
        _exit(result & 0xFF);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
