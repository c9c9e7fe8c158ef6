// Each thread's message queue: posting, sending across threads, taking messages in order (posted ones,
// then the quit request, then a window that waits to be painted), and the key state they leave behind.
#include "compat/win32/system/machine/timer.h"
#include "compat/win32/window/window_internal.h"

#include "compat/host/Host.h"
#include "compat/host/dialog/NativePresenter.h"

#include <algorithm>
#include <chrono>

using namespace compat::win32::detail;

namespace {

// Ids start at 1 and only grow, so 0 never names a queue.
std::atomic<DWORD> nextThreadId{1};
// A thread may still end after the program's static objects are gone (a worker or frame thread that
// outlives main), and its queue leaves this table when it does: the table is never destroyed.
std::mutex& queuesMutex = *new std::mutex;
// Holds weak pointers, so the table never keeps a queue alive; the owning thread's holder does. A
// lookup after that thread has ended finds nothing or an expired entry.
std::map<DWORD, std::weak_ptr<ThreadQueue>>& queues = *new std::map<DWORD, std::weak_ptr<ThreadQueue>>;

// Thread-local owner of a thread's queue. Its destructor runs when the thread exits and takes the
// id out of the table.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder()
    {
        if (!queue)
            return;
        std::lock_guard<std::mutex> lock(queuesMutex);
        queues.erase(queue->id);
    }
};

} // namespace

namespace compat::win32::detail {

// Creates the calling thread's queue on first use. The id is assigned before the queue is
// registered, so queueOf never sees a queue without its id.
std::shared_ptr<ThreadQueue>& ownQueue()
{
    thread_local QueueHolder holder;
    if (!holder.queue) {
        holder.queue = std::make_shared<ThreadQueue>();
        holder.queue->id = nextThreadId++;
        std::lock_guard<std::mutex> lock(queuesMutex);
        queues[holder.queue->id] = holder.queue;
    }
    return holder.queue;
}

// Gives null for an unknown id or for a queue whose thread has already ended.
std::shared_ptr<ThreadQueue> queueOf(DWORD threadId)
{
    std::lock_guard<std::mutex> lock(queuesMutex);
    auto found = queues.find(threadId);
    return found != queues.end() ? found->second.lock() : nullptr;
}

// Per virtual key: bit 0x80 means the key is held, bit 1 is the toggle state.
std::atomic<std::uint8_t> keyStates[256];

// Also wakes the native presenter, because a thread that presents windows may be waiting there
// rather than on its queue.
void wakeThread(DWORD thread)
{
    if (auto queue = queueOf(thread)) {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->wake.notify_all();
    }
    compat::host::wakeNativePresenter();
}

// A window counts as its own descendant. The parent chain is walked with findAny until it reaches
// the ancestor or a null parent.
bool isDescendant(HWND window, HWND ancestor)
{
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    for (HWND h = window; h != nullptr;) {
        if (h == ancestor)
            return true;
        Window* w = findAny(h);
        h = w != nullptr ? w->parent : nullptr;
    }
    return false;
}

void noteKey(const MSG& m)
{
    const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    if (!down && m.message != WM_KEYUP && m.message != WM_SYSKEYUP)
        return;
    // The toggle flips only on a down that finds the key up, so auto-repeat does not flip it.
    // Example: 0x00 becomes 0x81 on a press, stays 0x81 on a repeat, becomes 0x01 on release, and
    // becomes 0x80 on the next press.
    auto set = [down](std::size_t key) {
        std::uint8_t state = keyStates[key].load();
        if (down && (state & 0x80) == 0)
            state ^= 1;
        state = down ? (state | 0x80) : (state & 0x7F);
        keyStates[key].store(state);
    };
    // (key - 0xA0) / 2 maps 0xA0 and 0xA1 to VK_SHIFT, 0xA2 and 0xA3 to VK_SHIFT + 1, and 0xA4 and
    // 0xA5 to VK_SHIFT + 2. This needs VK_SHIFT, VK_CONTROL and VK_MENU to be consecutive.
    const std::size_t key = m.wParam & 0xFF;
    set(key);
    // The left and right keys of Shift, Control and Alt (0xA0-0xA5) also move the shared one.
    if (key >= 0xA0 && key <= 0xA5)
        set(VK_SHIFT + (key - 0xA0) / 2);
}

} // namespace compat::win32::detail

namespace {

// Handles messages sent to this thread's windows by other threads.
void handleSentMessages()
{
    // Takes one request at a time and releases the queue lock while the procedure runs, so the
    // procedure may itself post or send. The result is stored under the same lock and condition
    // variable that SendMessageA waits on.
    auto& queue = ownQueue();
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard<std::mutex> lock(queue->mutex);
            if (queue->sent.empty())
                return;
            sent = queue->sent.front();
            queue->sent.pop_front();
        }
        // A window without a procedure answers 0.
        const WNDPROC procedure = procedureOf(sent->window);
        const LRESULT result =
            procedure != nullptr ? procedure(sent->window, sent->message, sent->wParam, sent->lParam) : 0;
        {
            std::lock_guard<std::mutex> lock(queue->mutex);
            sent->result = result;
            sent->done = true;
        }
        queue->wake.notify_all();
    }
}

// A thread that has no queue, or has ended, loses the message without any error.
void postTo(DWORD thread, const MSG& message)
{
    auto queue = queueOf(thread);
    if (!queue)
        return;
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->posted.push_back(message);
        queue->wake.notify_all();
    }
    compat::host::wakeNativePresenter();
}

// A window of -1 matches only thread messages (null hwnd). A null window matches every message.
// Any other window matches itself and its descendants. A 0,0 filter takes every message number;
// otherwise the range is inclusive.
bool matches(const MSG& m, HWND window, UINT filterMin, UINT filterMax)
{
    if (window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) {
        if (m.hwnd != nullptr)
            return false;
    } else if (window != nullptr && !isDescendant(m.hwnd, window)) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0)
        return true;
    return m.message >= filterMin && m.message <= filterMax;
}

// Thread messages have no window and always count as alive.
bool alive(HWND window)
{
    if (window == nullptr)
        return true;
    std::lock_guard<std::recursive_mutex> lock(tableMutex);
    return find(window) != nullptr;
}

// Order of work: sent messages, host events, and native windows; then posted messages in FIFO
// order, the quit request, a window to paint, and finally a due timer. Posted messages for
// destroyed windows are purged during the scan.
bool takeMessage(MSG* out, HWND window, UINT filterMin, UINT filterMax, UINT remove)
{
    handleSentMessages();
    pumpHost();
    if (presentingHere)
        presentWindows(true);
    auto& queue = ownQueue();
    {
        std::unique_lock<std::mutex> lock(queue->mutex);
        for (auto it = queue->posted.begin(); it != queue->posted.end();) {
            // The table lock is taken here while the queue lock is held.
            if (!alive(it->hwnd)) {
                it = queue->posted.erase(it); // its window is gone
                continue;
            }
            if (matches(*it, window, filterMin, filterMax)) {
                *out = *it;
                if ((remove & PM_REMOVE) != 0) {
                    queue->posted.erase(it);
                    // Key state changes only when the message is removed, so peeking never alters
                    // GetKeyState.
                    noteKey(*out);
                }
                return true;
            }
            ++it;
        }
        // Quit is offered only to a null window filter; the -1 thread filter does not receive it.
        const bool quitWanted =
            window == nullptr && ((filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax));
        if (queue->quit && quitWanted) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0, 0, {0, 0}};
            if ((remove & PM_REMOVE) != 0)
                queue->quit = false;
            return true;
        }
    }
    // WM_PAINT is made up on demand and PM_REMOVE does not affect it, so it comes back for as long
    // as windowToPaint keeps returning that window.
    const bool paintWanted = (filterMin == 0 && filterMax == 0) || (WM_PAINT >= filterMin && WM_PAINT <= filterMax);
    if (paintWanted) {
        if (HWND paint =
                windowToPaint(window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) ? nullptr : window)) {
            *out = MSG{paint, WM_PAINT, 0, 0, 0, {0, 0}};
            return true;
        }
    }
    const bool timerWanted = (filterMin == 0 && filterMax == 0) || (WM_TIMER >= filterMin && WM_TIMER <= filterMax);
    if (timerWanted && takeDueTimer(out, window, (remove & PM_REMOVE) != 0))
        return true;
    return false;
}

} // namespace

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT remove)
{
    if (message == nullptr)
        return FALSE;
    return takeMessage(message, window, filterMin, filterMax, remove) ? TRUE : FALSE;
}

// Returns -1 for a null message or a window that is gone, 0 for WM_QUIT and 1 otherwise. When
// nothing is waiting, it blocks in short slices on whichever source drives this thread: host
// events, the native presenter, or its own queue.
BOOL GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax)
{
    if (message == nullptr)
        return -1;
    const bool threadFilter = window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
    for (;;) {
        if (window != nullptr && !threadFilter && !IsWindow(window))
            return -1;
        if (takeMessage(message, window, filterMin, filterMax, PM_REMOVE))
            return message->message == WM_QUIT ? 0 : 1;
        if (ownsHostedWindow()) {
            compat::host::current().waitEvents(10);
        } else if (presentingHere) {
            compat::host::nativePresenter().wait(10);
        } else {
            auto& queue = ownQueue();
            std::unique_lock<std::mutex> lock(queue->mutex);
            queue->wake.wait_for(lock, std::chrono::milliseconds(20));
        }
    }
}

// A null window posts a thread message to the calling thread. Otherwise the message goes to the
// queue of the window's owning thread.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD thread;
    if (window == nullptr) {
        thread = ownQueue()->id;
    } else {
        thread = threadOf(window);
        if (thread == 0 || !IsWindow(window))
            return FALSE;
    }
    postTo(thread, MSG{window, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto queue = queueOf(threadId);
    if (!queue)
        return FALSE;
    postTo(threadId, MSG{nullptr, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

// On the same thread the procedure is called at once. Across threads the request is queued and the
// target queue is polled every 5 ms until the owner marks it done.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const DWORD thread = threadOf(window);
    if (thread == 0 || !IsWindow(window))
        return 0;
    if (thread == ownQueue()->id)
        return sendDirect(window, message, wParam, lParam);

    auto target = queueOf(thread);
    if (!target)
        return 0;
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    {
        std::lock_guard<std::mutex> lock(target->mutex);
        target->sent.push_back(sent);
        target->wake.notify_all();
    }
    compat::host::wakeNativePresenter();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(target->mutex);
            if (target->wake.wait_for(lock, std::chrono::milliseconds(5), [&] { return sent->done; }))
                return sent->result;
        }
        // Messages sent to this thread meanwhile are handled, so two threads sending to each
        // other do not wait for ever.
        handleSentMessages();
        // If the window is destroyed before the request is handled, the request is withdrawn and 0
        // is returned; a request already handled still returns its result.
        if (!IsWindow(window)) {
            std::lock_guard<std::mutex> lock(target->mutex);
            if (sent->done)
                return sent->result;
            auto& pending = target->sent;
            pending.erase(std::remove(pending.begin(), pending.end(), sent), pending.end());
            return 0;
        }
    }
}

// Sets a flag, not a queued message, so repeated calls leave a single WM_QUIT holding the latest
// code.
void PostQuitMessage(int exitCode)
{
    auto& queue = ownQueue();
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->quit = true;
    queue->quitCode = exitCode;
    queue->wake.notify_all();
}

// A WM_TIMER with a nonzero lParam calls that callback directly and skips the window procedure.
LRESULT DispatchMessageA(const MSG* message)
{
    if (message == nullptr || message->hwnd == nullptr)
        return 0;
    if (message->message == WM_TIMER && message->lParam != 0) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, timeGetTime());
        return 0;
    }
    return sendDirect(message->hwnd, message->message, message->wParam, message->lParam);
}

// No WM_CHAR is produced; the result only says whether the message was a key message.
BOOL TranslateMessage(const MSG* message)
{
    if (message == nullptr)
        return FALSE;
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: return TRUE;
    default: return FALSE;
    }
}

int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message)
{
    return 0;
}

DWORD GetCurrentThreadId()
{
    return ownQueue()->id;
}

// A held key gives 0xFF80, which is negative as a SHORT; bit 0 reports the toggle. Example: state
// 0x81 gives 0xFF81.
SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 0xFF)
        return 0;
    const std::uint8_t state = keyStates[virtualKey].load();
    return static_cast<SHORT>(((state & 0x80) != 0 ? 0xFF80 : 0) | (state & 1));
}
