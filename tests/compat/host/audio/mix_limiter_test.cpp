// The limiter after the mix, fed frame by frame: it never lets a sample past its ceiling, changes its
// gain only by small steps, and leaves a mix that fits under the ceiling as it was.
#include "compat/host/audio/MixLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using compat::host::MixLimiter;

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;

// Stereo frames of a sine at `amplitude`, the right channel a little quieter than the left.
std::vector<float> sine(double seconds, double amplitude, double frequency = 440.0)
{
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> out(2 * frames);
    for (std::size_t n = 0; n < frames; ++n) {
        const double value = amplitude * std::sin(2 * kPi * frequency * static_cast<double>(n) / kRate);
        out[2 * n] = static_cast<float>(value);
        out[2 * n + 1] = static_cast<float>(0.8 * value);
    }
    return out;
}

// Runs the signal through the limiter in device-sized buffers; the gain after every frame goes to
// `gains` when given (then one frame at a time).
std::vector<float> limit(MixLimiter& limiter, std::vector<float> signal, std::vector<float>* gains = nullptr)
{
    const std::size_t frames = signal.size() / 2;
    const std::size_t step = gains != nullptr ? 1 : 1024;
    for (std::size_t at = 0; at < frames; at += step) {
        limiter.process(signal.data() + 2 * at, std::min(step, frames - at));
        if (gains != nullptr)
            gains->push_back(limiter.currentGain());
    }
    return signal;
}

float peak(const std::vector<float>& samples)
{
    float most = 0.0f;
    for (float s : samples)
        most = std::max(most, std::fabs(s));
    return most;
}

} // namespace

// The whole mix's gain: 3 dB of headroom.
constexpr float kMixGain = 0.70710678f;

TEST(MixLimiter, AMixUnderTheCeilingOnlyTakesTheGainAndTheDelay)
{
    MixLimiter limiter(kRate, 2);
    const std::vector<float> in = sine(0.5, 0.708); // one sound at its loudest: -3 dBFS
    const std::vector<float> out = limit(limiter, in);
    const std::size_t delay = limiter.lookAheadFrames() - 1;
    ASSERT_GT(delay, 0u);
    for (std::size_t n = 0; n < 2 * delay; ++n)
        ASSERT_EQ(out[n], 0.0f) << "before the first frame is through: " << n;
    for (std::size_t n = 2 * delay; n < out.size(); ++n)
        ASSERT_FLOAT_EQ(out[n], kMixGain * in[n - 2 * delay]) << n;
    EXPECT_EQ(limiter.currentGain(), 1.0f);
}

TEST(MixLimiter, NoSampleEverPassesTheCeilingHoweverLoudTheMix)
{
    // All 32 channels and the music at their loudest, in phase: far past full scale, from a quiet start,
    // at a low and a high frequency, and as a lone click.
    struct Case {
        const char* name;
        std::vector<float> signal;
    };
    std::vector<Case> cases = {{"bass", sine(0.2, 0.1, 55.0)}, {"treble", sine(0.2, 0.1, 5000.0)}, {"click", {}}};
    const std::vector<float> loudBass = sine(0.5, 33 * 0.708, 55.0);
    const std::vector<float> loudTreble = sine(0.5, 33 * 0.708, 5000.0);
    cases[0].signal.insert(cases[0].signal.end(), loudBass.begin(), loudBass.end());
    cases[1].signal.insert(cases[1].signal.end(), loudTreble.begin(), loudTreble.end());
    cases[2].signal.assign(2000, 0.0f);
    cases[2].signal[1000] = cases[2].signal[1001] = -20.0f;
    for (const Case& c : cases) {
        MixLimiter limiter(kRate, 2);
        const std::vector<float> out = limit(limiter, c.signal);
        EXPECT_LE(peak(out), 0.891f) << c.name;
        // The limiter turns the mix down to the ceiling, not far below it.
        EXPECT_GT(peak(out), 0.8f) << c.name;
    }
}

TEST(MixLimiter, TheGainFallsInARampBeforeTheLoudPartAndRecoversSlowlyAfterIt)
{
    MixLimiter limiter(kRate, 2);
    const std::size_t window = limiter.lookAheadFrames();
    std::vector<float> signal = sine(0.3, 0.5);
    const std::size_t loudFrom = signal.size() / 2;
    const std::vector<float> loud = sine(0.1, 4.0);
    signal.insert(signal.end(), loud.begin(), loud.end());
    const std::size_t loudTo = signal.size() / 2;
    const std::vector<float> after = sine(0.5, 0.5);
    signal.insert(signal.end(), after.begin(), after.end());

    std::vector<float> gains;
    const std::vector<float> out = limit(limiter, signal, &gains);
    EXPECT_LE(peak(out), 0.891f);
    // The loud part needs about -10 dB; the gain gets there in steps no larger than a look-ahead ramp's
    // (so no click), and is down before the first loud frame comes out of the delay.
    float largestStep = 0.0f;
    for (std::size_t n = 1; n < gains.size(); ++n)
        largestStep = std::max(largestStep, std::fabs(gains[n] - gains[n - 1]));
    EXPECT_LE(largestStep, 1.0f / static_cast<float>(window) + 1e-6f);
    EXPECT_EQ(gains[loudFrom - window], 1.0f) << "the gain falls only within the look-ahead";
    EXPECT_LT(gains[loudFrom + window - 1], 0.5f);
    // After the loud part it comes back over a fraction of a second: halfway after 0.1 s, full by 0.5 s.
    const std::size_t tenth = kRate / 10;
    EXPECT_LT(gains[loudTo + window + tenth / 2], 0.9f);
    EXPECT_GT(gains[loudTo + window + tenth], gains[loudTo + window]);
    EXPECT_GT(gains.back(), 0.95f);
}

namespace {

// The limiter as it is described, frame by frame and by brute force: each frame's envelope (which
// comes all the way back to full gain), its lowest value over the look-ahead window, the mean of the
// last window of those, and the delay. Before the first frame every envelope is at full gain and the
// delay holds silence.
std::vector<float> describedLimit(const std::vector<float>& in, std::size_t window)
{
    const MixLimiter::Settings settings;
    const auto keep = static_cast<float>(std::exp(-1.0 / (kRate * static_cast<double>(settings.releaseSeconds))));
    const std::size_t frames = in.size() / 2;
    std::vector<float> envelopes, lowest, out(in.size());
    float envelope = 1.0f;
    for (std::size_t n = 0; n < frames; ++n) {
        const float peak = std::max(std::fabs(in[2 * n] * settings.gain), std::fabs(in[2 * n + 1] * settings.gain));
        const float released = 1.0f - (1.0f - envelope) * keep; // back to full where it stops moving
        envelope =
            std::min(peak > settings.ceiling ? settings.ceiling / peak : 1.0f, released == envelope ? 1.0f : released);
        envelopes.push_back(envelope);
        const std::size_t from = n + 1 >= window ? n + 1 - window : 0;
        lowest.push_back(*std::min_element(envelopes.begin() + static_cast<std::ptrdiff_t>(from), envelopes.end()));
        double sum = static_cast<double>(window - (n + 1 - from));
        for (std::size_t k = from; k <= n; ++k)
            sum += lowest[k];
        const float scale = settings.gain * static_cast<float>(sum / static_cast<double>(window));
        for (std::size_t c = 0; c < 2; ++c) {
            const float delayed = n + 1 >= window ? in[2 * (n + 1 - window) + c] : 0.0f;
            out[2 * n + c] = std::clamp(delayed * scale, -settings.ceiling, settings.ceiling);
        }
    }
    return out;
}

} // namespace

TEST(MixLimiter, EveryBufferSizeGivesTheDescribedOutputThroughQuietLoudAndSilentStretches)
{
    // Silence, a quiet tune, a burst far over the ceiling, long enough a quiet stretch for the gain to
    // come all the way back, a second burst, and silence again: the limiter passing a quiet mix on as a
    // plain delay must be indistinguishable from the limiter at work.
    std::vector<float> signal(2 * kRate / 10, 0.0f);
    for (const std::vector<float>& part :
         {sine(0.2, 0.5), sine(0.05, 4.0, 220.0), sine(3.0, 0.6), sine(0.05, 3.0, 880.0), sine(3.0, 0.0)})
        signal.insert(signal.end(), part.begin(), part.end());
    const std::size_t window = MixLimiter(kRate, 2).lookAheadFrames();
    const std::vector<float> expected = describedLimit(signal, window);
    for (std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{441}, std::size_t{1024}}) {
        MixLimiter limiter(kRate, 2);
        std::vector<float> out = signal;
        const std::size_t frames = out.size() / 2;
        for (std::size_t at = 0; at < frames; at += step)
            limiter.process(out.data() + 2 * at, std::min(step, frames - at));
        std::size_t worst = 0;
        for (std::size_t n = 0; n < out.size(); ++n)
            if (std::fabs(out[n] - expected[n]) > std::fabs(out[worst] - expected[worst]))
                worst = n;
        EXPECT_NEAR(out[worst], expected[worst], 1e-6f) << "buffers of " << step << " frames, sample " << worst;
        EXPECT_EQ(limiter.currentGain(), 1.0f) << "buffers of " << step << " frames";
    }
}
