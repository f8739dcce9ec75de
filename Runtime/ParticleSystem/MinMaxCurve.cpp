/*
 * Evaluates a value given by one constant, two constants, one curve or two curves, for four times
 * at once. The state picks the case, and curve blocks are allocated when first needed and owned by
 * the object. Curves have two paths: while the ready bit is set, a split cubic form with the
 * scalar already built into its coefficients; otherwise the general key evaluator, whose result is
 * multiplied by the scalar. A changed scalar or key therefore reaches the first path only once the
 * form is built again.
 */
#include "Runtime/ParticleSystem/MinMaxCurve.h"

#include <cmath>

#include "Runtime/Core/Math/FiniteValues.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
constexpr float kFlatCurveEpsilon = 1e-6f;

void AssignKeys(AnimationCurve& curve, const Keyframe (&keys)[2])
{
    curve.Assign(keys, keys + 2);
    curve.RemoveNonFiniteKeys();
}

// The general evaluator with a cache of the caller's, so jobs sharing a
// curve never share one.
float EvaluateGeneral(const MinMaxCurveBlock* block, float t, AnimationCurve::Cache& cache)
{
    return block != nullptr ? block->curve.Evaluate(t, &cache) : 0.0f;
}
} // namespace

// Curves are multiplied by the scalar, so the keys hold 1 and not s: with a scalar of 5 the flat
// curve gives 1 x 5 = 5, with -3 it gives -3. A scalar within the epsilon of zero gets keys of 0.
void SetDefaultFlatCurve(AnimationCurve& curve, float s)
{
    const float v = std::fabs(s) > kFlatCurveEpsilon ? 1.0f : 0.0f;
    const Keyframe keys[2] = {Keyframe(0.0f, v, 0.0f, 0.0f), Keyframe(1.0f, v, 0.0f, 0.0f)};
    AssignKeys(curve, keys);
}

void SetDefaultRampCurve(AnimationCurve& curve)
{
    const Keyframe keys[2] = {Keyframe(0.0f, 0.0f, 0.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 0.0f)};
    AssignKeys(curve, keys);
}

// With the split at 1, times up to 1 read the first segment, whose coefficients start at zero.
MinMaxCurveBlock::MinMaxCurveBlock() : curve(kMemParticles), form{} { form.split = 1.0f; }

MinMaxCurve::MinMaxCurve()
    : m_MinMaxState(kMinMaxCurveConstant), m_Flags(0), m_MinScalar(0.0f), m_Scalar(0.0f), m_MinCurve(nullptr), m_MaxCurve(nullptr)
{
}

MinMaxCurve::~MinMaxCurve() { FreeCurves(); }

void MinMaxCurve::ClampScalar(float low, float high)
{
    m_Scalar = Clamp(m_Scalar, low, high);
    // The split form holds the old scalar in its coefficients, so it must be built again after the
    // clamp.
    RebuildReady();
}

void MinMaxCurve::DropNonFiniteValues()
{
    m_Scalar = FiniteOr(m_Scalar, 0.0f);
    m_MinScalar = FiniteOr(m_MinScalar, 0.0f);
    for (MinMaxCurveBlock* block : {m_MinCurve, m_MaxCurve})
        if (block != nullptr)
            block->curve.RemoveNonFiniteKeys();
}

// The default constructor runs first because CopyFrom reads this object's curve pointers, which
// must be null or valid by then.
MinMaxCurve::MinMaxCurve(const MinMaxCurve& other) : MinMaxCurve() { CopyFrom(other); }

MinMaxCurve& MinMaxCurve::operator=(const MinMaxCurve& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void MinMaxCurve::CopyFrom(const MinMaxCurve& other)
{
    m_MinMaxState = other.m_MinMaxState;
    m_Flags = other.m_Flags;
    m_MinScalar = other.m_MinScalar;
    m_Scalar = other.m_Scalar;
    // Curves the other has, this gets; curves it lacks stay as they are here.
    if (other.m_MinCurve != nullptr)
        EnsureCurve(m_MinCurve, m_MinScalar) = *other.m_MinCurve;
    if (other.m_MaxCurve != nullptr)
        EnsureCurve(m_MaxCurve, m_Scalar) = *other.m_MaxCurve;
}

void MinMaxCurve::FreeCurves()
{
    KESTU_DELETE(m_MinCurve, kMemParticles);
    KESTU_DELETE(m_MaxCurve, kMemParticles);
    m_MinCurve = m_MaxCurve = nullptr;
}

// Takes the pointer by reference to fill in the member itself. flatFor matters only when the block
// is created; an existing curve keeps its keys.
MinMaxCurveBlock& MinMaxCurve::EnsureCurve(MinMaxCurveBlock*& block, float flatFor)
{
    if (block == nullptr)
    {
        block = KESTU_NEW(MinMaxCurveBlock, kMemParticles)();
        SetDefaultFlatCurve(block->curve, flatFor);
    }
    return *block;
}

AnimationCurve& MinMaxCurve::GetMaxCurve() { return EnsureCurve(m_MaxCurve, m_Scalar).curve; }
AnimationCurve& MinMaxCurve::GetMinCurve() { return EnsureCurve(m_MinCurve, m_MinScalar).curve; }

namespace
{
// The modules take every state above 3 for a curve.
uint16_t KnownState(uint16_t state) { return state > kMinMaxCurveTwoConstants ? uint16_t(kMinMaxCurveCurve) : state; }
} // namespace

void MinMaxCurve::SetState(uint16_t state)
{
    m_MinMaxState = KnownState(state);
    if (UsesCurves())
        GetMaxCurve();
    if (UsesMinCurve())
        GetMinCurve();
}

void MinMaxCurve::Reset(uint16_t state, float value)
{
    m_MinMaxState = KnownState(state);
    SetReady(false);
    m_MinScalar = m_Scalar = value;
    // Existing curves go flat first, then those the state uses become ramps, so a curve left over
    // from another state ends up flat.
    if (m_MinCurve != nullptr)
        SetDefaultFlatCurve(m_MinCurve->curve, m_MinScalar);
    if (m_MaxCurve != nullptr)
        SetDefaultFlatCurve(m_MaxCurve->curve, m_Scalar);
    if (UsesCurves())
        SetDefaultRampCurve(GetMaxCurve());
    if (UsesMinCurve())
        SetDefaultRampCurve(GetMinCurve());
    // Last, since the form depends on the scalar and the keys set above.
    RebuildReady();
}

bool MinMaxCurve::BuildSplitCubics()
{
    if (!UsesCurves())
        return false;
    MinMaxCurveBlock& max = EnsureCurve(m_MaxCurve, m_Scalar);
    const bool maxBuilt = BuildSplitCubicCurve(max.curve, m_Scalar, max.form);
    if (!UsesMinCurve())
        return maxBuilt;
    MinMaxCurveBlock& min = EnsureCurve(m_MinCurve, m_MinScalar);
    // The min curve is scaled by m_Scalar too, not by m_MinScalar, as in the general path. Both
    // builds must succeed, because Evaluate4 chooses one path for both curves.
    return maxBuilt && BuildSplitCubicCurve(min.curve, m_Scalar, min.form);
}

namespace
{
simd::Float4 EvaluateSplit4(const SplitCubicCurve& form, simd::Float4 t)
{
    using namespace simd;
    const Float4 split = Splat(form.split);
    // A time equal to the split stays in the first segment. The second counts from the split: with
    // a split of 0.5, t = 0.75 gives x = 0.25.
    const Float4 second = CmpGt(t, split);
    const Float4 x = Select(second, Sub(t, split), t);
    const Float4 a = Select(second, Splat(form.segment[1][0]), Splat(form.segment[0][0]));
    const Float4 b = Select(second, Splat(form.segment[1][1]), Splat(form.segment[0][1]));
    const Float4 c = Select(second, Splat(form.segment[1][2]), Splat(form.segment[0][2]));
    const Float4 d = Select(second, Splat(form.segment[1][3]), Splat(form.segment[0][3]));
    return Add(Mul(Add(Mul(Add(Mul(a, x), b), x), c), x), d);
}

simd::Float4 EvaluateGeneral4(const MinMaxCurveBlock* block, simd::Float4 t, float scalar)
{
    float times[4], values[4];
    simd::Store(times, t);
    // On the stack, so that concurrent evaluations of one curve write no shared cache; the four
    // lanes reuse it in turn.
    AnimationCurve::Cache cache;
    for (int i = 0; i < 4; ++i)
        values[i] = EvaluateGeneral(block, times[i], cache) * scalar;
    return simd::Load(values);
}

simd::Float4 Lerp4(simd::Float4 lo, simd::Float4 hi, simd::Float4 r) { return simd::Add(lo, simd::Mul(r, simd::Sub(hi, lo))); }
} // namespace

simd::Float4 MinMaxCurve::Evaluate4(simd::Float4 t, simd::Float4 r) const
{
    using namespace simd;
    if (m_MinMaxState == kMinMaxCurveConstant)
        return Splat(m_Scalar);
    // r = 0 gives the minimum and r = 1 the maximum: constants 2 and 6 with r = 0.25 give 2 + 0.25
    // x 4 = 3.
    if (m_MinMaxState == kMinMaxCurveTwoConstants)
        return Lerp4(Splat(m_MinScalar), Splat(m_Scalar), r);
    // The ready bit is only ever set with the used curves present.
    const bool ready = IsReady();
    const Float4 max = ready ? EvaluateSplit4(m_MaxCurve->form, t) : EvaluateGeneral4(m_MaxCurve, t, m_Scalar);
    if (!UsesMinCurve())
        return max;
    const Float4 min = ready ? EvaluateSplit4(m_MinCurve->form, t) : EvaluateGeneral4(m_MinCurve, t, m_Scalar);
    return Lerp4(min, max, r);
}

// Runs the four-lane code with equal lanes, so single and four-wide callers share one set of
// rules.
float MinMaxCurve::Evaluate(float t, float r) const { return simd::GetLane0(Evaluate4(simd::Splat(t), simd::Splat(r))); }
