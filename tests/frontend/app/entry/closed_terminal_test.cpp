// The terminal the game was started from closed in the middle of a classic game, as a player closes it:
// the real program typed at an interactive shell in a pseudo-terminal, on a 640x480 virtual X screen
// (so it takes the whole screen), driven in lock-step with real pointer events. The closed terminal
// hangs up the game twice over (the shell passes its hang-up on, then the kernel hangs up the job the
// shell left in the foreground), and both reach it: the shell waits to end until the game has taken
// its hang-up. That is one request to end, and the game saves the game in progress and its settings and
// ends with status 0.
// CTest starts it under xvfb-run as ClosedTerminalUnderXvfb.
#include "../../playthrough/FieldModel.h"
#include "../../playthrough/Screen.h"

#include "compat/host/dialog/NativePresenter.h"
#include "runtime/streams/XMLDocumentFile.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/program/ProgramInATerminal.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using playthrough::readField;

constexpr const char* kTitle = "Quarrytide";
// The classic grid: 12 x 11 cells of 32 pixels at (64, 64).
constexpr int kFieldLeft = 64, kFieldTop = 64, kCell = 32, kColumns = 12, kRows = 11;

TEST(ClosedTerminalUnderXvfb, TheGameInProgressIsSavedAndTheGameEndsWithStatusZero)
{
    if (std::getenv("QUARRYTIDE_CLOSED_TERMINAL") == nullptr || std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "runs as ClosedTerminalUnderXvfb under xvfb-run";
    ASSERT_TRUE(std::filesystem::exists("/bin/bash")) << "the player's shell, bash, is missing";
    ASSERT_TRUE(compat::testing::openDesktopHooks()) << "no display";
    testsupport::TempDir home;
    testsupport::ProgramInATerminal* terminal = nullptr;
    playthrough::SteppedGame game(playthrough::gameSettings(), [&](std::vector<std::string> settings) {
        auto started = std::make_unique<testsupport::ProgramInATerminal>(QUARRY_PROGRAM, home, std::move(settings));
        terminal = started.get();
        return started;
    });
    ASSERT_TRUE(game.started()) << "the shell did not start the game; the terminal showed: " << terminal->shown();
    ASSERT_TRUE(testsupport::waitFor(
        [] {
            int x = 0, y = 0, width = 0, height = 0;
            return compat::testing::desktopWindowTitled(kTitle, x, y, width, height) || !playthrough::runFrames(5);
        },
        120))
        << "the game's window never showed; the terminal showed: " << terminal->shown();

    // A classic game, and a group taken from its field.
    playthrough::startFirstGame("CLASSIC");
    ASSERT_TRUE(playthrough::gameAnswers()) << "the game ended; the terminal showed: " << terminal->shown();
    const playthrough::FieldModel field =
        readField(playthrough::capture(), kFieldLeft, kFieldTop, kCell, kColumns, kRows);
    const std::optional<playthrough::Cell> group = playthrough::chooseClick(field, 3);
    ASSERT_TRUE(group.has_value()) << "no classic field in play";
    playthrough::click(kFieldLeft + group->x * kCell + kCell / 2, kFieldTop + group->y * kCell + kCell / 2);
    playthrough::movePointer(620, 470);
    playthrough::pause(2);
    ASSERT_LT(readField(playthrough::capture(), kFieldLeft, kFieldTop, kCell, kColumns, kRows).occupied(),
              field.occupied())
        << "the group was not taken";
    const std::string registry = testsupport::readFile(home.file("registry"));
    ASSERT_NE(registry.find("\"shutdowncorrect\"=dword:00000000"), std::string::npos) << registry;

    ASSERT_TRUE(terminal->closeTerminal())
        << "the shell did not pass its hang-up on, or the game did not take it; the terminal showed: "
        << terminal->shown();
    // The game waits for its next frame while the shell passes the hang-up on and ends; the game is then
    // this test's own child, and its end is seen.
    ASSERT_TRUE(testsupport::waitFor([&] { return terminal->shellEnded(); }, 30)) << "the shell did not hang up";
    EXPECT_EQ(game.endWithin(60), 0) << "the terminal showed: " << terminal->shown();

    // The saved game as the game stores it, read back as the game reads it.
    TiXmlDocument saved;
    EXPECT_TRUE(loadXMLDocument(saved, home.file("quarrytide/savegames/Mia_Stone_CLASSIC.sav"), "%s", false))
        << "the game in progress was not saved";
    EXPECT_FALSE(saved.Error());
    EXPECT_TRUE(saved.RootElement() != nullptr && saved.RootElement()->FirstChildElement("SaveGame") != nullptr);
    EXPECT_NE(testsupport::readFile(home.file("registry")).find("\"shutdowncorrect\"=dword:00000001"),
              std::string::npos)
        << "the settings were not saved at the end";
}

} // namespace
