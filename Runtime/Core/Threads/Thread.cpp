/*
 * Starts, names, prioritises and joins one platform thread per record. Run fills the record before
 * creating the thread, and StartRoutine reads it there, wraps the entry function in the memory
 * manager's per-thread setup and cleanup, and clears the running flag. Quitting is cooperative:
 * SignalQuit only raises a flag that the entry function has to poll, and WaitForExit then joins.
 */
#include "Runtime/Core/Threads/Thread.h"

#include <cstring>
#include <dlfcn.h>
#include <sched.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
using SetNameFunction = int (*)(pthread_t, const char*);

// Looked up at run time: a C library without it leaves threads unnamed.
void NameCallingThread(const char* name)
{
    // Looked up once, on the first named thread; later threads reuse the result, even a null one.
    static SetNameFunction setName = reinterpret_cast<SetNameFunction>(dlsym(RTLD_DEFAULT, "pthread_setname_np"));
    if (setName == nullptr)
        return;
    // The kernel refuses names of 16 bytes or more instead of cutting them.
    char shortName[kMaxThreadNameLength + 1];
    std::strncpy(shortName, name, kMaxThreadNameLength);
    // strncpy writes no terminator when the name has 15 bytes or more.
    shortName[kMaxThreadNameLength] = '\0';
    setName(pthread_self(), shortName);
}
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    __atomic_store_n(&m_QuitRequested, false, __ATOMIC_SEQ_CST);
    m_Entry = entry;
    m_UserData = userData;
    m_CreationPriority = 0;
    m_Processor = processor;
    // Raised before the thread exists: a short entry function may finish before pthread_create
    // returns, and a later store here would overwrite its false.
    __atomic_store_n(&m_Running, true, __ATOMIC_SEQ_CST);

    pthread_attr_t attributes;
    pthread_attr_t* usedAttributes = nullptr;
    if (stackSize != 0 && pthread_attr_init(&attributes) == 0)
    {
        pthread_attr_setstacksize(&attributes, stackSize);
        usedAttributes = &attributes;
    }
    const int result = pthread_create(&m_Thread, usedAttributes, &Thread::StartRoutine, this);
    if (usedAttributes != nullptr)
        pthread_attr_destroy(usedAttributes);
    if (result != 0)
    {
        // A failed create leaves the handle undefined; 0 makes WaitForExit skip the join.
        m_Thread = 0;
        __atomic_store_n(&m_Running, false, __ATOMIC_SEQ_CST);
        LogMessageWithLocation(Format("Could not create thread '%s' (error %d)", m_Name != nullptr ? m_Name : "", result), 0, "", __LINE__, kLogModeError);
        return;
    }

    int policy = 0;
    sched_param parameter{};
    if (pthread_getschedparam(m_Thread, &policy, &parameter) == 0)
        m_CreationPriority = parameter.sched_priority;
    // A priority set before Run was only stored. It is applied here, once the creation priority it
    // is derived from is known.
    if (m_Priority != kThreadPriorityNormal)
        ApplyPriority();
}

void* Thread::StartRoutine(void* record)
{
    Thread* thread = static_cast<Thread*>(record);
    GetMemoryManager().ThreadInitialize(thread->m_TempAllocatorSize);
    if (thread->m_Name != nullptr)
        NameCallingThread(thread->m_Name);
    void* result = thread->m_Entry(thread->m_UserData);
    // Cleared before the thread's memory is cleaned up, so a false IsRunning does not mean the
    // thread has ended; only the join does.
    __atomic_store_n(&thread->m_Running, false, __ATOMIC_SEQ_CST);
    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::SignalQuit()
{
    __atomic_store_n(&m_QuitRequested, true, __ATOMIC_SEQ_CST);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    if (pthread_equal(m_Thread, pthread_self()) && m_Thread != 0)
        LogMessageWithLocation(Format("***Thread '%s' tried to join itself!***", m_Name != nullptr ? m_Name : ""), 0, "", __LINE__, kLogModeError);
    // Depends on the handle, not on the running flag: a thread whose entry function has returned
    // still has to be joined. Zeroing the handle lets a second call pass.
    if (m_Thread != 0)
    {
        const int result = pthread_join(m_Thread, nullptr);
        if (result != 0)
            LogMessageWithLocation(Format("Error joining threads: %d", result), 0, "", __LINE__, kLogModeError);
        m_Thread = 0;
    }
    __atomic_store_n(&m_Running, false, __ATOMIC_SEQ_CST);
}

void Thread::SetPriority(int priority)
{
    const bool changed = priority != m_Priority;
    m_Priority = priority;
    if (changed && IsRunning() && m_Thread != 0)
        ApplyPriority();
}

int Thread::SchedulingPriorityFor(int priority, int creationPriority, int minimum, int maximum)
{
    switch (priority)
    {
        case kThreadPriorityHighest:
            return maximum;
        case kThreadPriorityNormal:
            return creationPriority;
        case kThreadPriorityBelowNormal:
            // Halfway between the minimum and the creation priority, rounded down: range 1 to 99,
            // created at 50, gives 1 + 49 / 2 = 25.
            return minimum + (creationPriority - minimum) / 2;
        default:
            return minimum;
    }
}

void Thread::ApplyPriority()
{
    int policy = 0;
    sched_param parameter{};
    if (pthread_getschedparam(m_Thread, &policy, &parameter) != 0)
        return;
    // Linux's default policy has 0 for both bounds, so there the wanted value equals the current
    // one and nothing is set.
    const int wanted = SchedulingPriorityFor(m_Priority, m_CreationPriority, sched_get_priority_min(policy), sched_get_priority_max(policy));
    if (wanted == parameter.sched_priority)
        return;
    parameter.sched_priority = wanted;
    pthread_setschedparam(m_Thread, policy, &parameter);
}

timespec Thread::SleepDuration(double seconds)
{
    const float single = static_cast<float>(seconds);
    const long whole = single >= 0.0f ? static_cast<long>(single) : static_cast<long>(single + -0.99999994f);
    // Cut to whole microseconds, then scaled: 2.25 gives whole 2 and 250000 * 1000 = 250000000
    // nanoseconds.
    long nanoseconds = static_cast<long>((seconds - static_cast<double>(whole)) * 1000000.0) * 1000;
    // Single precision can round the whole part down by more than a second;
    // the system refuses a fraction of a second or more.
    if (nanoseconds > 999999999)
        nanoseconds = 999999999;
    return timespec{whole, nanoseconds};
}

void Thread::Sleep(double seconds)
{
    const timespec duration = SleepDuration(seconds);
    nanosleep(&duration, nullptr);
}
