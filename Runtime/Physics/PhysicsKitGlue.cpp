/*
 * Connects the physics kit to the engine's allocator, log and job queue through four objects that
 * live as long as the process. Kit tasks come in through submitTask and run as engine jobs. A
 * step's last task is the completion task: it must be prepared before the step starts, and Wait
 * then lends the calling thread to the job queue until that task has run.
 */
#include "Runtime/Physics/PhysicsKitGlue.h"

#include <cstdio>
#include <thread>

#include "PlatformLayer/PhysX/PxScene.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Physics/PhysicsLimits.h"

namespace
{
// Made before any start-up code runs and never destroyed: kit objects may
// call them until the process ends.
NovodexAllocator s_Allocator;
ErrorStream s_ErrorStream;
PhysxJobDispatcher s_Dispatcher;
CompletionTask s_CompletionTask;

void RunKitTask(void* userData)
{
    // Release comes after run because it hands the task's reference on to its continuation, which
    // may then start. The task must not be touched after that.
    physx::PxBaseTask& task = *static_cast<physx::PxBaseTask*>(userData);
    task.run();
    task.release();
}
}

void* NovodexAllocator::allocate(size_t size, const char*, const char* filename, int line)
{
    return AllocateWithLabel(size, 16, kMemPhysics, kAllocateOptionNone, filename, line);
}

void NovodexAllocator::deallocate(void* ptr)
{
    FreeWithLabel(ptr, kMemPhysics);
}

void ErrorStream::reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    if (code == physx::PxErrorCode::eDEBUG_WARNING || code == physx::PxErrorCode::ePERF_WARNING)
        return;
    char text[kPhysicsErrorBufferSize];
    std::snprintf(text, sizeof(text), "[Physics.PhysX] %s", message != nullptr ? message : "");
    if (code == physx::PxErrorCode::eDEBUG_INFO)
        LogMessageWithLocation(text, 0, "", 0, kLogModeLog);
    LogMessageWithLocation(text, 0, file != nullptr ? file : "", line, kLogModeError);
}

void PhysxJobDispatcher::submitTask(physx::PxBaseTask& task)
{
    if (GetJobQueue() == nullptr)
    {
        // Here submission returns only after the task has run, on the caller's own stack.
        RunKitTask(&task);
        return;
    }
    // The fence is dropped at once: the task releases itself.
    JobFence fence;
    ScheduleJob(fence, &RunKitTask, &task);
}

physx::PxU32 PhysxJobDispatcher::getWorkerCount() const
{
    // One more than the workers, as the thread inside CompletionTask::Wait also runs jobs: 7
    // workers give 8, and none still gives 1.
    return static_cast<physx::PxU32>(GetJobWorkerCount() + 1);
}

void CompletionTask::Prepare(physx::PxScene& scene)
{
    // The flag is still true from the step before; left so, Wait would return at once.
    m_Done.store(false, std::memory_order_release);
    setContinuation(*scene.getTaskManager(), nullptr);
}

void CompletionTask::Wait() const
{
    // The acquire load in IsDone pairs with the release store in run, so what was written before
    // the task ran is visible once the loop ends. Yielding covers the time when the remaining jobs
    // are already running on other threads.
    while (!IsDone())
    {
        if (!ExecuteOneJob())
            std::this_thread::yield();
    }
}

NovodexAllocator& GetNovodexAllocator() { return s_Allocator; }
ErrorStream& GetPhysicsErrorStream() { return s_ErrorStream; }
PhysxJobDispatcher& GetPhysxJobDispatcher() { return s_Dispatcher; }
CompletionTask& GetCompletionTask() { return s_CompletionTask; }
