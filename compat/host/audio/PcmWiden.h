// Brings 16-bit PCM samples to the mixing device's shape when that is a plain widening: the same
// rate or twice it, and mono to mono or stereo, or stereo to stereo. The mixer's general converter
// runs a long resampling filter over every sample, which made reading the game's short sounds cost
// more than decoding all its pictures; the cases here need only a copy or a short interpolation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace compat::host {

// How many samples `frames` frames become at `deviceRate` with `deviceChannels`; 0 when the shapes are
// not a plain widening (or there are no frames), so the caller converts another way.
std::size_t widenedSamples(std::size_t frames, int channels, int rate, int deviceChannels, int deviceRate);

// Writes the interleaved samples at the device's shape to `out`, which has room for
// widenedSamples(...) of them; false, with nothing written, when that is 0. The caller chooses where
// they live (the sounds of the game stay loaded, so they go straight where they are kept).
bool widenPcm16(const std::int16_t* samples, std::size_t frames, int channels, int rate, int deviceChannels,
                int deviceRate, std::int16_t* out);
// The same samples for a device that mixes in floating point: each is the 16-bit one over 32768.
bool widenPcm16(const std::int16_t* samples, std::size_t frames, int channels, int rate, int deviceChannels,
                int deviceRate, float* out);

} // namespace compat::host
