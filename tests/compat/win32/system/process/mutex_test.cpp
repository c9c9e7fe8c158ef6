#include "compat/win32/system/process/mutex.h"

#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/files/Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace compat {

// The failure named in a test's message.
void PrintTo(MutexFailure failure, std::ostream* out)
{
    *out << (failure == MutexFailure::None         ? "None"
             : failure == MutexFailure::PlaceTaken ? "PlaceTaken (something stands in the lock file's place)"
                                                   : "NotMade (no lock file could be made)");
}

} // namespace compat

namespace {

// A child here does one call and ends; -1 from a child wait says it did not within this time.
constexpr double kChildSeconds = 30;

class MutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        previous = old != nullptr ? old : "";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (previous.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    }
    // What GetLastError says after CreateMutexA of `name` in a child process.
    static int childSees(const char* name)
    {
        pid_t child = fork();
        if (child == 0) {
            HANDLE handle = CreateMutexA(nullptr, 1, name);
            _exit(handle != nullptr && GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0);
        }
        return testsupport::waitForChild(child, kChildSeconds);
    }
    // Whether OpenMutexA of `name` opens in a child process.
    static int childOpens(const char* name)
    {
        pid_t child = fork();
        if (child == 0) {
            HANDLE handle = OpenMutexA(MUTEX_ALL_ACCESS, 1, name);
            _exit(handle != nullptr && GetLastError() == ERROR_SUCCESS ? 1 : 0);
        }
        return testsupport::waitForChild(child, kChildSeconds);
    }
    testsupport::TempDir dir;
    std::string previous;
};

TEST_F(MutexTest, ASecondProcessSeesTheHeldNameUntilItIsReleased)
{
    EXPECT_EQ(childSees("Quarrytide"), 0);
    HANDLE held = CreateMutexA(nullptr, 1, "Quarrytide");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(childSees("Quarrytide"), 1);
    EXPECT_EQ(childSees("Other/name"), 0);
    CloseHandle(held);
    EXPECT_EQ(childSees("Quarrytide"), 0);
}

TEST_F(MutexTest, TheLockDiesWithItsHolder)
{
    pid_t holder = fork();
    if (holder == 0) {
        CreateMutexA(nullptr, 1, "Quarrytide");
        _exit(0); // dies holding the lock, never closing it
    }
    ASSERT_EQ(testsupport::waitForChild(holder, kChildSeconds), 0) << "the holder did not end within its time";
    HANDLE handle = CreateMutexA(nullptr, 1, "Quarrytide");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(handle);
}

// A lock in a folder of the caller's choice holds whatever runtime folder a process has; a folder that
// is not there, and a lock file another user owns (a folder both may write to), take no lock and say why.
TEST_F(MutexTest, ALockInAChosenFolderHoldsAcrossRuntimeFolders)
{
    const std::string folder = (dir.path() / "data").string();
    std::filesystem::create_directory(folder);
    HANDLE held = compat::createMutexIn(folder, "Quarrytide");
    ASSERT_NE(held, nullptr) << compat::mutexProblem();
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_RUNTIME_DIR", (dir.path() / "data").c_str(), 1); // any other runtime folder
        HANDLE second = compat::createMutexIn(folder, "Quarrytide");
        _exit(second != nullptr && GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1) << "a second process took the held lock";
    EXPECT_EQ(childSees("Quarrytide"), 0) << "the runtime folder's lock of the name is another";
    CloseHandle(held);

    EXPECT_EQ(compat::createMutexIn(folder + "/gone", "Quarrytide"), nullptr);
    EXPECT_NE(compat::mutexProblem().find(folder + "/gone cannot be opened"), std::string::npos)
        << compat::mutexProblem();

    if (testsupport::runningAsRoot()) {
        const std::string theirs = folder + "/Theirs.lock";
        testsupport::writeFile(theirs, "");
        ::chown(theirs.c_str(), testsupport::kUnprivilegedUser, testsupport::kUnprivilegedGroup);
        EXPECT_EQ(compat::createMutexIn(folder, "Theirs"), nullptr);
        EXPECT_NE(compat::mutexProblem().find(theirs + " belongs to another user"), std::string::npos)
            << compat::mutexProblem();
    }
}

// A lock in a chosen folder that cannot be had says whether something stands in its file's place, which
// another copy could hold as its lock, or no lock file could be made at all, which no copy could write
// over either. Each case runs as an ordinary user, after a failure of the other kind, so the answer is
// that call's own.
TEST_F(MutexTest, ALockThatCannotBeHadSaysWhetherSomethingStandsInItsPlace)
{
    using compat::MutexFailure;
    const std::filesystem::path place = "Lock.lock";
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& folder)> make; // in the folder, handed to the user
        MutexFailure failure;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"nothing in the way", [](const std::filesystem::path&) {}, MutexFailure::None},
        {"a folder in its place",
         [&](const auto& folder) {
             std::filesystem::create_directory(folder / place);
             testsupport::giveToCaseUser(folder / place);
         },
         MutexFailure::PlaceTaken},
        {"a dangling link in its place",
         [&](const auto& folder) {
             std::filesystem::create_symlink(folder / "gone", folder / place);
             testsupport::giveToCaseUser(folder / place);
         },
         MutexFailure::PlaceTaken},
        {"a file of mode 000 in its place",
         [&](const auto& folder) {
             testsupport::writeFile((folder / place).string(), "");
             testsupport::giveToCaseUser(folder / place);
             testsupport::closeToCaseUser(folder / place, testsupport::Closed::ModeNone);
         },
         MutexFailure::PlaceTaken},
        {"another user's file in its place",
         [&](const auto& folder) {
             testsupport::writeFile((folder / place).string(), "");
             testsupport::closeToCaseUser(folder / place, testsupport::Closed::AnotherOwner);
         },
         MutexFailure::PlaceTaken, true},
        {"a folder the user may not write", [](const auto& folder) { ::chmod(folder.c_str(), 0500); },
         MutexFailure::NotMade},
        {"a folder the user may enter but not read, nothing in the place",
         [](const auto& folder) { ::chmod(folder.c_str(), 0100); }, MutexFailure::NotMade},
        {"a folder the user may enter but not read, a file in the place",
         [&](const auto& folder) {
             testsupport::writeFile((folder / place).string(), "");
             testsupport::giveToCaseUser(folder / place);
             ::chmod(folder.c_str(), 0100);
         },
         MutexFailure::PlaceTaken},
        {"a folder that is not there", [](const auto& folder) { std::filesystem::remove(folder); },
         MutexFailure::NotMade},
    };
    ::chmod(dir.path().c_str(), 0755);
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !testsupport::runningAsRoot())
            continue;
        const std::filesystem::path folder = dir.path() / ("case-" + std::to_string(++number));
        std::filesystem::create_directory(folder);
        testsupport::giveToCaseUser(folder);
        c.make(folder);
        auto asUser = [&] {
            EXPECT_EQ(compat::createMutexIn((dir.path() / "gone").string(), "Lock"), nullptr);
            EXPECT_EQ(compat::mutexFailure(), MutexFailure::NotMade) << "a missing folder";
            const HANDLE handle = compat::createMutexIn(folder.string(), "Lock");
            EXPECT_EQ(handle != nullptr, c.failure == MutexFailure::None) << compat::mutexProblem();
            EXPECT_EQ(compat::mutexFailure(), c.failure) << compat::mutexProblem();
        };
        RUN_UNPRIVILEGED(asUser);
        ::chmod(folder.c_str(), 0700);
    }
}

// Opening finds only a mutex some process holds now; the file a dead or finished holder left is none.
TEST_F(MutexTest, OpeningFindsOnlyAHeldName)
{
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, 1, "Everyone"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE held = CreateMutexA(nullptr, 1, "Everyone");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(childOpens("Everyone"), 1);
    CloseHandle(held);
    EXPECT_EQ(childOpens("Everyone"), 0);
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, 1, ""), nullptr);
}

// Without XDG_RUNTIME_DIR the locks live in a folder of the user's own below TMPDIR (here a temporary
// folder that every user may write to, as /tmp is), never in files shared by every user.
class FallbackLockFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        remember("XDG_RUNTIME_DIR", runtime);
        remember("TMPDIR", temporary);
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", dir.path().c_str(), 1);
        ::chmod(dir.path().c_str(), 01777);
    }
    void TearDown() override
    {
        restore("XDG_RUNTIME_DIR", runtime);
        restore("TMPDIR", temporary);
    }
    std::filesystem::path folderOf(uid_t user) const
    {
        return dir.path() / ("quarrytide-runtime-" + std::to_string(user));
    }

    testsupport::TempDir dir;

private:
    struct Saved {
        bool set = false;
        std::string value;
    };
    static void remember(const char* name, Saved& saved)
    {
        const char* value = std::getenv(name);
        saved.set = value != nullptr;
        saved.value = value != nullptr ? value : "";
    }
    static void restore(const char* name, const Saved& saved)
    {
        if (saved.set)
            setenv(name, saved.value.c_str(), 1);
        else
            unsetenv(name);
    }
    Saved runtime;
    Saved temporary;
};

// A game another user runs (and the lock files it leaves) never locks this user out, and this user's
// folder is made closed to everybody else.
TEST_F(FallbackLockFolder, EachUserHasAFolderOfTheirOwn)
{
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to run a second user";
    HANDLE root = CreateMutexA(nullptr, 1, "Quarrytide");
    ASSERT_NE(root, nullptr) << compat::mutexProblem();
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);

    const std::filesystem::path own = folderOf(testsupport::kUnprivilegedUser);
    auto asUser = [&] {
        HANDLE handle = CreateMutexA(nullptr, 1, "Quarrytide");
        ASSERT_NE(handle, nullptr) << "locked out: " << compat::mutexProblem();
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "another user's game counts as a running copy";
        struct stat status {};
        ASSERT_EQ(::lstat(own.c_str(), &status), 0) << "no folder " << own;
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << own << " is not a folder";
        EXPECT_EQ(status.st_uid, geteuid()) << "the folder is not the user's";
        EXPECT_EQ(status.st_mode & 07777, 0700u) << "the folder is not the user's alone";
        EXPECT_TRUE(std::filesystem::exists(own / "Quarrytide.lock")) << "the lock file is elsewhere";
    };
    const int result = testsupport::runUnprivileged(asUser);
    CloseHandle(root);
    EXPECT_EQ(result, 0) << "the case failed as the unprivileged user (see above)";
    EXPECT_TRUE(std::filesystem::exists(folderOf(geteuid()) / "Quarrytide.lock"));
}

// A folder in the place of the user's own that is not sound: no lock is taken, and the reason names it.
TEST_F(FallbackLockFolder, AFolderThatIsNotTheUsersAloneIsRefused)
{
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to make another user's folders and to run a second user";
    const uid_t user = testsupport::kUnprivilegedUser;
    const std::filesystem::path own = folderOf(user);
    const std::filesystem::path elsewhere = dir.path() / "elsewhere";
    struct Case {
        const char* name;
        std::function<void()> make; // made as root, before the user's child runs
        const char* reason;
    } cases[] = {
        {"another user's",
         [&] {
             std::filesystem::create_directory(own);
             ::chmod(own.c_str(), 0700);
         },
         "belongs to another user"},
        {"open to the group",
         [&] {
             std::filesystem::create_directory(own);
             ::chmod(own.c_str(), 0770);
             ::chown(own.c_str(), user, user);
         },
         "open to other users (mode 0770)"},
        {"open to all",
         [&] {
             std::filesystem::create_directory(own);
             ::chmod(own.c_str(), 0755);
             ::chown(own.c_str(), user, user);
         },
         "open to other users (mode 0755)"},
        {"a link to a sound folder",
         [&] {
             std::filesystem::create_directory(elsewhere);
             ::chmod(elsewhere.c_str(), 0700);
             ::chown(elsewhere.c_str(), user, user);
             std::filesystem::create_directory_symlink(elsewhere, own);
         },
         "is not a folder"},
        {"a file",
         [&] {
             testsupport::writeFile(own.string(), "");
             ::chown(own.c_str(), user, user);
         },
         "is not a folder"},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        std::filesystem::remove_all(own, ignored);
        std::filesystem::remove_all(elsewhere, ignored);
        c.make();
        SCOPED_TRACE(c.name);
        auto asUser = [&] {
            EXPECT_EQ(CreateMutexA(nullptr, 1, "Quarrytide"), nullptr) << "a lock was taken";
            const std::string& why = compat::mutexProblem();
            EXPECT_NE(why.find(own.string()), std::string::npos) << "the reason is \"" << why << "\"";
            EXPECT_NE(why.find(c.reason), std::string::npos) << "the reason is \"" << why << "\"";
        };
        RUN_UNPRIVILEGED(asUser);
        EXPECT_FALSE(std::filesystem::exists(elsewhere / "Quarrytide.lock")) << c.name;
    }
}

} // namespace
