/*
 * Takes thread identity from pthread_self and stores the main thread's for later comparison.
 */
#include "Runtime/Core/Threads/ThreadId.h"

#include <pthread.h>

constinit ThreadId mainThreadID = 0;

ThreadId GetCurrentThreadID()
{
    return static_cast<ThreadId>(pthread_self());
}

void SetMainThreadID(ThreadId id)
{
    __atomic_store_n(&mainThreadID, id, __ATOMIC_RELAXED);
}
