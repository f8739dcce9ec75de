#pragma once
#include <cstddef>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;

// Angular velocity by speed, sampled at the speed's place in `range`.
class RotationBySpeedModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(RotationBySpeedModule)

public:
    RotationBySpeedModule() { Reset(); }
    // After every transfer: range.y at least range.x + 0.001.
    void CheckConsistency();
    // Adds this module's angular velocity to particles first .. end, by the
    // speed that includes this step's animated velocity. Runs on workers.
    void Update(ParticleBuffer& buffer, float flipProbability, size_t first, size_t end) const;
    void Reset()
    {
        enabled = false;
        x.Reset(kMinMaxCurveConstant, 0.0f);
        y.Reset(kMinMaxCurveConstant, 0.0f);
        curve.Reset(kMinMaxCurveConstant, 0.7853982f);
        separateAxes = false;
        range = Vector2f(0.0f, 1.0f);
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes = false;
    Vector2f range;
};
