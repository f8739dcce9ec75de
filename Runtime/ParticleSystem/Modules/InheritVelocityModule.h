#pragma once
#include <cstdint>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// How much of the emitter's velocity particles take on.
class InheritVelocityModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(InheritVelocityModule)

public:
    InheritVelocityModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        m_Mode = 0;
        m_Curve.Reset(kMinMaxCurveConstant, 0.0f);
    }

    int32_t m_Mode = 0;
    MinMaxCurve m_Curve;
};
