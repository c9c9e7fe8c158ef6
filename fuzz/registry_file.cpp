// The registry file's reader on arbitrary text: whatever it keeps must write out in a form no longer
// than the limit the registry reads, whose length it knew beforehand, and that reads back whole and
// writes out the same again.
#include "compat/win32/registry/RegistryFile.h"
#include "compat/win32/registry/registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    compat::RegistryFile first = compat::RegistryFile::parse(text, compat::kRegistryFileLimit);
    std::string written = first.format();
    if (written.size() != first.formattedSize() || written.size() > compat::kRegistryFileLimit)
        std::abort();
    compat::RegistryFile second = compat::RegistryFile::parse(written, compat::kRegistryFileLimit);
    if (second.unreadableCount() != 0 || second.cutLine() != 0 || second.format() != written)
        std::abort();
    return 0;
}
