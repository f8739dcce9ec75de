#pragma once
#include <cstdint>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Trails behind a share (`ratio`) of the particles.
class TrailModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(TrailModule)

public:
    TrailModule() { Reset(); }
    // After every transfer: ratio into 0..1, the lifetime scalar into 0..1,
    // no negative vertex distance or width scalar (TrailModule.cpp).
    void CheckConsistency();
    void Reset()
    {
        enabled = false;
        ratio = 1.0f;
        lifetime.Reset(kMinMaxCurveConstant, 1.0f);
        minVertexDistance = 0.2f;
        textureMode = 0;
        worldSpace = false;
        dieWithParticles = true;
        sizeAffectsWidth = true;
        sizeAffectsLifetime = false;
        inheritParticleColor = true;
        generateLightingData = false;
        colorOverLifetime.Reset(kMinMaxGradientColor);
        widthOverTrail.Reset(kMinMaxCurveConstant, 1.0f);
        colorOverTrail.Reset(kMinMaxGradientColor);
    }

    float ratio = 0.0f;
    MinMaxCurve lifetime;
    float minVertexDistance = 0.0f;
    int32_t textureMode = 0;
    bool worldSpace = false;
    bool dieWithParticles = false;
    bool sizeAffectsWidth = false;
    bool sizeAffectsLifetime = false;
    bool inheritParticleColor = false;
    bool generateLightingData = false;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;
};
