#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class Light;

// Real-time lights on a share (`ratio`) of the particles, copied from a template `light`.
class LightsModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(LightsModule)

public:
    LightsModule() { Reset(); }
    // After every transfer: ratio into 0..1, no negative curve scalar or
    // light budget (LightsModule.cpp).
    void CheckConsistency();
    // Activation, clean-up, main-thread preparation and the release of its
    // lights when the system finishes (filled with the module).
    void AwakeFromSeed(uint32_t /*systemSeed*/) {}
    void Cleanup() {}
    void PrepareMainThread() {}
    void ReleaseLights() {}
    void Reset()
    {
        enabled = false;
        ratio = 0.0f;
        light = PPtr<Light>();
        randomDistribution = true;
        color = true;
        range = true;
        intensity = true;
        rangeCurve.Reset(kMinMaxCurveConstant, 1.0f);
        intensityCurve.Reset(kMinMaxCurveConstant, 1.0f);
        maxLights = 20;
    }

    float ratio = 0.0f;
    PPtr<Light> light;
    bool randomDistribution = false;
    bool color = false;
    bool range = false;
    bool intensity = false;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights = 0;
    Rand random{0};
};
