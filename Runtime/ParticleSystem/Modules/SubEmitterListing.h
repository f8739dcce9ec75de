#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class ParticleSystem;
class SubModule;

// Sub-emitter events, the entries' `type`.
enum SubEmitterType : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
};

// The sub-emitters a Sub module lists: the systems and their inherit bits,
// birth entries first, then collision, then death.
struct SubEmitterList
{
    dynamic_array<ParticleSystem*> systems{kMemTempAlloc};
    dynamic_array<int32_t> properties{kMemTempAlloc};
    int32_t birthCount = 0;
    int32_t collisionCount = 0;
    int32_t deathCount = 0;
};

// Whether the list holds the system.
bool ContainsSystem(const dynamic_array<ParticleSystem*>& systems, const ParticleSystem* system);

// None when the module is disabled; otherwise the entries whose emitter is a
// live particle system on an active game object, sorted by (type, emitter
// instance ID) with repeated (emitter, type) pairs dropped. Main thread.
void ListSubEmitters(const SubModule& module, SubEmitterList& list);
