// What the sound card would get, through the real mixer: SDL's disk driver writes the device's stream
// to a file (32-bit float stereo at 22050 Hz, the mixer's own format), which the tests read back. The
// game's own sounds and music come from the staged data set, at full effects and music volume.
//
// The disk device's thread writes a buffer every few milliseconds, faster than real time; a test waits
// until the file holds the frames it needs (with a bound), so how long that takes never decides what
// it finds.
#include "platform/sound/SoundManager.h"

#include "support/TempDir.h"
#include "support/files/WavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kMixRate = 22050;
constexpr std::size_t kFrameBytes = 2 * sizeof(float);
// Nothing the mixer puts out is louder (-1 dBFS); full scale is 1.
constexpr float kCeiling = 0.891f;
// The whole mix's gain: 3 dB of headroom, which the limiter makes safe.
constexpr float kMixGain = 0.70710678f;

const fs::path kRunDir = QUARRY_RUN_DIR;

// The samples of a 16-bit PCM WAV, as the mixer reads them (over 32768); empty when it is none.
std::vector<float> wavSamples(const fs::path& path)
{
    const std::string bytes = testsupport::readFile(path.string());
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    std::vector<float> out;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return out;
    for (std::size_t at = 12; at + 8 <= bytes.size(); at += 8 + ((u32(at + 4) + 1) & ~1u)) {
        if (bytes.compare(at, 4, "data") != 0)
            continue;
        const std::size_t count = std::min<std::size_t>(u32(at + 4), bytes.size() - at - 8) / 2;
        for (std::size_t n = 0; n < count; ++n) {
            std::int16_t s = 0;
            std::memcpy(&s, bytes.data() + at + 8 + 2 * n, 2);
            out.push_back(static_cast<float>(s) / 32768.0f);
        }
        break;
    }
    return out;
}

struct Levels {
    float peak = 0.0f;
    double energy = 0.0;     // the sum of the squared samples
    std::size_t clipped = 0; // samples at or past full scale
};

Levels levels(const std::vector<float>& samples)
{
    Levels l;
    for (float s : samples) {
        l.peak = std::max(l.peak, std::fabs(s));
        l.energy += static_cast<double>(s) * s;
        l.clipped += std::fabs(s) >= 1.0f ? 1 : 0;
    }
    return l;
}

double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

class MixLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::is_directory(kRunDir / "sounds")) << "no staged sounds in " << kRunDir;
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) {
            const char* value = std::getenv(name);
            saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        // A 46 ms buffer every 4 ms.
        setenv("SDL_DISKAUDIODELAY", "4", 1);
    }
    void TearDown() override
    {
        manager.reset();
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    SoundManager& open()
    {
        manager = std::make_unique<SoundManager>(0, 44100, 32);
        manager->setSfxVolume(255);
        manager->setMusicVolume(255);
        return *manager;
    }

    std::uintmax_t written() const
    {
        std::error_code ignored;
        const std::uintmax_t size = fs::file_size(output, ignored);
        return ignored ? 0 : size;
    }

    // Closes the device (which writes out the rest) and gives what it wrote after `from` bytes.
    std::vector<float> closeAndRead(std::uintmax_t from)
    {
        manager.reset();
        const std::string bytes = testsupport::readFile(output);
        std::vector<float> samples;
        if (bytes.size() > from) {
            samples.resize((bytes.size() - from) / sizeof(float));
            std::memcpy(samples.data(), bytes.data() + from, samples.size() * sizeof(float));
        }
        return samples;
    }

    // Waits until the device has written `seconds` more of sound than `from` bytes, closes it (which
    // writes out the rest) and gives what it wrote after `from`. Fails when the frames do not come.
    std::vector<float> capture(std::uintmax_t from, double seconds)
    {
        const std::uintmax_t wanted = from + static_cast<std::uintmax_t>(seconds * kMixRate) * kFrameBytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (written() < wanted && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(written(), wanted) << "the disk audio device wrote only " << written() << " of " << wanted
                                     << " bytes in 60 s";
        return closeAndRead(from);
    }

    // Waits until the device has written `frames` frames from the first sound heard after `from` bytes
    // (an effect may start some buffers late on a loaded machine), closes it and gives what it wrote
    // after `from`. Fails when the frames do not come.
    std::vector<float> captureHeard(std::uintmax_t from, std::size_t frames)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool enough = false;
        while (!enough && std::chrono::steady_clock::now() < deadline) {
            const std::string bytes = testsupport::readFile(output);
            for (std::size_t at = from; at + sizeof(float) <= bytes.size(); at += sizeof(float)) {
                float sample = 0.0f;
                std::memcpy(&sample, bytes.data() + at, sizeof sample);
                if (sample != 0.0f) {
                    enough = bytes.size() >= at + frames * kFrameBytes;
                    break;
                }
            }
            if (!enough)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(enough) << "the disk audio device did not write " << frames << " frames of sound in 60 s";
        return closeAndRead(from);
    }

    testsupport::TempDir dir;
    const std::string output = dir.file("mix.raw");
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    std::unique_ptr<SoundManager> manager;
};

} // namespace

TEST_F(MixLevelTest, EveryChannelAtItsLoudestOverTheMusicNeverClips)
{
    // Every effect of the game, loudest first, and again from the loudest until each channel beside
    // the music's plays one: far more than the game ever plays at once.
    struct Effect {
        std::string file;
        float peak;
    };
    std::vector<Effect> effects;
    for (const auto& entry : fs::directory_iterator(kRunDir / "sounds")) {
        if (entry.path().extension() == ".wav")
            effects.push_back({entry.path().string(), levels(wavSamples(entry.path())).peak});
    }
    ASSERT_GE(effects.size(), 20u);
    std::sort(effects.begin(), effects.end(), [](const Effect& a, const Effect& b) { return a.peak > b.peak; });
    // Every effect at -3 dBFS or below, as the art guide holds them.
    EXPECT_LT(effects.front().peak, 0.71f);

    SoundManager& sound = open();
    ASSERT_TRUE(sound.isAudioAvailable());
    for (std::size_t slot = 0; slot < effects.size(); ++slot)
        ASSERT_EQ(S_OK, sound.loadSample(nullptr, effects[slot].file, static_cast<int>(slot), FSOUND_NORMAL))
            << effects[slot].file;

    const std::uintmax_t start = written();
    ASSERT_TRUE(sound.playMusicLooping((kRunDir / "music" / "title.ogg").string()));
    int started = 0;
    for (std::size_t n = 0; n < 31; ++n) {
        if (sound.playSample(static_cast<int>(n % effects.size()), 255) >= 0)
            ++started;
    }
    EXPECT_EQ(started, 31) << "every channel but the music's plays an effect";

    const Levels mix = levels(capture(start, 2.5));
    EXPECT_EQ(mix.clipped, 0u);
    EXPECT_LE(mix.peak, kCeiling);
    // The sounds summed far past full scale, and the limiter brought them to its ceiling, not below.
    EXPECT_GT(mix.peak, 0.85f);
}

TEST_F(MixLevelTest, AnEffectAloneComesOutUnchangedButForTheMixHeadroom)
{
    // The loudest effect, the one loudest on average, and the longest.
    for (const char* name : {"dynamite.wav", "game_start.wav", "vantrel_tune.wav"}) {
        SCOPED_TRACE(name);
        const std::vector<float> effect = wavSamples(kRunDir / "sounds" / name);
        ASSERT_FALSE(effect.empty());
        SoundManager& sound = open();
        ASSERT_EQ(S_OK, sound.loadSample(nullptr, (kRunDir / "sounds" / name).string(), 0, FSOUND_NORMAL));
        const std::uintmax_t start = written();
        ASSERT_GE(sound.playSample(0, 255), 0);
        const std::vector<float> out = captureHeard(start, effect.size());

        // Sample for sample the effect at the mix's gain (-3 dB), on both outputs: no limiting, no
        // distortion, nothing else changed.
        const auto first = std::find_if(effect.begin(), effect.end(), [](float s) { return s != 0.0f; });
        const auto heard = std::find_if(out.begin(), out.end(), [](float s) { return s != 0.0f; });
        ASSERT_NE(heard, out.end()) << "nothing was heard";
        const auto skipped = static_cast<std::size_t>(first - effect.begin());
        const auto at = static_cast<std::size_t>(heard - out.begin());
        ASSERT_EQ(at % 2, 0u);
        ASSERT_GE(out.size(), at + 2 * (effect.size() - skipped)) << "the capture ends before the effect";
        std::size_t differing = 0;
        for (std::size_t n = skipped; n < effect.size(); ++n) {
            const float expected = kMixGain * effect[n];
            const std::size_t frame = at + 2 * (n - skipped);
            differing += std::fabs(out[frame] - expected) > 1e-6f || std::fabs(out[frame + 1] - expected) > 1e-6f;
        }
        EXPECT_EQ(differing, 0u);
        const Levels before = levels(effect), after = levels(out);
        EXPECT_NEAR(decibels(after.peak / before.peak), -3.01, 0.01);
        EXPECT_NEAR(decibels(std::sqrt(after.energy / 2 / before.energy)), -3.01, 0.01) << "RMS";
    }
}

TEST_F(MixLevelTest, LoopingMusicStartsAgainWhenItEndsAndMusicPlayedOnceStops)
{
    // A tenth of a second of tone: played once, it is over long before the part listened to.
    testsupport::writeFile(dir.file("short.wav"), testsupport::makeWav(0.1));
    for (const bool looping : {true, false}) {
        SCOPED_TRACE(looping ? "looping" : "once");
        SoundManager& sound = open();
        const std::uintmax_t start = written();
        ASSERT_TRUE(looping ? sound.playMusicLooping(dir.file("short.wav"))
                            : sound.playMusicOnce(dir.file("short.wav")));
        sound.setMusicVolume(255);
        const std::vector<float> out = captureHeard(start, kMixRate / 2);

        const auto heard = std::find_if(out.begin(), out.end(), [](float s) { return s != 0.0f; });
        ASSERT_NE(heard, out.end()) << "nothing was heard";
        const auto at = static_cast<std::size_t>(heard - out.begin());
        // Stereo frames from 0.3 s to 0.5 s after the music was first heard: looping, its third to fifth
        // time round.
        const std::size_t from = at + 2 * (3 * kMixRate / 10), to = at + 2 * (kMixRate / 2);
        ASSERT_GE(out.size(), to) << "the capture ends too soon";
        const float peak = levels(std::vector<float>(out.begin() + static_cast<std::ptrdiff_t>(from),
                                                     out.begin() + static_cast<std::ptrdiff_t>(to)))
                               .peak;
        if (looping)
            EXPECT_GT(peak, 0.1f) << "the music fell silent after its end";
        else
            EXPECT_LT(peak, 0.001f) << "the music went on after its end";
    }
}
