// The plain blending family. 5-5-5 and 5-6-5 rows go two pixels per 32-bit word through the biased
// pair formula when both pixels share an alpha; every other pixel takes the exact blend.
#include "platform/raster/BlendJob.h"

namespace raster::plain {
namespace {

// Reads the source row: pair() returns two adjacent 16-bit pixels as one 32-bit word for the pair
// formula.
struct ImageSource {
    const std::uint8_t* row;
    std::ptrdiff_t pitch;
    std::uint32_t pixel16(int x) const { return load16(row + 2 * x); }
    std::uint32_t pair(int x) const { return load32(row + 2 * x); }
    std::uint32_t pixel32(int x) const { return load32(row + 4 * x); }
    void nextRow() { row += pitch; }
};

// The tint's source: one colour everywhere.
struct ColorSource {
    std::uint32_t color;
    // Only the low 16 bits of the colour form a 16-bit pixel.
    std::uint32_t pixel16(int) const { return color & 0xFFFFu; }
    // Multiplying by 0x00010001 copies the pixel into both halves. For example, 0x1234 becomes
    // 0x12341234, which is two equal pixels for the pair formula.
    std::uint32_t pair(int) const { return (color & 0xFFFFu) * 0x00010001u; }
    std::uint32_t pixel32(int) const { return color; }
    void nextRow() {}
};

struct MapAlpha {
    const std::uint8_t* row;
    std::ptrdiff_t pitch;
    std::uint32_t operator()(int x) const { return row[x]; }
    void nextRow() { row += pitch; }
};

struct ScaledMapAlpha {
    MapAlpha map;
    std::uint32_t factor;
    // The product is shifted down by 8, so a factor up to 255 never lets the result reach 255. For
    // example, 255*255>>8 is 254 and 128*200>>8 is 100, so the copy shortcut never fires for
    // scaled maps.
    std::uint32_t operator()(int x) const { return (map(x) * factor) >> 8; }
    void nextRow() { map.nextRow(); }
};

bool isPairFormat(int code)
{
    return code == kFormat555 || code == kFormat565;
}

// Exact blend of one pixel of a one-at-a-time format (other 16-bit, 32-bit).
std::uint32_t mixSingle(const BlendJob& job, std::uint32_t s, std::uint32_t d, std::uint32_t a)
{
    // For other 16-bit layouts, the source and destination masks can differ, and both are passed.
    return job.formatCode == kFormat32 ? mixPixel(kLayout888, s, d, a)
                                       : mixInPlace(job.srcMasks, job.dstMasks, s, d, a);
}

std::uint32_t loadPixel(int code, const std::uint8_t* p)
{
    return code == kFormat32 ? load32(p) : load16(p);
}
void storePixel(int code, std::uint8_t* p, std::uint32_t v)
{
    if (code == kFormat32)
        store32(p, v);
    else
        store16(p, v);
}

// Walks the rectangle with a per-pixel alpha. Pairs of equal alpha: 0 skips, 255 copies, others take
// the pair formula; pairs of different alpha and an odd last pixel take the exact blend. Single-pixel
// formats skip 0 and copy 255 only when `shortcuts` says so (the tint blends every pixel).
template <class Source, class Alpha>
void blendWithAlphaMap(const BlendJob& job, Source src, Alpha alphaOf, bool shortcuts)
{
    const int code = job.formatCode;
    std::uint8_t* dstRow = job.dst;
    // Destination, source and alpha all advance one row together; ColorSource's nextRow does
    // nothing.
    for (int y = 0; y < job.height; ++y, dstRow += job.dstPitch, src.nextRow(), alphaOf.nextRow()) {
        if (isPairFormat(code)) {
            const Layout& l = layout16(code);
            int x = 0;
            for (; x + 1 < job.width; x += 2) {
                std::uint8_t* d = dstRow + 2 * x;
                const std::uint32_t a0 = alphaOf(x), a1 = alphaOf(x + 1);
                // Only equal alphas can share the pair formula. For example, alphas 0 and 0 skip
                // the pair, 255 and 255 copy the word, and 40 and 200 blend each pixel exactly.
                if (a0 == a1) {
                    if (a0 == 0)
                        continue;
                    store32(d, a0 == 255 ? src.pair(x) : mixPair(l, src.pair(x), load32(d), a0));
                } else {
                    store16(d, mixPixel(l, src.pixel16(x), load16(d), a0));
                    store16(d + 2, mixPixel(l, src.pixel16(x + 1), load16(d + 2), a1));
                }
            }
            // An odd last pixel gets the exact blend with no 0 or 255 shortcut.
            if (x < job.width)
                store16(dstRow + 2 * x, mixPixel(l, src.pixel16(x), load16(dstRow + 2 * x), alphaOf(x)));
        } else {
            const int bytes = code == kFormat32 ? 4 : 2;
            for (int x = 0; x < job.width; ++x) {
                std::uint8_t* d = dstRow + bytes * x;
                const std::uint32_t a = alphaOf(x);
                const std::uint32_t s = code == kFormat32 ? src.pixel32(x) : src.pixel16(x);
                // With shortcuts off, as in the tint, even alpha 0 and 255 go through mixSingle.
                if (shortcuts && a == 0)
                    continue;
                storePixel(code, d, shortcuts && a == 255 ? s : mixSingle(job, s, loadPixel(code, d), a));
            }
        }
    }
}

} // namespace

void blendRect(const BlendJob& job)
{
    const int code = job.formatCode;
    const std::uint32_t a = job.alpha;
    const std::uint8_t* srcRow = job.src;
    std::uint8_t* dstRow = job.dst;
    for (int y = 0; y < job.height; ++y, srcRow += job.srcPitch, dstRow += job.dstPitch) {
        if (isPairFormat(code)) {
            const Layout& l = layout16(code);
            int x = 0;
            // Every full pair takes the pair formula; with an odd width, the last pixel takes the
            // exact blend below.
            for (; x + 1 < job.width; x += 2)
                store32(dstRow + 2 * x, mixPair(l, load32(srcRow + 2 * x), load32(dstRow + 2 * x), a));
            if (x < job.width)
                store16(dstRow + 2 * x, mixPixel(l, load16(srcRow + 2 * x), load16(dstRow + 2 * x), a));
        } else {
            const int bytes = code == kFormat32 ? 4 : 2;
            for (int x = 0; x < job.width; ++x) {
                std::uint8_t* d = dstRow + bytes * x;
                storePixel(code, d, mixSingle(job, loadPixel(code, srcRow + bytes * x), loadPixel(code, d), a));
            }
        }
    }
}

void blendRectKeyed(const BlendJob& job)
{
    const int code = job.formatCode;
    const std::uint32_t a = job.alpha;
    const std::uint32_t key = job.colorKey;
    // The key is copied into both halves, so a pair whose two pixels are both keyed matches in one
    // compare.
    const std::uint32_t keyPair = (key & 0xFFFFu) * 0x00010001u;
    const std::uint8_t* srcRow = job.src;
    std::uint8_t* dstRow = job.dst;
    for (int y = 0; y < job.height; ++y, srcRow += job.srcPitch, dstRow += job.dstPitch) {
        if (isPairFormat(code)) {
            const Layout& l = layout16(code);
            int x = 0;
            for (; x + 1 < job.width; x += 2) {
                const std::uint32_t s = load32(srcRow + 2 * x);
                if (s == keyPair)
                    continue;
                const std::uint32_t d = load32(dstRow + 2 * x);
                std::uint32_t r = mixPair(l, s, d, a);
                // When one pixel of the pair is keyed, the pair is blended whole and the keyed
                // half is then restored from d. The half checked by isKey16(s) is taken first.
                if (isKey16(s, key))
                    r = (r & 0xFFFF0000u) | (d & 0xFFFFu);
                else if (isKey16(s >> 16, key))
                    r = (r & 0xFFFFu) | (d & 0xFFFF0000u);
                store32(dstRow + 2 * x, r);
            }
            if (x < job.width) {
                const std::uint32_t s = load16(srcRow + 2 * x);
                if (!isKey16(s, key))
                    store16(dstRow + 2 * x, mixPixel(l, s, load16(dstRow + 2 * x), a));
            }
        } else {
            const int bytes = code == kFormat32 ? 4 : 2;
            for (int x = 0; x < job.width; ++x) {
                const std::uint32_t s = loadPixel(code, srcRow + bytes * x);
                // 32-bit pixels are tested with isKey32 and 16-bit ones with isKey16.
                if (code == kFormat32 ? isKey32(s, key) : isKey16(s, key))
                    continue;
                std::uint8_t* d = dstRow + bytes * x;
                storePixel(code, d, mixSingle(job, s, loadPixel(code, d), a));
            }
        }
    }
}

void blendMask(const BlendJob& job)
{
    // Shortcuts are on, so single-pixel formats skip alpha 0 and copy alpha 255.
    blendWithAlphaMap(job, ImageSource{job.src, job.srcPitch}, MapAlpha{job.map, job.mapPitch}, true);
}

void blendMaskAlpha(const BlendJob& job)
{
    blendWithAlphaMap(job, ImageSource{job.src, job.srcPitch}, ScaledMapAlpha{{job.map, job.mapPitch}, job.alpha},
                      true);
}

void tint(const BlendJob& job)
{
    // The colour is a pixel of the destination's format, so other 16-bit layouts read it with the
    // destination's masks.
    BlendJob own = job;
    // This writes to a copy, so the caller's job keeps its own masks.
    own.srcMasks = job.dstMasks;
    // Shortcuts are off, so single-pixel formats blend every pixel, while pair formats still skip
    // and copy equal-alpha pairs.
    blendWithAlphaMap(own, ColorSource{job.color}, ScaledMapAlpha{{job.map, job.mapPitch}, job.alpha}, false);
}

} // namespace raster::plain
