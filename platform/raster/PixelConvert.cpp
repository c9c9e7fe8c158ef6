#include "platform/raster/PixelConvert.h"

#include "compat/ddraw/VectorPath.h"
#include "platform/raster/PixelMath.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace raster {
namespace {

// Shift counts are taken modulo 32, as the format's own packing does, so no mask makes one undefined.
std::uint32_t unpackChannel(std::uint32_t pixel, std::int32_t shift, std::int32_t loss)
{
    return ((pixel >> (static_cast<std::uint32_t>(shift) & 31u)) << (static_cast<std::uint32_t>(loss) & 31u)) & 0xFFu;
}

// When every channel of `to` either has the same bits as in `from` or is missing in one of the two
// formats, converting a pixel keeps the shared channels' bits and clears the rest: the bits to keep.
// 0 when some channel moves or changes width, and pixels must be converted one by one.
std::uint32_t sharedChannelBits(const PixelFormat& from, const PixelFormat& to)
{
    const std::uint32_t fromMasks[4] = {from.alphaMask, from.redMask, from.greenMask, from.blueMask};
    const std::uint32_t toMasks[4] = {to.alphaMask, to.redMask, to.greenMask, to.blueMask};
    const std::int32_t losses[4] = {to.alphaLoss, to.redLoss, to.greenLoss, to.blueLoss};
    std::uint32_t keep = 0;
    for (int c = 0; c < 4; ++c) {
        if (fromMasks[c] == toMasks[c] && losses[c] >= 0 && losses[c] <= 8)
            keep |= toMasks[c];
        else if (fromMasks[c] != 0 && toMasks[c] != 0)
            return 0;
    }
    return keep;
}

} // namespace

std::uint32_t convertPixel(const PixelFormat& from, const PixelFormat& to, std::uint32_t pixel)
{
    const std::uint32_t alpha = unpackChannel(pixel, from.alphaShift, from.alphaLoss);
    const std::uint32_t red = unpackChannel(pixel, from.redShift, from.redLoss);
    const std::uint32_t green = unpackChannel(pixel, from.greenShift, from.greenLoss);
    const std::uint32_t blue = unpackChannel(pixel, from.blueShift, from.blueLoss);
    std::uint32_t result = 0;
    to.packPixelChannels(&alpha, &red, &green, &blue, &result);
    return result;
}

namespace {

// How a kernel reaches a row's pixels: 4 or 2 bytes each.
struct Wide {
    static std::uint32_t load(const std::uint8_t* row, int x) { return load32(row + 4 * x); }
    static void store(std::uint8_t* row, int x, std::uint32_t p) { store32(row + 4 * x, p); }
};
struct Narrow {
    static std::uint32_t load(const std::uint8_t* row, int x) { return load16(row + 2 * x); }
    static void store(std::uint8_t* row, int x, std::uint32_t p) { store16(row + 2 * x, p); }
};

// Rows of pixels through one kernel (a pixel in, a pixel out; `In` and `Out` its pixel sizes), built
// twice: for the baseline processor and for AVX2, which takes twice the pixels an instruction, chosen
// by the processor the game runs on. The kernel's shift counts are the same for the whole call, so the
// compiler keeps them in registers and runs the loop over several pixels at once.
template <typename In, typename Out, typename Kernel>
inline void kernelRows(const std::uint8_t* src, std::ptrdiff_t srcPitch, std::uint8_t* dst, std::ptrdiff_t dstPitch,
                       int width, int height, const Kernel& kernel)
{
    for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch)
        for (int x = 0; x < width; ++x)
            Out::store(dst, x, kernel(In::load(src, x)));
}

template <typename In, typename Out, typename Kernel>
__attribute__((target("avx2"))) void kernelRowsAvx2(const std::uint8_t* src, std::ptrdiff_t srcPitch, std::uint8_t* dst,
                                                    std::ptrdiff_t dstPitch, int width, int height,
                                                    const Kernel& kernel)
{
    kernelRows<In, Out>(src, srcPitch, dst, dstPitch, width, height, kernel);
}

template <typename In, typename Out, typename Kernel> void runKernel(const std::uint8_t* src, std::ptrdiff_t srcPitch,
                                                                     std::uint8_t* dst, std::ptrdiff_t dstPitch,
                                                                     int width, int height, const Kernel& kernel)
{
    if (compat::ddraw::useAvx2())
        kernelRowsAvx2<In, Out>(src, srcPitch, dst, dstPitch, width, height, kernel);
    else
        kernelRows<In, Out>(src, srcPitch, dst, dstPitch, width, height, kernel);
}

// A 32-bit pixel into a 32-bit format that shares its channels: the shared bits kept, the rest cleared.
struct KeepBits {
    std::uint32_t keep;
    std::uint32_t operator()(std::uint32_t p) const { return p & keep; }
};

#if defined(__x86_64__)
// The masked copy on the plain path, written out: sixteen pixels a step in four 16-byte loads, masks
// and stores. The compiler's own loop for it moved a vector at a time behind a longer preamble, and
// lost some percent to a plain copy.
void keepBitsRowsSse2(const std::uint8_t* src, std::ptrdiff_t srcPitch, std::uint8_t* dst, std::ptrdiff_t dstPitch,
                      int width, int height, std::uint32_t keep)
{
    const __m128i mask = _mm_set1_epi32(static_cast<int>(keep));
    for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) {
        int x = 0;
        for (; x + 16 <= width; x += 16) {
            const auto* in = reinterpret_cast<const __m128i*>(src + 4 * x);
            auto* out = reinterpret_cast<__m128i*>(dst + 4 * x);
            const __m128i a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1);
            const __m128i c = _mm_loadu_si128(in + 2), d = _mm_loadu_si128(in + 3);
            _mm_storeu_si128(out, _mm_and_si128(a, mask));
            _mm_storeu_si128(out + 1, _mm_and_si128(b, mask));
            _mm_storeu_si128(out + 2, _mm_and_si128(c, mask));
            _mm_storeu_si128(out + 3, _mm_and_si128(d, mask));
        }
        for (; x < width; ++x)
            store32(dst + 4 * x, load32(src + 4 * x) & keep);
    }
}
#endif

// A pixel with 8-bit red, green and blue at bits 16, 8 and 0 (the decoded format, whatever its alpha)
// into a 16-bit format without alpha, red at bit `redShift` and green of `greenBits`: each channel
// keeps its top bits, as convertPixel does it, with the shifts known when compiling.
template <int redShift, int greenBits> struct NarrowRgb {
    static constexpr std::uint32_t redMask = 0x1Fu << redShift, greenMask = ((1u << greenBits) - 1u) << 5;
    std::uint32_t operator()(std::uint32_t p) const
    {
        return ((p >> (19 - redShift)) & redMask) | ((p >> (11 - greenBits)) & greenMask) | ((p >> 3) & 0x1Fu);
    }
};

#if defined(__x86_64__)
// A decoded picture (8-bit red, green and blue at bits 16, 8 and 0, whatever its top byte) into
// R5G6B5, eight or sixteen pixels a step, each channel keeping its top bits exactly as NarrowRgb<11, 6>
// does. Red and blue are picked out by one mask and brought to their places in one multiply-add of
// the 16-bit halves (blue times 4, red times 0x2000), green by a mask, and a shift pair leaves each
// pixel's 16 bits sign-extended in its 32, which the saturating pack keeps whole.
struct Pack565Sse2 {
    __m128i rb = _mm_set1_epi32(0x00F800F8);
    __m128i multiplier = _mm_set1_epi32(0x20000004);
    __m128i green = _mm_set1_epi32(0x0000FC00);

    __m128i four(__m128i p) const
    {
        const __m128i placed = _mm_or_si128(_mm_madd_epi16(_mm_and_si128(p, rb), multiplier), _mm_and_si128(p, green));
        return _mm_srai_epi32(_mm_slli_epi32(placed, 11), 16);
    }
    // Eight pixels from src into eight of dst.
    void eight(const std::uint8_t* src, std::uint8_t* dst) const
    {
        const __m128i low = four(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
        const __m128i high = four(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packs_epi32(low, high));
    }
};

void narrowRows565Sse2(const std::uint8_t* src, std::ptrdiff_t srcPitch, std::uint8_t* dst, std::ptrdiff_t dstPitch,
                       int width, int height)
{
    const Pack565Sse2 pack;
    const NarrowRgb<11, 6> one;
    for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) {
        int x = 0;
        // Two steps a turn keep the loop's count and branch a smaller share of the work.
        for (; x + 16 <= width; x += 16) {
            pack.eight(src + 4 * x, dst + 2 * x);
            pack.eight(src + 4 * x + 32, dst + 2 * x + 16);
        }
        for (; x + 8 <= width; x += 8)
            pack.eight(src + 4 * x, dst + 2 * x);
        for (; x < width; ++x)
            store16(dst + 2 * x, one(load32(src + 4 * x)));
    }
}

// Eight pixels as eight R5G6B5 values, each sign-extended in 32 bits.
__attribute__((target("avx2"))) inline __m256i place565Avx2(const std::uint8_t* p)
{
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i placed = _mm256_or_si256(
        _mm256_madd_epi16(_mm256_and_si256(pixels, _mm256_set1_epi32(0x00F800F8)), _mm256_set1_epi32(0x20000004)),
        _mm256_and_si256(pixels, _mm256_set1_epi32(0x0000FC00)));
    return _mm256_srai_epi32(_mm256_slli_epi32(placed, 11), 16);
}

__attribute__((target("avx2"))) void narrowRows565Avx2(const std::uint8_t* src, std::ptrdiff_t srcPitch,
                                                       std::uint8_t* dst, std::ptrdiff_t dstPitch, int width,
                                                       int height)
{
    const NarrowRgb<11, 6> one;
    for (int y = 0; y < height; ++y, src += srcPitch, dst += dstPitch) {
        int x = 0;
        for (; x + 16 <= width; x += 16) {
            // The pack interleaves the two halves by 128-bit lane; the permute puts them back in order.
            const __m256i packed = _mm256_packs_epi32(place565Avx2(src + 4 * x), place565Avx2(src + 4 * x + 32));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 2 * x), _mm256_permute4x64_epi64(packed, 0xD8));
        }
        for (; x < width; ++x)
            store16(dst + 2 * x, one(load32(src + 4 * x)));
    }
}
#endif

// What converting a pixel does to one channel, as convertPixel does it, with every shift count
// reduced modulo 32 once: unpacked to its 8 bits, then placed in the target's mask.
struct ChannelMove {
    std::uint32_t fromShift, fromLoss, toLoss, toShift, toMask;

    ChannelMove(std::int32_t fShift, std::int32_t fLoss, std::int32_t tLoss, std::int32_t tShift, std::uint32_t tMask)
        : fromShift(static_cast<std::uint32_t>(fShift) & 31u), fromLoss(static_cast<std::uint32_t>(fLoss) & 31u),
          toLoss(static_cast<std::uint32_t>(tLoss) & 31u), toShift(static_cast<std::uint32_t>(tShift) & 31u),
          toMask(tMask)
    {
    }

    std::uint32_t operator()(std::uint32_t pixel) const
    {
        const std::uint32_t value = ((pixel >> fromShift) << fromLoss) & 0xFFu;
        return ((value >> toLoss) << toShift) & toMask;
    }
};

// Any pair of formats: the four channels moved one by one, the pixels as convertPixel gives them.
struct Channelwise {
    ChannelMove a, r, g, b;
    Channelwise(const PixelFormat& from, const PixelFormat& to)
        : a(from.alphaShift, from.alphaLoss, to.alphaLoss, to.alphaShift, to.alphaMask),
          r(from.redShift, from.redLoss, to.redLoss, to.redShift, to.redMask),
          g(from.greenShift, from.greenLoss, to.greenLoss, to.greenShift, to.greenMask),
          b(from.blueShift, from.blueLoss, to.blueLoss, to.blueShift, to.blueMask)
    {
    }
    std::uint32_t operator()(std::uint32_t p) const { return a(p) | r(p) | g(p) | b(p); }
};

bool hasEightBitRgb(const PixelFormat& f)
{
    return f.bitsPerPixel == 32 && f.redMask == 0x00FF0000u && f.greenMask == 0x0000FF00u && f.blueMask == 0x000000FFu;
}

} // namespace

void convertRows(const PixelFormat& from, const std::uint8_t* src, std::ptrdiff_t srcPitch, const PixelFormat& to,
                 std::uint8_t* dst, std::ptrdiff_t dstPitch, int width, int height)
{
    const bool wideSrc = from.bitsPerPixel == 32;
    const bool wideDst = to.bitsPerPixel == 32;
    // The common case, a decoded A8R8G8B8 image copied into an X8R8G8B8 display, is a masked copy.
    if (wideSrc && wideDst) {
        if (const std::uint32_t keep = sharedChannelBits(from, to)) {
#if defined(__x86_64__)
            if (!compat::ddraw::useAvx2())
                return keepBitsRowsSse2(src, srcPitch, dst, dstPitch, width, height, keep);
#endif
            return runKernel<Wide, Wide>(src, srcPitch, dst, dstPitch, width, height, KeepBits{keep});
        }
    }
    // A decoded picture into a 16-bit display, as every picture is loaded there.
    if (hasEightBitRgb(from) && to.bitsPerPixel == 16 && to.alphaMask == 0 && to.blueMask == 0x001Fu) {
        if (to.redMask == 0xF800u && to.greenMask == 0x07E0u) {
#if defined(__x86_64__)
            return (compat::ddraw::useAvx2() ? narrowRows565Avx2 : narrowRows565Sse2)(src, srcPitch, dst, dstPitch,
                                                                                      width, height);
#else
            return runKernel<Wide, Narrow>(src, srcPitch, dst, dstPitch, width, height, NarrowRgb<11, 6>{});
#endif
        }
        if (to.redMask == 0x7C00u && to.greenMask == 0x03E0u)
            return runKernel<Wide, Narrow>(src, srcPitch, dst, dstPitch, width, height, NarrowRgb<10, 5>{});
    }
    const Channelwise kernel(from, to);
    if (wideSrc && wideDst)
        runKernel<Wide, Wide>(src, srcPitch, dst, dstPitch, width, height, kernel);
    else if (wideSrc)
        runKernel<Wide, Narrow>(src, srcPitch, dst, dstPitch, width, height, kernel);
    else if (wideDst)
        runKernel<Narrow, Wide>(src, srcPitch, dst, dstPitch, width, height, kernel);
    else
        runKernel<Narrow, Narrow>(src, srcPitch, dst, dstPitch, width, height, kernel);
}

} // namespace raster
