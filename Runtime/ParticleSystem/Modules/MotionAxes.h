#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ParticleSystem/MinMaxSplitCubics.h"
#include "Runtime/ParticleSystem/Modules/ParticleCurveIntegral.h"
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"

class MinMaxCurve;
class ParticleBuffer;
struct ParticleMainSettings;
struct ParticleRuntimeState;

// What the velocity and force passes share: their three axis curves, picked
// apart once per pass, the matrix into the simulation space, and four-wide
// access to the particle arrays. Internal to the motion modules.

// How a module's three axis curves are evaluated, chosen once per pass.
enum class MotionAxesForm
{
    kConstant,     // every axis a constant: one vector for every particle
    kTwoConstants, // every axis between its own two constants by the particle's draw
    kOptimized,    // every axis a curve (or two) with its split-cubic form
    kGeneral,      // anything else, each axis by its own mode, so axes stored
                   // in different modes read only what their state made
};

// Group access: whole groups by vector load and store, the last one lane by lane.
inline simd::Float4 LoadGroup4(const float* values, const ParticleGroup4& group)
{
    return group.lanes == 4 ? simd::Load(values + group.first) : LoadParticles4(values, group);
}
inline void StoreGroup4(float* values, const ParticleGroup4& group, simd::Float4 v)
{
    if (group.lanes == 4)
        simd::Store(values + group.first, v);
    else
        StoreParticles4(values, group, v);
}
inline void AddToGroup4(float* values, const ParticleGroup4& group, simd::Float4 v) { StoreGroup4(values, group, simd::Add(LoadGroup4(values, group), v)); }

// Draws 1, 2 and 3 of each particle's generator seeded with its seed +
// stream, in one pass over the generator.
void MotionRandoms4(const ParticleBuffer& buffer, const ParticleGroup4& group, uint32_t stream, simd::Float4 (&r)[3]);

// The curve times of the group's particles (AgeTimes4 by vector load).
simd::Float4 MotionAgeTimes4(const ParticleBuffer& buffer, const ParticleGroup4& group);

// The particles' lifetimes in seconds; an inverse of 0 (a life without end) gives 0.
simd::Float4 Lifetimes4(const ParticleBuffer& buffer, const ParticleGroup4& group);

// The matrix from the module's space into the simulation space, built once
// per pass, applied to four vectors at a time.
struct MotionMatrix4
{
    MotionMatrix4(const ParticleMainSettings& settings, const ParticleRuntimeState& state, bool inWorldSpace);
    void Apply(simd::Float4 (&v)[3]) const;

    Matrix3x3f matrix;
    simd::Float4 columns[9];
};

// A module's three axis curves for one pass.
class MotionAxes
{
public:
    MotionAxes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z);

    MotionAxesForm Form() const { return m_Form; }
    // Whether any axis reads the particle's draws.
    bool UsesRandoms() const { return m_UsesRandoms; }
    // The three scalars (the values of the constant form).
    Vector3f Scalars() const;
    void Evaluate4(simd::Float4 t, const simd::Float4 (&r)[3], simd::Float4 (&out)[3]) const;

    const MinMaxCurve* curves[3];

private:
    MotionAxesForm m_Form;
    bool m_UsesRandoms;
};

// The integral over normalized age from 0 (and with `twice` the double
// integral) of three axis curves: constants in closed form, the split
// cubics integrated directly in the optimized form, otherwise each axis
// through the integrated piecewise cubics of its curve.
class MotionAxisIntegrals
{
public:
    MotionAxisIntegrals(const MotionAxes& axes, bool twice);
    void Once4(simd::Float4 t, const simd::Float4 (&r)[3], simd::Float4 (&out)[3]) const;
    // Only when built with `twice`.
    void Twice4(simd::Float4 t, const simd::Float4 (&r)[3], simd::Float4 (&out)[3]) const;

private:
    using SplitIntegral4 = simd::Float4 (*)(const MinMaxSplitCubics::Half&, simd::Float4);
    using GeneralIntegral4 = simd::Float4 (ParticleCurveIntegral::*)(simd::Float4, simd::Float4) const;
    void Evaluate4(const MinMaxSplitCubics (&split)[3], SplitIntegral4 splitAt, GeneralIntegral4 generalAt, simd::Float4 t, const simd::Float4 (&r)[3],
                   simd::Float4 (&out)[3]) const;

    const MotionAxes& m_Axes;
    MinMaxSplitCubics m_Once[3];
    MinMaxSplitCubics m_Twice[3];
    ParticleCurveIntegral m_General[3];
};
