// Permission cases as an ordinary user meets them. A test run as root reads every file whatever its
// mode, so the case runs in a child process that has dropped to the unprivileged user and group 65534
// (the files it should own are handed to that user first); a test run by an ordinary user runs the
// case in a child as that user. The child's failures are printed by the child and fail the test.
#pragma once

#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace testsupport {

constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// The child's answer when it could not drop its privileges.
constexpr int kCannotDrop = 77;
// A case is a few file operations; one that runs this long waits for something that does not come.
constexpr int kCaseSeconds = 120;

// Whether the cases run as root and so drop to the unprivileged user.
inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// A user id the password database does not know: a user with no home of record.
inline uid_t userTheDatabaseDoesNotKnow()
{
    uid_t stranger = 54321;
    while (::getpwuid(stranger) != nullptr)
        ++stranger;
    return stranger;
}

// Hands the file or folder, and everything below a folder, to the user the case runs as. Nothing to do
// for an ordinary user, who made the files.
inline void giveToCaseUser(const std::filesystem::path& path)
{
    if (!runningAsRoot())
        return;
    if (::lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
        ADD_FAILURE() << "cannot hand " << path << " to the unprivileged user";
    std::error_code error;
    if (std::filesystem::is_directory(path, error) && !std::filesystem::is_symlink(path, error))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
            if (::lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
                ADD_FAILURE() << "cannot hand " << entry.path() << " to the unprivileged user";
}

// The two ways a file is closed to the user the case runs as: the user's own file with no rights at all
// (mode 000), or another user's file (root's, mode 0600), which only root can make.
enum class Closed { ModeNone, AnotherOwner };
constexpr Closed kClosedKinds[] = {Closed::ModeNone, Closed::AnotherOwner};

inline const char* describe(Closed kind)
{
    return kind == Closed::AnotherOwner ? "another user's file" : "mode 000";
}

// Whether the kind can be made here.
inline bool canClose(Closed kind)
{
    return kind == Closed::ModeNone || runningAsRoot();
}

// Closes the file (handed to the case's user before) to that user in that way.
inline void closeToCaseUser(const std::filesystem::path& file, Closed kind)
{
    if (kind == Closed::AnotherOwner) {
        if (::chown(file.c_str(), 0, 0) != 0)
            ADD_FAILURE() << "cannot give " << file << " to root";
        ::chmod(file.c_str(), 0600);
    } else {
        ::chmod(file.c_str(), 0);
    }
}

// The failed checks the running test has recorded so far.
inline int failedParts()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// Runs `body` in a child process as the unprivileged user and waits for it: 0 when it passed,
// kCannotDrop when the privileges could not be dropped here (the caller skips), else non-zero.
inline int runUnprivileged(const std::function<void()>& body, uid_t user = kUnprivilegedUser,
                           gid_t group = kUnprivilegedGroup)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (runningAsRoot() && (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
                                ::setresuid(user, user, user) != 0))
            ::_exit(kCannotDrop);
        // The case's files live in the test's home below TMPDIR; a folder above it closed to other users
        // (a private TMPDIR made by mktemp -d, say) would turn every case into a missing file.
        const char* home = std::getenv("HOME");
        if (home != nullptr && ::access(home, X_OK) != 0) {
            std::fprintf(stderr,
                         "the test's home %s is out of reach of user %u: a folder above it is closed to "
                         "other users; give the tests a TMPDIR every user may enter, as /tmp is\n",
                         home, static_cast<unsigned>(user));
            ::_exit(1);
        }
        // The child inherits the failures the test had before it; only its own count.
        const int failedBefore = failedParts();
        body();
        ::fflush(nullptr);
        ::_exit(failedParts() > failedBefore ? 1 : 0);
    }
    const int result = waitForChild(child, kCaseSeconds);
    if (result == -1)
        std::fprintf(stderr, "the case run as user %u did not end within %d s; it was killed\n",
                     static_cast<unsigned>(user), kCaseSeconds);
    return result;
}

} // namespace testsupport

// Runs the callable as the unprivileged user; the test fails when it failed there, and is skipped where
// the privileges cannot be dropped.
#define RUN_UNPRIVILEGED(callable)                                                                                     \
    do {                                                                                                               \
        const int unprivilegedResult = testsupport::runUnprivileged(callable);                                         \
        if (unprivilegedResult == testsupport::kCannotDrop)                                                            \
            GTEST_SKIP() << "the unprivileged user 65534 cannot be taken on here";                                     \
        EXPECT_EQ(unprivilegedResult, 0) << "the case failed as the unprivileged user (see above)";                    \
    } while (0)
