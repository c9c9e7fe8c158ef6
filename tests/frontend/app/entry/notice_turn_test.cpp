// The turn of the second copies' notices, between real processes sharing the runtime folder: a copy
// waits while another's notice shows and takes its turn when that copy ends; it does not wait on a
// notice that does not show; the copy answered while another waits leaves the game to that one, and the
// last one answered keeps a copy started meanwhile from showing its notice until it has brought the
// game back and ended.
#include "frontend/app/entry/NoticeTurn.h"

#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A copy in a process of its own; it tells the test what it got through a pipe, one byte a step, and
// waits for the test's word (a byte) where the case says.
class Copy {
public:
    explicit Copy(std::function<void(Copy&)> body)
    {
        if (::pipe(toTest) != 0 || ::pipe(toCopy) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(toTest[0]);
            ::close(toCopy[1]);
            body(*this);
            ::_exit(0);
        }
        ::close(toTest[1]);
        ::close(toCopy[0]);
    }
    ~Copy()
    {
        ::close(toTest[0]);
        ::close(toCopy[1]);
        if (pid > 0)
            testsupport::waitForChild(pid, 30);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // In the copy.
    void tell(char step) const { (void)!::write(toTest[1], &step, 1); }
    void awaitWord() const
    {
        char word = 0;
        (void)!::read(toCopy[0], &word, 1);
    }

    // In the test: the copy's next step, or 0 when none came within the bound.
    char heard(double seconds) const
    {
        char step = 0;
        if (!testsupport::waitReadable(toTest[0], seconds) || ::read(toTest[0], &step, 1) != 1)
            return 0;
        return step;
    }
    void say() const { (void)!::write(toCopy[1], "g", 1); }
    int ended(double seconds)
    {
        const int status = testsupport::waitForChild(pid, seconds);
        pid = -1;
        return status;
    }

private:
    int toTest[2] = {-1, -1}, toCopy[2] = {-1, -1};
    pid_t pid = -1;
};

const std::string kDisplay = ":7";

// A notice that shows all along.
bool shows()
{
    return true;
}

// The answered copy's finish, as a step it tells: 'W' when others wait, 'l' when it was the last. Asked
// twice, the answer stands.
char answer(NoticeTurn& turn)
{
    const NoticeTurn::Remaining first = turn.finish();
    if (turn.finish() != first)
        return '?';
    return first == NoticeTurn::Remaining::OthersWait ? 'W' : 'l';
}

TEST(NoticeTurn, ACopyWaitsWhileAnotherCopysNoticeShowsAndTakesItsTurnWhenThatOneEnds)
{
    Copy first([](Copy& self) {
        NoticeTurn turn(kDisplay);
        self.tell(turn.waitForTurn(shows) ? 'T' : 'n');
        self.awaitWord(); // the player answers
        self.tell(answer(turn));
    });
    ASSERT_EQ(first.heard(30), 'T');

    Copy second([](Copy& self) {
        bool told = false;
        NoticeTurn turn(kDisplay);
        const bool had = turn.waitForTurn([&] {
            if (!told)
                self.tell('w'); // waiting, counted among the waiting
            told = true;
            return true;
        });
        self.tell(had ? 'T' : 'n');
        self.tell(answer(turn));
    });
    ASSERT_EQ(second.heard(30), 'w');
    first.say();
    EXPECT_EQ(first.heard(30), 'W') << "the first copy answered does not see the second waiting";
    EXPECT_EQ(first.ended(30), 0);
    EXPECT_EQ(second.heard(30), 'T') << "the second copy did not take its turn";
    EXPECT_EQ(second.heard(30), 'l') << "the last copy answered sees another waiting";
    EXPECT_EQ(second.ended(30), 0);
}

TEST(NoticeTurn, ANoticeThatDoesNotShowHoldsNoCopyUpPastTheBound)
{
    Copy holder([](Copy& self) {
        NoticeTurn turn(kDisplay);
        self.tell(turn.waitForTurn(shows) ? 'T' : 'n');
        self.awaitWord();
    });
    ASSERT_EQ(holder.heard(30), 'T');
    // Nothing shows on the display: the copy goes on to show its own notice while the holder lives.
    NoticeTurn turn(kDisplay);
    EXPECT_FALSE(turn.waitForTurn([] { return false; }, 200ms));
    holder.say();
    EXPECT_EQ(holder.ended(30), 0);
}

// A notice that shows holds the next copy up for as long as it shows, well past the bound for one that
// does not, though a look now and then misses it (a window system's answer that came too late): the
// copy takes its turn only once the holder ends, never beside it.
TEST(NoticeTurn, ANoticeThatShowsHoldsTheNextCopyUpPastTheBound)
{
    Copy holder([](Copy& self) {
        NoticeTurn turn(kDisplay);
        self.tell(turn.waitForTurn(shows) ? 'T' : 'n');
        self.awaitWord(); // the player reads on
    });
    ASSERT_EQ(holder.heard(30), 'T');
    Copy next([](Copy& self) {
        NoticeTurn turn(kDisplay);
        int looks = 0;
        self.tell(turn.waitForTurn([&looks] { return ++looks % 4 != 0; }, 1500ms) ? 'T' : 'n');
    });
    EXPECT_EQ(next.heard(4), 0) << "the copy stopped waiting while the notice before it showed";
    holder.say();
    EXPECT_EQ(holder.ended(30), 0);
    EXPECT_EQ(next.heard(30), 'T');
    EXPECT_EQ(next.ended(30), 0);
}

TEST(NoticeTurn, TheLastCopyAnsweredKeepsACopyStartedMeanwhileWaitingUntilItEnds)
{
    Copy last([](Copy& self) {
        NoticeTurn turn(kDisplay);
        turn.waitForTurn(shows);
        self.tell(answer(turn));
        self.awaitWord(); // bringing the game back
    });
    ASSERT_EQ(last.heard(30), 'l');

    Copy started([](Copy& self) {
        NoticeTurn turn(kDisplay);
        self.tell(turn.waitForTurn(shows) ? 'T' : 'n');
    });
    EXPECT_EQ(started.heard(0.5), 0) << "a copy took its turn while the game was being brought back";
    last.say();
    EXPECT_EQ(last.ended(30), 0);
    EXPECT_EQ(started.heard(30), 'T');
    EXPECT_EQ(started.ended(30), 0);
}

// Without a runtime folder for the locks, nobody waits: the notice shows at once and the game is brought
// back after it.
TEST(NoticeTurn, WithoutARuntimeFolderNobodyWaits)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime != nullptr ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent/runtime", 1);
    {
        NoticeTurn turn(kDisplay);
        EXPECT_FALSE(turn.waitForTurn(shows));
        EXPECT_EQ(turn.finish(), NoticeTurn::Remaining::NoneWait);
    }
    if (runtime != nullptr)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
