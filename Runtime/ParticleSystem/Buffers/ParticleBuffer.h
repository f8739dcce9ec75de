#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ParticleSystem/Buffers/ParticleTrails.h"

struct ParticleModuleSet;

// One collision of one particle in an update, in world space.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity; // before the collision
    int32_t hitID; // the collider's rigidbody, or the collider itself
    int32_t colliderID; // the collider (a plane's transform); the list is sorted by it
};

// One float per particle; the allocator raises every block to 16-byte
// alignment, so the simulation reads four particles per vector load.
using ParticleFloats = dynamic_array<float>;

// The live particles of one system as a structure of arrays: index i of
// every array in use is particle i, and every array in use has the particle
// count as its size. Optional groups cost nothing until a module switches
// them on; once on, their arrays stay allocated for the buffer's life.
//
// The reference count is shared with the frame's geometry jobs, which read
// the buffer and the system's modules on worker threads after the update:
// whoever releases the last reference frees the modules and then the buffer,
// under the label they were allocated with.
class ParticleBuffer
{
public:
    static constexpr int kMaxSubEmitterAccumulators = 2;
    static constexpr int kCustomDataChannels = 2;
    static constexpr int kTriggerListCount = 4;
    // The trigger lists, by situation.
    enum TriggerList
    {
        kTriggerInside,
        kTriggerOutside,
        kTriggerEnter,
        kTriggerExit,
    };

    ParticleBuffer();
    ~ParticleBuffer() = default;
    ParticleBuffer(const ParticleBuffer&) = delete;
    ParticleBuffer& operator=(const ParticleBuffer&) = delete;

    // A buffer in labelled memory (alignment 16) holding one reference. It
    // takes the module set, made under the same label, and frees it with itself.
    static ParticleBuffer* Create(MemoryLabel label, ParticleModuleSet* modules = nullptr);
    ParticleModuleSet* GetModules() const { return m_Modules; }
    // Another holder (a geometry job) takes a reference.
    void AddReference() { m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel); }
    // Drops one reference; the last one destroys and frees the buffer under
    // its allocation label. Answers whether it did.
    static bool Release(ParticleBuffer* buffer);
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }
    MemoryLabel GetAllocationLabel() const { return m_AllocationLabel; }

    size_t Count() const { return position[0].size(); }
    size_t Capacity() const { return position[0].capacity(); }

    // Every array in use (and the light bits) to at least the capacity;
    // callers pass multiples of 32.
    void Reserve(size_t capacity);
    // Every array in use to the count; arrays of switched-off groups keep their size.
    void Resize(size_t count);
    // Particle source over particle destination in every array in use, with
    // its light and trigger inside bits.
    void CopyParticle(size_t destination, size_t source);
    // The last particle over the given one, then one fewer: order is not kept.
    void RemoveParticleSwappingLast(size_t index);
    // Moves the tail of a block spawned at a padded start into the gap after
    // the old count, then cuts the count to old count + spawned.
    void CompactSpawned(size_t blockStart, size_t oldCount, size_t spawned);

    // Group switches: each sets its flag, sizes its arrays to the count and
    // fills them (with 0 unless said).
    void EnableRotationAxis(); // every axis (0, 1, 0)
    void EnableAngularVelocity(); // z, or x, y and z with 3D rotation
    void EnableRotation3D(); // rotation x and y; restarts angular velocity when on
    void EnableSize3D(); // size y and z (and current size y and z when on) copy x
    void EnableCurrentSize(); // x, or x, y and z with 3D size
    void EnableEmitterVelocity();
    void EnableNoiseSum();
    void EnableNoiseImpulse();
    void EnableLightBits();
    void EnableCustomData(int channel);
    // The trail store covers the capacity; a particle that is born starts
    // with an empty trail, and a moved particle takes its trail along.
    void EnableTrails();
    void SetTriggerBitsEnabled(bool on);
    // Off empties the event list.
    void SetCollisionEventsEnabled(bool on)
    {
        collisionEventsOn = on;
        if (!on)
            collisionEvents.resize_uninitialized(0);
    }
    void EnsureSubEmitterAccumulators(int count);
    // The update clears the 3D flags when no module needs them any more,
    // and the trail flag when the Trail module is disabled.
    void DisableRotation3D() { rotation3D = false; }
    void DisableSize3D() { size3D = false; }

    // The per-particle quantities, in simulation space.
    ParticleFloats position[3];
    ParticleFloats velocity[3];
    ParticleFloats animatedVelocity[3];
    ParticleFloats emitterVelocity[3];
    ParticleFloats rotationAxis[3];
    ParticleFloats rotation[3]; // z always; x, y with 3D rotation
    ParticleFloats angularVelocity[3]; // z, or all three with 3D rotation
    ParticleFloats size[3]; // birth size: x always; y, z with 3D size
    ParticleFloats currentSize[3]; // after the size modules of the last step
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    ParticleFloats age; // percent of the lifetime; above 100 is dead
    ParticleFloats inverseLifetime;
    ParticleFloats noiseSum[3];
    ParticleFloats noiseImpulse[3];
    ParticleFloats subEmitterAccumulator[kMaxSubEmitterAccumulators];
    dynamic_bitset lightBits;
    dynamic_array<int32_t> triggerLists[kTriggerListCount];
    dynamic_bitset triggerInsideBits;
    dynamic_array<ParticleCollisionEvent> collisionEvents;
    ParticleFloats customData[kCustomDataChannels][4];
    ParticleTrails trails;

    // Group flags.
    bool rotationAxisOn = false;
    bool angularVelocityOn = false;
    bool currentSizeOn = false;
    bool rotation3D = false;
    bool size3D = false;
    bool emitterVelocityOn = false;
    bool noiseSumOn = false;
    bool noiseImpulseOn = false;
    bool lightsOn = false;
    bool trailsOn = false;
    bool customDataOn[kCustomDataChannels] = {false, false};
    bool collisionEventsOn = false;
    bool triggerBitsOn = false;
    // The animated velocity may hold values other than zero: a module added
    // to it in the last step (births start at zero).
    bool animatedVelocityInUse = false;
    int32_t subEmitterAccumulatorCount = 0;

private:
    // Calls visit(array) for every per-particle array in use.
    template <typename Visit>
    void ForEachArrayInUse(Visit&& visit);

    std::atomic<int32_t> m_ReferenceCount{1};
    ParticleModuleSet* m_Modules = nullptr;
    MemoryLabel m_AllocationLabel = kMemParticles;
};

// Where a spawn writes: the block start (the old count padded to whole
// groups of four), the old count and the number of particles that fit.
struct ParticleSpawnBlock
{
    size_t blockStart;
    size_t oldCount;
    size_t count;
};

// Makes room for up to `requested` new particles without passing
// maxNumParticles: the caller writes them at blockStart.. in groups of four
// and then calls CompactSpawned.
ParticleSpawnBlock ReserveParticlesForSpawn(ParticleBuffer& buffer, size_t maxNumParticles, size_t requested);
