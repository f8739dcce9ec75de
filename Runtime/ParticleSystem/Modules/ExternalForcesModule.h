#pragma once
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Forces from the scene's force fields, scaled by `multiplier`.
class ExternalForcesModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ExternalForcesModule)

public:
    ExternalForcesModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        multiplier = 1.0f;
    }

    float multiplier = 0.0f;
};
