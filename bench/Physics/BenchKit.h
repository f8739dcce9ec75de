/*
 * Provides a PhysX foundation, physics object and material, along with the callbacks they need,
 * and releases only what it created itself. A KitObjects must outlive every scene, actor and shape
 * made through it.
 */
#pragma once
#include <cstdlib>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"

// The kit objects the physics benchmarks run on: made here unless the
// program made them already, with tasks run where they are submitted.
namespace benchkit
{
class HeapAllocator : public physx::PxAllocatorCallback
{
public:
    // The size is rounded up because aligned_alloc wants a multiple of the alignment: 20 bytes
    // become 32, and 32 stay 32.
    void* allocate(size_t size, const char*, const char*, int) override { return std::aligned_alloc(16, (size + 15) & ~size_t(15)); }
    void deallocate(void* ptr) override { std::free(ptr); }
};

class SilentErrors : public physx::PxErrorCallback
{
public:
    void reportError(physx::PxErrorCode::Enum, const char*, const char*, int) override {}
};

class InlineDispatcher : public physx::PxCpuDispatcher
{
public:
    void submitTask(physx::PxBaseTask& task) override
    {
        task.run();
        // Releasing after the run lets the task's continuation go ahead; without it, work waiting
        // on this task would never start.
        task.release();
    }
    physx::PxU32 getWorkerCount() const override { return 1; }
};

// The kit, made here unless the program has made it already.
struct KitObjects
{
    KitObjects()
    {
        foundation = physx::PxGetFoundation();
        if (foundation == nullptr)
        {
            foundation = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, allocator, errors);
            ownsFoundation = true;
        }
        physics = physx::PxGetPhysics();
        if (physics == nullptr)
        {
            physics = physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *foundation, physx::PxTolerancesScale());
            ownsPhysics = true;
        }
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
    }
    ~KitObjects()
    {
        // Released in reverse order of creation, since the foundation must go after the physics
        // object built on it.
        material->release();
        if (ownsPhysics)
            physics->release();
        if (ownsFoundation)
            foundation->release();
    }

    // The foundation keeps using these two callbacks, so they are members and are destroyed only
    // after the destructor body has released it.
    HeapAllocator allocator;
    SilentErrors errors;
    physx::PxFoundation* foundation = nullptr;
    physx::PxPhysics* physics = nullptr;
    physx::PxMaterial* material = nullptr;
    bool ownsFoundation = false;
    bool ownsPhysics = false;
};
}
