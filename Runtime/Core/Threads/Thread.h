#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <pthread.h>

#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Core/Threads/ThreadLimits.h"

// One platform thread with a name, a stack size, a priority and its own
// temporary memory stack. Run, SetPriority and WaitForExit belong to the
// thread that owns the record; the entry function polls IsQuitSignaled.
class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);

    Thread() = default;
    // The platform thread must have been joined.
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts entry(userData) on a new thread. A stack size of 0 is the system
    // default; the processor mask (-1 any) has no effect here. When the
    // platform refuses to create the thread the record stays not running
    // and the failure is logged.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // Raises the quit request, with a full barrier.
    void SignalQuit();
    // Optionally raises the quit request, then joins.
    void WaitForExit(bool signalQuit = true);

    bool IsRunning() const { return __atomic_load_n(&m_Running, __ATOMIC_ACQUIRE); }
    bool IsQuitSignaled() const { return __atomic_load_n(&m_QuitRequested, __ATOMIC_ACQUIRE); }

    // 0 lowest .. 4 highest, 2 normal; applied at once while running.
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    // Not copied; cut to 15 bytes when the thread names itself. Set before Run.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    // Block size of the thread's own temporary memory stack. Set before Run.
    void SetTempAllocatorSize(size_t size) { m_TempAllocatorSize = size; }
    size_t GetTempAllocatorSize() const { return m_TempAllocatorSize; }
    // Valid while running (0 otherwise).
    ThreadId GetThreadID() const { return static_cast<ThreadId>(m_Thread); }

    // Blocks the calling thread; 0 yields.
    static void Sleep(double seconds);
    // The duration Sleep asks the system for: whole seconds from the value
    // in single precision, the fraction truncated to microseconds.
    static timespec SleepDuration(double seconds);
    static ThreadId GetCurrentThreadID() { return ::GetCurrentThreadID(); }
    static void RecordMainThread() { SetMainThreadID(::GetCurrentThreadID()); }
    static bool CurrentThreadIsMainThread() { return ::CurrentThreadIsMainThread(); }
    static bool EqualsCurrentThreadID(ThreadId id) { return ::GetCurrentThreadID() == id; }

    // The priority SetPriority applies for a policy whose range is
    // [minimum, maximum], given the priority the thread was created with.
    static int SchedulingPriorityFor(int priority, int creationPriority, int minimum, int maximum);

private:
    static void* StartRoutine(void* record);
    void ApplyPriority();

    pthread_t m_Thread = 0;
    int m_CreationPriority = 0;
    int m_Processor = -1;
    void* m_UserData = nullptr;
    EntryFunction m_Entry = nullptr;
    bool m_Running = false;
    bool m_QuitRequested = false;
    int m_Priority = kThreadPriorityNormal;
    size_t m_TempAllocatorSize = kDefaultThreadTempAllocatorSize;
    const char* m_Name = nullptr;
};
