#pragma once
#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/ParticleSystem/SplitCubicCurve.h"

enum MinMaxCurveState : uint16_t
{
    kMinMaxCurveConstant = 0,
    kMinMaxCurveCurve = 1,
    kMinMaxCurveTwoCurves = 2,
    kMinMaxCurveTwoConstants = 3,
};

// One curve with its split-cubic form, a single labelled allocation.
struct alignas(16) MinMaxCurveBlock
{
    MinMaxCurveBlock();

    AnimationCurve curve;
    alignas(16) SplitCubicCurve form;
};

// A scalar particle setting: a constant, a curve over the particle's
// normalized age, or a random pick between two constants or two curves.
// Curves are allocated only when a mode that uses them asks for them and are
// kept once made; `scalar` multiplies both curves.
class MinMaxCurve
{
public:
    static constexpr uint8_t kReadyBit = 1;

    MinMaxCurve();
    ~MinMaxCurve();
    MinMaxCurve(const MinMaxCurve& other);
    MinMaxCurve& operator=(const MinMaxCurve& other);

    // State and both constants, default ramps for the curve states, then the
    // ready bit rebuilt.
    void Reset(uint16_t state, float value);

    // The curves, made on first use as the default flat curve for `scalar`
    // (max) or `minScalar` (min).
    AnimationCurve& GetMaxCurve();
    AnimationCurve& GetMinCurve();
    const AnimationCurve* FindMaxCurve() const { return m_MaxCurve ? &m_MaxCurve->curve : nullptr; }
    const AnimationCurve* FindMinCurve() const { return m_MinCurve ? &m_MinCurve->curve : nullptr; }
    const SplitCubicCurve& GetMaxSplitCubic() const { return m_MaxCurve->form; }
    const SplitCubicCurve& GetMinSplitCubic() const { return m_MinCurve->form; }

    // Rebuilds the split-cubic forms of the curves the state uses; true when
    // all are valid. Store the answer with SetReady.
    bool BuildSplitCubics();
    // BuildSplitCubics into the ready bit.
    void RebuildReady() { SetReady(BuildSplitCubics()); }

    bool IsReady() const { return (m_Flags & kReadyBit) != 0; }
    void SetReady(bool ready) { m_Flags = ready ? kReadyBit : 0; }

    uint16_t GetState() const { return m_MinMaxState; }
    // Stores the state, a value above 3 as state 1 (a curve), and makes the
    // curves it uses; the ready bit is the caller's to rebuild.
    void SetState(uint16_t state);
    // Whether the state reads curves: any non-zero state but 3.
    bool UsesCurves() const { return m_MinMaxState != kMinMaxCurveConstant && m_MinMaxState != kMinMaxCurveTwoConstants; }
    bool UsesMinCurve() const { return m_MinMaxState == kMinMaxCurveTwoCurves; }

    float GetScalar() const { return m_Scalar; }
    float GetMinScalar() const { return m_MinScalar; }
    void SetScalar(float value) { m_Scalar = value; }
    void SetMinScalar(float value) { m_MinScalar = value; }
    // For the modules' consistency checks: the scalar held in [low, high],
    // NaN going to low, and the ready bit rebuilt.
    void ClampScalar(float low, float high);
    // For reads: a non-finite constant becomes 0, the type's default, and
    // the curves drop their keys of non-finite time or value, as every key
    // assigned in code is dropped. The ready bit is the caller's to rebuild.
    void DropNonFiniteValues();

    // The value for four particles at normalized times t with random values r.
    simd::Float4 Evaluate4(simd::Float4 t, simd::Float4 r) const;
    // One particle.
    float Evaluate(float t, float r) const;

private:
    MinMaxCurveBlock& EnsureCurve(MinMaxCurveBlock*& block, float flatFor);
    void CopyFrom(const MinMaxCurve& other);
    void FreeCurves();

    uint16_t m_MinMaxState;
    uint8_t m_Flags;
    float m_MinScalar;
    float m_Scalar;
    MinMaxCurveBlock* m_MinCurve;
    MinMaxCurveBlock* m_MaxCurve;
};

// Keys of the default flat curve for s (value 1, or 0 when |s| <= 1e-6) and of
// the default ramp from (0, 0) to (1, 1).
void SetDefaultFlatCurve(AnimationCurve& curve, float s);
void SetDefaultRampCurve(AnimationCurve& curve);
