/*
 * Builds the block of sub-emitter entries that a parent's update works from, and puts the listed
 * systems under the parent's control. The listing supplies systems and properties in event order;
 * each system is then read into an entry, has its particle groups updated and is flagged as a
 * sub-emitter. The update data receives one allocation and three views into it, one per event.
 */
#include "Runtime/ParticleSystem/Modules/SubEmitterPreparation.h"

#include <limits>

#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/ParticleSystem/Buffers/ParticleGroups.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Modules/SubEmitterListing.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
SubEmitterEntry MakeEntry(ParticleSystem& subEmitter, int32_t properties)
{
    const ParticleMainSettings& settings = subEmitter.GetMainSettings();
    SubEmitterEntry entry;
    entry.startLifetime = subEmitter.GetModules().initial.startLifetime.GetScalar();
    // Taken at time 0 with a random from the system's own seed, so an unchanged seed and setting
    // give the same delay each time.
    entry.startDelay = settings.startDelay.Evaluate(0.0f, ParticleRandomFromSeed(settings.randomSeed));
    // A looping system has no end, so the largest float makes elapsed-time comparisons against the
    // duration never run out.
    entry.duration = settings.looping ? std::numeric_limits<float>::max() : settings.lengthInSec;
    entry.properties = properties;
    entry.system = &subEmitter;
    return entry;
}
} // namespace

// Just sets flags, so a second call for a system listed under two events changes nothing more.
void MarkAsSubEmitter(ParticleSystem& subEmitter)
{
    ParticleRuntimeState& state = subEmitter.GetState();
    state.emissionStopped = true;
    state.cullingBlocked = true;
    state.isSubEmitter = true;
}

void PrepareSubEmitterEntries(ParticleSystem& system, ParticleUpdateData& data)
{
    SubEmitterList list;
    ListSubEmitters(system.GetModules().sub, list);
    const size_t count = list.systems.size();
    // Leaves the update data's entry fields as they were.
    if (count == 0)
        return;
    // Raw memory without constructed objects, which is why the loop creates each entry with
    // placement new.
    auto* entries = static_cast<SubEmitterEntry*>(NewWithLabel(sizeof(SubEmitterEntry) * count, kMemTempJobAlloc, 16, __FILE__, __LINE__));
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystem& subEmitter = *list.systems[i];
        new (&entries[i]) SubEmitterEntry(MakeEntry(subEmitter, list.properties[i]));
        UpdateParticleGroups(subEmitter.GetModules(), ParticleRendererNeeds(), subEmitter.GetParticles());
        MarkAsSubEmitter(subEmitter);
        if (subEmitter.GetModules().shape.enabled)
            subEmitter.GetModules().shape.PrepareMainThread(subEmitter.GetState().inverseEmitterMatrix);
    }
    data.entries = entries;
    data.entryCount = static_cast<int64_t>(count);
    // The views rely on the listing's order of birth, collision, death. With counts 2, 1 and 3
    // they start at entries 0, 2 and 3. They share the block of `entries`, so they must not be
    // freed on their own.
    data.birthEntries = entries;
    data.birthCount = list.birthCount;
    data.collisionEntries = entries + list.birthCount;
    data.collisionCount = list.collisionCount;
    data.deathEntries = entries + list.birthCount + list.collisionCount;
    data.deathCount = list.deathCount;
}
