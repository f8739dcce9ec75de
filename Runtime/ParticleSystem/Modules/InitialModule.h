#pragma once
#include <cstdint>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// The start values of every new particle; always treated as enabled.
class InitialModule : public ParticleSystemModule
{
public:
    InitialModule() { Reset(); }
    // Activation: the generator from the system's seed (filled with the module).
    void AwakeFromSeed(uint32_t /*systemSeed*/) {}
    void Reset()
    {
        enabled = true;
        startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
        startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
        startColor.Reset(kMinMaxGradientColor);
        for (MinMaxCurve* curve : {&startSize, &startSizeY, &startSizeZ})
            curve->Reset(kMinMaxCurveConstant, 1.0f);
        for (MinMaxCurve* curve : {&startRotationX, &startRotationY, &startRotation})
            curve->Reset(kMinMaxCurveConstant, 0.0f);
        randomizeRotationDirection = 0.0f;
        maxNumParticles = 1000;
        size3D = false;
        rotation3D = false;
        gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
    }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    float randomizeRotationDirection = 0.0f;
    int32_t maxNumParticles = 0;
    bool size3D = false;
    bool rotation3D = false;
    MinMaxCurve gravityModifier;
    RandomState4 random = SameLaneRandomState4(0);
};
