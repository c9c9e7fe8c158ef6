#include "compat/memory/LargeBlocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARRY_LARGE_BLOCKS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUARRY_LARGE_BLOCKS_ASAN 1
#endif
#ifdef QUARRY_LARGE_BLOCKS_ASAN
#include <sanitizer/asan_interface.h>
#endif

// Under the address sanitizer the regions are checked as the C library's blocks are: everything not
// handed out (free stretches, a block's rounding, a guard after each block) is poisoned, and a block is
// unpoisoned, to the byte, when taken. The leak sanitizer does not scan the regions: a block holds pixels
// and samples, never pointers, so nothing it points to is kept alive by it, and no stale bytes left in a
// region hide a real leak. A block belongs to a LargeBlock, so it is lost only with its owner, and the
// leak sanitizer reports the owner.

namespace compat::memory {

namespace {

constexpr std::size_t blockAlignment = 64;

#ifdef QUARRY_LARGE_BLOCKS_ASAN
// Bytes kept poisoned after each block, so that an overrun into the next block is caught. Like the
// sanitizer's own (its redzones grow with the block up to 2 KiB): a thirty-second of the block, from a
// line to 2 KiB.
std::size_t guardAfter(std::size_t bytes)
{
    return std::clamp<std::size_t>(bytes / 32 / blockAlignment * blockAlignment, blockAlignment, 2048);
}
void poison(const void* start, std::size_t bytes)
{
    ASAN_POISON_MEMORY_REGION(start, bytes);
}
void unpoison(const void* start, std::size_t bytes)
{
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
}
#else
constexpr std::size_t guardAfter(std::size_t)
{
    return 0;
}
void poison(const void*, std::size_t) {}
void unpoison(const void*, std::size_t) {}
#endif

// `bytes` rounded up to a multiple of `unit` (a power of two); 0 when that overflows.
std::size_t roundUp(std::size_t bytes, std::size_t unit)
{
    if (bytes > SIZE_MAX - (unit - 1))
        return 0;
    return (bytes + unit - 1) & ~(unit - 1);
}

// A fresh mapping of `bytes` that starts on a `pageBytes` boundary, marked for huge pages; null when
// the system has no memory or address space left.
std::uint8_t* mapAligned(std::size_t bytes, std::size_t pageBytes)
{
    // Mapped with a page's worth to spare, then trimmed to start on a huge page boundary: the kernel backs
    // only aligned stretches with huge pages.
    const std::size_t mappedBytes = bytes + pageBytes;
    void* mapped = mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<std::uint8_t*>(mapped);
    auto* base = reinterpret_cast<std::uint8_t*>(roundUp(reinterpret_cast<std::uintptr_t>(start), pageBytes));
    if (base > start)
        munmap(start, static_cast<std::size_t>(base - start));
    if (std::uint8_t* end = base + bytes; end < start + mappedBytes)
        munmap(end, static_cast<std::size_t>(start + mappedBytes - end));
    // A hint: where the kernel has no huge pages to give, this fails and the memory is ordinary.
    madvise(base, bytes, MADV_HUGEPAGE);
    return base;
}

constexpr std::size_t hugePageBytes = 2u << 20;

// What a zeroed block of `bytes` maps: whole huge pages, with its guard; 0 when that overflows.
std::size_t zeroedMappingBytes(std::size_t bytes)
{
    const std::size_t guard = guardAfter(bytes);
    return bytes > SIZE_MAX - guard ? 0 : roundUp(bytes + guard, hugePageBytes);
}

} // namespace

std::size_t BlockArena::footprint(std::size_t bytes)
{
    const std::size_t guard = guardAfter(bytes);
    if (bytes == 0 || bytes > SIZE_MAX - guard)
        return 0;
    return roundUp(bytes + guard, blockAlignment);
}

BlockArena::BlockArena(std::size_t regionBytes, std::size_t pageBytes) : regionBytes(regionBytes), pageBytes(pageBytes)
{
}

BlockArena::~BlockArena()
{
    for (auto& region : regions) {
        // Whatever is mapped here next starts clean.
        unpoison(region->base, region->bytes);
        munmap(region->base, region->bytes);
    }
}

BlockArena::Region* BlockArena::mapRegion(std::size_t bytes)
{
    std::uint8_t* base = mapAligned(bytes, pageBytes);
    if (base == nullptr)
        return nullptr;
    auto region = std::make_unique<Region>();
    region->base = base;
    region->bytes = bytes;
    region->free.emplace(0, bytes);
    region->released.assign(bytes / pageBytes, true);
    poison(base, bytes);
    auto at = std::lower_bound(regions.begin(), regions.end(), base,
                               [](const std::unique_ptr<Region>& r, const std::uint8_t* b) { return r->base < b; });
    return regions.insert(at, std::move(region))->get();
}

void BlockArena::unmapRegion(std::size_t index)
{
    Region& region = *regions[index];
    unpoison(region.base, region.bytes);
    munmap(region.base, region.bytes);
    regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(index));
}

std::uint8_t* BlockArena::take(std::size_t bytes)
{
    const std::size_t rounded = footprint(bytes);
    if (rounded == 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    Region* chosen = nullptr;
    std::map<std::size_t, std::size_t>::iterator stretch;
    // The lowest free stretch that fits, so that what is in use stays packed at the bottom.
    for (auto& region : regions) {
        for (auto it = region->free.begin(); it != region->free.end(); ++it) {
            if (it->second >= rounded) {
                chosen = region.get();
                stretch = it;
                break;
            }
        }
        if (chosen != nullptr)
            break;
    }
    if (chosen == nullptr) {
        const std::size_t ownBytes = rounded > regionBytes / 2 ? roundUp(rounded, pageBytes) : regionBytes;
        if (ownBytes == 0 || (chosen = mapRegion(ownBytes)) == nullptr)
            return nullptr;
        stretch = chosen->free.begin();
    }
    const std::size_t offset = stretch->first;
    const std::size_t left = stretch->second - rounded;
    chosen->free.erase(stretch);
    if (left > 0)
        chosen->free.emplace(offset + rounded, left);
    chosen->inUse += rounded;
    for (std::size_t page = offset / pageBytes; page <= (offset + rounded - 1) / pageBytes; ++page)
        chosen->released[page] = false;
    unpoison(chosen->base + offset, bytes);
    return chosen->base + offset;
}

void BlockArena::give(std::uint8_t* block, std::size_t bytes)
{
    if (block == nullptr)
        return;
    const std::size_t rounded = footprint(bytes);
    std::lock_guard<std::mutex> lock(mutex);
    auto after = std::upper_bound(regions.begin(), regions.end(), block,
                                  [](const std::uint8_t* b, const std::unique_ptr<Region>& r) { return b < r->base; });
    if (after == regions.begin())
        return;
    const std::size_t index = static_cast<std::size_t>(after - regions.begin()) - 1;
    Region& region = *regions[index];
    std::size_t offset = static_cast<std::size_t>(block - region.base);
    if (offset >= region.bytes)
        return;
    std::size_t length = rounded;
    region.inUse -= rounded;
    // Before the stretch is free for another thread to take.
    poison(block, rounded);
    // Joined with the free stretches on either side.
    auto next = region.free.lower_bound(offset);
    if (next != region.free.end() && next->first == offset + length) {
        length += next->second;
        next = region.free.erase(next);
    }
    if (next != region.free.begin()) {
        auto previous = std::prev(next);
        if (previous->first + previous->second == offset) {
            offset = previous->first;
            length += previous->second;
            region.free.erase(previous);
        }
    }
    region.free.emplace(offset, length);
    if (region.inUse == 0 && regions.size() > 1) {
        returned +=
            static_cast<std::size_t>(std::count(region.released.begin(), region.released.end(), false)) * pageBytes;
        unmapRegion(index);
        return;
    }
    releasePages(region, offset, length);
}

void BlockArena::releasePages(Region& region, std::size_t offset, std::size_t length)
{
    std::size_t page = roundUp(offset, pageBytes) / pageBytes;
    const std::size_t end = (offset + length) / pageBytes;
    while (page < end) {
        if (region.released[page]) {
            ++page;
            continue;
        }
        std::size_t last = page;
        while (last < end && !region.released[last])
            region.released[last++] = true;
        madvise(region.base + page * pageBytes, (last - page) * pageBytes, MADV_DONTNEED);
        returned += (last - page) * pageBytes;
        page = last;
    }
}

BlockArena::Use BlockArena::use() const
{
    std::lock_guard<std::mutex> lock(mutex);
    Use use;
    use.regions = regions.size();
    for (const auto& region : regions)
        use.inUseBytes += region->inUse;
    use.returnedBytes = returned;
    return use;
}

BlockArena& sharedArena()
{
    // Never destroyed: blocks released during static destruction still find it.
    static BlockArena* arena = new BlockArena;
    return *arena;
}

void LargeBlockRelease::operator()(std::uint8_t* block) const
{
    switch (from) {
    case From::Library: delete[] block; break;
    case From::Arena: sharedArena().give(block, bytes); break;
    case From::Mapping:
        // Only its tail was poisoned.
        unpoison(block + bytes, zeroedMappingBytes(bytes) - bytes);
        munmap(block, zeroedMappingBytes(bytes));
        break;
    }
}

LargeBlock takeLargeBlock(std::size_t bytes)
{
    if (bytes >= smallestLargeBlock)
        return LargeBlock(sharedArena().take(bytes), LargeBlockRelease{LargeBlockRelease::From::Arena, bytes});
    return LargeBlock(new (std::nothrow) std::uint8_t[bytes],
                      LargeBlockRelease{LargeBlockRelease::From::Library, bytes});
}

LargeBlock mapZeroedBlock(std::size_t bytes)
{
    if (bytes < smallestLargeBlock)
        return LargeBlock(new (std::nothrow) std::uint8_t[bytes](),
                          LargeBlockRelease{LargeBlockRelease::From::Library, bytes});
    const std::size_t mappedBytes = zeroedMappingBytes(bytes);
    std::uint8_t* block = mappedBytes != 0 ? mapAligned(mappedBytes, hugePageBytes) : nullptr;
    if (block != nullptr)
        poison(block + bytes, mappedBytes - bytes);
    return LargeBlock(block, LargeBlockRelease{LargeBlockRelease::From::Mapping, bytes});
}

} // namespace compat::memory
