#include "platform/raster/PixelConvert.h"

#include "platform/raster/PixelMath.h"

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
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        kernelRowsAvx2<In, Out>(src, srcPitch, dst, dstPitch, width, height, kernel);
    else
        kernelRows<In, Out>(src, srcPitch, dst, dstPitch, width, height, kernel);
}

// A 32-bit pixel into a 32-bit format that shares its channels: the shared bits kept, the rest cleared.
struct KeepBits {
    std::uint32_t keep;
    std::uint32_t operator()(std::uint32_t p) const { return p & keep; }
};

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
        if (const std::uint32_t keep = sharedChannelBits(from, to))
            return runKernel<Wide, Wide>(src, srcPitch, dst, dstPitch, width, height, KeepBits{keep});
    }
    // A decoded picture into a 16-bit display, as every picture is loaded there.
    if (hasEightBitRgb(from) && to.bitsPerPixel == 16 && to.alphaMask == 0 && to.blueMask == 0x001Fu) {
        if (to.redMask == 0xF800u && to.greenMask == 0x07E0u)
            return runKernel<Wide, Narrow>(src, srcPitch, dst, dstPitch, width, height, NarrowRgb<11, 6>{});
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
