#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleMainSettings;

// Turbulence: displaces, rotates and sizes particles by a noise field.
class NoiseModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(NoiseModule)

public:
    NoiseModule() { Reset(); }
    // Activation and restart: the field scrolls from the start again.
    void Clear() { scrollOffset = 0.0f; }
    // After every transfer: strengths, scroll and remap scalars within
    // +-100000, frequency, octaves, their factors and the quality in range
    // (NoiseModules.cpp, as below).
    void CheckConsistency();
    // Once per simulation step, before its passes: the field scrolls by the
    // step times the scroll speed at the normalized cycle time `t`.
    void AdvanceScroll(float t, float dt);
    // The velocity pass over particles first .. end: the field at each
    // position, scaled by the strength (and damping), joins the animated
    // velocity times the position amount and turns the rotation by the
    // rotation amount over each particle's step (`dts`, or `dt` for all);
    // the noise streams follow. Runs its range in jobs of at most 500
    // particles. A quality outside 0..2 is logged and touches nothing.
    void Update(const ParticleMainSettings& settings, ParticleBuffer& buffer, size_t first, size_t end, float dt, const float* dts) const;
    // The size pass: with a size amount and the current noise, each size
    // component becomes its source (the size written this update, else the
    // start size) times max(0, 0.5 amount noise + 1).
    void UpdateSize(ParticleBuffer& buffer, bool sizeWritten, size_t first, size_t end) const;
    void Reset()
    {
        enabled = false;
        scrollOffset = 0.0f;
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
    // The distance scrolled so far; never stored.
    float scrollOffset = 0.0f;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    bool remapEnabled = false;
    MinMaxCurve positionAmount;
    MinMaxCurve rotationAmount;
    MinMaxCurve sizeAmount;
};
