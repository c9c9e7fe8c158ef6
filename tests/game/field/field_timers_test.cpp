/*
 * Checks how the field's stopwatches are written to and read back from a saved game's XML element,
 * and how they run on afterwards, on a virtual clock so every reading is exact. Saving writes five
 * of the seven stopwatches and leaves out the phase and hint timers. Loading reads them back by
 * element name, starts the countdown afresh and reads the block timer only when asked. Resuming
 * runs the loaded ones on, leaves the countdown off and keeps the phase and hint timers paused.
 */
#include "game/field/FieldTimers.h"

#include "compat/win32/system/machine/timer.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

class FieldTimersTest : public ::testing::Test {
protected:
    // The virtual clock starts at 100000 and moves only when the test advances it; TearDown
    // switches it off again for the other tests.
    void SetUp() override { compat::testing::useVirtualClock(true, 100000); }
    void TearDown() override { compat::testing::useVirtualClock(false); }
};

// Each stopwatch is written under its own element with its own reading, in the order old saved games have.
TEST_F(FieldTimersTest, SavingWritesEachStopwatchUnderItsElementInTheFilesOrder)
{
    FieldTimers timers;
    const std::uint32_t now = timeGetTime();
    // Each timer is restarted a fixed number of ms in the past, so its reading equals that offset:
    // 100 for the block timer up to 700 for the hint timer.
    timers.block.restart(now - 100);
    timers.level.restart(now - 200);
    timers.treasure.restart(now - 300);
    timers.hourglass.restart(now - 400);
    timers.gameover.restart(now - 500);
    timers.phase.restart(now - 600);
    timers.hint.restart(now - 700);

    TiXmlElement saveGame("SaveGame");
    timers.save(saveGame);
    std::string written;
    for (const TiXmlElement* child = saveGame.FirstChildElement(); child; child = child->NextSiblingElement())
        written += std::string(child->Value()) + "=" + child->Attribute("elapsedtime") + " ";
    // The phase and hint readings, 600 and 700, appear nowhere, because only five elements are
    // written.
    EXPECT_EQ(written, "BlockTimer=100 LevelTimer=200 TreasureTimer=300 HourglassTime=400 GameoverTimer=500 ");
}

// A continued game reads every stopwatch back by name but the countdown, and the block timer only when
// asked; resuming stops the countdown and runs the others on.
TEST_F(FieldTimersTest, AContinuedGameReadsBackAndResumesTheStopwatchesItUses)
{
    const char* const savedGame =
        "<SaveGame>"
        "<BlockTimer ispaused=\"1\" isenabled=\"1\" elapsedtime=\"100\" elapsedpause=\"0\"/>"
        "<LevelTimer ispaused=\"1\" isenabled=\"1\" elapsedtime=\"200\" elapsedpause=\"0\"/>"
        "<TreasureTimer ispaused=\"1\" isenabled=\"1\" elapsedtime=\"300\" elapsedpause=\"0\"/>"
        "<HourglassTime ispaused=\"1\" isenabled=\"1\" elapsedtime=\"400\" elapsedpause=\"0\"/>"
        "<GameoverTimer ispaused=\"1\" isenabled=\"1\" elapsedtime=\"500\" elapsedpause=\"0\"/>"
        "</SaveGame>";
    for (const bool withBlockTimer : {true, false}) {
        SCOPED_TRACE(withBlockTimer ? "with the block timer" : "without the block timer");
        TiXmlDocument document;
        document.Parse(savedGame);
        ASSERT_FALSE(document.Error());

        FieldTimers timers;
        // Every timer is paused first, so the readings after loading come only from the file and
        // not from a running clock.
        for (GameTimer* timer : {&timers.block, &timers.level, &timers.treasure, &timers.hourglass, &timers.gameover,
                                 &timers.phase, &timers.hint})
            timer->setPaused(true);
        // The 5000 ms that pass before loading show up in no reading.
        compat::testing::advanceClock(5000);
        timers.load(*document.RootElement(), withBlockTimer);
        EXPECT_EQ(timers.block.getElapsed(), withBlockTimer ? 100 : 0);
        EXPECT_EQ(timers.level.getElapsed(), 200);
        EXPECT_EQ(timers.treasure.getElapsed(), 300);
        EXPECT_EQ(timers.hourglass.getElapsed(), 400);
        EXPECT_EQ(timers.gameover.getElapsed(), 0) << "the countdown starts afresh";

        // Fifty ms after resuming each loaded reading has grown by 50, for example 100 + 50 = 150
        // for the block timer; an unloaded block timer stays at 0.
        timers.resume(withBlockTimer);
        compat::testing::advanceClock(50);
        EXPECT_EQ(timers.block.getElapsed(), withBlockTimer ? 150 : 0);
        EXPECT_EQ(timers.level.getElapsed(), 250);
        EXPECT_EQ(timers.treasure.getElapsed(), 350);
        EXPECT_EQ(timers.hourglass.getElapsed(), 450);
        EXPECT_FALSE(timers.gameover.isEnabled());
        EXPECT_TRUE(timers.phase.isPaused());
        EXPECT_TRUE(timers.hint.isPaused());
    }
}

} // namespace
