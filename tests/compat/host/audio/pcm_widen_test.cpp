/*
 * Checks widenPcm16, which turns 16-bit PCM into the device's channel count and rate only when
 * that is a copy, a channel doubling or a rate doubling. It also checks widenedSamples, which
 * gives the output size, or zero when the shape is refused. The cases trace the exact interpolated
 * values, clipping at the 16-bit ends, the refused shapes, and a float output that matches the
 * 16-bit one.
 */
#include "compat/host/audio/PcmWiden.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using compat::host::widenedSamples;
using compat::host::widenPcm16;

namespace {

std::vector<std::int16_t> widen(const std::vector<std::int16_t>& in, int channels, int rate, int deviceChannels,
                                int deviceRate, bool* ok = nullptr)
{
    const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
    const std::size_t samples = widenedSamples(frames, channels, rate, deviceChannels, deviceRate);
    // One sample more than asked for, which must stay as it was.
    std::vector<std::int16_t> out(samples + 1, 7);
    const bool done = widenPcm16(in.data(), frames, channels, rate, deviceChannels, deviceRate, out.data());
    EXPECT_EQ(out.back(), 7) << "written past the samples it said";
    EXPECT_EQ(done, samples != 0);
    out.pop_back();
    if (ok != nullptr)
        *ok = done;
    return out;
}

} // namespace

TEST(PcmWiden, MonoAtHalfTheRateBecomesStereoWithEverySampleKeptAndMidpointsBetween)
{
    // A straight ramp: inside it the interpolated samples fall exactly half-way; at the ends the edge
    // sample stands in for the missing neighbour.
    const std::vector<std::int16_t> ramp = {0, 100, 200, 300};
    // Each input frame is followed by a half-way frame, and each frame is doubled to stereo. The
    // values fit (−a + 9b + 9c − d) / 16 with edge samples repeated: between 0 and 100, (0 + 0 +
    // 900 − 200) / 16 = 43.75 becomes 44; past 300, (−200 + 2700 + 2700 − 300) / 16 ≈ 306.
    const std::vector<std::int16_t> expected = {0,   0,   44,  44,  100, 100, 150, 150,
                                                200, 200, 256, 256, 300, 300, 306, 306};
    EXPECT_EQ(widen(ramp, 1, 22050, 2, 44100), expected);
}

TEST(PcmWiden, TheSameRateOnlyCopiesOrDoublesTheChannels)
{
    // At the same rate, mono going to stereo only doubles each sample.
    EXPECT_EQ(widen({1, -2, 3}, 1, 44100, 2, 44100), (std::vector<std::int16_t>{1, 1, -2, -2, 3, 3}));
    EXPECT_EQ(widen({1, -2, 3, 4}, 2, 44100, 2, 44100), (std::vector<std::int16_t>{1, -2, 3, 4}));
    EXPECT_EQ(widen({5, 6}, 1, 22050, 1, 22050), (std::vector<std::int16_t>{5, 6}));
}

TEST(PcmWiden, StereoKeepsItsChannelsApartWhenTheRateDoubles)
{
    // The left channel's half-way frames are (0 + 0 + 1440 − 160) / 16 = 80 and (−0 + 1440 + 1440
    // − 160) / 16 = 170; the constant right channel stays 1000.
    const std::vector<std::int16_t> out = widen({0, 1000, 160, 1000}, 2, 11025, 2, 22050);
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 1000, 80, 1000, 160, 1000, 170, 1000}));
}

TEST(PcmWiden, AnInterpolatedPeakIsClippedToTheSampleRange)
{
    // Between two full-scale samples the curve overshoots; it is held at the range's ends, not wrapped.
    const std::vector<std::int16_t> out = widen({0, 32767, 32767, 0, -32768, -32768, 0}, 1, 22050, 1, 44100);
    // Between the two 32767 samples the formula gives about 36863, which is held at 32767.
    const std::vector<std::int16_t> expected = {0,      16384,  32767,  32767,  32767,  18432, 0,
                                                -18432, -32768, -32768, -32768, -16384, 0,     2048};
    EXPECT_EQ(out, expected);
}

TEST(PcmWiden, ShapesThatAreNoPlainWideningAreLeftToTheGeneralConverter)
{
    struct Case {
        int channels, rate, deviceChannels, deviceRate;
    } cases[] = {
        {1, 22050, 2, 48000}, // no whole multiple
        {1, 11025, 2, 44100}, // four times
        {1, 44100, 2, 22050}, // fewer samples
        {2, 22050, 1, 22050}, // fewer channels
        {6, 22050, 2, 22050}, // surround
        {1, 0, 2, 44100},
    };
    for (const Case& c : cases) {
        bool ok = true;
        const std::vector<std::int16_t> out =
            widen({1, 2, 3, 4, 5, 6}, c.channels, c.rate, c.deviceChannels, c.deviceRate, &ok);
        EXPECT_FALSE(ok) << c.channels << " " << c.rate << " " << c.deviceChannels << " " << c.deviceRate;
        // A refused shape reports zero samples, so the helper returns an empty vector.
        EXPECT_TRUE(out.empty()) << "no samples";
    }
}

TEST(PcmWiden, AFloatingPointMixGetsTheSameSamplesOverFullScale)
{
    const std::vector<std::int16_t> in = {0, 32767, -32768, 1200, -5};
    for (int deviceRate : {22050, 44100}) {
        const std::vector<std::int16_t> whole = widen(in, 1, 22050, 2, deviceRate);
        std::vector<float> out(whole.size());
        // The input is mono, so its sample count is its frame count.
        ASSERT_TRUE(compat::host::widenPcm16(in.data(), in.size(), 1, 22050, 2, deviceRate, out.data()));
        for (std::size_t n = 0; n < whole.size(); ++n)
            EXPECT_EQ(out[n], static_cast<float>(whole[n]) / 32768.0f) << deviceRate << " " << n;
    }
}
