// The registry file's reader on arbitrary text: it keeps every line it can read, and what it keeps must
// write out in a form whose length it knew beforehand, no longer than four times the text and the game's
// first comment (so that a file costs in proportion to the part the registry reads), and that reads back
// whole and writes out the same again. The keys it read are then looked up halfway down, given a value
// there and deleted, as the registry calls do, and the length it keeps must be the text's after each
// change. Keys held in memory are made below them too: those change nothing in the text until one gets a
// value, and go again without changing it.
#include "compat/win32/registry/RegistryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void checkSize(const compat::RegistryFile& file)
{
    if (file.format().size() != file.formattedSize())
        std::abort();
}

// The key lines of a written text, at most `most` of them.
std::vector<std::string> keyPaths(const std::string& written, std::size_t most)
{
    std::vector<std::string> paths;
    for (std::size_t at = written.find("\n["); at != std::string::npos && paths.size() < most;
         at = written.find("\n[", at + 1)) {
        const std::size_t end = written.find("]\n", at);
        if (end == std::string::npos)
            break;
        paths.push_back(written.substr(at + 2, end - at - 2));
    }
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    compat::RegistryFile first = compat::RegistryFile::parse(text);
    std::string written = first.format();
    if (written.size() != first.formattedSize() ||
        written.size() > 4 * text.size() + compat::RegistryFile().formattedSize())
        std::abort();
    compat::RegistryFile second = compat::RegistryFile::parse(written);
    if (second.unreadableCount() != 0 || second.format() != written)
        std::abort();

    // Each change formats the whole text to check it: a few changes on a small text keep a run fast.
    if (written.size() > 64 * 1024)
        return 0;
    compat::RegistryValue value;
    value.name = "fuzz";
    value.type = 1; // REG_SZ
    bool odd = false;
    for (const std::string& path : keyPaths(written, 8)) {
        const std::size_t half = path.find('\\', path.size() / 2);
        const std::string upper = half == std::string::npos ? path : path.substr(0, half);
        // Below the key halfway down, and below the key itself: a chain of held keys, which the text does
        // not show, and every other time one of them given a value, which brings it and the held keys
        // above it into the text.
        for (const std::string& below : {upper, path}) {
            const std::string heldPath = below + "\\held\\a\\b";
            if (!compat::RegistryFile::nameableKeyPath(heldPath))
                continue;
            const std::string before = second.format();
            bool created = false;
            compat::RegistryKey& held = second.holdKey(heldPath, created);
            if (!created) // the text holds it
                continue;
            if (second.format() != before || !held.heldInMemory())
                std::abort();
            checkSize(second);
            if ((odd = !odd)) {
                value.text = below;
                second.setValue(*second.findKeySplitting(below + "\\held\\a"), value);
                checkSize(second);
            }
            const std::string kept = second.format();
            if (!second.removeKey(heldPath) || second.format() != kept)
                std::abort();
            checkSize(second);
        }
        if (compat::RegistryKey* key = second.findKeySplitting(upper)) {
            checkSize(second);
            value.text = path;
            second.setValue(*key, value);
            checkSize(second);
        }
        second.removeKey(path);
        checkSize(second);
    }
    return 0;
}
