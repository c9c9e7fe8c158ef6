#include "compat/host/Host.h"
#include "compat/host/dialog/NativePresenter.h"
#include "compat/host/testing.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/desktop/OwnXServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Each test changes the variables the choice reads; they are put back afterwards.
class HostChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (saved[i])
                setenv(kNames[i], saved[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
        compat::testing::resetHost();
    }
    static constexpr const char* kNames[] = {"QUARRYTIDE_HOST", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                             "XDG_RUNTIME_DIR"};
    std::vector<std::optional<std::string>> saved;
};

TEST_F(HostChoice, TheEnvironmentChoosesAndAnUnknownNameIsAnError)
{
    setenv("QUARRYTIDE_HOST", "headless", 1);
    compat::testing::resetHost();
    EXPECT_FALSE(compat::host::current().capabilities().window);
    EXPECT_TRUE(compat::host::current().capabilities().keepsLastFrame);
    EXPECT_EQ(compat::host::selectionReport(), "headless: started");

    setenv("QUARRYTIDE_HOST", "vga", 1);
    compat::testing::resetHost();
    try {
        compat::host::current();
        ADD_FAILURE() << "an unknown host was accepted";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("vga"), std::string::npos);
        EXPECT_NE(std::string(failure.what()).find("headless, sdl"), std::string::npos);
    }
}

// A host that cannot start, with nothing to catch the failure: the handler that ends the program asks
// for the host again on the same thread (its message box does) and must get the failure, not wait for
// itself forever.
TEST_F(HostChoice, AHostThatCannotStartCanBeAskedForAgainByTheHandlerThatEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QUARRYTIDE_HOST", "vga", 1);
    compat::testing::resetHost();
    EXPECT_EXIT(
        {
            std::set_terminate([] {
                try {
                    compat::host::current();
                } catch (const std::runtime_error&) {
                    std::_Exit(3);
                }
                std::_Exit(4);
            });
            std::thread([] { compat::host::current(); }).join();
        },
        ::testing::ExitedWithCode(3), "");
}

// Where no display is named at all, SDL is not even tried: probing its drivers there finds none, and
// some complain on the terminal on the way. A driver named for SDL, or SDL asked for, is still tried.
TEST_F(HostChoice, WithoutADisplayTheChoiceFallsBackToHeadlessAndSaysWhy)
{
    for (const char* name : {"QUARRYTIDE_HOST", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"})
        unsetenv(name);
    setenv("DISPLAY", "", 1); // set but empty names nothing either
    compat::testing::resetHost();
    EXPECT_FALSE(compat::host::current().capabilities().window);
    std::string report = compat::host::selectionReport();
    EXPECT_EQ(report.rfind("sdl: not tried", 0), 0u) << report;
    EXPECT_NE(report.find("headless: started"), std::string::npos) << report;

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    compat::testing::resetHost();
    EXPECT_FALSE(compat::host::current().capabilities().window);
    report = compat::host::selectionReport();
    EXPECT_EQ(report.rfind("sdl: no display (SDL offers only its \"dummy\"", 0), 0u) << report;
    EXPECT_NE(report.find("headless: started"), std::string::npos) << report;

    unsetenv("SDL_VIDEODRIVER");
    setenv("QUARRYTIDE_HOST", "sdl", 1);
    compat::testing::resetHost();
    try {
        compat::host::current();
        ADD_FAILURE() << "asked for explicitly, SDL fell back quietly";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("tried sdl: no display ("), std::string::npos) << failure.what();
    }
}

// The native windows and the toolkit's boxes show where the game shows, by the one choice of the host:
// with SDL on its stand-in driver the game runs headless, and nothing shows on the display that happens
// to be named beside it, where nobody would look for it.
TEST_F(HostChoice, NothingShowsOnADisplayTheGameDoesNotShowOn)
{
    if (!std::filesystem::exists(testsupport::OwnXServer::kProgram))
        GTEST_SKIP() << testsupport::OwnXServer::kProgram << " is missing (scripts/install-deps installs xvfb)";
    testsupport::OwnXServer server("640x480");
    ASSERT_FALSE(server.display.empty()) << "the test's X server did not start";
    unsetenv("QUARRYTIDE_HOST");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", server.display.c_str(), 1);
    // SDL with a display named starts libraries (D-Bus finds its bus through the display) that keep
    // allocations until the process ends: the choices are made in a child, which ends without the leak
    // check, and says by its status which of them went wrong.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        compat::testing::resetHost();
        int wrong = compat::host::desktopChosen() ? 1 : 0;
        wrong |= compat::host::nativeWindowsShown() ? 2 : 0;
        wrong |= compat::host::nativePresenter().shows() ? 4 : 0;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        compat::testing::resetHost();
        wrong |= compat::host::desktopChosen() ? 0 : 8;
        compat::testing::resetHost(); // SDL lets go of the display before its server goes
        ::_exit(wrong);
    }
    const int wrong = testsupport::waitForChild(child, 60);
    ASSERT_GE(wrong, 0) << "the choices did not end within a minute";
    EXPECT_EQ(wrong & 1, 0) << "SDL's stand-in driver was taken for a desktop";
    EXPECT_EQ(wrong & 2, 0) << "the update dialog would show on a display the game is not on";
    EXPECT_EQ(wrong & 4, 0) << "the toolkit's boxes would show on a display the game is not on";
    EXPECT_EQ(wrong & 8, 0) << "SDL on the display was not taken for a desktop";
}

TEST(HeadlessHost, KeepsTheLastFrameWideningSixteenBits)
{
    const std::uint16_t pixels[2 * 2] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    compat::host::Frame frame{pixels, 4, 2, 2, 16};
    compat::host::Picture picture = compat::host::toPicture(frame);
    EXPECT_EQ(picture.at(0, 0), 0xFF0000u);
    EXPECT_EQ(picture.at(1, 0), 0x00FF00u);
    EXPECT_EQ(picture.at(0, 1), 0x0000FFu);
    EXPECT_EQ(picture.at(1, 1), 0xFFFFFFu);

    // 32-bit rows may be padded; the unused top byte is dropped.
    const std::uint32_t wide[] = {0xAA123456, 0x00654321, 0xDEAD, 0x00ABCDEF, 0x00FEDCBA, 0xBEEF};
    compat::host::Picture fromWide = compat::host::toPicture({wide, 12, 2, 2, 32});
    EXPECT_EQ(fromWide.at(0, 0), 0x123456u);
    EXPECT_EQ(fromWide.at(1, 1), 0xFEDCBAu);
}

TEST(HeadlessHost, PicturesSurviveAPngRoundTrip)
{
    testsupport::TempDir dir;
    compat::host::Picture picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixels = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF};
    const std::string path = (dir.path() / "frame.png").string();
    ASSERT_TRUE(compat::host::writePng(picture, path));
    compat::host::Picture back;
    ASSERT_TRUE(compat::host::readPng(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, picture.pixels);

    EXPECT_FALSE(compat::host::readPng((dir.path() / "missing.png").string(), back));
    EXPECT_FALSE(compat::host::writePng(compat::host::Picture{}, (dir.path() / "empty.png").string()));
}

} // namespace
