/*
 * Builds a bitmap font from a picture. The constructor scans the holder's surface for glyph boxes,
 * either from a marker row along the picture's bottom or from bands in a mask map, and then maps
 * every byte to a glyph. PixelReader gives locked, bounds-checked pixel reads for those scans and
 * for computeTrims, which narrows each glyph by its ink. Double-byte fonts skip the scan results
 * and use a grid: cellBox turns a code into a cell, going through the code table that
 * loadCharacterFile fills when the font is compressed. Per-character getters return 0 for a byte
 * without a glyph.
 */
#include "platform/font/BitmapFont.h"

#include "compat/win32/path.h"
#include "platform/surface/DrawError.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/SurfaceHolder.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

// Pixel reads of a surface of 8, 16 or 32 bits, inside one lock. A lock that fails is recorded and
// the surface then reads as empty.
class PixelReader {
public:
    explicit PixelReader(Surface* surface) : surface(surface)
    {
        if (!surface)
            return;
        // The lock is held for the reader's whole life and released in the destructor, so a reader
        // should stay in a narrow scope around its reads.
        HRESULT result = surface->lock();
        if (FAILED(result)) {
            recordDrawError(result);
            return;
        }
        locked = true;
        const SurfaceDesc& desc = surface->getDesc();
        // A depth that is not 8, 16 or 32 bits (24, for example, gives 3) leaves base null and
        // width and height 0, so every read returns 0, though the lock is still released later.
        bytes = static_cast<int>(desc.format.bitsPerPixel / 8);
        if (bytes != 1 && bytes != 2 && bytes != 4)
            return;
        base = static_cast<const std::uint8_t*>(surface->pixels());
        pitch = desc.pitch;
        width = static_cast<int>(desc.width);
        height = static_cast<int>(desc.height);
    }
    ~PixelReader()
    {
        if (locked)
            surface->unlock();
    }
    PixelReader(const PixelReader&) = delete;
    PixelReader& operator=(const PixelReader&) = delete;

    // The raw value at (x, y); 0 outside the surface.
    std::uint32_t at(int x, int y) const
    {
        if (!base || x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        // The pitch may exceed width × bytes, so rows are stepped by pitch. For example, with
        // pitch 640 and 2 bytes, (3, 2) sits at byte 2 × 640 + 6 = 1286.
        const std::uint8_t* p = base + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * bytes;
        std::uint32_t v = 0;
        std::memcpy(&v, p, static_cast<std::size_t>(bytes));
        return v;
    }

    // Whether column x holds only 0 in rows top ... bottom - 1 (rows outside the surface count as 0).
    bool columnEmpty(int x, int top, int bottom) const
    {
        // The row range is clipped to the surface, so callers may pass -1 or a bottom past the
        // last row. An empty range reports the column as empty.
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            if (at(x, y) != 0)
                return false;
        return true;
    }

    int width = 0;
    int height = 0;

private:
    Surface* surface;
    bool locked = false;
    const std::uint8_t* base = nullptr;
    std::ptrdiff_t pitch = 0;
    int bytes = 0;
};

} // namespace

BitmapFont::BitmapFont(SurfaceHolder* image, const std::string& characters) : image(image), characters(characters)
{
    // The zero-sized placeholder glyph keeps the three vectors the same length. No byte is ever
    // mapped to it, because a search of an empty list finds nothing.
    if (characters.empty()) {
        glyphs.emplace_back(0, 0, 0, 0);
        leftTrim.push_back(0);
        rightTrim.push_back(0);
    } else if (Surface* surface = image ? image->getSurface() : nullptr) {
        scan(surface);
    }
    // Runs after the scan, because a byte is only mapped when its list position is below the
    // number of glyphs found.
    indexGlyphs();
}

// A mask map whose bottom line is empty holds bands of glyphs; otherwise the picture's own bottom
// line marks where each glyph ends.
void BitmapFont::scan(Surface* surface)
{
    const SurfaceDesc& desc = surface->getDesc();
    int width = static_cast<int>(desc.width), height = static_cast<int>(desc.height);
    // A mask map is consulted only when the holder's options carry BlendMask (see maskMap).
    Surface* map = maskMap();
    bool bottomLineEmpty = true;
    if (map) {
        PixelReader mask(map);
        // Any nonzero pixel in the mask's last row stops the test and sends the scan to the marker
        // layout.
        for (int x = 0; x < width && bottomLineEmpty; ++x)
            bottomLineEmpty = mask.at(x, height - 1) == 0;
    }
    if (map && bottomLineEmpty)
        scanGlyphs(map, width, height);
    else
        scanGlyphMarkers(surface);
}

BitmapFont::~BitmapFont() = default;

Surface* BitmapFont::maskMap() const
{
    // The draw-through-mask helpers in the text file read getMask directly; only the scans,
    // computeTrims and drawGlyphMask are gated by this flag.
    if (!image || !(image->getOptions()->flags & BlitOptions::BlendMask))
        return nullptr;
    return image->getMask();
}

void BitmapFont::scanGlyphMarkers(Surface* surface)
{
    PixelReader pixels(surface);
    const SurfaceDesc& desc = surface->getDesc();
    int width = static_cast<int>(desc.width), height = static_cast<int>(desc.height);
    int x = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        int start = x;
        // Each glyph runs from where the previous one ended up to and including the next nonzero
        // pixel of the bottom row. With markers at x = 7 and 15, the glyphs are (0, 0, 8, h - 1)
        // and (8, 0, 8, h - 1). The marker row itself is left out of the height.
        while (x < width && pixels.at(x, height - 1) == 0)
            ++x;
        // When the markers run out before the character list does, the later characters get no
        // glyph and indexGlyphs maps them to -1.
        if (x >= width)
            break;
        glyphs.emplace_back(start, 0, x - start + 1, height - 1);
        leftTrim.push_back(0);
        rightTrim.push_back(0);
        ++x;
    }
    lineHeight = height;
    // The characters list is never empty here, because the constructor scans only a non-empty
    // list. For example, a picture 160 wide with 20 characters gives a space of 8.
    spaceWidth = width / static_cast<int>(characters.size());
}

void BitmapFont::scanGlyphs(Surface* map, int width, int height)
{
    PixelReader mask(map);
    int bandTop = 0;
    long long total = 0;
    for (int y = 0; y < height; ++y) {
        // A nonzero pixel in column 0 marks the last row of a band, and that row is excluded from
        // the glyphs. For example, a mark at y = 12 after bandTop 0 yields glyphs 12 rows high at
        // y = 0.
        if (mask.at(0, y) == 0)
            continue;
        // Row y closes a band of glyphs; columns 0 and 1 never belong to one.
        int glyphStart = -1;
        // A glyph is a run of columns with ink somewhere in the band's rows. A run still open at
        // the right edge is not recorded.
        for (int x = 2; x < width; ++x) {
            bool empty = mask.columnEmpty(x, bandTop, y);
            if (glyphStart < 0 && !empty) {
                glyphStart = x;
            } else if (glyphStart >= 0 && empty) {
                glyphs.emplace_back(glyphStart, bandTop, x - glyphStart, y - bandTop);
                leftTrim.push_back(0);
                rightTrim.push_back(0);
                total += x - glyphStart;
                glyphStart = -1;
            }
        }
        bandTop = y + 1;
    }
    // A picture without glyphs has neither a line height nor an average width.
    lineHeight = glyphs.empty() ? 0 : glyphs.front().height;
    // The space width is the mean glyph width. For example, widths 5 and 7 give 6.
    spaceWidth = glyphs.empty() ? 0 : static_cast<int>(total / static_cast<long long>(glyphs.size()));
}

void BitmapFont::computeTrims(int baseline, int height)
{
    Surface* map = maskMap();
    if (!map)
        return;
    PixelReader mask(map);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const RectangleValue& g = glyphs[i];
        // The strip covers rows top to top + height - 1. For example, g.y = 0, baseline = 10 and
        // height = 4 test rows 5 to 8. The long long arithmetic keeps large inputs from
        // overflowing before the clamp.
        long long top = static_cast<long long>(g.y) + baseline - height - 1;
        int clippedTop = static_cast<int>(std::clamp<long long>(top, -1, mask.height));
        int clippedBottom = static_cast<int>(std::clamp<long long>(top + height, -1, mask.height));
        bool gapSeen = false;
        int left = 0, right = 0;
        // Ink columns before the first empty column count as left trim. Ink columns after any
        // empty column count as right trim.
        for (int x = g.x; x < g.x + g.width; ++x) {
            if (mask.columnEmpty(x, clippedTop, clippedBottom))
                gapSeen = true;
            else if (gapSeen)
                ++right;
            else
                ++left;
        }
        // With a gap, the counts are added to the trims already stored, so repeated calls
        // accumulate. A glyph with no empty column in the strip has both trims reset to 0.
        if (gapSeen) {
            leftTrim[i] += left;
            rightTrim[i] += right;
        } else {
            leftTrim[i] = 0;
            rightTrim[i] = 0;
        }
    }
}

void BitmapFont::indexGlyphs()
{
    for (int c = 0; c < 256; ++c) {
        std::size_t index = characters.find(static_cast<char>(c));
        // find returns npos for an absent byte, which is never below the glyph count, so the byte
        // maps to -1. A byte listed twice keeps its first position.
        glyphOf[c] = index < glyphs.size() ? static_cast<std::int32_t>(index) : -1;
    }
}

int BitmapFont::glyphIndex(unsigned char c) const
{
    return glyphOf[c];
}

int BitmapFont::getGlyphHeight()
{
    // Double-byte fonts report the line height (set together with the cell height) instead of a
    // scanned glyph's height.
    if (doubleByte != 0)
        return lineHeight;
    return glyphs.empty() ? 0 : glyphs.front().height;
}

int BitmapFont::getGlyphWidth(unsigned char c)
{
    int i = glyphIndex(c);
    return i < 0 ? 0 : glyphs[static_cast<std::size_t>(i)].width;
}

int BitmapFont::getLeftTrim(unsigned char c)
{
    int i = glyphIndex(c);
    return i < 0 ? 0 : leftTrim[static_cast<std::size_t>(i)];
}

int BitmapFont::getRightTrim(unsigned char c)
{
    int i = glyphIndex(c);
    return i < 0 ? 0 : rightTrim[static_cast<std::size_t>(i)];
}

void BitmapFont::setCharHeight(int value)
{
    charHeight = value;
    lineHeight = value;
}

std::uint8_t BitmapFont::setCompressed(std::uint8_t value)
{
    compressed = value;
    return compressed;
}

RectangleValue BitmapFont::cellBox(unsigned code) const
{
    unsigned cell = code;
    // In a compressed grid, a code found at table slot k lives in cell 288 + k. A code missing
    // from the table falls back to cell 0.
    if (compressed) {
        cell = 0;
        for (int k = 0; k < codeTableSize; ++k) {
            if (codeTable[k] == static_cast<std::int32_t>(code)) {
                cell = 288 + static_cast<unsigned>(k);
                break;
            }
        }
    }
    // The grid has 32 cells to a row. For example, cell 300 is column 12, row 9, so its box starts
    // at (12 × charWidth, 9 × charHeight).
    int column = static_cast<int>(cell % 32), row = static_cast<int>(cell / 32);
    return RectangleValue(charWidth * column, charHeight * row, charWidth, charHeight);
}

void BitmapFont::loadCharacterFile(const std::string& fileName)
{
    std::ifstream in(compat::hostPath(fileName));
    std::string character;
    long long slot = 0;
    // Reading stops at the first record whose slot does not parse as a number. Records with a
    // one-byte character or a slot outside the table are skipped.
    while (in >> character >> slot) {
        if (character.size() < 2 || slot < 0 || slot >= codeTableSize)
            continue;
        auto b0 = static_cast<unsigned char>(character[0]), b1 = static_cast<unsigned char>(character[1]);
        // This is the same two-byte index that the text walker computes. For example, bytes 0xB0
        // 0xA1 give 15 × 94 + 0 = 1410. A later record for the same slot overwrites an earlier
        // one.
        codeTable[slot] = (b0 - 0xA1) * 94 + (b1 - 0xA1);
    }
}

void BitmapFont::restoreLost()
{
    // A font without an image has nothing to restore.
    if (image)
        image->check();
}

std::string BitmapFont::withoutMarkup(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t open = text.find('^', start);
        const std::size_t close = open == std::string::npos ? open : text.find('^', open + 1);
        // A "^" without a partner ends the loop, and everything from the last cut is kept. So
        // "a^FF^b" becomes "ab", while "a^b" stays "a^b".
        if (close == std::string::npos)
            return out + text.substr(start);
        out += text.substr(start, open - start);
        start = close + 1;
    }
}
