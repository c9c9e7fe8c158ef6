// The last stage of the mix: one gain for the whole mix, and a limiter that keeps every sample under
// a ceiling below full scale, so that no set of sounds playing together ever clips.
//
// The game's effects and its music each peak near -3 dBFS, so two of them meeting at their peaks
// already pass full scale. The fixed gain gives the mix headroom, which turns every sound down by the
// same amount and so keeps their loudness relative to one another; the limiter only acts when more
// sounds than that headroom holds meet at once. The headroom is 3 dB: a sound alone peaks at -6 dBFS,
// and since the limiter keeps any meeting of sounds under its ceiling, more headroom would only make
// the game quieter (with 6 dB, a long game never once needed the limiter, at an RMS of -26 to -28 dBFS). It looks ahead: the gain it needs for a loud frame is
// reached smoothly (in a straight line over the look-ahead) before that frame comes out, rather than
// cut in at the frame itself, and it comes back to full (exponentially over the release time) once
// the loud frames are past. A mix that stays under the ceiling only passes through, delayed by the
// look-ahead: a sound alone is not changed in shape.
#pragma once

#include <cstddef>
#include <vector>

namespace compat::host {

class MixLimiter {
public:
    struct Settings {
        float gain = 0.70710678f; // the whole mix's gain (-3 dB)
        float ceiling = 0.891f;   // no sample comes out louder (-1 dBFS)
        float lookAheadSeconds = 0.003f;
        float releaseSeconds = 0.15f;
    };

    // For interleaved frames of `channels` samples at `rate` Hz.
    MixLimiter(int rate, int channels, Settings settings);
    MixLimiter(int rate, int channels);

    // Limits `frames` interleaved frames in place. What comes out is what went in that many frames
    // earlier (lookAheadFrames() - 1), so the first frames after the limiter starts are silence.
    void process(float* samples, std::size_t frames);

    std::size_t channelCount() const { return channels; }
    // The frames of look-ahead: the length of the ramp down to a lower gain.
    std::size_t lookAheadFrames() const { return window; }
    // The gain (on top of the fixed gain) the last frame that came out had: 1 while nothing is limited.
    float currentGain() const { return lastGain; }

private:
    // Whether the limiter has nothing to undo: full gain, and every envelope of the window at full.
    bool atRest() const;
    // A buffer the limiter leaves alone (at rest, and nothing in it over the ceiling), run as the pure
    // delay it then is: the same samples out as the frame-by-frame path, without its work per frame.
    void delayOnly(float* samples, std::size_t frames);
    // Any buffer, frame by frame.
    void limitFrames(float* samples, std::size_t frames);

    // One of the ascending minima of the envelope: the frame it belongs to and its value.
    struct Minimum {
        std::size_t position;
        float value;
    };

    Settings settings;
    std::size_t channels;
    std::size_t window;
    float releaseKeep; // what is kept of the distance to full gain from one frame to the next

    // The envelope: the gain the loudest frame needs, falling at once and rising by the release.
    float envelope = 1.0f;
    // The frames waiting to come out, and room to take them out of it a buffer at a time.
    std::vector<float> delayed;
    std::vector<float> waiting;
    // The ascending minima of the envelope over the window (a ring of `window` entries).
    std::vector<Minimum> minima;
    std::size_t minimaFirst = 0;
    std::size_t minimaCount = 0;
    // The window's minima, smoothed: the last `window` of them and their sum.
    std::vector<float> smoothing;
    double smoothingSum = 0.0;
    std::size_t position = 0; // frames processed so far
    std::size_t slot = 0;     // position % window: where this frame goes in the rings
    float lastGain = 1.0f;
};

} // namespace compat::host
