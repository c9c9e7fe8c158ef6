// Tips where they are squeezed, as a player meets them: the real program on a 640x480 virtual X screen
// (so it takes the whole screen), driven in lock-step with real pointer and button events (XTest). The
// pointer rests on the title's help button among the other buttons, on the options' music slider over the
// check boxes, on the button that adds a player over the list of players, and on the button that removes
// one under a full list; each tip must read as the golden picture shows it: a few words to a line, never
// a column of single words, and nothing of a control it lies on (with a tip of its own or without)
// showing through its words. A click on the slider whose button goes down and up
// again before the game's next frame takes the slider's tip away.
// CTest starts it under xvfb-run as TipsUnderXvfb.
//
// Only the part of the screen where a tip stands is compared, and there exactly. The pictures are kept in
// golden/ (QUARRYTIDE_UPDATE_GOLDEN=1 takes new ones; look at each before keeping it); a mismatch leaves
// the picture seen and a difference picture in the screenshot folder.
#include "../playthrough/Screen.h"

#include "compat/host/dialog/NativePresenter.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"
#include "support/desktop/PictureCompare.h"
#include "support/program/RunningProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using compat::host::Picture;
using playthrough::Area;

constexpr const char* kTitle = "Quarrytide";
// A resting place of the pointer over no control.
constexpr int kRestX = 620, kRestY = 470;
// The title's waving miner and glowing chest move by themselves.
const std::vector<Area> kTitleAnimations = {{200, 300, 140, 160}, {460, 280, 180, 150}};

// Where the player points (the middle of each control) and the part of the screen each tip stands in.
struct Point {
    int x, y;
};
constexpr Point kHelp = {112, 174}, kOptions = {112, 209}, kChangeName = {420, 405};
constexpr Point kMusicKnob = {320, 229}, kOptionsCancel = {372, 355};
constexpr Point kAdd = {266, 341}, kEntryOk = {266, 277}, kClear = {372, 341};
const Area kTitleButtons = {0, 60, 250, 180};
const Area kOptionsControls = {186, 200, 268, 120};
const Area kPlayersButtons = {186, 290, 268, 125};

class TipsUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("QUARRYTIDE_TIPS_DESKTOP") == nullptr || std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "runs as TipsUnderXvfb under xvfb-run";
        ASSERT_TRUE(compat::testing::openDesktopHooks()) << "no display";
    }

    // From the first start to the title with a player named: the load screen, then the name entry.
    void reachTitle()
    {
        ASSERT_TRUE(testsupport::waitFor(
            [] {
                int x = 0, y = 0, width = 0, height = 0;
                return compat::testing::desktopWindowTitled(kTitle, x, y, width, height) || !playthrough::runFrames(5);
            },
            120))
            << "the game's window never showed; it said: " << testsupport::programOutput(home);
        playthrough::movePointer(kRestX, kRestY);
        for (int second = 0; second < 20; ++second) {
            ASSERT_TRUE(playthrough::runFrames(playthrough::framesOf(1)))
                << "the game ended; it said: " << testsupport::programOutput(home);
            if (second % 5 == 4)
                playthrough::click(kRestX, kRestY); // a load screen that waits goes on
        }
        playthrough::type("Mia Stone");
        playthrough::click(320, 277);
        playthrough::movePointer(kRestX, kRestY);
        Picture title;
        ASSERT_TRUE(
            compat::host::readPng(std::string(QUARRY_TESTS_DIR) + "/frontend/playthrough/golden/title.png", title));
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                return playthrough::differingShare(playthrough::capture(), title, kTitleAnimations) <= 0.02 ||
                       !playthrough::runFrames(5);
            },
            60))
            << "the title never greeted the player";
        ASSERT_TRUE(playthrough::gameAnswers()) << "the game ended; it said: " << testsupport::programOutput(home);
        playthrough::pause(1);
    }

    // The pointer rests on a control for a second: its tip has shown by then.
    static void restOn(Point control)
    {
        playthrough::movePointer(control.x, control.y);
        playthrough::pause(1);
    }
    static void leave()
    {
        playthrough::movePointer(kRestX, kRestY);
        playthrough::pause(0.2);
    }

    // The tip's area of the screen as the golden picture `name` shows it, pixel for pixel.
    static void expectArea(const std::string& name, const Area& area)
    {
        playthrough::expectAreaExactly(playthrough::xvfbGoldenPath(name), area);
    }

    testsupport::TempDir home;
};

TEST_F(TipsUnderXvfb, SqueezedTipsReadCleanlyAndAQuickClickTakesOneAway)
{
    playthrough::SteppedGame game(QUARRY_PROGRAM, home, playthrough::gameSettings());
    ASSERT_TRUE(game.started());
    ASSERT_NO_FATAL_FAILURE(reachTitle());

    // "How to play" among the title's buttons, on one line.
    restOn(kHelp);
    expectArea("tip-title-help", kTitleButtons);
    leave();

    // The music slider's tip over the check boxes below it, opaque.
    playthrough::click(kOptions.x, kOptions.y);
    leave();
    playthrough::pause(1);
    restOn(kMusicKnob);
    expectArea("tip-options-music", kOptionsControls);
    // The button goes down and up on the knob before the next frame: the tip goes, and stays away while
    // the pointer rests there.
    ASSERT_TRUE(compat::testing::pressDesktopButton(1, true));
    ASSERT_TRUE(compat::testing::pressDesktopButton(1, false));
    playthrough::pause(1);
    expectArea("tip-options-music-clicked", kOptionsControls);
    playthrough::click(kOptionsCancel.x, kOptionsCancel.y);
    leave();
    playthrough::pause(1);

    // One player: the tip of the button that adds one lies on the list's lower part, which has no tip of
    // its own, and hides it.
    playthrough::click(kChangeName.x, kChangeName.y);
    leave();
    playthrough::pause(1);
    restOn(kAdd);
    expectArea("tip-players-add", kPlayersButtons);
    leave();

    // A full list of players: the tip of the button that removes one, clear of the names above it.
    for (const char* player : {"Bo", "Cy", "Di", "Ed"}) {
        playthrough::click(kAdd.x, kAdd.y);
        playthrough::pause(1);
        playthrough::type(player);
        playthrough::click(kEntryOk.x, kEntryOk.y);
        playthrough::pause(1);
    }
    leave();
    restOn(kClear);
    expectArea("tip-players-remove", kPlayersButtons);
    leave();

    EXPECT_EQ(0, game.close(kTitle));
}

} // namespace
