#include "compat/memory/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using compat::memory::BlockArena;

namespace {

// Small regions and pages, so that a test sees regions fill, empty and give pages back.
constexpr std::size_t kPage = 64 * 1024;
constexpr std::size_t kRegion = 16 * kPage;

bool allBytesAre(const std::uint8_t* block, std::size_t bytes, std::uint8_t value)
{
    for (std::size_t i = 0; i < bytes; ++i)
        if (block[i] != value)
            return false;
    return true;
}

} // namespace

TEST(BlockArena, BlocksArePackedFromTheBottomAndAFreedStretchIsJoinedWithItsNeighbours)
{
    BlockArena arena(kRegion, kPage);
    std::uint8_t* a = arena.take(1000);
    std::uint8_t* b = arena.take(1000);
    std::uint8_t* c = arena.take(1000);
    ASSERT_NE(a, nullptr);
    // Rounded to whole 64-byte lines (with a guard under the address sanitizer), one after another.
    const std::size_t line = BlockArena::footprint(1000);
    EXPECT_EQ(line % 64, 0u);
    EXPECT_EQ(b, a + line);
    EXPECT_EQ(c, b + line);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % kPage, 0u) << "a region starts on a page boundary";
    std::memset(a, 1, 1000);
    std::memset(b, 2, 1000);
    std::memset(c, 3, 1000);

    // a and b freed in either order become one stretch: a block of both their sizes fits where they were.
    arena.give(b, 1000);
    arena.give(a, 1000);
    std::uint8_t* both = arena.take(2048);
    EXPECT_EQ(both, a);
    EXPECT_TRUE(allBytesAre(c, 1000, 3)) << "the block in use beside them is untouched";
    // The lowest stretch that fits is taken: after c, not in a hole too small.
    arena.give(both, 2048);
    std::uint8_t* large = arena.take(4096);
    EXPECT_EQ(large, c + line);
    EXPECT_EQ(arena.use().inUseBytes, line + BlockArena::footprint(4096));
    EXPECT_EQ(arena.use().regions, 1u);
}

TEST(BlockArena, WholeFreePagesAreGivenBackOnceAndReadAsZeroWhenTakenAgain)
{
    BlockArena arena(kRegion, kPage);
    std::uint8_t* first = arena.take(3 * kPage);
    std::uint8_t* beside = arena.take(64);
    std::uint8_t* keeper = arena.take(100);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0xAB, 3 * kPage);
    EXPECT_EQ(arena.use().returnedBytes, 0u);

    arena.give(first, 3 * kPage);
    EXPECT_EQ(arena.use().returnedBytes, 3 * kPage) << "three whole pages free";
    // The block beside them joins the stretch, but the pages already given back are not given again,
    // and the page the kept block shares stays.
    arena.give(beside, 64);
    EXPECT_EQ(arena.use().returnedBytes, 3 * kPage);

    std::uint8_t* again = arena.take(2 * kPage);
    ASSERT_EQ(again, first);
    EXPECT_TRUE(allBytesAre(again, 2 * kPage, 0)) << "the system's fresh pages, not the old bytes";
    arena.give(again, 2 * kPage);
    arena.give(keeper, 100);
    EXPECT_EQ(arena.use().inUseBytes, 0u);
}

TEST(BlockArena, ARegionLeftEmptyIsUnmappedButTheLastOneStays)
{
    BlockArena arena(kRegion, kPage);
    // Larger than half a region: a region of its own, in whole pages.
    std::uint8_t* big = arena.take(kRegion - 100);
    std::uint8_t* small = arena.take(kPage);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(arena.use().regions, 2u);
    std::memset(big, 5, kRegion - 100);

    arena.give(big, kRegion - 100);
    EXPECT_EQ(arena.use().regions, 1u);
    arena.give(small, kPage);
    EXPECT_EQ(arena.use().regions, 1u);
    EXPECT_NE(arena.take(kPage), nullptr);
}

TEST(BlockArena, NothingIsHandedOutForNoBytesOrMoreThanTheAddressSpace)
{
    BlockArena arena(kRegion, kPage);
    EXPECT_EQ(arena.take(0), nullptr);
    EXPECT_EQ(arena.take(SIZE_MAX - 10), nullptr);
    EXPECT_EQ(arena.take(SIZE_MAX / 2), nullptr);
    arena.give(nullptr, 100);
    EXPECT_EQ(arena.use().regions, 0u);
}

TEST(BlockArena, ThreadsTakingAndGivingAtOnceKeepTheBooksStraight)
{
    BlockArena arena(kRegion, kPage);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&arena, t] {
            for (int round = 0; round < 200; ++round) {
                const std::size_t bytes = 1000 + static_cast<std::size_t>((round * 7 + t * 13) % 50) * 1000;
                std::uint8_t* block = arena.take(bytes);
                ASSERT_NE(block, nullptr);
                std::memset(block, t + 1, bytes);
                EXPECT_TRUE(allBytesAre(block, bytes, static_cast<std::uint8_t>(t + 1)));
                arena.give(block, bytes);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(arena.use().inUseBytes, 0u);
    EXPECT_EQ(arena.use().regions, 1u);
}

TEST(LargeBlocks, ZeroedBlocksReadAsZeroAndEveryKindGoesBackWhereItCameFrom)
{
    for (std::size_t bytes : {std::size_t(100), std::size_t(5) << 20}) {
        compat::memory::LargeBlock zeroed = compat::memory::mapZeroedBlock(bytes);
        ASSERT_TRUE(zeroed);
        EXPECT_TRUE(allBytesAre(zeroed.get(), bytes, 0)) << bytes;
        zeroed[bytes - 1] = 1;
    }
    const std::size_t before = compat::memory::sharedArena().use().inUseBytes;
    {
        compat::memory::LargeBlock small = compat::memory::takeLargeBlock(100);
        compat::memory::LargeBlock large = compat::memory::takeLargeBlock(1 << 20);
        ASSERT_TRUE(small);
        ASSERT_TRUE(large);
        std::memset(large.get(), 7, 1 << 20);
        // In every build, the sanitizer's included: what it checks is what the game runs.
        EXPECT_EQ(compat::memory::sharedArena().use().inUseBytes, before + BlockArena::footprint(1 << 20));
    }
    EXPECT_EQ(compat::memory::sharedArena().use().inUseBytes, before);
}

// The address sanitizer sees the regions as it sees the C library's blocks: a write just past a block
// (one of whole lines, with the next block taken right after it) and a read of a block given back stop
// the program with its report.
TEST(LargeBlocksDeathTest, TheAddressSanitizerReportsAnOverrunAndAUseAfterTheBlockWasGivenBack)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the sanitizer build checks memory";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using compat::memory::LargeBlock;
    constexpr std::size_t bytes = 64 * 1024;
    const struct {
        const char* fault;
        std::function<void()> run;
        const char* report;
    } cases[] = {
        {"write past the end",
         [] {
             LargeBlock block = compat::memory::takeLargeBlock(bytes);
             LargeBlock next = compat::memory::takeLargeBlock(bytes);
             static_cast<volatile std::uint8_t*>(block.get())[bytes] = 1;
         },
         "AddressSanitizer: use-after-poison.*WRITE of size 1"},
        {"read after release",
         [] {
             LargeBlock block = compat::memory::takeLargeBlock(bytes);
             volatile std::uint8_t* kept = block.get();
             block.reset();
             (void)kept[bytes / 2];
         },
         "AddressSanitizer: use-after-poison.*READ of size 1"},
        {"write past a zeroed block",
         [] {
             LargeBlock block = compat::memory::mapZeroedBlock(3 << 20);
             static_cast<volatile std::uint8_t*>(block.get())[3 << 20] = 1;
         },
         "AddressSanitizer: use-after-poison.*WRITE of size 1"},
    };
    for (const auto& c : cases)
        EXPECT_DEATH(c.run(), c.report) << c.fault;
#endif
}
