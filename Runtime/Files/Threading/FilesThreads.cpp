#include "Runtime/Files/Threading/FilesThreads.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

namespace filesthreads
{
Mutex::Mutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex() { pthread_mutex_destroy(&m_Mutex); }
void Mutex::Lock() { pthread_mutex_lock(&m_Mutex); }
void Mutex::Unlock() { pthread_mutex_unlock(&m_Mutex); }
bool Mutex::TryLock() { return pthread_mutex_trylock(&m_Mutex) == 0; }

Semaphore::Semaphore() { sem_init(&m_Semaphore, 0, 0); }
Semaphore::~Semaphore() { sem_destroy(&m_Semaphore); }
void Semaphore::Signal() { sem_post(&m_Semaphore); }

void Semaphore::WaitForSignal()
{
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

ReadWriteLock::ReadWriteLock()
{
    pthread_rwlockattr_t attributes;
    pthread_rwlockattr_init(&attributes);
    pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&m_Lock, &attributes);
    pthread_rwlockattr_destroy(&attributes);
}

ReadWriteLock::~ReadWriteLock() { pthread_rwlock_destroy(&m_Lock); }
void ReadWriteLock::ReadLock() { pthread_rwlock_rdlock(&m_Lock); }
void ReadWriteLock::ReadUnlock() { pthread_rwlock_unlock(&m_Lock); }
void ReadWriteLock::WriteLock() { pthread_rwlock_wrlock(&m_Lock); }
void ReadWriteLock::WriteUnlock() { pthread_rwlock_unlock(&m_Lock); }

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int)
{
    __atomic_store_n(&m_QuitRequested, false, __ATOMIC_SEQ_CST);
    m_Entry = entry;
    m_UserData = userData;
    __atomic_store_n(&m_Running, true, __ATOMIC_SEQ_CST);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    if (pthread_create(&m_Handle, &attributes, &Thread::StartRoutine, this) != 0)
    {
        m_Handle = 0;
        __atomic_store_n(&m_Running, false, __ATOMIC_SEQ_CST);
    }
    pthread_attr_destroy(&attributes);
}

void* Thread::StartRoutine(void* record)
{
    Thread& thread = *static_cast<Thread*>(record);
    if (thread.m_Name != nullptr)
    {
        char name[16];
        std::strncpy(name, thread.m_Name, sizeof(name) - 1);
        name[sizeof(name) - 1] = '\0';
        pthread_setname_np(pthread_self(), name);
    }
    void* result = thread.m_Entry(thread.m_UserData);
    __atomic_store_n(&thread.m_Running, false, __ATOMIC_SEQ_CST);
    return result;
}

void Thread::SignalQuit()
{
    __atomic_store_n(&m_QuitRequested, true, __ATOMIC_SEQ_CST);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (signalQuit)
        SignalQuit();
    if (m_Handle != 0)
        pthread_join(m_Handle, nullptr);
    m_Handle = 0;
    __atomic_store_n(&m_Running, false, __ATOMIC_SEQ_CST);
}

void Thread::Sleep(double seconds)
{
    if (seconds <= 0.0)
        return;
    timespec duration;
    duration.tv_sec = static_cast<time_t>(seconds);
    duration.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    nanosleep(&duration, nullptr);
}
}
