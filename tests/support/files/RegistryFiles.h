// Registry files at the edge of what the game reads, built in the test rather than kept as fixtures of a
// MiB each: one the game wrote itself and that has no room left, and one made by hand that reads whole but
// would be longer than the limit once written as the game writes it.
#pragma once

#include "compat/win32/registry/RegistryFile.h"
#include "compat/win32/registry/registry.h"

#include <cstddef>
#include <string>

namespace testsupport {

// A registry file as the game writes it, `room` bytes short of the most the game reads, so that no new
// value or key fits in it. Its last value, "last" below HKEY_CURRENT_USER\Software\Other, holds a text of
// y's that fills it to that length.
inline std::string fullRegistryText(std::size_t room = 10)
{
    std::string text = compat::RegistryFile().format() + "\n[HKEY_CURRENT_USER\\Software\\Other]\n";
    for (int n = 0; text.size() + 1100 < compat::kRegistryFileLimit - room; ++n)
        text += "\"v" + std::to_string(n) + "\"=\"" + std::string(1000, 'x') + "\"\n";
    // "last"="..." and its line end: 10 characters besides the text.
    text += "\"last\"=\"" + std::string(compat::kRegistryFileLimit - room - text.size() - 10, 'y') + "\"\n";
    return text;
}

// A registry file a player made by hand, `size` bytes long (by default 48 bytes short of the most the game
// reads): a first comment shorter than the game's, a blank line before each key, one value per key, and no
// line end after its last line. Keys are HKEY_CURRENT_USER\Software\Hand\k<n>, each holding "v"; the last
// value is "last" below the last key, a text of z's that fills the file to its size. Written as the game
// writes it (its longer first comment, a line end after the last line), it is 51 bytes longer than it is:
// read whole, it has no room for the game to write it back, let alone for a change.
inline std::string handMadeRegistryText(std::size_t size = compat::kRegistryFileLimit - 48)
{
    std::string text = "; my settings\n";
    std::string key;
    for (int n = 0;; ++n) {
        const std::string next = "\n[HKEY_CURRENT_USER\\Software\\Hand\\k" + std::to_string(n) + "]\n";
        const std::string value = "\"v\"=\"" + std::string(64, 'a' + n % 26) + "\"\n";
        if (text.size() + next.size() + value.size() + 200 > size)
            break;
        text += next + value;
    }
    // "last"="..." without a line end: 9 characters besides the text.
    text += "\"last\"=\"" + std::string(size - text.size() - 9, 'z') + "\"";
    return text;
}

} // namespace testsupport
