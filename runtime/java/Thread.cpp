#include "runtime/java/Thread.h"

#include "runtime/Ref.h"

#include <ace/Condition_Thread_Mutex.h>
#include <ace/Guard_T.h>
#include <ace/OS_NS_Thread.h>
#include <ace/OS_NS_unistd.h>
#include <ace/Thread.h>
#include <ace/Time_Value.h>

#include <cstdio>

namespace java {

void Thread::start()
{
    // The body's reference and the running flag are set here rather than on the new thread: a creator
    // that releases the thread at once, or joins it at once, must find the run already accounted for.
    addRef(); // the new thread's count, handed to body(), which adopts it
    {
        const ACE_Guard<ACE_Thread_Mutex> guard(*monitorMutex);
        running = true;
    }

    // Detached: nothing joins at the operating-system level, and the system must reclaim the thread.
    if (ACE_Thread::spawn(&Thread::body, this, THR_NEW_LWP | THR_DETACHED) != 0) {
        std::fputs("FATAL ERROR Unable to create thread\n", stderr);
        std::fflush(stderr);
        {
            const ACE_Guard<ACE_Thread_Mutex> guard(*monitorMutex);
            running = false;
        }
        release(); // the count meant for the thread that never started
    }
}

bool Thread::isRunning()
{
    const ACE_Guard<ACE_Thread_Mutex> guard(*monitorMutex);
    return running;
}

void* Thread::body(void* argument)
{
    // The count start() took for this run; the object may go when the run ends.
    Ref<Thread> self = Ref<Thread>::adopt(static_cast<Thread*>(argument));
    self->threadId = static_cast<uint32_t>(ACE_OS::thr_gettid());
    if (self->target)
        self->target->run();

    {
        const ACE_Guard<ACE_Thread_Mutex> guard(*self->monitorMutex);
        self->running = false;
        self->monitorCondition->broadcast();
    }
    return nullptr;
}

void Thread::join(Thread* thread)
{
    if (!thread)
        return;
    Ref<Thread> held(thread); // the run may end and its count go while we wait
    {
        const ACE_Guard<ACE_Thread_Mutex> guard(*thread->monitorMutex);
        while (thread->running)
            thread->monitorCondition->wait();
    }
    yield();
}

void Thread::sleep(int64_t ms)
{
    yield();
    if (ms <= 0)
        return;
    ACE_OS::sleep(ACE_Time_Value(static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)));
}

void Thread::yield()
{
    ACE_OS::thr_yield();
}

} // namespace java
