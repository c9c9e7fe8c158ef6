// The game's music, named by an identifier of the property store. The title and the play field ask for
// it during play, so an identifier the data lacks must leave the game silent, never end it.
#include "frontend/app/GameApp.h"

#include "compat/fmod/testing.h"
#include "resources/settings/Settings.h"
#include "runtime/DebugLog.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "support/files/WavFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(GameMusic, TheNamedMusicPlaysAndOneTheDataLacksStopsTheMusicAndIsLogged)
{
    // The real mixer path on SDL's dummy device, however the program is started.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    compat::testing::setAudioAvailable(true);
    // The music's volume is read from the options, which this test keeps out of any registry.
    Settings::instance().setNoRegistry(1);
    testsupport::TempDir dir{true};
    testsupport::writeFile(dir.file("title.wav"), testsupport::makeWav(1.0));
    testsupport::TestApplication app(
        testsupport::AppOptions().parsing(R"(<String id="STRING_MUSIC_TITLE">title.wav</String>)").withSound());

    GameApp::playMusic("STRING_MUSIC_TITLE", 0.5f);
    ASSERT_TRUE(app.getSoundManager()->hasMusic());
    EXPECT_EQ(compat::testing::musicState().fileName, "title.wav");
    EXPECT_TRUE(compat::testing::musicState().playing);

    const std::size_t logStart = DebugLog::instance().getText().size();
    EXPECT_NO_THROW(GameApp::playMusic("STRING_MUSIC_GONE", 0.5f));
    EXPECT_FALSE(app.getSoundManager()->hasMusic()) << "the music before it stops";
    EXPECT_NE(DebugLog::instance().getText().find("STRING_MUSIC_GONE", logStart), std::string::npos);
}

} // namespace
