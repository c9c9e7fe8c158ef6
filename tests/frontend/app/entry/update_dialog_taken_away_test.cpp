// "quarrytide /update" on a desktop, its dialog taken away by the player's desktop: closed through its
// close box, or its window destroyed by another program (xdotool windowkill, a desktop's "destroy"). Either
// way the run ends in bounded time with the usual status and says nothing on the terminal: a destroyed
// window ends the dialog as a close does. Runs under a virtual X server (the CTest test
// UpdateRunUnderXvfb); skipped without a display.
#include "compat/host/dialog/NativePresenter.h"
#include "support/TempDir.h"
#include "support/program/OwnRunDirectory.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kDialogTitle = "Update check - Quarrytide";

TEST(UpdateRunOnDesktop, ADialogClosedOrDestroyedFromOutsideEndsTheRun)
{
    if (std::getenv("DISPLAY") == nullptr || std::getenv("QUARRYTIDE_UPDATE_DESKTOP") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run only (UpdateRunUnderXvfb)";
    ASSERT_TRUE(compat::testing::openDesktopHooks()) << "no display";
    struct Ending {
        const char* name;
        bool (*takeAway)(const std::string& title);
    };
    const Ending endings[] = {
        {"closed", compat::testing::closeDesktopWindowTitled},
        {"destroyed by another program", compat::testing::destroyDesktopWindowTitled},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        testsupport::TempDir home;
        // Nothing listens at the update address: no check the dialog might start reaches anything.
        testsupport::OwnRunDirectory run(
            QUARRY_PROGRAM, home.path() / "run",
            {{"setup.reg", testsupport::OwnRunDirectory::setupWithUpdateUrl(QUARRY_PROGRAM, "http://127.0.0.1:9/")}});
        testsupport::RunningProgram update(
            run.program(), home, {"QUARRYTIDE_HOST=sdl", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}, "/update");
        ASSERT_TRUE(update.started);
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return compat::testing::desktopWindowTitled(kDialogTitle, x, y, width, height); }, 60))
            << "the dialog never showed; the run said: " << testsupport::programOutput(home);
        ASSERT_TRUE(ending.takeAway(kDialogTitle)) << "the dialog's window was not found to take away";
        EXPECT_EQ(update.waitForExit(30), 0) << "the run did not end as a close ends it";
        EXPECT_EQ(testsupport::readFile(home.file("stderr")), "");
        EXPECT_EQ(testsupport::readFile(home.file("stdout")), "");
    }
}

} // namespace
