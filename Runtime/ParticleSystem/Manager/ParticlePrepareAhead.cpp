#include "Runtime/ParticleSystem/Manager/ParticlePrepareAhead.h"

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
constexpr size_t kCacheLine = 64;
// Systems between two steps: one system's preparation takes about one miss
// latency once its lines are in.
constexpr size_t kStepDistance = 2;

void Prefetch(const void* address) { __builtin_prefetch(address, 0, 3); }

void PrefetchLines(const void* begin, size_t size)
{
    for (size_t offset = 0; offset < size; offset += kCacheLine)
        Prefetch(static_cast<const char*>(begin) + offset);
}

// The component: its record pointers, budget and kept lookups.
void PrefetchComponent(const ParticleSystem& system) { PrefetchLines(&system, sizeof(ParticleSystem)); }

// What the component points to: the state the preparation writes, the
// modules' switches it tests, the settings and the transform.
void PrefetchRecords(const ParticleSystem& system)
{
    const ParticleRuntimeState& state = system.GetState();
    PrefetchLines(&state, reinterpret_cast<const char*>(&state.bodyVelocity + 1) - reinterpret_cast<const char*>(&state));
    const ParticleModuleSet& m = system.GetModules();
    for (const void* field : {static_cast<const void*>(&m.shape.enabled), static_cast<const void*>(&m.inheritVelocity.enabled),
                              static_cast<const void*>(&m.externalForces.enabled), static_cast<const void*>(&m.collision.enabled),
                              static_cast<const void*>(&m.collision.quality), static_cast<const void*>(&m.trigger.enabled),
                              static_cast<const void*>(&m.sub.enabled), static_cast<const void*>(&m.lights.enabled)})
        Prefetch(field);
    Prefetch(&system.GetMainSettings().scalingMode);
    Prefetch(&system.GetParticles().emitterVelocityOn);
    if (const Transform* transform = system.GetKeptTransform())
        Prefetch(transform);
}

void PrefetchHierarchy(const ParticleSystem& system)
{
    if (const Transform* transform = system.GetKeptTransform())
        if (const TransformHierarchy* hierarchy = transform->GetTransformAccess().hierarchy)
            Prefetch(hierarchy);
}

// The transform's entry: its local values and its parent.
void PrefetchTransformEntry(const ParticleSystem& system)
{
    const Transform* transform = system.GetKeptTransform();
    if (transform == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    Prefetch(&access.hierarchy->localTRS[access.index]);
    Prefetch(&access.hierarchy->parentIndices[access.index]);
}

// The frame end's reads: the settings and module switches of the step after
// the update, the trigger lists, the count and the pending notification.
void PrefetchFrameEndRecords(const ParticleSystem& system)
{
    const ParticleModuleSet& m = system.GetModules();
    Prefetch(&m.collision.enabled);
    Prefetch(&m.trigger.enabled);
    Prefetch(&system.GetMainSettings().useUnscaledTime);
    const ParticleBuffer& buffer = system.GetParticles();
    PrefetchLines(&buffer.triggerLists, sizeof(buffer.triggerLists));
    Prefetch(&buffer.collisionEvents);
    Prefetch(&system.GetState().transformNotificationPending);
}

void PrefetchColliderForces(const ParticleSystem& system) { Prefetch(&system.GetState().colliderForces); }

using Step = void (*)(const ParticleSystem&);

// Nearest first: each step reads what the one after it asked for
// kStepDistance systems earlier.
template <size_t N>
void RunStepsAhead(const Step (&steps)[N], ParticleSystem* const* systems, size_t count, size_t current)
{
    for (size_t step = 0; step < N; ++step)
    {
        const size_t ahead = current + (step + 1) * kStepDistance;
        if (ahead < count)
            steps[step](*systems[ahead]);
    }
}
} // namespace

void PrefetchPreparationAhead(ParticleSystem* const* systems, size_t count, size_t current)
{
    constexpr Step kSteps[] = {&PrefetchTransformEntry, &PrefetchHierarchy, &PrefetchRecords, &PrefetchComponent};
    RunStepsAhead(kSteps, systems, count, current);
}

void PrefetchFrameEndAhead(ParticleSystem* const* systems, size_t count, size_t current)
{
    constexpr Step kSteps[] = {&PrefetchFrameEndRecords, &PrefetchComponent};
    RunStepsAhead(kSteps, systems, count, current);
}

void PrefetchColliderForcesAhead(ParticleSystem* const* systems, size_t count, size_t current)
{
    constexpr Step kSteps[] = {&PrefetchColliderForces, &PrefetchComponent};
    RunStepsAhead(kSteps, systems, count, current);
}
