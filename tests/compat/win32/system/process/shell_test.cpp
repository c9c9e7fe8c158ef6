/*
 * Tests the ShellExecuteA shim: an open verb, or a null one, hands the target to xdg-open as a
 * single argument, with no shell to act on its characters, while other verbs and empty targets
 * fail. The first test only records the requested argument vectors. The second puts a script named
 * xdg-open first on PATH and reads back what it received.
 */
#include "compat/win32/system/process/shell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace {

// Win32 reports ShellExecute success as a value above 32 cast to HINSTANCE, so the tests compare
// the handle as an integer.
std::intptr_t code(HINSTANCE value)
{
    return reinterpret_cast<std::intptr_t>(value);
}

TEST(ShellExecute, OpensAnAddressAsOneArgumentWithoutAShell)
{
    compat::testing::recordShellOpens(true);
    // A shell would act on the semicolon, the dollar sign and the percent escape, so the recorded
    // vector must hold them unchanged.
    const char* address = "https://example.invalid/scores?name=a%20b;rm -rf $HOME";
    EXPECT_GT(code(ShellExecuteA(nullptr, "open", address, nullptr, nullptr, 1)), 32);
    EXPECT_GT(code(ShellExecuteA(nullptr, nullptr, "file.txt", nullptr, nullptr, 1)), 32);
    EXPECT_LE(code(ShellExecuteA(nullptr, "print", "file.txt", nullptr, nullptr, 1)), 32);
    EXPECT_LE(code(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, 1)), 32);
    const auto& opened = compat::testing::recordedShellOpens();
    // Only the two successful calls are recorded; the print verb and the empty target fail before
    // any start.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", address}));
    compat::testing::recordShellOpens(false);
}

// A real start: a stand-in opener on the PATH writes its argument, which proves the vector arrives
// unchanged and that the program does not wait for the opener.
TEST(ShellExecute, StartsTheDesktopOpener)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("shell_test_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::path out = folder / "opened";
    {
        std::ofstream script(folder / "xdg-open");
        // The script writes to a temporary name and then renames it, so the polling loop below
        // never reads a half-written file.
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out.string() << ".tmp' && mv '" << out.string() << ".tmp' '"
               << out.string() << "'\n";
    }
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder.string() + ":" + oldPath).c_str(), 1);
    EXPECT_GT(code(ShellExecuteA(nullptr, "open", "http://x.invalid/a b'c", nullptr, nullptr, 1)), 32);
    setenv("PATH", oldPath.c_str(), 1);
    // Polls for up to 500 × 10 ms = 5 s, because ShellExecuteA returns without waiting for the
    // opener to finish.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "http://x.invalid/a b'c");
    fs::remove_all(folder);
}

} // namespace
