/*
 * Drives a collision step and applies its results to the particles. Prepare readies the planes and
 * the cache that Update depends on, so it has to run first. Update gathers hit records from the
 * planes or the physics world, passes them to RespondToCollisions and finally sorts the events.
 * The response rewrites position, velocity and age in place, emits from collision sub-emitters and
 * records events, drawing its curve samples from the random state that AwakeFromSeed sets.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Containers/CellDirectionCache.h"
#include "Runtime/Core/Memory/Allocation.h"

#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionPlanes.h"
#include "Runtime/ParticleSystem/Modules/SubEmitterListing.h"
#include "Runtime/ParticleSystem/Modules/CollisionMessages.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

namespace
{
constexpr float kCollisionEventTime = 0.0001f;
// A hit re-tested against a plane it barely moves along is dropped.
constexpr float kMinimumApproach = 1.1920929e-7f;

// The float just above 100 (bits 0x42C80001): dead at the next integration.
float KilledAge()
{
    const uint32_t bits = 0x42C80001u;
    float age = 0.0f;
    std::memcpy(&age, &bits, sizeof(age));
    return age;
}

Vector3f Load(const ParticleFloats (&arrays)[3], size_t i) { return {arrays[0][i], arrays[1][i], arrays[2][i]}; }

void Store(ParticleFloats (&arrays)[3], size_t i, const Vector3f& v)
{
    arrays[0][i] = v.x;
    arrays[1][i] = v.y;
    arrays[2][i] = v.z;
}
} // namespace

void CollisionModule::AwakeFromSeed(uint32_t systemSeed) { random = SeedRandom4(systemSeed); }

// The module owns the cache, which Prepare creates on demand.
CollisionModule::~CollisionModule() { KESTU_DELETE(cache, kMemParticles); }

void CollisionModule::Prepare(ParticleUpdateData& data)
{
    // Created once and then kept, so hits stored in one step can answer lookups in later ones.
    // CollideWorld uses the pointer without a null check and relies on this having run.
    if (cache == nullptr && type == kParticleCollisionWorld && quality >= 1)
        cache = KESTU_NEW(CellDirectionCache, kMemParticles)(kMemParticles);
    PrepareCollisionPlanes(*this, data);
}

void CollisionModule::Update(ParticleUpdateData& data, ParticleBuffer& buffer, size_t first, float stepTime)
{
    if (first >= buffer.Count())
        return;
    // Must be set before the response runs, which reads collisionEventsOn to decide whether to
    // record.
    buffer.SetCollisionEventsEnabled(collisionMessages);
    dynamic_array<ParticleCollisionRecord> hits(kMemTempAlloc);
    hits.reserve(std::min<size_t>(buffer.Count(), 32));
    // Sizes are diameters, hence the half: a particle of size 2 with radiusScale 1 collides at
    // radius 1.
    if (type == 0)
        CollideWithPlanes(static_cast<const CollisionPlane*>(data.collisionData), data.collisionDataCount, buffer, first, radiusScale * 0.5f, hits);
    // The 2D physics world is absent; the 3D one may not be registered.
    else if (IRaycast* raycast = collisionMode == kParticleCollision3D ? GetIRaycast() : nullptr)
        CollideWorld(data, buffer, first, stepTime, *raycast, hits);
    // Hits obtained with the cache may lie beyond this step's motion, so the response is told to
    // test them again.
    if (!hits.empty())
        RespondToCollisions(data, buffer, hits, stepTime, UsesCache());
    if (buffer.collisionEventsOn)
        SortParticleCollisionEvents(buffer.collisionEvents);
}

void CollisionModule::RespondToCollisions(ParticleUpdateData& data, ParticleBuffer& buffer, const dynamic_array<ParticleCollisionRecord>& hits,
                                          float stepTime, bool retest)
{
    const size_t count = hits.size();
    // Rounds up to whole groups of four lanes. Five hits give padded = 8, and the 24 floats hold
    // bounce in 0 to 7, energy loss in 8 to 15 and dampen in 16 to 23. The loop fills the padding
    // too, so no slot stays uninitialized.
    const size_t padded = (count + 3) & ~size_t{3};
    dynamic_array<float> sampled(kMemTempAlloc);
    sampled.resize_uninitialized(padded * 3);
    float* bounce = sampled.data();
    float* energyLoss = bounce + padded;
    float* dampen = energyLoss + padded;
    // Each group steps the random lanes three times, in the order bounce, energy loss, dampen.
    // Reordering the curves would change the outcome for a given seed.
    for (size_t group = 0; group < padded; group += 4)
        for (auto [curve, out] : {std::pair{&m_Bounce, bounce}, std::pair{&m_EnergyLossOnCollision, energyLoss}, std::pair{&m_Dampen, dampen}})
        {
            uint32_t bits[kRandomLaneCount];
            StepRandomLanes(random, bits);
            for (int lane = 0; lane < kRandomLaneCount; ++lane)
                out[group + lane] = curve->Evaluate(0.0f, RandomBitsToUnit(bits[lane]));
        }
    const float minSpeedSquared = minKillSpeed * minKillSpeed;
    const float maxSpeedSquared = maxKillSpeed * maxKillSpeed;
    // Particles a collision sub-emitter adds to this very buffer are discarded.
    const size_t countBefore = buffer.Count();
    // Position and velocity are loaded afresh for each hit, so a second hit on the same particle
    // starts from the result of the one handled before it.
    for (size_t j = count; j-- > 0;)
    {
        const ParticleCollisionRecord& hit = hits[j];
        const size_t i = static_cast<size_t>(hit.particleIndex);
        const Vector3f& n = hit.normal;
        Vector3f c = hit.point;
        const Vector3f p = Load(buffer.position, i);
        const Vector3f a = Load(buffer.animatedVelocity, i);
        // The bounce acts on the full velocity; the animated part is taken off again before
        // storing, because it is kept in its own array.
        const Vector3f v = Load(buffer.velocity, i) + a;
        if (retest)
        {
            const Vector3f f = v * stepTime;
            const float m = Dot(n, f);
            if (m >= 0.0f || -m < kMinimumApproach)
                continue;
            // Rebuilds where the step began and finds the fraction of it at which the plane is
            // crossed. Starting 3 above the origin along n, with the plane at 1 and m = -4, t = (1
            // - 3) / -4 = 0.5, so contact is halfway. A fraction outside 0 to 1 means that this
            // step does not reach the plane.
            const Vector3f s = p - f;
            const float t = (Dot(n, c) - Dot(n, s)) / m;
            if (t < 0.0f || t > 1.0f)
                continue;
            c = s + f * t;
        }
        float& age = buffer.age[i];
        // Age counts in percent of the lifetime, so an energy loss of 0.25 adds 25.
        age += energyLoss[j] * 100.0f;
        const float speedSquared = SqrMagnitude(v);
        // Killing only sets the age. The particle still bounces, triggers sub-emitters and reports
        // its event below.
        if (age > 100.0f || speedSquared < minSpeedSquared || speedSquared > maxSpeedSquared)
            age = KilledAge();
        const float keep = 1.0f - dampen[j];
        const float lost = 1.0f - bounce[j];
        const Vector3f q = p - c;
        // Mirrors the overshoot past the contact point back across the plane, then treats it like
        // the velocity, so position and motion agree.
        const Vector3f mirrored = (q - 2.0f * Dot(q, n) * n) * keep;
        Store(buffer.position, i, c + mirrored - lost * Dot(n, mirrored) * n);
        // Dampen scales the whole reflected vector, bounce only its part along the normal. With n
        // = (0, 1, 0), v = (4, -2, 0) and both at 0.5, the reflection (4, 2, 0) becomes (2, 1, 0)
        // and then (2, 0.5, 0).
        const Vector3f reflected = (v - 2.0f * Dot(v, n) * n) * keep;
        Store(buffer.velocity, i, reflected - lost * Dot(n, reflected) * n - a);
        for (int64_t k = 0; k < data.collisionCount; ++k)
        {
            // A fresh state for each entry and hit, so no emission progress carries over between
            // collisions.
            ParticleEmissionState local;
            local.random = Rand(data.runtimeState->emission.random.x);
            ParticleSystem::EmitFromParticle(local, data.collisionEntries[k], data, buffer, kSubEmitterCollision, k, i, kCollisionEventTime,
                                             kCollisionEventTime, 1.0f);
        }
        if (buffer.collisionEventsOn && hit.colliderID != kInstanceIDNone)
        {
            // The event carries v, the velocity before the bounce.
            ParticleCollisionEvent event{c, n, v, hit.bodyOrColliderID, hit.colliderID};
            if (data.mainSettings->moveWithTransform != kParticleSpaceWorld)
            {
                // The hit was resolved in simulation space, while events are given in world space.
                const Matrix4x4f& toWorld = data.runtimeState->emitterMatrix;
                event.intersection = toWorld.MultiplyPoint3(c);
                event.normal = toWorld.MultiplyVector3(n);
                event.velocity = toWorld.MultiplyVector3(v);
            }
            buffer.collisionEvents.push_back(event);
        }
    }
    if (buffer.Count() > countBefore)
        buffer.Resize(countBefore);
}
