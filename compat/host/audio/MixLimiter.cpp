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
    envelopes.assign(window, 1.0f);
    minima.assign(window, 0);
    smoothing.assign(window, 1.0f);
    smoothingSum = static_cast<double>(window);
}

void MixLimiter::process(float* samples, std::size_t frames)
{
    const float gain = settings.gain;
    const float ceiling = settings.ceiling;
    for (std::size_t frame = 0; frame < frames; ++frame, ++position) {
        float* in = samples + frame * channels;
        const std::size_t slot = position % window;

        // The gain this frame needs to stay under the ceiling, and the envelope that follows it.
        float peak = 0.0f;
        for (std::size_t c = 0; c < channels; ++c)
            peak = std::max(peak, std::fabs(in[c] * gain));
        const float needed = peak > ceiling ? ceiling / peak : 1.0f;
        envelope = std::min(needed, 1.0f - (1.0f - envelope) * releaseKeep);
        envelopes[slot] = envelope;

        // The lowest envelope over the last `window` frames: the front of the ascending minima. The
        // one that left the window goes first, so the ring always has room for this frame's.
        if (minimaCount > 0 && minima[minimaFirst] + window <= position) {
            minimaFirst = (minimaFirst + 1) % window;
            --minimaCount;
        }
        while (minimaCount > 0 && envelopes[minima[(minimaFirst + minimaCount - 1) % window] % window] >= envelope)
            --minimaCount;
        minima[(minimaFirst + minimaCount) % window] = position;
        ++minimaCount;
        const float lowest = envelopes[minima[minimaFirst] % window];

        // Averaged over the window, the lowest envelopes make a ramp that is, at every frame leaving
        // the delay, no higher than the gain that frame needs: each of the averaged minima covers it.
        smoothingSum += static_cast<double>(lowest) - smoothing[slot];
        smoothing[slot] = lowest;
        lastGain = static_cast<float>(smoothingSum / static_cast<double>(window));

        // The frame goes in where the oldest one comes out.
        float* store = delayed.data() + slot * channels;
        std::copy(in, in + channels, store);
        const float* out = delayed.data() + ((position + 1) % window) * channels;
        const float scale = gain * lastGain;
        for (std::size_t c = 0; c < channels; ++c)
            in[c] = std::clamp(out[c] * scale, -ceiling, ceiling);
    }
    // The running sum drifts by rounding; it is made exact again once a buffer.
    smoothingSum = 0.0;
    for (float value : smoothing)
        smoothingSum += value;
}

} // namespace compat::host
