// A termination signal while the crash report's question waits (CTest runs this under xvfb-run as
// SignalWhileTheCrashReportAsksUnderXvfb): the real program, its service texts left out of its data set,
// ends in the fatal-error handler, which asks whether to send the report, Yes or No, in a box that has no
// Esc button and so must be answered. The signal closes it all the same, the toolkit's box and SDL's
// own: no report is sent and the game ends with the fatal error's status at once, not killed by the
// signal once the bound on its orderly end has passed.
#include "compat/host/CloseSignals.h"
#include "compat/host/dialog/NativePresenter.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/program/OwnRunDirectory.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kQuestion = "Fatal exception.";

// The staged property file with the service texts' entry under another name: the start finds no texts.
std::string propertiesWithoutServiceTexts()
{
    const std::filesystem::path staged = std::filesystem::path(QUARRY_PROGRAM).parent_path() / "properties";
    std::string text = testsupport::readFile((staged / "default.uprop").string());
    const std::string entry = "\"RES_ZEVUZUDED_SETTINGS\"";
    const std::size_t at = text.find(entry);
    if (at == std::string::npos)
        return {};
    return text.replace(at, entry.size(), "\"RES_ZEVUZUDED_SETTINGS_LEFT_OUT\"");
}

bool questionShows()
{
    int x = 0, y = 0, width = 0, height = 0;
    return compat::testing::desktopWindowTitled(kQuestion, x, y, width, height);
}

TEST(SignalWhileTheCrashReportAsks, TheQuestionClosesUnansweredAndTheGameEndsAtOnce)
{
    if (std::getenv("DISPLAY") == nullptr || std::getenv("QUARRYTIDE_CRASH_REPORT_DESKTOP") == nullptr)
        GTEST_SKIP() << "runs as SignalWhileTheCrashReportAsksUnderXvfb under xvfb-run";
    ASSERT_TRUE(compat::testing::openDesktopHooks()) << "no display";
    const std::string properties = propertiesWithoutServiceTexts();
    ASSERT_FALSE(properties.empty()) << "the staged property file holds no service texts to leave out";

    for (const bool sdlsOwnBox : {false, true}) {
        SCOPED_TRACE(sdlsOwnBox ? "SDL's own box" : "the toolkit's box");
        testsupport::TempDir home;
        const testsupport::OwnRunDirectory run(QUARRY_PROGRAM, home.path() / "run",
                                               {{"properties/default.uprop", properties}});
        std::vector<std::string> settings = {"QUARRYTIDE_HOST=sdl", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
        if (sdlsOwnBox)
            settings.push_back("GDK_BACKEND=wayland"); // a backend that is not there
        testsupport::RunningProgram game(run.program(), home, settings);
        ASSERT_TRUE(game.started);
        ASSERT_TRUE(testsupport::waitFor(questionShows, 60))
            << "the crash report's question never came; the game said: " << testsupport::programOutput(home);

        ASSERT_EQ(0, ::kill(game.pid, SIGTERM));
        // Held until the bound, the game would be killed by the signal (128 + SIGTERM) and say so.
        EXPECT_EQ(game.waitForExit(compat::host::kOrderlyEndSeconds + 20), 1)
            << "the game said: " << testsupport::programOutput(home);
        EXPECT_EQ(testsupport::programOutput(home).find("did not end within its time"), std::string::npos)
            << testsupport::programOutput(home);
        // The player saw the question: the terminal is not told it as a box nobody could see.
        EXPECT_EQ(testsupport::programOutput(home).find("Message box \""), std::string::npos)
            << testsupport::programOutput(home);
        EXPECT_TRUE(testsupport::waitFor([] { return !questionShows(); }, 30)) << "the question stayed";
    }
}

} // namespace
