// Sound files made in test code: a 16-bit mono PCM WAV of a sine tone.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace testsupport {

inline void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string makeWav(double seconds, int rate = 22050, double frequency = 440.0)
{
    // Whole frames, truncated: 0.5 s at 22050 Hz gives 11025 frames, which are 22050 data bytes.
    auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::string out = "RIFF";
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16) and the
    // data header (8), which is 36, plus the samples.
    appendLittleEndian(out, 36 + frames * 2, 4);
    out += "WAVEfmt ";
    appendLittleEndian(out, 16, 4);
    appendLittleEndian(out, 1, 2); // PCM
    appendLittleEndian(out, 1, 2); // mono
    appendLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second and (below) per frame: one channel of 2 bytes.
    appendLittleEndian(out, static_cast<std::uint32_t>(rate) * 2, 4);
    appendLittleEndian(out, 2, 2);
    appendLittleEndian(out, 16, 2);
    out += "data";
    appendLittleEndian(out, frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // An amplitude of 12000 stays within the 16-bit range.
        double sample = std::sin(2.0 * 3.14159265358979 * frequency * i / rate) * 12000.0;
        // Passing through int16 keeps a negative sample's two's-complement low bytes.
        appendLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(sample)) & 0xFFFF, 2);
    }
    return out;
}

} // namespace testsupport
