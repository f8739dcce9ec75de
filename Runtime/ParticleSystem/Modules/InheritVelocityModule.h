#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleMainSettings;
struct ParticleRuntimeState;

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
    // After every transfer: the factor within +-100000, a mode other than
    // current (1) read as initial (0).
    void CheckConsistency();
    // World-space systems only: the animated velocity of particles first ..
    // end gains the emitter velocity (current mode: the system's now;
    // initial mode with curves: the particle's at emission) times the curve
    // at its age. Initial mode with constants was applied at emission.
    void Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first, size_t end) const;

    int32_t m_Mode = 0;
    MinMaxCurve m_Curve;
};
