/*
 * Implements the reference count and the monitor of every java::Object with ACE mutexes. The count
 * has its own mutex, separate from the monitor mutex, so addRef and release never wait on threads
 * blocked in the monitor. The monitor's condition is bound to the monitor mutex, which is why the
 * mutex is created first and destroyed last.
 */
#include "runtime/java/Object.h"

#include <ace/Condition_Thread_Mutex.h>
#include <ace/Guard_T.h>
#include <ace/OS_NS_sys_time.h>
#include <ace/Time_Value.h>

#include <cinttypes>
#include <cstdio>

namespace java {

Object::Object()
    : refCount(1), monitorMutex(std::make_unique<ACE_Thread_Mutex>()),
      monitorCondition(std::make_unique<ACE_Condition_Thread_Mutex>(*monitorMutex))
{
}

// Delegating to the default constructor gives the copy a fresh count and monitor and nothing of
// the source's state.
Object::Object(const Object&) : Object() {}

Object& Object::operator=(const Object&)
{
    // Assignment leaves the count and monitor alone, since they belong to the object and not to
    // its value.
    return *this;
}

Object::~Object()
{
    // A count of 1 means only the creator's reference was left, which is the expected state on
    // deletion.
    if (refCount != 1) {
        std::fprintf(stderr, "##DEBUG## memory leak for object at %08" PRIXPTR " ref count = %d ##DEBUG##\n",
                     reinterpret_cast<uintptr_t>(this), refCount);
        std::fflush(stderr);
    }
    // The monitor goes before the count's mutex, the condition before the mutex it waits on.
    monitorCondition.reset();
    monitorMutex.reset();
}

int Object::release()
{
    const ACE_Guard<ACE_Thread_Mutex> guard(countMutex);
    // At a count of 1 the count stays 1 and 0 is returned, which tells the caller to delete. From
    // 3, a release returns 2.
    return refCount > 1 ? --refCount : 0;
}

void Object::addRef()
{
    const ACE_Guard<ACE_Thread_Mutex> guard(countMutex);
    ++refCount;
}

void Object::wait()
{
    const ACE_Guard<ACE_Thread_Mutex> guard(*monitorMutex);
    monitorCondition->wait();
}

void Object::wait(int64_t ms)
{
    if (ms == 0) {
        wait();
        return;
    }
    // ACE waits until an absolute time. Example: 2500 ms becomes now plus 2 s and 500000 µs.
    ACE_Time_Value deadline = ACE_OS::gettimeofday() + ACE_Time_Value(static_cast<time_t>(ms / 1000),
                                                                      static_cast<suseconds_t>((ms % 1000) * 1000));
    const ACE_Guard<ACE_Thread_Mutex> guard(*monitorMutex);
    // The result of the wait is ignored, so running out of time and being notified both simply
    // return.
    monitorCondition->wait(&deadline);
}

void Object::notify()
{
    const ACE_Guard<ACE_Thread_Mutex> guard(*monitorMutex);
    monitorCondition->signal();
}

void Object::notifyAll()
{
    const ACE_Guard<ACE_Thread_Mutex> guard(*monitorMutex);
    monitorCondition->broadcast();
}

std::string Object::toString()
{
    return std::string();
}

} // namespace java
