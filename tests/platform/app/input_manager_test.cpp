/*
 * Tests the input manager, which updates key and mouse state as soon as a window message arrives
 * but only queues the listener calls until dispatch runs. Recorder listeners write one named line
 * per call into a shared log, so each test can compare the order and content of calls across
 * listeners. The tests cover registration without duplicates, newest-first delivery, message
 * decoding with coordinates read as unsigned 16-bit values, and the dropping of repeated mouse
 * positions. They also cover key codes folded into the key table and listeners that change the
 * list while it is being walked.
 */
#include "compat/win32/window/messages.h"
#include "platform/app/InputManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each callback writes "<name> <event> <arguments>" into a log that several recorders share, so
// one vector shows the order in which calls reached each listener.
struct Recorder : InputListener {
    Recorder(const std::string& name, std::vector<std::string>* log) : name(name), log(log) {}
    void keyPressed(int key) override { note("down " + std::to_string(key)); }
    void keyReleased(int key) override { note("up " + std::to_string(key)); }
    void keyTyped(char c) override { note(std::string("char ") + c); }
    void mouseMoved(int x, int y, int b) override { note(at("move", x, y, b)); }
    void mousePressed(int x, int y, int b, int d) override { note(at("press", x, y, b) + " " + std::to_string(d)); }
    void mouseReleased(int x, int y, int b) override { note(at("release", x, y, b)); }
    void middlePressed(int x, int y, int b, int d) override { note(at("mpress", x, y, b) + " " + std::to_string(d)); }
    void middleReleased(int x, int y, int b) override { note(at("mrelease", x, y, b)); }
    void rightPressed(int x, int y, int b, int d) override { note(at("rpress", x, y, b) + " " + std::to_string(d)); }
    void rightReleased(int x, int y, int b) override { note(at("rrelease", x, y, b)); }

    // Builds "what x,y buttons"; the press variants then add the double-click argument after it.
    static std::string at(const char* what, int x, int y, int b)
    {
        return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(b);
    }
    // The name prefix lets calls from several recorders be told apart in the shared log.
    void note(const std::string& what) { log->push_back(name + " " + what); }

    std::string name;
    // Not owned; the vector must outlive the recorder.
    std::vector<std::string>* log;
};

// Packs x into the low 16 bits and y into the high 16 bits, as a mouse message lParam does.
// Masking each value to 16 bits turns -1 into 0xFFFF, which the manager then reports as 65535.
std::intptr_t point(int x, int y)
{
    return static_cast<std::intptr_t>((y & 0xFFFF) << 16 | (x & 0xFFFF));
}

TEST(InputManager, QueuedMessagesReachEveryListenerNewestFirstAtTheNextDispatch)
{
    std::vector<std::string> log;
    Recorder first("first", &log), second("second", &log);
    InputManager input;
    input.addListener(&first);
    input.addListener(&second);
    input.addListener(&first); // once only

    input.handleMessage(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(input.getKeyState('A'), 1); // known at once
    EXPECT_TRUE(log.empty());             // heard only at the dispatch
    input.dispatch();
    // second was added last yet hears the key first, so delivery runs from the newest listener to
    // the oldest. first is logged once although it was added twice.
    EXPECT_EQ(log, (std::vector<std::string>{"second down 65", "first down 65"}));
    // second is removed before the key-up is queued, so only first hears that key-up.
    input.removeListener(&second);
    input.handleMessage(WM_KEYUP, 'A', 0);
    EXPECT_EQ(input.getKeyState('A'), 0);
    log.clear();
    input.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"first up 65"}));
}

TEST(InputManager, EveryMessageBecomesItsCallWithUnsignedCoordinates)
{
    std::vector<std::string> log;
    Recorder r("r", &log);
    InputManager input;
    input.addListener(&r);
    const struct {
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    } messages[] = {
        {WM_CHAR, 0x178, 0},                    // low byte only
        {WM_MOUSEMOVE, MK_SHIFT, point(-1, 5)}, // left of the window: a large x
        {WM_LBUTTONDOWN, MK_LBUTTON, point(10, 20)},
        {WM_LBUTTONUP, 0, point(10, 20)},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, point(10, 20)},
        {WM_LBUTTONUP, 0, point(10, 20)},
        {WM_RBUTTONDOWN, MK_RBUTTON, point(1, 2)},
        {WM_RBUTTONUP, 0, point(1, 2)},
        {WM_RBUTTONDBLCLK, MK_RBUTTON, point(1, 2)},
        {WM_MBUTTONDOWN, MK_MBUTTON, point(3, 4)},
        {WM_MBUTTONUP, 0, point(3, 4)},
        {WM_MBUTTONDBLCLK, MK_MBUTTON, point(3, 4)},
        {WM_SYSKEYDOWN, VK_RETURN, 0}, // not input of the manager's
        {WM_MOUSEWHEEL, 0, 0},
    };
    for (const auto& m : messages)
        input.handleMessage(m.message, m.wParam, m.lParam);
    // The middle double-click at 3,4 is the last message that carries a position; the keyboard and
    // wheel messages after it leave the position unchanged.
    EXPECT_EQ(input.getMouseX(), 3);
    EXPECT_EQ(input.getMouseY(), 4);
    EXPECT_TRUE(input.isMiddleDown());
    // Fourteen messages went in and twelve calls were queued, because WM_SYSKEYDOWN and
    // WM_MOUSEWHEEL produce no call.
    EXPECT_EQ(input.queuedInput(), 12u);
    input.dispatch();
    // WM_CHAR 0x178 keeps only 0x78, which is 'x'. The move at -1 arrives as 65535, with
    // MK_SHIFT's value 4 as the buttons. Double-clicks arrive as presses whose last argument is 1
    // instead of 0. Buttons are the raw wParam flags: 1, 2 and 16.
    EXPECT_EQ(log, (std::vector<std::string>{"r char x", "r move 65535,5 4", "r press 10,20 1 0", "r release 10,20 0",
                                             "r press 10,20 1 1", "r release 10,20 0", "r rpress 1,2 2 0",
                                             "r rrelease 1,2 0", "r rpress 1,2 2 1", "r mpress 3,4 16 0",
                                             "r mrelease 3,4 0", "r mpress 3,4 16 1"}));
    // Dispatch empties the queue.
    EXPECT_EQ(input.queuedInput(), 0u);
}

TEST(InputManager, FlagTestsPairAsTheyStand)
{
    InputManager input;
    // lParam 0 puts the mouse at 0,0; only the wParam flags matter here.
    input.handleMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_CONTROL, 0);
    EXPECT_TRUE(input.isLeftDown());
    EXPECT_TRUE(input.isRightDown());
    EXPECT_FALSE(input.isMiddleDown());
    EXPECT_TRUE(input.isControlDown());
    EXPECT_FALSE(input.isShiftDown());
    // isRight, isMiddle and isLeft test the flag word passed to them, not the stored state.
    EXPECT_TRUE(input.isRight(MK_RBUTTON));
    EXPECT_TRUE(input.isMiddle(MK_MBUTTON));
    EXPECT_FALSE(input.isLeft(MK_RBUTTON));
}

TEST(InputManager, UnchangedMousePositionsAreDeliveredOnce)
{
    std::vector<std::string> log;
    Recorder r("r", &log);
    InputManager input;
    input.addListener(&r);
    // Four moves give three calls, because only the second move repeats the position delivered
    // just before it.
    for (auto p : {point(0, 0), point(0, 0), point(5, 5), point(0, 0)})
        input.handleMessage(WM_MOUSEMOVE, 0, p);
    input.dispatch();
    // The first move is delivered even at 0,0; a return to an earlier point is delivered again.
    EXPECT_EQ(log, (std::vector<std::string>{"r move 0,0 0", "r move 5,5 0", "r move 0,0 0"}));

    // A move along one axis keeps the other coordinate and is still a move; only an exact repeat of
    // the last delivered position is dropped.
    log.clear();
    for (auto p : {point(0, 7), point(0, 7), point(4, 7), point(4, 7), point(4, 0), point(0, 0), point(0, 0)})
        input.handleMessage(WM_MOUSEMOVE, 0, p);
    input.dispatch();
    // Seven moves give four calls: each repeated pair collapses into one call, and 4,7 to 4,0
    // still counts as a move although x stays the same.
    EXPECT_EQ(log, (std::vector<std::string>{"r move 0,7 0", "r move 4,7 0", "r move 4,0 0", "r move 0,0 0"}));
}

TEST(InputManager, KeyCodesOutsideTheTableStayInsideIt)
{
    InputManager input;
    input.handleMessage(WM_KEYDOWN, 0x141, 0); // would write past the 256 keys
    // The code 0x141 lands on entry 0x41, so only its low byte indexes the 256-entry table.
    EXPECT_EQ(input.getKeyState(0x41), 1);
    input.handleMessage(WM_KEYUP, 0x141, 0);
    EXPECT_EQ(input.getKeyState(0x41), 0);
}

// A listener that, when it hears a key, removes or adds others.
struct Meddler : Recorder {
    using Recorder::Recorder;
    // Logs the key first, then changes the manager's list from inside the callback in a fixed
    // order: remove the victim, add the newcomer, then remove itself.
    void keyPressed(int key) override
    {
        Recorder::keyPressed(key);
        if (victim != nullptr)
            manager->removeListener(victim);
        if (newcomer != nullptr)
            manager->addListener(newcomer);
        if (self)
            manager->removeListener(this);
    }
    // Each of these fields defaults to doing nothing; the test sets them before any dispatch.
    InputManager* manager = nullptr;
    InputListener* victim = nullptr;
    InputListener* newcomer = nullptr;
    bool self = false;
};

TEST(InputManager, ListenersMayRemoveThemselvesOrOthersDuringTheWalk)
{
    std::vector<std::string> log;
    InputManager input;
    auto victim = std::make_unique<Recorder>("victim", &log);
    Recorder newcomer("newcomer", &log), last("last", &log);
    Meddler meddler("meddler", &log);
    meddler.manager = &input;
    meddler.victim = victim.get();
    meddler.newcomer = &newcomer;
    meddler.self = true;
    input.addListener(&last);
    input.addListener(victim.get());
    // meddler is added last, so the walk reaches meddler first, then victim, then last.
    input.addListener(&meddler);

    // Two keys are queued before one dispatch, so key 2 is walked with the list as key 1 left it.
    input.handleMessage(WM_KEYDOWN, 1, 0);
    input.handleMessage(WM_KEYDOWN, 2, 0);
    input.dispatch();
    victim.reset(); // gone for good: the walk must not reach it
    input.handleMessage(WM_KEYDOWN, 3, 0);
    input.dispatch();
    // Key 1: meddler removes victim before victim is reached, adds newcomer, and removes itself,
    // while last still hears the key. newcomer, added mid-walk, does not hear key 1. Keys 2 and 3
    // go to newcomer and then last, newest first.
    EXPECT_EQ(log, (std::vector<std::string>{"meddler down 1", "last down 1", "newcomer down 2", "last down 2",
                                             "newcomer down 3", "last down 3"}));
}

TEST(InputManager, DestroyingTheManagerLeavesRegisteredListenersAlone)
{
    std::vector<std::string> log;
    Recorder onStack("stack", &log); // freeing it would crash
    auto input = std::make_unique<InputManager>();
    input->addListener(&onStack);
    // Destroying the manager while a listener is still registered leaves that listener usable, as
    // the call below shows.
    input.reset();
    onStack.keyPressed(1);
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
