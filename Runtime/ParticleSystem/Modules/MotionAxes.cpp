/*
 * Evaluates three axis curves, their integrals and the random draws behind them for four particles
 * at a time. The axes are classified once at construction, and that form then selects the
 * evaluation path for both values and integrals. A caller loads curve times and, where the axes
 * read them, draws for a group, evaluates the axes, and can turn the result with the matrix.
 * Integrals keep a reference to the axes they were built from, so the axes must outlive them.
 */
#include "Runtime/ParticleSystem/Modules/MotionAxes.h"

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

namespace
{
constexpr uint32_t kSeedMultiplier = 1812433253u;

MotionAxesForm Classify(const MinMaxCurve* const (&curves)[3])
{
    // The first axis sets the mode to compare with. Two constants and a curve match neither
    // constant form nor the ready test, so they end up general, while one-curve and two-curve axes
    // may share the optimized form.
    const uint16_t mode = curves[0]->GetState();
    bool sameMode = true, allReady = true;
    for (const MinMaxCurve* curve : curves)
    {
        sameMode = sameMode && curve->GetState() == mode;
        allReady = allReady && curve->UsesCurves() && curve->IsReady();
    }
    if (sameMode && mode == kMinMaxCurveConstant)
        return MotionAxesForm::kConstant;
    if (sameMode && mode == kMinMaxCurveTwoConstants)
        return MotionAxesForm::kTwoConstants;
    if (allReady)
        return MotionAxesForm::kOptimized;
    return MotionAxesForm::kGeneral;
}

// A single constant or single curve gives every particle the same value at a given time, so its
// draw has no effect.
bool ReadsDraws(const MinMaxCurve& curve) { return curve.GetState() == kMinMaxCurveTwoConstants || curve.GetState() == kMinMaxCurveTwoCurves; }
} // namespace

void MotionRandoms4(const ParticleBuffer& buffer, const ParticleGroup4& group, uint32_t stream, simd::Float4 (&r)[3])
{
    using namespace simd;
    // Indexed by state word, then lane, so that a row loads straight into one vector of the
    // generator's state.
    int32_t words[4][4];
    for (int lane = 0; lane < 4; ++lane)
    {
        // Rand's seeding: x = s, then each word from the one before.
        uint32_t word = buffer.randomSeed[group.first + (lane < group.lanes ? lane : 0)] + stream;
        for (int k = 0; k < 4; ++k)
        {
            words[k][lane] = static_cast<int32_t>(word);
            word = word * kSeedMultiplier + 1u;
        }
    }
    Int4 x = LoadInt(words[0]), y = LoadInt(words[1]), z = LoadInt(words[2]), w = LoadInt(words[3]);
    for (Float4& draw : r)
    {
        // One xorshift step per draw, run on four generators side by side. The state carries over
        // from one pass of the loop to the next, which makes r[0], r[1] and r[2] the first, second
        // and third draws.
        const Int4 t = XorInt(x, ShiftLeft<11>(x));
        x = y;
        y = z;
        z = w;
        w = XorInt(XorInt(w, ShiftRight<19>(w)), XorInt(t, ShiftRight<8>(t)));
        // Keeping the low 23 bits makes the integer non-negative and small enough to convert to
        // float exactly, before it is scaled.
        draw = Mul(IntToFloat(AndInt(w, SplatInt(0x7FFFFF))), Splat(kParticleRandomScale));
    }
}

simd::Float4 MotionAgeTimes4(const ParticleBuffer& buffer, const ParticleGroup4& group)
{
    return simd::Mul(LoadGroup4(buffer.age.data(), group), simd::Splat(kParticleAgeToTime));
}

simd::Float4 Lifetimes4(const ParticleBuffer& buffer, const ParticleGroup4& group)
{
    using namespace simd;
    // Endless lanes divide by 1 instead of 0, and their result is then replaced by 0. An inverse
    // of 0.25 gives 4 seconds.
    const Float4 inverse = LoadGroup4(buffer.inverseLifetime.data(), group);
    const Float4 endless = CmpEq(inverse, Splat(0.0f));
    return Select(endless, Splat(0.0f), Div(Splat(1.0f), Select(endless, Splat(1.0f), inverse)));
}

MotionMatrix4::MotionMatrix4(const ParticleMainSettings& settings, const ParticleRuntimeState& state, bool inWorldSpace)
{
    // Element k of the matrix is column k / 3, row k % 3, the layout Apply relies on when it reads
    // row, 3 + row and 6 + row.
    ComputeModuleSpaceMatrix(matrix, settings.moveWithTransform == kParticleSpaceWorld, inWorldSpace, state.emitterMatrix, state.inverseEmitterMatrix,
                             state.particleScale);
    for (int k = 0; k < 9; ++k)
        columns[k] = simd::Splat(matrix[k]);
}

void MotionMatrix4::Apply(simd::Float4 (&v)[3]) const
{
    using namespace simd;
    // The inputs are copied first because the loop overwrites v row by row while later rows still
    // need the old values.
    const Float4 x = v[0], y = v[1], z = v[2];
    // The order of Matrix3x3f::MultiplyVector3, so both give the same bits.
    for (int row = 0; row < 3; ++row)
        v[row] = Add(Add(Mul(columns[row], x), Mul(columns[3 + row], y)), Mul(columns[6 + row], z));
}

MotionAxes::MotionAxes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z) : curves{&x, &y, &z}
{
    m_Form = Classify(curves);
    m_UsesRandoms = ReadsDraws(x) || ReadsDraws(y) || ReadsDraws(z);
}

Vector3f MotionAxes::Scalars() const { return {curves[0]->GetScalar(), curves[1]->GetScalar(), curves[2]->GetScalar()}; }

void MotionAxes::Evaluate4(simd::Float4 t, const simd::Float4 (&r)[3], simd::Float4 (&out)[3]) const
{
    using namespace simd;
    switch (m_Form)
    {
    case MotionAxesForm::kConstant:
        for (int a = 0; a < 3; ++a)
            out[a] = Splat(curves[a]->GetScalar());
        break;
    case MotionAxesForm::kTwoConstants:
        for (int a = 0; a < 3; ++a)
        {
            // A draw of 0 gives the minimum and a draw of 1 the other constant: between 2 and 6, a
            // draw of 0.25 gives 3.
            const float low = curves[a]->GetMinScalar();
            out[a] = Add(Splat(low), Mul(r[a], Splat(curves[a]->GetScalar() - low)));
        }
        break;
    default:
        // Evaluate4 takes each curve's optimized form when it has one.
        for (int a = 0; a < 3; ++a)
            out[a] = curves[a]->Evaluate4(t, r[a]);
        break;
    }
}

// The general integrals are built in any form, the split ones just for the optimized form.
MotionAxisIntegrals::MotionAxisIntegrals(const MotionAxes& axes, bool twice)
    : m_Axes(axes), m_General{ParticleCurveIntegral(*axes.curves[0], twice), ParticleCurveIntegral(*axes.curves[1], twice),
                              ParticleCurveIntegral(*axes.curves[2], twice)}
{
    if (axes.Form() != MotionAxesForm::kOptimized)
        return;
    for (int a = 0; a < 3; ++a)
    {
        m_Once[a].Build(*axes.curves[a]);
        if (twice)
        {
            // Integration works in place, so the copy for the double integral has to be taken
            // while m_Once still holds the curve itself.
            m_Twice[a] = m_Once[a];
            m_Twice[a].DoubleIntegrate();
        }
        m_Once[a].Integrate();
    }
}

void MotionAxisIntegrals::Once4(simd::Float4 t, const simd::Float4 (&r)[3], simd::Float4 (&out)[3]) const
{
    // The result is per unit of normalized age. A displacement in simulation units needs the
    // lifetime as a further factor, and the double integral needs its square.
    Evaluate4(m_Once, EvaluateSplitIntegral4, &ParticleCurveIntegral::At4, t, r, out);
}

void MotionAxisIntegrals::Twice4(simd::Float4 t, const simd::Float4 (&r)[3], simd::Float4 (&out)[3]) const
{
    Evaluate4(m_Twice, EvaluateSplitDoubleIntegral4, &ParticleCurveIntegral::DoubleAt4, t, r, out);
}

void MotionAxisIntegrals::Evaluate4(const MinMaxSplitCubics (&split)[3], SplitIntegral4 splitAt, GeneralIntegral4 generalAt, simd::Float4 t,
                                    const simd::Float4 (&r)[3], simd::Float4 (&out)[3]) const
{
    using namespace simd;
    for (int a = 0; a < 3; ++a)
    {
        if (m_Axes.Form() != MotionAxesForm::kOptimized)
        {
            out[a] = (m_General[a].*generalAt)(t, r[a]);
            continue;
        }
        // The two halves mixed by the draw, as the curves are.
        const Float4 upper = splitAt(split[a].halves[0], t);
        // A particle's draw stays fixed over its life, so mixing the two integrals equals
        // integrating the mixed curve. Half 0 is the end reached at a draw of 1, half 1 the end at
        // 0.
        const Float4 lower = splitAt(split[a].halves[1], t);
        out[a] = Add(lower, Mul(r[a], Sub(upper, lower)));
    }
}
