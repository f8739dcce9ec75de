/*
 * Turns a Sub module's entries into a flat list of active systems, grouped by event and free of
 * repeats. Entries are first filtered and resolved into a temporary array, then sorted, and then
 * copied out while the count for each event is taken. The output arrays carry no event type, so a
 * reader finds the groups by the three counts alone.
 */
#include "Runtime/ParticleSystem/Modules/SubEmitterListing.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
struct ListedEmitter
{
    int32_t type;
    InstanceID id;
    ParticleSystem* system;
    int32_t properties;
};

ParticleSystem* ResolveActiveSystem(const PPtr<ParticleSystem>& emitter)
{
    Object* object = Object::IDToPointer(emitter.GetInstanceID());
    if (object == nullptr || !object->IsDerivedFrom(&NativeType::ParticleSystem))
        return nullptr;
    auto* system = static_cast<ParticleSystem*>(object);
    return system->IsActive() ? system : nullptr;
}
} // namespace

bool ContainsSystem(const dynamic_array<ParticleSystem*>& systems, const ParticleSystem* system)
{
    return std::find(systems.begin(), systems.end(), system) != systems.end();
}

void ListSubEmitters(const SubModule& module, SubEmitterList& list)
{
    // Cleared before the enabled test, so a reused list comes back empty for a disabled module.
    list.systems.resize_uninitialized(0);
    list.properties.resize_uninitialized(0);
    list.birthCount = list.collisionCount = list.deathCount = 0;
    if (!module.enabled)
        return;
    dynamic_array<ListedEmitter> listed(kMemTempAlloc);
    for (const SubEmitterData& entry : module.subEmitters)
    {
        // Other values must go here: the count selection below would book a type of 3 as a death.
        if (entry.type < kSubEmitterBirth || entry.type > kSubEmitterDeath)
            continue;
        if (ParticleSystem* system = ResolveActiveSystem(entry.emitter))
            listed.push_back(ListedEmitter{entry.type, system->GetInstanceID(), system, entry.properties});
    }
    // Sorting puts repeats side by side. Being stable, it leaves the entry listed first in front,
    // so that entry's properties survive.
    std::stable_sort(listed.begin(), listed.end(), [](const ListedEmitter& a, const ListedEmitter& b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
    for (size_t i = 0; i < listed.size(); ++i)
    {
        // Entries (death, 7), (birth, 9), (birth, 9), (birth, 4) give systems 4, 9, 7 with a birth
        // count of 2 and a death count of 1. One system under two events stays in twice.
        if (i > 0 && listed[i].type == listed[i - 1].type && listed[i].id == listed[i - 1].id)
            continue;
        list.systems.push_back(listed[i].system);
        list.properties.push_back(listed[i].properties);
        int32_t& count = listed[i].type == kSubEmitterBirth ? list.birthCount : listed[i].type == kSubEmitterCollision ? list.collisionCount : list.deathCount;
        ++count;
    }
}
