/*
 * Implements the decoder base class. Each makeBmpFrom entry first closes any earlier source and
 * opens a new one of the matching kind. If opening fails, it raises with the open call's result
 * code. Otherwise the source becomes current and is decoded through decodeCurrent, which calls the
 * virtual makeBmp and closes the source after success and failure alike. makeBmp runs the
 * subclass's decode and can then convert the bitmap up to a requested depth.
 */
#include "platform/image/decode/PLImageDecoder.h"

#include <cstdio>

#include "platform/image/PLTextException.h"
#include "platform/image/PLTrace.h"
#include "platform/image/bitmap/PLBitmap.h"
#include "platform/image/bitmap/PLMemBitmap.h"
#include "platform/image/source/PLFileMapSource.h"
#include "platform/image/source/PLMemorySource.h"
#include "platform/image/source/PLResSource.h"

PLImageDecoder::~PLImageDecoder()
{
    close();
}

bool PLImageDecoder::isAcceptableSize(std::int64_t width, std::int64_t height)
{
    // The area is multiplied in 64 bits. A 16384 by 16384 picture passes both side checks, but its
    // 268435456 pixels exceed maxPixels (33554432), so it is refused.
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

PLImageDecoder::LineLock::LineLock(PLBitmap& bmp) : bmp(bmp)
{
    bmp.lock(false, true);
}

PLImageDecoder::LineLock::~LineLock()
{
    bmp.unlock();
}

void PLImageDecoder::makeBmpFromFile(const char* fileName, PLBitmap& bmp, int bpp, PLIProgressNotification* notifier)
{
    PLTrace::tracef(1, "--- Decoding file %s. ---\n", fileName);
    // Any source left from an earlier call is released before a new one is opened.
    close();
    auto source = std::make_unique<PLFileMapSource>(notifier);
    int result = source->open(fileName);
    if (result != 0) {
        char text[1200];
        std::snprintf(text, sizeof(text), "Opening %s failed", fileName);
        PLTrace::raise(result, text);
    }
    // Only a source that opened successfully becomes current, so close never handles one that
    // failed to open.
    current = std::move(source);
    decodeCurrent(bmp, bpp);
}

void PLImageDecoder::makeBmpFromResource(HMODULE module, int id, PLBitmap& bmp, int bpp, int type)
{
    PLTrace::tracef(1, "--- Decoding resource ID %i. ---\n", id);
    close();
    auto source = std::make_unique<PLResSource>();
    int result = source->open(module, id, type);
    if (result != 0) {
        char text[64];
        std::snprintf(text, sizeof(text), "Opening resource %i failed", id);
        PLTrace::raise(result, text);
    }
    current = std::move(source);
    decodeCurrent(bmp, bpp);
}

void PLImageDecoder::makeBmpFromMemory(const std::uint8_t* bytes, int size, PLBitmap& bmp, int bpp)
{
    PLTrace::tracef(1, "--- Decoding from memory at %p. ---\n", static_cast<const void*>(bytes));
    close();
    auto source = std::make_unique<PLMemorySource>();
    int result = source->open(bytes, size);
    if (result != 0) {
        char text[64];
        std::snprintf(text, sizeof(text), "Reading from memory at %p failed", static_cast<const void*>(bytes));
        PLTrace::raise(result, text);
    }
    current = std::move(source);
    decodeCurrent(bmp, bpp);
}

void PLImageDecoder::decodeCurrent(PLBitmap& bmp, int bpp)
{
    try {
        makeBmp(*current, bmp, bpp);
    } catch (...) {
        close();
        throw;
    }
    close();
}

void PLImageDecoder::makeBmp(PLSource& source, PLBitmap& bmp, int bpp)
{
    try {
        decode(bmp, source);
    } catch (...) {
        // A failed decode can leave the bitmap partly written, so clearUnfilled runs on it before
        // the exception continues.
        bmp.clearUnfilled();
        throw;
    }
    // With bpp 0, or bpp equal to the decoded depth, nothing is converted. An 8-bit result with
    // bpp 32 is copied into a 32-bit memory bitmap and assigned back. A 32-bit result with bpp 8
    // is refused.
    if (bpp == 0 || bpp == bmp.getBitsPerPixel())
        return;
    if (bmp.getBitsPerPixel() > bpp)
        PLTrace::raise(PLTextException::Unsupported, "Image bit depth doesn't match request.");
    PLMemBitmap converted;
    converted.createCopy(bmp, bpp);
    bmp = converted;
}

void PLImageDecoder::close()
{
    // Without a current source this does nothing, so decodeCurrent and the destructor may both
    // call it.
    if (current != nullptr) {
        current->close();
        current.reset();
    }
}
