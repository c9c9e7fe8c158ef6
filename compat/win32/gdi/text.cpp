/*
 * Draws single-byte text with one process-wide FreeType face, opened the first time text is
 * measured or drawn and used only under its mutex. textWidth and textMetrics measure text, and
 * renderText hands each covered pixel of each glyph to a callback. MemoryDC::drawText takes the
 * colours and background mode that the Set functions store on the context. It packs them into the
 * surface's pixel format through channel masks, fills the text's cell when the mode is opaque,
 * then blends the text colour into each pixel the callback reports.
 */
#include "compat/win32/gdi/text.h"

#include "compat/win32/gdi/dib.h"
#include "compat/win32/gdi/gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace compat::win32 {

namespace {

// The size of the system font's cell: 16 pixels, text of about 12.
constexpr int pixelSize = 12;
// Tried in order when QUARRYTIDE_FONT is unset or its file does not open; the first that opens is
// used.
const char* const fontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// The FreeType face the system font is drawn with, one for the process: opened at the first text
// measured or drawn, and given back with its library by this holder at exit.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Set by the first ready() call, so a failed load is not retried and text stays unavailable
    // for the rest of the process.
    bool tried = false;
    std::mutex mutex;

    // Callers must hold `mutex`: the first call both loads the face and records the outcome.
    bool ready()
    {
        if (tried)
            return face != nullptr;
        tried = true;
        if (FT_Init_FreeType(&library) != 0)
            return false;
        const char* chosen = std::getenv("QUARRYTIDE_FONT");
        if (chosen != nullptr && FT_New_Face(library, chosen, 0, &face) == 0) {
            // the asked-for face
        } else {
            // A failed open of the chosen face must not leave a face pointer behind to be taken
            // for success.
            face = nullptr;
            for (const char* path : fontPaths)
                if (FT_New_Face(library, path, 0, &face) == 0)
                    break;
                else
                    face = nullptr;
        }
        if (face == nullptr)
            return false;
        FT_Set_Pixel_Sizes(face, 0, pixelSize);
        return true;
    }

    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// A function-local static, built on first use; its destructor releases FreeType at exit.
Face& theFace()
{
    static Face face;
    return face;
}

} // namespace

bool textMetrics(TextMetrics& metrics)
{
    Face& f = theFace();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (!f.ready())
        return false;
    // FreeType sizes are 26.6 fixed point, and >>6 drops the fraction. The descender is negative,
    // so an ascender of 704 and a descender of -192 give ascent 11 and height 896>>6 = 14.
    metrics.ascent = static_cast<int>(f.face->size->metrics.ascender >> 6);
    metrics.height = static_cast<int>((f.face->size->metrics.ascender - f.face->size->metrics.descender) >> 6);
    return true;
}

// Sums advances in 26.6 units and rounds down once at the end. Characters that fail to load add
// nothing, a length of zero or less gives 0, and -1 means no face.
int textWidth(const char* text, int length)
{
    Face& f = theFace();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (!f.ready())
        return -1;
    long width = 0;
    for (int i = 0; i < length; ++i) {
        // The unsigned cast maps bytes above 0x7F to code points 128 to 255 instead of negative
        // values.
        if (FT_Load_Char(f.face, static_cast<unsigned char>(text[i]), FT_LOAD_TARGET_MONO) == 0)
            width += f.face->glyph->advance.x;
    }
    return static_cast<int>(width >> 6);
}

bool renderText(int x, int y, const char* text, int length, const std::function<void(int, int, int)>& plot)
{
    Face& f = theFace();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (!f.ready())
        return false;
    // y is the top of the cell, and glyph bitmaps are placed relative to the baseline below it.
    const int baseline = y + static_cast<int>(f.face->size->metrics.ascender >> 6);
    // The pen stays in 26.6 units so fractional advances add up. Three advances of 6.5 pixels end
    // at 19.5, drawn at 19, not 18.
    long penX = static_cast<long>(x) << 6;
    for (int i = 0; i < length; ++i) {
        // Whole pixels, as the system font draws: exact colours, sharp at small sizes.
        if (FT_Load_Char(f.face, static_cast<unsigned char>(text[i]), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            continue;
        const FT_GlyphSlot glyph = f.face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const int left = static_cast<int>(penX >> 6) + glyph->bitmap_left;
        const int top = baseline - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const unsigned char* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                // Mono bitmaps pack eight pixels per byte, high bit first: column 10 is bit 5 of
                // byte 1. Gray bitmaps give coverage 0 to 255 directly.
                const int coverage = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                         ? (((line[col >> 3] >> (7 - (col & 7))) & 1) != 0 ? 255 : 0)
                                         : line[col];
                if (coverage != 0)
                    plot(left + static_cast<int>(col), top + static_cast<int>(row), coverage);
            }
        }
        penX += glyph->advance.x;
    }
    return true;
}

} // namespace compat::win32

namespace {

struct Channel {
    DWORD mask;
    int shift;
    int bits;
};

// shift is the lowest set bit and bits the length of the run of ones from there: 0x03E0 gives
// shift 5, bits 5. A mask of 0 gives bits 0.
Channel channelOf(DWORD mask)
{
    Channel c{mask, 0, 0};
    if (mask == 0)
        return c;
    while (((mask >> c.shift) & 1) == 0)
        ++c.shift;
    while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1) != 0)
        ++c.bits;
    return c;
}

// Widens to 8 bits by repeating the top bits, so full scale stays full. A 5-bit 31 becomes 248 | 7
// = 255.
int readChannel(DWORD pixel, const Channel& c)
{
    if (c.bits == 0)
        return 0;
    const DWORD v = (pixel & c.mask) >> c.shift;
    if (c.bits >= 8)
        return static_cast<int>(v >> (c.bits - 8));
    const DWORD widened = v << (8 - c.bits);
    return static_cast<int>((widened | (widened >> c.bits)) & 0xFF);
}

// The reverse of readChannel, which drops low bits: 255 into 5 bits gives 31.
DWORD writeChannel(int value, const Channel& c)
{
    if (c.bits == 0)
        return 0;
    const DWORD v = c.bits >= 8 ? static_cast<DWORD>(value) << (c.bits - 8) : static_cast<DWORD>(value) >> (8 - c.bits);
    return (v << c.shift) & c.mask;
}

} // namespace

bool MemoryDC::drawText(int x, int y, const char* text, int length)
{
    // Only 16- and 32-bit surfaces with pixels are drawn on. Empty text succeeds without drawing;
    // every other refused case fails.
    if (pixels == nullptr || (bitCount != 16 && bitCount != 32) || text == nullptr || length <= 0)
        return length == 0;
    DWORD r = redMask, g = greenMask, b = blueMask;
    // All-zero masks mean the default layouts: 5-5-5 for 16 bits and 8-8-8 for 32 bits.
    if (r == 0 && g == 0 && b == 0) {
        if (bitCount == 16) {
            r = 0x7C00;
            g = 0x03E0;
            b = 0x001F;
        } else {
            r = 0xFF0000;
            g = 0x00FF00;
            b = 0x0000FF;
        }
    }
    const Channel red = channelOf(r), green = channelOf(g), blue = channelOf(b), alpha = channelOf(alphaMask);
    const int bytes = static_cast<int>(bitCount / 8);
    auto* base = static_cast<BYTE*>(pixels);
    auto load = [&](int px, int py) {
        DWORD value = 0;
        // Copies only `bytes` bytes of each pixel, so the upper bytes of `value` stay zero for
        // 16-bit pixels.
        std::memcpy(&value, base + static_cast<long>(py) * pitch + static_cast<long>(px) * bytes,
                    static_cast<std::size_t>(bytes));
        return value;
    };
    auto store = [&](int px, int py, DWORD value) {
        std::memcpy(base + static_cast<long>(py) * pitch + static_cast<long>(px) * bytes, &value,
                    static_cast<std::size_t>(bytes));
    };
    auto pack = [&](int cr, int cg, int cb) {
        // The alpha mask is set in every pixel written.
        return writeChannel(cr, red) | writeChannel(cg, green) | writeChannel(cb, blue) | alpha.mask;
    };
    // A COLORREF holds red in its low byte, then green, then blue.
    const int fr = static_cast<int>(textColor & 0xFF), fg = static_cast<int>((textColor >> 8) & 0xFF),
              fb = static_cast<int>((textColor >> 16) & 0xFF);

    // The cell is the text's advance width by ascent plus descent, clipped to the surface.
    if (backMode == OPAQUE) {
        compat::win32::TextMetrics metrics;
        const int w = compat::win32::textWidth(text, length);
        if (w < 0 || !compat::win32::textMetrics(metrics))
            return false;
        const DWORD fill = pack(static_cast<int>(backColor & 0xFF), static_cast<int>((backColor >> 8) & 0xFF),
                                static_cast<int>((backColor >> 16) & 0xFF));
        for (int py = std::max(0, y); py < std::min<int>(height, y + metrics.height); ++py)
            for (int px = std::max(0, x); px < std::min<int>(width, x + w); ++px)
                store(px, py, fill);
    }
    return compat::win32::renderText(x, y, text, length, [&](int px, int py, int coverage) {
        if (px < 0 || py < 0 || px >= width || py >= height)
            return;
        const DWORD old = load(px, py);
        // A rounded linear blend: coverage 255 gives the text colour exactly, and coverage 128
        // from 0 toward 255 gives (32640 + 127) / 255 = 128.
        auto mix = [&](int from, int to) { return (from * (255 - coverage) + to * coverage + 127) / 255; };
        store(px, py,
              pack(mix(readChannel(old, red), fr), mix(readChannel(old, green), fg), mix(readChannel(old, blue), fb)));
    });
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    if (dc == nullptr)
        return CLR_INVALID;
    const COLORREF old = dc->textColor;
    // Keeps only the 24 colour bits and returns the previous colour; a null context gives
    // CLR_INVALID.
    dc->textColor = colour & 0xFFFFFF;
    return old;
}

COLORREF GetTextColor(HDC dc)
{
    return dc != nullptr ? dc->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    if (dc == nullptr)
        return CLR_INVALID;
    const COLORREF old = dc->backColor;
    dc->backColor = colour & 0xFFFFFF;
    return old;
}

COLORREF GetBkColor(HDC dc)
{
    return dc != nullptr ? dc->backColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    // An unknown mode returns 0 and leaves the current mode in place.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int old = dc->backMode;
    dc->backMode = mode;
    return old;
}

int GetBkMode(HDC dc)
{
    return dc != nullptr ? dc->backMode : 0;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (dc == nullptr || text == nullptr || length < 0)
        return FALSE;
    // What gets drawn depends on the context's own drawText; the base version refuses everything.
    return dc->drawText(x, y, text, length) ? TRUE : FALSE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* clip, LPCSTR text, UINT length, const int* dx)
{
    return TextOutA(dc, x, y, text, static_cast<int>(length));
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size)
{
    if (dc == nullptr || text == nullptr || size == nullptr || length < 0)
        return FALSE;
    compat::win32::TextMetrics metrics;
    const int w = compat::win32::textWidth(text, length);
    if (w < 0 || !compat::win32::textMetrics(metrics))
        return FALSE;
    size->cx = w;
    // The height is the face's line height, since all contexts share one face whatever `dc` is.
    size->cy = metrics.height;
    return TRUE;
}
