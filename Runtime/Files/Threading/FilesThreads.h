#pragma once
#include <pthread.h>
#include <semaphore.h>

// The file layer's locks and its one thread, over POSIX. The engine's own
// Thread, Mutex, Semaphore and ReadWriteLock have the same operations; once
// they are in the core this header becomes a set of using-declarations.
namespace filesthreads
{
// Recursive: the owning thread may lock again and unlocks as often.
class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();

    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

private:
    pthread_mutex_t m_Mutex;
};

// Counting semaphore starting at 0.
class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Signal();
    void WaitForSignal();

private:
    sem_t m_Semaphore;
};

// Readers never block each other; a waiting writer makes new readers wait.
class ReadWriteLock
{
public:
    ReadWriteLock();
    ~ReadWriteLock();
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

private:
    pthread_rwlock_t m_Lock;
};

// One platform thread running entry(userData); the entry polls IsQuitSignaled.
class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);

    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Names longer than 15 bytes are cut (the platform's limit).
    void SetName(const char* name) { m_Name = name; }
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    void SignalQuit();
    bool IsQuitSignaled() const { return __atomic_load_n(&m_QuitRequested, __ATOMIC_SEQ_CST); }
    bool IsRunning() const { return __atomic_load_n(&m_Running, __ATOMIC_SEQ_CST); }
    void WaitForExit(bool signalQuit = false);

    static void Sleep(double seconds);

private:
    static void* StartRoutine(void* record);

    pthread_t m_Handle = 0;
    EntryFunction m_Entry = nullptr;
    void* m_UserData = nullptr;
    const char* m_Name = nullptr;
    bool m_Running = false;
    bool m_QuitRequested = false;
};
}
