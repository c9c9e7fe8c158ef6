/*
 * Turns presented frames into pictures of 0x00RRGGBB pixels and moves pictures to and from PNG
 * files. copyIntoPixels does the conversion for any changed area, toPicture applies it to a whole
 * frame, and writePng and readPng keep the same pixel layout across a file's round trip.
 */
#include "compat/host/testing.h"

#include <png.h>

#include <cstring>

namespace compat::host {

void copyIntoPicture(const Frame& frame, const Area& area, Picture& picture)
{
    copyIntoPixels(frame, area, picture.pixels.data());
}

void copyIntoPixels(const Frame& frame, const Area& area, std::uint32_t* pixels)
{
    const auto* base = static_cast<const std::uint8_t*>(frame.pixels);
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * frame.pitch;
        // Output rows are frame.width long and keep the area's own position, so the buffer must
        // hold width by height pixels.
        std::uint32_t* out = pixels + static_cast<std::size_t>(y) * frame.width;
        if (frame.bitsPerPixel == 16) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                std::uint16_t p;
                std::memcpy(&p, row + 2 * x, 2);
                const std::uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
                // Each field's top bits fill its low bits, so the full range maps to the full
                // range: red 0x1F gives 0xF8|0x07 = 0xFF, red 0x10 gives 0x84.
                out[x] = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
            }
        } else {
            for (int x = area.x; x < area.x + area.width; ++x) {
                std::uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                // The X byte is dropped, so a picture never carries it.
                out[x] = p & 0x00FFFFFF;
            }
        }
    }
}

Picture toPicture(const Frame& frame)
{
    Picture picture;
    // A null or empty frame gives a default Picture, not a zero-filled one.
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0)
        return picture;
    picture.width = frame.width;
    picture.height = frame.height;
    picture.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
    copyIntoPicture(frame, Area{0, 0, frame.width, frame.height}, picture);
    return picture;
}

bool writePng(const Picture& picture, const std::string& path)
{
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_BGRA; // 0x00RRGGBB in little-endian memory is B, G, R, 0
    // A copy keeps the caller's pixels as they are; alpha 0xFF makes the file opaque.
    std::vector<std::uint32_t> opaque(picture.pixels);
    for (std::uint32_t& p : opaque)
        p |= 0xFF000000u;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, opaque.data(), 0, nullptr);
    png_image_free(&image);
    return ok != 0;
}

bool readPng(const std::string& path, Picture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    // libpng converts whatever the file holds to BGRA.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    // On failure the picture is left unchanged.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    // Alpha is cleared so read pictures compare equal to those toPicture makes.
    for (std::uint32_t& p : pixels)
        p &= 0x00FFFFFF;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels = std::move(pixels);
    return true;
}

} // namespace compat::host
