#pragma once
#include <cstddef>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class Matrix4x4f;
class ParticleBuffer;
struct Vector3f;
struct ParticleMainSettings;
struct ParticleRuntimeState;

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
    // Adds the three curves at each particle's age, carried into the
    // simulation space, to the animated velocity of particles first .. end.
    // Runs in the update's ranges on workers.
    void Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first, size_t end) const;

    // Closed form, every particle: the position gains the distance the
    // curves moved it since emission (lifetime times their integral over its
    // age), the animated velocity their value now.
    void UpdateProcedural(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer) const;
    // The displacement over the longest lifetime, lowest and highest per
    // axis; world-space curves are turned by the world-to-local matrix.
    void CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& worldToLocal, float longestLifetime) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
};
