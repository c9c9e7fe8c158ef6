// Image files made in memory for tests, fuzz seeds and benchmarks: Windows bitmaps written byte by
// byte, PNG and JPEG through the libraries' own encoders. Nothing binary is kept in the repository.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits little-endian, low byte first, as the bitmap's fields are stored; 0x1234
// gives 34 12, and higher bits are dropped.
inline void put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Two halves, low half first, so 0x00010203 gives 03 02 01 00.
inline void put32(Bytes& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A Windows bitmap. The pixel data is given as stored in the file (rows bottom-up and padded, or a
// run-length stream); the palette as blue-green-red triples.
struct BmpSpec {
    int width = 1;
    int height = 1;
    int bits = 8;
    std::uint32_t compression = 0;
    // The 12-byte header, with 16-bit width and height and three-byte palette entries.
    bool coreHeader = false;
    // Used only without coreHeader.
    std::uint32_t infoHeaderSize = 40;
    std::vector<std::uint32_t> masks;
    std::vector<std::uint8_t> palette;
    std::uint32_t coloursUsed = 0;
    std::int32_t pelsPerMeter = 0;
    Bytes pixels;
};

inline Bytes makeBmp(const BmpSpec& spec)
{
    Bytes header;
    // Core headers store each colour in three bytes, the others in four with a zero pad, so 256
    // colours take 768 or 1024 bytes; a palette whose size is not a multiple of three has its
    // partial tail left out.
    std::size_t paletteBytes = spec.coreHeader ? spec.palette.size() : spec.palette.size() / 3 * 4;
    std::uint32_t headerSize = spec.coreHeader ? 12 : spec.infoHeaderSize;
    // The 14-byte file header, then the info header, the masks and the palette; an 8-bit picture
    // with the 40-byte header, no masks and 256 colours starts its pixels at 14 + 40 + 1024 =
    // 1078.
    std::uint32_t dataOffset = static_cast<std::uint32_t>(14 + headerSize + spec.masks.size() * 4 + paletteBytes);
    header.push_back('B');
    header.push_back('M');
    // The file's size: everything before the pixels, plus the pixels as given.
    put32(header, static_cast<std::uint32_t>(dataOffset + spec.pixels.size()));
    // The two reserved fields, zero.
    put32(header, 0);
    put32(header, dataOffset);
    put32(header, headerSize);
    if (spec.coreHeader) {
        put16(header, static_cast<unsigned>(spec.width));
        put16(header, static_cast<unsigned>(spec.height));
        put16(header, 1);
        put16(header, static_cast<unsigned>(spec.bits));
    } else {
        put32(header, static_cast<std::uint32_t>(spec.width));
        put32(header, static_cast<std::uint32_t>(spec.height));
        put16(header, 1);
        put16(header, static_cast<unsigned>(spec.bits));
        put32(header, spec.compression);
        // The image size is taken from the bytes supplied, whatever stream they hold.
        put32(header, static_cast<std::uint32_t>(spec.pixels.size()));
        put32(header, static_cast<std::uint32_t>(spec.pelsPerMeter));
        put32(header, static_cast<std::uint32_t>(spec.pelsPerMeter));
        put32(header, spec.coloursUsed);
        put32(header, 0);
        // Later header versions: the masks first, the rest zero.
        std::size_t extra = headerSize - 40;
        // One word per four extra bytes: a 108-byte header gets 17 words, the masks in the first
        // of them.
        for (std::size_t i = 0; i < extra; i += 4)
            put32(header, i / 4 < spec.masks.size() && headerSize > 40 ? spec.masks[i / 4] : 0);
    }
    // With the 40-byte or core header, the masks follow the header as words of their own.
    if (headerSize == 40 || spec.coreHeader) {
        for (std::uint32_t mask : spec.masks)
            put32(header, mask);
    }
    // Whole triples only: `i + 2 < size` keeps a trailing partial triple out.
    for (std::size_t i = 0; i + 2 < spec.palette.size(); i += 3) {
        header.insert(header.end(), spec.palette.begin() + static_cast<std::ptrdiff_t>(i),
                      spec.palette.begin() + static_cast<std::ptrdiff_t>(i + 3));
        if (!spec.coreHeader)
            header.push_back(0);
    }
    // The pixels come right after the palette, so the buffer ends up holding the whole file.
    header.insert(header.end(), spec.pixels.begin(), spec.pixels.end());
    return header;
}

// A PNG of the given colour type and depth; rows hold the packed samples, height rows in a row.
struct PngSpec {
    int width = 1;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::uint32_t pixelsPerMeter = 0;
    Bytes rows;
};

// libpng's write callback; the I/O pointer is the Bytes that png_set_write_fn registered.
inline void appendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush: every chunk is already in memory.
inline void flushPngBytes(png_structp) {}

// Empty on a library error.
inline Bytes encodePng(const PngSpec& spec)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The row length comes from the total bytes over the height; a 2 by 2 RGB picture at 8 bits
    // has 12 bytes, so 6 per row.
    std::size_t rowBytes = spec.rows.size() / static_cast<std::size_t>(spec.height);
    std::vector<png_bytep> rowPointers(static_cast<std::size_t>(spec.height));
    for (int y = 0; y < spec.height; ++y)
        rowPointers[static_cast<std::size_t>(y)] = const_cast<png_bytep>(spec.rows.data()) + rowBytes * y;
    // libpng jumps back here on an error; the structures are freed and the partial output is
    // emptied, so a failure gives no bytes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, appendPngBytes, flushPngBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), spec.bitDepth,
                 spec.colourType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, const_cast<png_colorp>(spec.palette.data()), static_cast<int>(spec.palette.size()));
    if (spec.pixelsPerMeter != 0)
        png_set_pHYs(png, info, spec.pixelsPerMeter, spec.pixelsPerMeter, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A baseline JPEG of 1 (grey) or 3 (RGB) components; pixels row by row.
inline Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels, int quality = 90, int density = 0)
{
    // libjpeg's standard error manager ends the program on a fatal error instead of returning.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the buffer; its size is known once compression finishes, and it
    // is freed with std::free after the copy.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // Any count other than 1 is taken as RGB.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (density > 0) {
        // Unit 1 is dots per inch in JFIF.
        info.density_unit = 1;
        info.X_density = static_cast<UINT16>(density);
        info.Y_density = static_cast<UINT16>(density);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Each scanline starts at next_scanline * width * components bytes.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data()) +
                       static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Smooth gradients with a little noise, like a photograph: RGB rows of width * 3 bytes.
inline Bytes naturalRgb(int width, int height, std::uint32_t seed = 1)
{
    Bytes out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::uint32_t state = seed;
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // One linear congruential step per pixel, so the same seed always gives the same
            // bytes.
            state = state * 1664525u + 1013904223u;
            // The top four bits less 8: noise from -8 to 7.
            int noise = static_cast<int>((state >> 24) & 15) - 8;
            // Red rises with x, green with y, and blue with both; for a width of 4, x = 2 gives
            // red 127.
            int base[3] = {x * 255 / width, y * 255 / height, (x + y) * 255 / (width + height)};
            for (int c = 0; c < 3; ++c) {
                int value = base[c] + noise;
                // Clamped to 0..255, so noise at the ends cannot wrap.
                out[i++] = static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
            }
        }
    }
    return out;
}

} // namespace testsupport
