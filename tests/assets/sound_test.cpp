// What a player hears: each effect sits at the level its recipe sets, a looped sound runs on from its
// last sample into its first, and the music generator's waves hold no partial folded back from above
// half the sample rate.
#include "assets/DataSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace dataset;

namespace {

// rate comes from the fmt chunk, and values holds each 16-bit sample sign-extended to int. When
// problem is set, rate and values may be partly filled, so callers assert on problem before using
// them.
struct Samples {
    int rate = 0;
    std::vector<int> values;
    std::string problem; // empty when the file read as 16-bit mono PCM
};

// Reads `size` bytes (at most 4) at `at` as an unsigned little-endian number, starting from the
// highest byte and shifting it up. For example, bytes 0x34 0x12 with size 2 give 0x1234. It does
// no bounds check; readWav only calls it on ranges it has already confirmed lie inside the string.
std::uint32_t le(const std::string& bytes, size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

Samples readWav(const std::filesystem::path& path)
{
    Samples out;
    std::string bytes = readFile(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        out.problem = path.string() + " is no WAV file";
        return out;
    }
    bool format = false;
    // Each chunk is a 4-byte id, a 4-byte little-endian size and a body. The loop stops once fewer
    // than 8 bytes remain for a chunk header.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        size_t size = le(bytes, at + 4, 4);
        // A chunk whose stated size runs past the end rejects the whole file, instead of reading
        // part of a chunk.
        if (at + 8 + size > bytes.size()) {
            out.problem = path.string() + " is cut short";
            return out;
        }
        if (id == "fmt " && size >= 16) {
            // Offsets are counted from the chunk start, and the body begins at +8. The format code
            // sits at body+0 and must be 1 (PCM), channels at body+2 must be 1, the sample rate is
            // at body+4, and bits per sample at body+14 must be 16.
            format = le(bytes, at + 8, 2) == 1 && le(bytes, at + 10, 2) == 1 && le(bytes, at + 22, 2) == 16;
            out.rate = static_cast<int>(le(bytes, at + 12, 4));
        } else if (id == "data") {
            // Casting through std::int16_t sign-extends each sample, so 0xFFFF becomes -1. An odd
            // trailing byte in the chunk is dropped.
            for (size_t i = at + 8; i + 2 <= at + 8 + size; i += 2)
                out.values.push_back(static_cast<std::int16_t>(le(bytes, i, 2)));
        }
        // RIFF pads each chunk to an even length, so an odd size skips one more byte; a chunk of
        // size 5 advances 8 + 5 + 1 = 14 bytes. Because the walk continues after data, a data
        // chunk that comes before fmt is still read.
        at += 8 + size + (size & 1);
    }
    // A file with no usable fmt chunk, or with an empty or missing data chunk, is reported. Any
    // values collected are left in place.
    if (!format || out.values.empty())
        out.problem = path.string() + " is not 16-bit mono PCM with samples";
    return out;
}

// A recipe's effects without comments, split into words.
std::vector<std::string> recipeWords(const std::filesystem::path& recipe)
{
    std::istringstream lines(readFile(recipe));
    std::vector<std::string> words;
    for (std::string line; std::getline(lines, line);) {
        // Only lines whose first character is '#' are skipped; a '#' later in a line is kept as
        // ordinary words.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        for (std::string word; in >> word;)
            words.push_back(word);
    }
    return words;
}

std::vector<std::filesystem::path> recipes()
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() / "assets" / "sounds"))
        if (entry.path().extension() == ".sox")
            found.push_back(entry.path());
    // directory_iterator gives no fixed order, so sorting keeps the sequence of traced recipes the
    // same on every run.
    std::sort(found.begin(), found.end());
    return found;
}

std::filesystem::path stagedSound(const std::filesystem::path& recipe)
{
    // Example: the recipe assets/sounds/mine_ambience.sox maps to
    // runDir()/sounds/mine_ambience.wav.
    return runDir() / "sounds" / (recipe.stem().string() + ".wav");
}

double decibels(double ratio)
{
    // Converts an amplitude ratio to decibels: 0.5 gives about -6.02 dB and 1.0 gives 0 dB.
    return 20.0 * std::log10(ratio);
}

} // namespace

TEST(Sounds, EachEffectPeaksAtItsRecipesLevel)
{
    for (const auto& recipe : recipes()) {
        SCOPED_TRACE(recipe.filename().string());
        std::vector<std::string> words = recipeWords(recipe);
        // The recipe's last three words must be `gain -n <level>`, and the level is the peak in dB
        // the staged sound is expected to reach.
        ASSERT_GE(words.size(), 3u);
        ASSERT_EQ(words[words.size() - 3], "gain");
        ASSERT_EQ(words[words.size() - 2], "-n");
        const double target = std::stod(words.back());
        Samples sound = readWav(stagedSound(recipe));
        ASSERT_EQ(sound.problem, "");
        int peak = 0;
        for (int value : sound.values)
            peak = std::max(peak, std::abs(value));
        // The peak is measured against full scale 32768. A peak of 16384 reads as -6.02 dB and
        // must be within 0.5 dB of the recipe's level.
        EXPECT_NEAR(decibels(peak / 32768.0), target, 0.5);
    }
}

// A loop whose end does not meet its start clicks at every turn: the step from the last sample to
// the first must look like any step inside the sound, and the level must not jump either.
TEST(Sounds, LoopedSoundsJoinWithoutAStep)
{
    // Looped recipes are counted, so the check at the end fails if the word "loop" appears in none
    // of them.
    int loops = 0;
    for (const auto& recipe : recipes()) {
        std::vector<std::string> words = recipeWords(recipe);
        // The word "loop" anywhere in the recipe's words marks it as looped.
        if (std::find(words.begin(), words.end(), "loop") == words.end())
            continue;
        SCOPED_TRACE(recipe.filename().string());
        ++loops;
        Samples sound = readWav(stagedSound(recipe));
        ASSERT_EQ(sound.problem, "");
        const std::vector<int>& s = sound.values;
        // More than one second of samples is required, because the level check takes a quarter
        // second from each end.
        ASSERT_GT(s.size(), static_cast<size_t>(sound.rate));
        double meanStep = 0;
        for (size_t i = 1; i < s.size(); ++i)
            meanStep += std::abs(s[i] - s[i - 1]);
        meanStep /= static_cast<double>(s.size() - 1);
        // The wrap-around step from the last sample to the first may be up to four times the mean
        // absolute step between neighbours; a mean step of 50 allows 200.
        EXPECT_LE(std::abs(s.front() - s.back()), 4 * meanStep)
            << "last sample " << s.back() << ", first " << s.front() << ", mean step " << meanStep;

        // Root mean square of `count` samples starting at `from`, used to compare the loudness of
        // the two ends.
        auto rms = [&](size_t from, size_t count) {
            double sum = 0;
            for (size_t i = from; i < from + count; ++i)
                sum += static_cast<double>(s[i]) * s[i];
            return std::sqrt(sum / static_cast<double>(count));
        };
        // Integer division: at 22050 Hz a quarter second is 5512 samples.
        const size_t quarter = static_cast<size_t>(sound.rate / 4);
        // Equal levels give a ratio of 1, which is 0 dB; the two ends may differ by up to 1.5 dB.
        EXPECT_NEAR(decibels(rms(0, quarter) / rms(s.size() - quarter, quarter)), 0.0, 1.5)
            << "the loop's first and last quarter second differ in level";
    }
    EXPECT_GT(loops, 0) << "mine_ambience is a looped sound";
}

namespace {

// In-place radix-2 Cooley–Tukey FFT without scaling. The size must be a power of two, here 8192.
// The first pass reorders the input into bit-reversed order, and the second combines pairs into
// transforms of doubling length.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // j is kept as the bit reversal of i by adding one from the top bit down. For n = 8 this gives
    // i=1 → j=4, i=2 → j=2 and i=3 → j=6. Swapping only when i < j exchanges each pair once.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        // The twiddle factor e^(-2πi/length); w steps through its powers for each butterfly in a
        // block.
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(length));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < length / 2; ++k, w *= step) {
                std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
            }
        }
    }
}

} // namespace

// The generator renders one held note of each wave; in the spectrum of its steady part, everything
// away from the note's harmonics stays 60 dB below the fundamental. A wave drawn sample by sample
// from its ideal shape folds its partials above 11025 Hz back in at -20 to -40 dB.
TEST(Music, WavesHaveNoFoldedPartials)
{
    // A folder named after the process id keeps concurrent test runs from writing over each
    // other's score and WAV files.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("quarry_music_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The eighth harmonic is about 10548 Hz, under the 11025 Hz Nyquist limit. The ninth, about
    // 11867 Hz, would fold back to 22050 − 11867 ≈ 10183 Hz, which lies between harmonics.
    const double fundamental = 1318.51; // E6: harmonics up to the eighth fit below 11025 Hz
    for (const char* wave : {"square", "saw", "triangle"}) {
        SCOPED_TRACE(wave);
        const std::filesystem::path score = folder / "wave.score", rendered = folder / "wave.wav";
        std::ofstream(score) << "rate 22050\ntempo 60\nvoice v " << wave << " 0.5 0.01 0.01\nv: E6/2\n";
        // Each path is wrapped in single quotes so a space in a path survives the shell.
        const std::string command =
            "'" + std::string(QUARRY_MUSICGEN) + "' '" + score.string() + "' '" + rendered.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        Samples sound = readWav(rendered);
        ASSERT_EQ(sound.problem, "");
        ASSERT_EQ(sound.rate, 22050);

        // Analysis starts half a second in, at sample 11025, and spans 8192 samples (about 0.37
        // s). The rendered note must therefore supply at least 19217 samples.
        const size_t n = 8192, from = static_cast<size_t>(sound.rate / 2); // past the attack
        ASSERT_GE(sound.values.size(), from + n);
        std::vector<std::complex<double>> spectrum(n);
        for (size_t i = 0; i < n; ++i) {
            // A four-term Blackman–Harris window. Its side lobes sit far below the -60 dB limit,
            // so the leakage around each strong harmonic does not count as off-harmonic energy.
            const double x = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1);
            const double window =
                0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
            spectrum[i] = sound.values[from + i] * window;
        }
        fft(spectrum);

        // 22050 / 8192 ≈ 2.69 Hz per bin.
        const double binWidth = sound.rate / static_cast<double>(n);
        auto nearHarmonic = [&](size_t bin) {
            // Rounds the bin's frequency to the nearest harmonic number and accepts the bin if it
            // lies within 6 bins (about 16 Hz) of that harmonic. harmonic ≥ 1 keeps bins below
            // half the fundamental from counting as near a harmonic.
            const double harmonic = std::round(bin * binWidth / fundamental);
            return harmonic >= 1 && std::fabs(bin * binWidth - harmonic * fundamental) <= 6 * binWidth;
        };
        double reference = 0;
        // The reference is the strongest bin within 6 bins of the fundamental.
        for (size_t bin = 1; bin < n / 2; ++bin)
            if (std::fabs(bin * binWidth - fundamental) <= 6 * binWidth)
                reference = std::max(reference, std::abs(spectrum[bin]));
        ASSERT_GT(reference, 0);
        double worst = 0;
        size_t worstBin = 0;
        // The search runs from half the fundamental (bin 244, about 657 Hz) up to Nyquist. This
        // leaves out the lowest bins around DC.
        for (size_t bin = static_cast<size_t>(fundamental / 2 / binWidth); bin < n / 2; ++bin)
            if (!nearHarmonic(bin) && std::abs(spectrum[bin]) > worst) {
                worst = std::abs(spectrum[bin]);
                worstBin = bin;
            }
        // -60 dB is an amplitude a thousandth of the fundamental's.
        EXPECT_LT(decibels(worst / reference), -60.0)
            << "strongest partial off the harmonics: " << worstBin * binWidth << " Hz";
    }
    std::filesystem::remove_all(folder);
}
