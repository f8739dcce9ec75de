#pragma once
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/ThreadId.h"

// The job system with the given worker count; the player's own count is
// put back afterwards so that later benchmarks find the usual one.
class WorkerCountScope
{
public:
    explicit WorkerCountScope(int workers)
    {
        if (GetMainThreadID() == 0)
            SetMainThreadID(GetCurrentThreadID());
        InitializeMainThreadMemory();
        DestroyJobSystem();
        CreateJobSystemWithWorkers(workers);
    }
    ~WorkerCountScope()
    {
        DestroyJobSystem();
        CreateJobSystem();
    }
};

// No job system at all, so that jobs run in place on the calling thread; a
// job system found on entry is made again afterwards.
class NoJobSystemScope
{
public:
    NoJobSystemScope() : m_HadJobSystem(GetJobQueue() != nullptr) { DestroyJobSystem(); }
    ~NoJobSystemScope()
    {
        if (m_HadJobSystem)
            CreateJobSystem();
    }
    NoJobSystemScope(const NoJobSystemScope&) = delete;
    NoJobSystemScope& operator=(const NoJobSystemScope&) = delete;

private:
    bool m_HadJobSystem;
};
