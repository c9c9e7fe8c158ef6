/*
 * Tests compat::UniqueFd ownership: the descriptor closes on scope exit, on reset and when another
 * descriptor is move-assigned over it, a move transfers it, and release hands it back still open.
 */
#include "compat/win32/unique_fd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

// F_GETFD fails with -1 on a descriptor that is not open, so it checks liveness without changing
// anything.
bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

} // namespace

TEST(UniqueFd, ClosesOnEveryWayOutButRelease)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        compat::UniqueFd reading(ends[0]);
        compat::UniqueFd writing(ends[1]);
        compat::UniqueFd moved(std::move(writing));
        EXPECT_FALSE(writing);
        EXPECT_EQ(moved.get(), ends[1]);
        moved.reset();
        EXPECT_FALSE(isOpen(ends[1]));
        EXPECT_TRUE(isOpen(ends[0]));
    }
    EXPECT_FALSE(isOpen(ends[0]));

    ASSERT_EQ(::pipe(ends), 0);
    compat::UniqueFd kept(ends[0]);
    compat::UniqueFd assigned(ends[1]);
    assigned = std::move(kept); // the write end closes, the read end moves
    EXPECT_FALSE(isOpen(ends[1]));
    int released = assigned.release();
    EXPECT_FALSE(assigned);
    EXPECT_TRUE(isOpen(released));
    ::close(released);
}

TEST(UniqueFd, AFailedOpenHoldsNothing)
{
    // open returns -1 on failure, and the wrapper must treat that as holding nothing rather than
    // as a descriptor.
    compat::UniqueFd missing(::open("/nonexistent/quarrytide", O_RDONLY));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.get(), -1);
}
