// Memory for large buffers that mostly live as long as the game: pictures, masks, sounds.
//
// Each page a process touches for the first time costs a page fault, and the kernel's small pages are
// 4 KiB: the game's fifty-odd MiB of pictures would cost over ten thousand faults at load, more than
// decoding them. Here such buffers are carved from regions aligned to 2 MiB that the kernel is asked to
// back with huge pages, so the same memory costs a few dozen faults. Where the kernel gives no huge
// pages, the regions behave as ordinary memory.
//
// Freed blocks are joined with their free neighbours and reused, lowest address first, so the memory in
// use stays packed; a free stretch that covers whole huge pages gives them back to the system, and a
// region left empty is unmapped (all but the first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace compat::memory {

// Blocks smaller than this come from the C library, whose bins serve the tiniest best. From here up (the
// small pictures and masks among them) a block packed among the large ones costs no page fault of its
// own, where the C library's heap would fault in each new page.
constexpr std::size_t smallestLargeBlock = 1024;

// A set of regions that blocks are carved from. The program shares one (takeLargeBlock); tests make
// their own with small regions.
class BlockArena {
public:
    // `regionBytes` (a multiple of `pageBytes`) is what each region reserves of the address space; a
    // block larger than half of it gets a region of its own. `pageBytes` is the huge page size, the unit
    // in which free memory is given back.
    explicit BlockArena(std::size_t regionBytes = 64u << 20, std::size_t pageBytes = 2u << 20);
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // A block of at least `bytes` (64-byte aligned) with undefined contents; null when the system has no
    // memory (or address space) left, or `bytes` is 0.
    std::uint8_t* take(std::size_t bytes);
    // Gives back a block `take` handed out, with the same `bytes`.
    void give(std::uint8_t* block, std::size_t bytes);
    // What a block of `bytes` takes of a region: whole 64-byte lines, and under the address sanitizer a
    // poisoned guard after it. 0 for no bytes or more than the address space.
    static std::size_t footprint(std::size_t bytes);

    struct Use {
        std::size_t regions = 0;       // regions mapped
        std::size_t inUseBytes = 0;    // handed out, each by its footprint
        std::size_t returnedBytes = 0; // free memory given back to the system since the arena was made
    };
    Use use() const;

private:
    struct Region {
        std::uint8_t* base = nullptr;
        std::size_t bytes = 0;
        std::size_t inUse = 0;
        std::map<std::size_t, std::size_t> free; // offset -> length, ordered by address
        std::vector<bool> released;              // per huge page: holds no memory of the system's
    };

    Region* mapRegion(std::size_t bytes);
    void unmapRegion(std::size_t index);
    // Hands the huge pages wholly inside the free stretch [offset, offset + length) back to the system.
    void releasePages(Region& region, std::size_t offset, std::size_t length);

    const std::size_t regionBytes;
    const std::size_t pageBytes;
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<Region>> regions; // by address
    std::size_t returned = 0;
};

// How a block goes back: where it came from, with its size.
struct LargeBlockRelease {
    enum class From : std::uint8_t { Library, Arena, Mapping };
    From from = From::Library;
    std::size_t bytes = 0;
    void operator()(std::uint8_t* block) const;
};
using LargeBlock = std::unique_ptr<std::uint8_t[], LargeBlockRelease>;

// A block of `bytes` with undefined contents, from the shared arena when it is large; null when memory
// runs out. Under the address sanitizer an access past its end, or after it was given back, is reported
// as for the C library's blocks.
LargeBlock takeLargeBlock(std::size_t bytes);

// A block that reads as zero from the start and takes memory only where it is written, in huge pages
// where the kernel has them: for a block much of which may never be written. A mapping of its own,
// given back whole when released. Null when memory runs out.
LargeBlock mapZeroedBlock(std::size_t bytes);

// The shared arena, for figures and tests.
BlockArena& sharedArena();

} // namespace compat::memory
