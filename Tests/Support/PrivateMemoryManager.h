#pragma once
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/ThreadId.h"

// A memory manager of the test's own, over an arena as large as the one the
// process-wide manager leaves for its allocators. The calling thread counts
// as the main thread while it lives. One at a time (the per-thread stacks
// are process-wide thread-local values).
class PrivateMemoryManager
{
public:
    PrivateMemoryManager() : m_PreviousMainThread(GetMainThreadID()), m_Manager((SetMainThreadID(GetCurrentThreadID()), m_Arena), sizeof(m_Arena)) {}
    ~PrivateMemoryManager() { SetMainThreadID(m_PreviousMainThread); }
    PrivateMemoryManager(const PrivateMemoryManager&) = delete;
    PrivateMemoryManager& operator=(const PrivateMemoryManager&) = delete;

    MemoryManager& operator*() { return m_Manager; }
    MemoryManager* operator->() { return &m_Manager; }

    // The default set-up with the main thread's 1 MiB stack.
    void InitializeAsMainThread() { m_Manager.ThreadInitialize(kMainThreadTempAllocatorSize); }

private:
    ThreadId m_PreviousMainThread;
    alignas(64) unsigned char m_Arena[kMemoryManagerAllocatorArenaSize];
    MemoryManager m_Manager;
};
