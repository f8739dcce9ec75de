#pragma once
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Velocity over lifetime, added to each particle's animated velocity.
class VelocityModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(VelocityModule)

public:
    VelocityModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* axis : {&x, &y, &z})
            axis->Reset(kMinMaxCurveConstant, 0.0f);
        inWorldSpace = false;
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
};
