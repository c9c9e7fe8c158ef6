// The golden pictures the desktop tests compare the screen with, and the one rule that renews them:
// QUARRYTIDE_UPDATE_GOLDEN=1 keeps the pictures seen as the new golden ones (to be looked at before they
// are committed); any other value, or none, compares. A run that renewed some pictures and compared
// others would leave a set no run ever saw.
#pragma once

#include "compat/host/testing.h"

#include <gtest/gtest.h>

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

// The golden picture at `path`: read into `kept` for the caller to compare with; or, when renewing,
// `seen` written there instead (its folder made). False when there is nothing to compare: renewed, or
// missing (a failure that names it and says how to take it).
inline bool goldenPicture(const std::string& path, const compat::host::Picture& seen, compat::host::Picture& kept)
{
    if (renewingGoldenPictures()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        EXPECT_TRUE(compat::host::writePng(seen, path)) << path;
        return false;
    }
    const bool read = compat::host::readPng(path, kept);
    EXPECT_TRUE(read) << path << " is missing; run with QUARRYTIDE_UPDATE_GOLDEN=1 and look at the picture";
    return read;
}

} // namespace testsupport
