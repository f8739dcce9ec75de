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
