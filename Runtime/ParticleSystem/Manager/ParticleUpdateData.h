#pragma once
#include <cstdint>

class Collider;
class ParticleSystem;
struct ParticleMainSettings;
struct ParticleRuntimeState;

// One sub-emitter of an update, as the parent's Sub module lists it.
struct SubEmitterEntry
{
    float startLifetime = 0.0f; // birth entries: the sub-emitter's start-lifetime scalar
    float startDelay = 0.0f; // birth entries: its start delay at time 0
    float duration = 0.0f; // birth entries: its cycle length, the largest float when it loops
    int32_t properties = 0; // inherit bits: 1 colour, 2 size, 4 rotation
    ParticleSystem* system = nullptr;
};

// The record of one update of one system: made on the main thread before
// the job is scheduled (under TempJobAlloc, freed by the job) or on the
// stack for a main-thread update.
struct alignas(16) ParticleUpdateData
{
    explicit ParticleUpdateData(ParticleSystem& system);
    ParticleUpdateData(const ParticleUpdateData&) = delete;
    ParticleUpdateData& operator=(const ParticleUpdateData&) = delete;
    // Frees what the update's end has not freed yet.
    ~ParticleUpdateData();

    // The entry block (birth, then collision, then death entries) and the
    // per-update records of the modules go.
    void ReleaseModuleData();

    int64_t SubEmitterCount() const { return entryCount; }

    ParticleSystem* system;
    ParticleMainSettings* mainSettings;
    ParticleRuntimeState* runtimeState;
    SubEmitterEntry* entries = nullptr;
    int64_t entryCount = 0;
    SubEmitterEntry* birthEntries = nullptr;
    int64_t birthCount = 0;
    SubEmitterEntry* collisionEntries = nullptr;
    int64_t collisionCount = 0;
    SubEmitterEntry* deathEntries = nullptr;
    int64_t deathCount = 0;
    void* forceFields = nullptr;
    int64_t forceFieldCount = 0;
    float forceFieldTime = 0.0f;
    void* collisionData = nullptr;
    int64_t collisionDataCount = 0;
    // The Trigger module's colliders, gathered on the main thread: the update
    // job must not look objects up while scripts may destroy them.
    Collider** triggerColliders = nullptr;
    int64_t triggerColliderCount = 0;
};
