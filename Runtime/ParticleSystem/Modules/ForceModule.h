#pragma once
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// A force over lifetime, integrated into the velocity.
class ForceModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ForceModule)

public:
    ForceModule() { Reset(); }
    // Activation: the generator from the system's seed (filled with the module).
    void AwakeFromSeed(uint32_t /*systemSeed*/) {}
    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* axis : {&x, &y, &z})
            axis->Reset(kMinMaxCurveConstant, 0.0f);
        inWorldSpace = false;
        randomizePerFrame = false;
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    RandomState4 random = SameLaneRandomState4(0);
};
