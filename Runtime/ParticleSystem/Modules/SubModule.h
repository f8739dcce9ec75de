#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleSystem;

// One sub-emitter: the system it starts, on which event, and what it inherits.
struct SubEmitterData
{
    DECLARE_SERIALIZE(SubEmitterData)

public:
    PPtr<ParticleSystem> emitter;
    int32_t type = 0;
    int32_t properties = 0;
};

// Systems that emit at this system's particles on birth, collision or death.
class SubModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(SubModule)

public:
    SubModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        subEmitters.resize_initialized(0);
    }

    dynamic_array<SubEmitterData> subEmitters{kMemParticles};
};
