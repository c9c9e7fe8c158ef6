// The golden pictures the tests compare what is drawn with (the desktop tests' screens, the headless
// tests' fields and title), and the one rule that renews them: QUARRYTIDE_UPDATE_GOLDEN=1 keeps the
// pictures seen as the new golden ones (to be looked at before they are committed); any other value, or
// none, compares. A run that renewed some pictures and compared others would leave a set no run ever saw.
#pragma once

#include "compat/host/testing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace testsupport {

// Whether this run renews the golden pictures (and the figures kept with them) instead of comparing.
inline bool renewingGoldenPictures()
{
    const char* update = std::getenv("QUARRYTIDE_UPDATE_GOLDEN");
    return update != nullptr && std::strcmp(update, "1") == 0;
}

// The picture of `width` by `height` pixels that `pixelAt(x, y)` gives as 0x00RRGGBB (higher bits are
// dropped), for a drawing that is no frame of a host.
template <class PixelAt> compat::host::Picture pictureFrom(int width, int height, PixelAt pixelAt)
{
    compat::host::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(static_cast<std::uint32_t>(pixelAt(x, y)) & 0xFFFFFFu);
    return picture;
}

// Keeps `seen` as the golden picture at `path`, its folder made.
inline void renewGoldenPicture(const std::string& path, const compat::host::Picture& seen)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    EXPECT_TRUE(compat::host::writePng(seen, path)) << path;
}

// The golden picture at `path`: read into `kept` for the caller to compare with; or, when renewing,
// `seen` written there instead. False when there is nothing to compare: renewed, or missing (a failure
// that names it and says how to take it).
inline bool goldenPicture(const std::string& path, const compat::host::Picture& seen, compat::host::Picture& kept)
{
    if (renewingGoldenPictures()) {
        renewGoldenPicture(path, seen);
        return false;
    }
    const bool read = compat::host::readPng(path, kept);
    EXPECT_TRUE(read) << path << " is missing; run with QUARRYTIDE_UPDATE_GOLDEN=1 and look at the picture";
    return read;
}

} // namespace testsupport
