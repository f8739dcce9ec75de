#pragma once
#include <cstddef>

#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class Matrix4x4f;
class ParticleBuffer;
struct Vector3f;
struct ParticleMainSettings;
struct ParticleRuntimeState;

// A force over lifetime, integrated into the velocity.
class ForceModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ForceModule)

public:
    ForceModule() { Reset(); }
    // Activation and restart: the per-update generator from the system's
    // seed (lane i from seed + 367 i).
    void SeedRandom(uint32_t systemSeed) { random = SeedRandom4(systemSeed); }
    // The generator is left alone.
    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* axis : {&x, &y, &z})
            axis->Reset(kMinMaxCurveConstant, 0.0f);
        inWorldSpace = false;
        randomizePerFrame = false;
    }
    // Adds each particle's step (`dts`, or `dt` for all) times the force at
    // its age, carried into the simulation space, to the velocity of
    // particles first .. end. With randomizePerFrame the random values come
    // from the generator, three steps per group of four, so the ranges must
    // run in order.
    void Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first, size_t end, float dt,
                const float* dts);

    // Closed form, every particle: the position gains lifetime squared times
    // the force's double integral over its age, the velocity lifetime times
    // its integral.
    void UpdateProcedural(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer) const;
    // The displacement over the longest lifetime (its square times the
    // double integral's range); world-space curves are turned by the
    // world-to-local matrix.
    void CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& worldToLocal, float longestLifetime) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    RandomState4 random = SameLaneRandomState4(0);
};
