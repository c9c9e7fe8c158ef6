// The sound modifier plays through the application's sound manager (SDL's dummy audio device), in the
// frame in which the blocking modifier in front of it finishes.
#include "compat/fmod/testing.h"
#include "platform/app/Application.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/sound/SoundManager.h"
#include "toolkit/modifier/ModifierDelay.h"
#include "toolkit/modifier/ModifierSound.h"
#include "toolkit/modifier/ModifierTestSupport.h"

#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "support/files/WavFixture.h"

#include <cstdlib>

namespace {

TEST_F(ModifierTest, ASoundBehindABlockingDelayPlaysOnceAtFullVolumeWhenTheDelayRunsOut)
{
    // The dummy driver lets SDL open an audio device without sound hardware, and the compat layer
    // is told audio is available, so the check at 67 can pass.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    compat::testing::setAudioAvailable(true);
    testsupport::TempDir dir{true};
    testsupport::writeFile(dir.file("click.wav"), testsupport::makeWav(0.1));
    testsupport::TestApplication app(testsupport::AppOptions().withSound());
    ASSERT_TRUE(app.getSoundManager()->isAudioAvailable());
    ASSERT_EQ(S_OK, app.getSoundManager()->loadSample(nullptr, "click.wav", 3, FSOUND_NORMAL));
    ResourceManager catalogue(0);
    // The name the modifier is given maps to slot 3, the slot the sample was loaded into at 68;
    // the record checked at 79 carries that slot.
    catalogue.storeSound("SOUND_CLICK", 3);
    // Only plays made by the modifiers below are recorded from here on.
    compat::testing::clearPlayedSounds();

    // The delay lasts two nominal 20 ms frames: the first update leaves it running and holds the
    // sound back, and the second runs it out and lets the sound play in that same update.
    ModifierDelay::start(sprite.get(), 2.0, 0);
    ModifierSound::start(sprite.get(), "SOUND_CLICK", 0);
    frame();
    EXPECT_TRUE(compat::testing::playedSounds().empty());
    frame();
    ASSERT_EQ(compat::testing::playedSounds().size(), 1u);
    EXPECT_EQ(compat::testing::playedSounds()[0].slot, 3);
    EXPECT_EQ(compat::testing::playedSounds()[0].volume, 255);
    // The sound finishes in the update in which it plays, so both modifiers are gone after the
    // second frame.
    EXPECT_TRUE(sprite->getModifiers().empty());
    // A further frame plays nothing more.
    frame();
    EXPECT_EQ(compat::testing::playedSounds().size(), 1u);
}

} // namespace
