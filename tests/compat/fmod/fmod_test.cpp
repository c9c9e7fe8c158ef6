// The sound library's channel and slot bookkeeping over the dummy audio device.
#include "compat/fmod/fmod.h"
#include "compat/fmod/testing.h"
#include "compat/host/audio/audio.h"
#include "compat/win32/system/notify/beep.h"
#include "support/TempDir.h"
#include "support/files/WavFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class Fmod : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL's dummy driver needs no sound hardware; it must be chosen before FSOUND_Init opens
        // the device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        compat::testing::setAudioAvailable(true);
        testsupport::writeFile(dir.file("tone.wav"), testsupport::makeWav(0.5));
        // Four channels: the channel tests below count on running out after four.
        ASSERT_TRUE(FSOUND_Init(44100, 4, FSOUND_INIT_GLOBALFOCUS));
    }
    void TearDown() override { FSOUND_Close(); }

    // Every load uses the bare name "tone.wav", so the tests depend on this directory's files
    // being found by that name.
    testsupport::TempDir dir{true};
};

TEST_F(Fmod, ChannelsRunOutAndComeBackWhenStopped)
{
    // FSOUND_FREE as the slot takes the first empty slot, here 0.
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, "tone.wav", FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(nullptr, sample);
    EXPECT_EQ(sample, FSOUND_Sample_Get(0));
    for (int expected = 0; expected < 4; ++expected)
        EXPECT_EQ(expected, FSOUND_PlaySound(FSOUND_FREE, sample));
    EXPECT_EQ(4, FSOUND_GetChannelsPlaying());
    // All four channels are busy, so a free play fails with -1 and sets the error.
    EXPECT_EQ(-1, FSOUND_PlaySound(FSOUND_FREE, sample));
    EXPECT_EQ(FMOD_ERR_CHANNEL_ALLOC, FSOUND_GetError());

    EXPECT_TRUE(FSOUND_StopSound(2));
    // Stopped channel 2 is the only free one, so it is handed out again.
    EXPECT_EQ(2, FSOUND_PlaySound(FSOUND_FREE, sample));
    // A channel asked for by number is taken over.
    EXPECT_EQ(1, FSOUND_PlaySound(1, sample));
    EXPECT_EQ(4, FSOUND_GetChannelsPlaying());
}

TEST_F(Fmod, ReloadingASlotStopsItsOldSampleAndPausedStartsWaitForTheirVolume)
{
    FSOUND_SAMPLE* first = FSOUND_Sample_Load(0, "tone.wav", FSOUND_NORMAL, 0, 0);
    // The last argument starts the sound paused.
    int channel = FSOUND_PlaySoundEx(FSOUND_FREE, first, nullptr, 1);
    ASSERT_EQ(0, channel);
    // Paused channels hold their channel but are not heard.
    EXPECT_EQ(0, FSOUND_GetChannelsPlaying());
    EXPECT_TRUE(FSOUND_SetVolume(channel, 100));
    EXPECT_TRUE(FSOUND_SetPaused(channel, 0));
    EXPECT_EQ(1, FSOUND_GetChannelsPlaying());
    // Volume runs 0 to 255 and the device's 0 to 128; 100 × 128 / 255 ≈ 50.2 rounds to 50.
    EXPECT_EQ((100 * 128 + 127) / 255, compat::testing::deviceChannelVolume(channel));

    // Loading into slot 0 again replaces the first sample, stops the channel playing it, and
    // leaves that channel number invalid.
    FSOUND_SAMPLE* second = FSOUND_Sample_Load(0, "tone.wav", FSOUND_NORMAL, 0, 0);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second, FSOUND_Sample_Get(0));
    EXPECT_EQ(0, FSOUND_GetChannelsPlaying());
    EXPECT_FALSE(FSOUND_SetVolume(channel, 10));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, FSOUND_GetError());
}

TEST_F(Fmod, SetUpCallsAreRefusedOnceStartedAndEverythingFailsAfterClose)
{
    // Output can be chosen only before FSOUND_Init; after FSOUND_Close it is accepted again.
    EXPECT_FALSE(FSOUND_SetOutput(FSOUND_OUTPUT_WINMM));
    EXPECT_EQ(FMOD_ERR_BUSY, FSOUND_GetError());
    ASSERT_NE(nullptr, FSOUND_Sample_Load(0, "tone.wav", FSOUND_NORMAL, 0, 0));

    FSOUND_Close();
    EXPECT_EQ(nullptr, FSOUND_Sample_Get(0));
    EXPECT_EQ(nullptr, FSOUND_Sample_Load(0, "tone.wav", FSOUND_NORMAL, 0, 0));
    EXPECT_EQ(FMOD_ERR_UNINITIALIZED, FSOUND_GetError());
    EXPECT_EQ(nullptr, FSOUND_Stream_Open("tone.wav", 0, 0, 0));
    EXPECT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_WINMM));
}

} // namespace

TEST_F(Fmod, SystemBeepsSoundOnTheirOwnChannelBesideTheGamesChannels)
{
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, "tone.wav", FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(nullptr, sample);
    for (int i = 0; i < 4; ++i)
        ASSERT_GE(FSOUND_PlaySound(FSOUND_FREE, sample), 0);

    EXPECT_TRUE(MessageBeep(0x30));
    EXPECT_TRUE(compat::host::systemTonePlaying()) << "the beep needs no free game channel";
    EXPECT_EQ(FSOUND_GetChannelsPlaying(), 4) << "the beep took a game channel";
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, sample), -1) << "the beep's channel is not the game's";

    // Win32 Beep takes frequencies from 37 Hz up, so 20 Hz is refused.
    EXPECT_FALSE(Beep(20, 100)) << "below what a speaker can sound";
    FSOUND_Close();
    EXPECT_FALSE(compat::host::systemTonePlaying());
    EXPECT_TRUE(MessageBeep(0x10)) << "with no device open a beep is silent, not an error";
    EXPECT_FALSE(compat::host::systemTonePlaying());
    // Reopens the system so TearDown's FSOUND_Close has one to close.
    ASSERT_TRUE(FSOUND_Init(44100, 4, FSOUND_INIT_GLOBALFOCUS));
    compat::testing::takeMessageBeeps();
}

TEST_F(Fmod, SamplesOfAnyRateLoadAndAFileThatIsNoSoundOrIsMissingDoesNot)
{
    // The device mixes at 22050 Hz: that rate and half of it are widened directly, the others go through
    // the mixer.
    for (int rate : {22050, 44100, 32000, 11025}) {
        testsupport::writeFile(dir.file("rate.wav"), testsupport::makeWav(0.25, rate));
        // Slot 1 is loaded over on each pass, replacing the rate before.
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(1, "rate.wav", FSOUND_NORMAL, 0, 0);
        ASSERT_NE(nullptr, sample) << rate;
        const int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
        EXPECT_GE(channel, 0) << rate;
        FSOUND_StopSound(channel);
    }
    std::string cut = testsupport::makeWav(0.25);
    // Keeping only 30 bytes leaves a file cut off inside its header.
    cut.resize(30);
    for (const std::string& bytes : {cut, std::string("not a sound at all, just text")}) {
        testsupport::writeFile(dir.file("bad.wav"), bytes);
        EXPECT_EQ(nullptr, FSOUND_Sample_Load(2, "bad.wav", FSOUND_NORMAL, 0, 0));
        EXPECT_EQ(FMOD_ERR_FILE_FORMAT, FSOUND_GetError());
    }
    EXPECT_EQ(nullptr, FSOUND_Sample_Load(2, "missing.wav", FSOUND_NORMAL, 0, 0));
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, FSOUND_GetError());
    EXPECT_EQ(nullptr, FSOUND_Sample_Get(2)) << "a failed load leaves its slot empty";
}
