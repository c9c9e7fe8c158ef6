#include "compat/host/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace compat::host {

MixLimiter::MixLimiter(int rate, int channels) : MixLimiter(rate, channels, Settings{}) {}

MixLimiter::MixLimiter(int rate, int channels, Settings settings)
    : settings(settings), channels(static_cast<std::size_t>(std::max(channels, 1)))
{
    rate = std::max(rate, 1);
    window = static_cast<std::size_t>(std::max(1L, std::lround(static_cast<double>(rate) * settings.lookAheadSeconds)));
    releaseKeep = settings.releaseSeconds > 0.0f
                      ? static_cast<float>(std::exp(-1.0 / (static_cast<double>(rate) * settings.releaseSeconds)))
                      : 0.0f;
    delayed.assign(window * this->channels, 0.0f);
    waiting.assign(window * this->channels, 0.0f);
    minima.assign(window, Minimum{0, 1.0f});
    smoothing.assign(window, 1.0f);
    smoothingSum = static_cast<double>(window);
}

void MixLimiter::process(float* samples, std::size_t frames)
{
    // Most of the time the mix is far under the ceiling (or silent): then the limiter is only a delay.
    if (atRest()) {
        // The test is the one the frame-by-frame path makes, so that both agree on every sample.
        const float gain = settings.gain, ceiling = settings.ceiling;
        float* const end = samples + frames * channels;
        if (std::all_of(samples, end, [gain, ceiling](float s) { return std::fabs(s * gain) <= ceiling; })) {
            delayOnly(samples, frames);
            return;
        }
    }
    limitFrames(samples, frames);
    // The running sum drifts by rounding; it is made exact again once a buffer.
    smoothingSum = 0.0;
    for (float value : smoothing)
        smoothingSum += value;
}

bool MixLimiter::atRest() const
{
    // The sum is exact after every buffer, and each smoothed minimum is at most 1: only a window of
    // ones adds up to the window's length. Those are the minima of the last `window` frames, so every
    // envelope since one window before them was 1 as well.
    return envelope == 1.0f && smoothingSum == static_cast<double>(window);
}

void MixLimiter::delayOnly(float* samples, std::size_t frames)
{
    if (frames == 0)
        return;
    const float gain = settings.gain;
    const float ceiling = settings.ceiling;
    const std::size_t delay = window - 1; // frames: what goes in comes out this many frames later
    const std::size_t fromRing = std::min(delay, frames);
    // The first frames out are the ones waiting in the ring, oldest first (the frame `delay` before
    // this buffer's first sits in the slot after the current one); they are taken before the ring
    // takes this buffer's last frames, which go where they would have gone one by one.
    for (std::size_t i = 0, from = slot + 1 == window ? 0 : slot + 1; i < fromRing; ++i) {
        std::copy_n(delayed.data() + from * channels, channels, waiting.data() + i * channels);
        from = from + 1 == window ? 0 : from + 1;
    }
    for (std::size_t i = frames > window ? frames - window : 0; i < frames; ++i)
        std::copy_n(samples + i * channels, channels, delayed.data() + ((slot + i) % window) * channels);
    slot = (slot + frames) % window;
    // Then the buffer's own frames, moved on by the delay: from the end, so that none is written over
    // before it is read.
    const auto out = [gain, ceiling](float value) { return std::clamp(value * gain, -ceiling, ceiling); };
    for (std::size_t n = frames * channels; n-- > delay * channels;)
        samples[n] = out(samples[n - delay * channels]);
    for (std::size_t n = 0; n < fromRing * channels; ++n)
        samples[n] = out(waiting[n]);
    position += frames;
    // What the frame-by-frame path leaves after frames at full gain: one minimum, the last frame's.
    minimaFirst = 0;
    minimaCount = 1;
    minima[0] = Minimum{position - 1, 1.0f};
    lastGain = 1.0f;
}

void MixLimiter::limitFrames(float* samples, std::size_t frames)
{
    const float gain = settings.gain;
    const float ceiling = settings.ceiling;
    for (std::size_t frame = 0; frame < frames; ++frame, ++position) {
        float* in = samples + frame * channels;

        // The gain this frame needs to stay under the ceiling, and the envelope that follows it.
        float peak = 0.0f;
        for (std::size_t c = 0; c < channels; ++c)
            peak = std::max(peak, std::fabs(in[c] * gain));
        const float needed = peak > ceiling ? ceiling / peak : 1.0f;
        // Close under full gain a release step rounds to nothing, and the gain would stay there (at
        // 44.1 kHz about 2e-4 under); where it no longer moves, it is back.
        const float released = 1.0f - (1.0f - envelope) * releaseKeep;
        envelope = std::min(needed, released == envelope ? 1.0f : released);

        // The lowest envelope over the last `window` frames: the front of the ascending minima. The
        // one that left the window goes first, so the ring always has room for this frame's.
        if (minimaCount > 0 && minima[minimaFirst].position + window <= position) {
            minimaFirst = minimaFirst + 1 == window ? 0 : minimaFirst + 1;
            --minimaCount;
        }
        auto ringIndex = [this](std::size_t offset) {
            const std::size_t index = minimaFirst + offset;
            return index >= window ? index - window : index;
        };
        while (minimaCount > 0 && minima[ringIndex(minimaCount - 1)].value >= envelope)
            --minimaCount;
        minima[ringIndex(minimaCount)] = Minimum{position, envelope};
        ++minimaCount;
        const float lowest = minima[minimaFirst].value;

        // Averaged over the window, the lowest envelopes make a ramp that is, at every frame leaving
        // the delay, no higher than the gain that frame needs: each of the averaged minima covers it.
        smoothingSum += static_cast<double>(lowest) - smoothing[slot];
        smoothing[slot] = lowest;
        lastGain = static_cast<float>(smoothingSum / static_cast<double>(window));

        // The frame goes in where the oldest one comes out.
        std::copy(in, in + channels, delayed.data() + slot * channels);
        slot = slot + 1 == window ? 0 : slot + 1;
        const float* out = delayed.data() + slot * channels;
        const float scale = gain * lastGain;
        for (std::size_t c = 0; c < channels; ++c)
            in[c] = std::clamp(out[c] * scale, -ceiling, ceiling);
    }
}

} // namespace compat::host
