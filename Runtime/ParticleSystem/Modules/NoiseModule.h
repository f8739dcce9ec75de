#pragma once
#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Turbulence: displaces, rotates and sizes particles by a noise field.
class NoiseModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(NoiseModule)

public:
    NoiseModule() { Reset(); }
    // Activation: the scroll offset restarts (filled with the module).
    void Clear() {}
    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* axis : {&strength, &strengthY, &strengthZ})
            axis->Reset(kMinMaxCurveConstant, 1.0f);
        separateAxes = false;
        frequency = 0.5f;
        damping = true;
        octaves = 1;
        octaveMultiplier = 0.5f;
        octaveScale = 2.0f;
        quality = 2;
        scrollSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        // The identity remap: noise in [0, 1] to [-1, 1].
        const Keyframe keys[2] = {Keyframe(0.0f, -1.0f, 2.0f, 2.0f), Keyframe(1.0f, 1.0f, 2.0f, 2.0f)};
        for (MinMaxCurve* axis : {&remap, &remapY, &remapZ})
        {
            axis->Reset(kMinMaxCurveCurve, 1.0f);
            axis->GetMaxCurve().Assign(keys, keys + 2);
            axis->RebuildReady();
        }
        remapEnabled = false;
        positionAmount.Reset(kMinMaxCurveConstant, 1.0f);
        rotationAmount.Reset(kMinMaxCurveConstant, 0.0f);
        sizeAmount.Reset(kMinMaxCurveConstant, 0.0f);
    }

    MinMaxCurve strength;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    bool separateAxes = false;
    float frequency = 0.0f;
    bool damping = false;
    int32_t octaves = 0;
    float octaveMultiplier = 0.0f;
    float octaveScale = 0.0f;
    int32_t quality = 0;
    MinMaxCurve scrollSpeed;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    bool remapEnabled = false;
    MinMaxCurve positionAmount;
    MinMaxCurve rotationAmount;
    MinMaxCurve sizeAmount;
};
