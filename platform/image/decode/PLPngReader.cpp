/*
 * Decodes PNG data from a PLSource with libpng into an 8-bit bitmap for palette or grey images, or
 * a 32-bit bitmap otherwise. A PngJob is shared with libpng's callbacks: onRead copies bytes out
 * of the source, and onError records the message and jumps back into readHeader or readImage.
 * Those two functions then return false, so no C++ exception crosses the library. decode makes the
 * read and info structures, which PngJobOwner frees on every exit. It then reads the header with
 * transforms set, checks the size, fills the palette and has libpng write rows straight into the
 * bitmap's lines.
 */
#include "platform/image/decode/PLPngReader.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

#include "platform/image/PLTextException.h"
#include "platform/image/PLTrace.h"
#include "platform/image/bitmap/PLBitmap.h"
#include "platform/image/source/PLSource.h"

namespace {

// What libpng's callbacks share with the reader. The callbacks never throw: a C++ exception must not
// pass through the library's frames, so they record what happened and jump back to the reader.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PLSource* source = nullptr;
    // Only onRead sets this, so raiseLibraryError can report a short source as end of file rather
    // than a format error.
    bool endOfData = false;
    char message[256] = {};
};

PngJob* jobOf(png_structp png)
{
    return static_cast<PngJob*>(png_get_error_ptr(png));
}

void onError(png_structp png, png_const_charp message)
{
    PngJob* job = jobOf(png);
    // The copy is cut to fit the 256-byte buffer, and a null message becomes an empty one.
    std::snprintf(job->message, sizeof(job->message), "%s", message != nullptr ? message : "");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep target, png_size_t length)
{
    PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // The length is checked before reading, so a request longer than the remaining data never
    // reads past the source. Because png_error does not return, memcpy runs only when enough bytes
    // remain.
    if (length > static_cast<png_size_t>(job->source->getRemaining())) {
        job->endOfData = true;
        png_error(png, "End of file reached while decoding.");
    }
    std::memcpy(target, job->source->read(static_cast<int>(length)), length);
}

// The two stretches of library work. Each returns false when the library jumped back with an error;
// nothing in them has a destructor or can throw.
struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_size_t rowBytes = 0;
};

bool readHeader(PngJob& job, PngHeader& header)
{
    if (setjmp(png_jmpbuf(job.png)))
        return false;
    png_set_read_fn(job.png, &job, onRead);
    // libpng refuses a width or height above maxSide while reading the header; the pixel-count
    // limit is checked later by isAcceptableSize.
    png_set_user_limits(job.png, PLImageDecoder::maxSide, PLImageDecoder::maxSide);
    png_read_info(job.png, job.info);
    int interlace = 0;
    png_get_IHDR(job.png, job.info, &header.width, &header.height, &header.bitDepth, &header.colourType, &interlace,
                 nullptr, nullptr);
    // 16-bit samples are cut to 8 bits, and samples under 8 bits are unpacked to one byte each, so
    // palette and grey rows hold one byte per pixel.
    png_set_strip_16(job.png);
    png_set_packing(job.png);
    // RGB gains an opaque filler byte after each pixel, grey with alpha is expanded to colour, and
    // RGBA only swaps its order, giving blue, green, red and alpha. Palette and plain grey keep
    // one byte per pixel.
    switch (header.colourType) {
    case PNG_COLOR_TYPE_RGB:
        png_set_bgr(job.png);
        png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_expand(job.png);
        png_set_gray_to_rgb(job.png);
        png_set_bgr(job.png);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA: png_set_bgr(job.png); break;
    default: break;
    }
    png_set_interlace_handling(job.png);
    // Applying the transforms here makes rowBytes the size of a transformed row.
    png_read_update_info(job.png, job.info);
    header.rowBytes = png_get_rowbytes(job.png, job.info);
    return true;
}

bool readImage(PngJob& job, png_bytepp lines)
{
    if (setjmp(png_jmpbuf(job.png)))
        return false;
    png_read_image(job.png, lines);
    png_read_end(job.png, nullptr);
    return true;
}

// Frees the library's structures however decoding ends.
class PngJobOwner {
public:
    explicit PngJobOwner(PngJob& job) : job(job) {}
    ~PngJobOwner() { png_destroy_read_struct(&job.png, job.info != nullptr ? &job.info : nullptr, nullptr); }
    PngJobOwner(const PngJobOwner&) = delete;
    PngJobOwner& operator=(const PngJobOwner&) = delete;

private:
    PngJob& job;
};

[[noreturn]] void raiseLibraryError(const PngJob& job)
{
    if (job.endOfData)
        PLTrace::raise(PLTextException::EndOfFile, "End of file reached while decoding.\n");
    PLTrace::raise(PLTextException::FormatError, job.message);
}

} // namespace

void PLPngReader::decode(PLBitmap& bmp, PLSource& source)
{
    PngJob job;
    job.source = &source;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    if (job.png == nullptr)
        PLTrace::raise(PLTextException::OutOfMemory, "Out of memory.");
    // The owner is created right after the read struct, so a failed info struct or any later raise
    // still frees both structures.
    PngJobOwner owner(job);
    // Every chunk's CRC already covers the compressed bytes, so zlib's second checksum over the
    // inflated pixels only costs time (a tenth of the decoding): a damaged file still fails its CRC.
#ifdef PNG_IGNORE_ADLER32
    png_set_option(job.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    job.info = png_create_info_struct(job.png);
    if (job.info == nullptr)
        PLTrace::raise(PLTextException::OutOfMemory, "Out of memory.");

    PngHeader header;
    if (!readHeader(job, header))
        raiseLibraryError(job);
    // A 16384 by 4096 picture passes libpng's side limit, but its 67108864 pixels are twice
    // maxPixels, so it is refused here.
    if (!isAcceptableSize(header.width, header.height))
        PLTrace::raise(PLTextException::FormatError, "Image size out of range.");

    int width = static_cast<int>(header.width);
    int height = static_cast<int>(header.height);
    bool paletted = header.colourType == PNG_COLOR_TYPE_PALETTE;
    // The palette type also carries the colour bit, so it is ruled out first. Grey with alpha has
    // the alpha bit and becomes 32-bit; plain grey stays 8-bit.
    bool trueColour = !paletted && (header.colourType & (PNG_COLOR_MASK_COLOR | PNG_COLOR_MASK_ALPHA)) != 0;
    bmp.createToFill(width, height, trueColour ? 32 : 8, header.colourType & PNG_COLOR_MASK_ALPHA);
    // libpng writes rowBytes into each line, so a row longer than the bitmap's line is refused
    // before any writing.
    if (header.rowBytes > static_cast<png_size_t>(bmp.getBytesPerLine()))
        PLTrace::raise(PLTextException::FormatError, "Unexpected PNG row size.");

    if (paletted) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(job.png, job.info, &entries, &count);
        // At most 256 entries fit in the bitmap's palette.
        for (int i = 0; i < count && i < 256; ++i)
            bmp.getPalette()[i] = {entries[i].blue, entries[i].green, entries[i].red, 255};
    } else if (!trueColour) {
        // Grey: a ramp over the levels of the (at most 8-bit) samples.
        int levels = 1 << (header.bitDepth > 8 ? 8 : header.bitDepth);
        for (int i = 0; i < levels; ++i) {
            // For a 2-bit image, levels is 4 and the entries are 0, 85, 170 and 255. A 16-bit
            // image has already been cut to 8 bits and gets the full 256-step ramp.
            auto level = static_cast<std::uint8_t>(i * 255 / (levels - 1));
            bmp.getPalette()[i] = {level, level, level, 255};
        }
    }

    {
        LineLock lock(bmp);
        // The bitmap's line pointers serve as libpng's row pointers, so decoded rows land in place
        // while the lines are locked.
        if (!readImage(job, bmp.getLineArray()))
            raiseLibraryError(job);
    }

    png_uint_32 xPerMeter = 0;
    png_uint_32 yPerMeter = 0;
    int unit = 0;
    // Only a pHYs chunk measured per metre is turned into dots per inch; 2835 per metre gives 72.
    // Without one, the resolution is set to 0 by 0.
    if (png_get_pHYs(job.png, job.info, &xPerMeter, &yPerMeter, &unit) && unit == PNG_RESOLUTION_METER)
        bmp.setResolution(static_cast<int>(xPerMeter * 0.0254 + 0.5), static_cast<int>(yPerMeter * 0.0254 + 0.5));
    else
        bmp.setResolution(0, 0);
}
