#pragma once
#include <atomic>

#include "PlatformLayer/PhysX/PxFoundation.h"
#include "PlatformLayer/PhysX/PxTask.h"

// The engine's side of the kit's callback interfaces: memory, errors and
// worker threads.

namespace physx
{
class PxScene;
}

// Kit memory under the "Physics" label, 16-byte aligned. Any thread.
class NovodexAllocator : public physx::PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* filename, int line) override;
    void deallocate(void* ptr) override;
};

// Kit errors into the engine log. Debug and performance warnings are
// dropped; a debug info is also logged plainly first. Any thread.
class ErrorStream : public physx::PxErrorCallback
{
public:
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line) override;
};

// Kit tasks as jobs of the engine's job queue: each runs and releases
// itself, nobody waits on its fence. Without a job queue the task runs
// where it is submitted. Any thread.
class PhysxJobDispatcher : public physx::PxCpuDispatcher
{
public:
    void submitTask(physx::PxBaseTask& task) override;
    physx::PxU32 getWorkerCount() const override;
};

// The task a step's end hands its last reference to.
class CompletionTask : public physx::PxLightCpuTask
{
public:
    const char* getName() const override { return "Completion Task"; }
    void run() override { m_Done.store(true, std::memory_order_release); }
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    // One reference, no continuation, not done.
    void Prepare(physx::PxScene& scene);
    // Until done, the calling thread runs queued jobs one at a time.
    void Wait() const;

private:
    std::atomic<bool> m_Done{false};
};

NovodexAllocator& GetNovodexAllocator();
ErrorStream& GetPhysicsErrorStream();
PhysxJobDispatcher& GetPhysxJobDispatcher();
CompletionTask& GetCompletionTask();
