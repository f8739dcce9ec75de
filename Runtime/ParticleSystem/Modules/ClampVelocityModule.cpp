#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/MotionAxes.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

namespace
{
constexpr uint32_t kClampVelocityStream = 0x13371337u;
constexpr float kTinySquare = 1e-30f;

// The share f of the excess removed over a step: 1 - keep^(30 step).
simd::Float4 DampingShares4(float keep, simd::Float4 steps)
{
    float lanes[4];
    simd::Store(lanes, steps);
    for (float& lane : lanes)
        lane = 1.0f - std::pow(keep, 30.0f * lane);
    return simd::Load(lanes);
}

// A size a over its limit l moved towards it by the share f of the excess;
// one at or under the limit stays.
simd::Float4 Limited4(simd::Float4 a, simd::Float4 l, simd::Float4 f)
{
    using namespace simd;
    return Select(CmpGt(a, l), Add(a, Mul(Sub(l, a), f)), a);
}

bool ReadsDraw(const MinMaxCurve& curve) { return curve.GetState() == kMinMaxCurveTwoConstants || curve.GetState() == kMinMaxCurveTwoCurves; }
} // namespace

void ClampVelocityModule::CheckConsistency()
{
    dampen = dampen < 0.0f ? 0.0f : std::min(dampen, 1.0f);
    for (MinMaxCurve* limit : {&x, &y, &z, &magnitude})
    {
        if (limit->GetScalar() < 0.0f)
            limit->SetScalar(0.0f);
        limit->RebuildReady();
    }
}

void ClampVelocityModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first,
                                 size_t end, float dt, const float* dts) const
{
    using namespace simd;
    // A dampen written through a binding may lie outside 0..1; the power of
    // a negative base would spread NaN, so it is used clamped.
    const float keep = 1.0f - std::clamp(dampen, 0.0f, 1.0f);
    const Float4 sharedShare = DampingShares4(keep, Splat(dt));
    Matrix3x3f into, back;
    const bool converts =
        separateAxis && ComputeModuleSpaceMatrices(into, back, settings.moveWithTransform == kParticleSpaceWorld, inWorldSpace, state.emitterMatrix,
                                                   state.inverseEmitterMatrix);
    Float4 intoColumns[9], backColumns[9];
    for (int k = 0; k < 9; ++k)
    {
        intoColumns[k] = Splat(into[k]);
        backColumns[k] = Splat(back[k]);
    }
    const auto turn = [](const Float4 (&columns)[9], Float4 (&v)[3]) {
        const Float4 vx = v[0], vy = v[1], vz = v[2];
        for (int row = 0; row < 3; ++row)
            v[row] = Add(Add(Mul(columns[row], vx), Mul(columns[3 + row], vy)), Mul(columns[6 + row], vz));
    };
    const MinMaxCurve* const limits[3] = {&x, &y, &z};
    const bool draws = separateAxis ? (ReadsDraw(x) || ReadsDraw(y) || ReadsDraw(z)) : ReadsDraw(magnitude);
    const Float4 signBit = AsFloat(SplatInt(static_cast<int32_t>(0x80000000u)));
    const Float4 magnitudeBits = AsFloat(SplatInt(0x7FFFFFFF));
    ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
        const Float4 t = MotionAgeTimes4(buffer, group);
        Float4 r[3] = {};
        if (draws)
            MotionRandoms4(buffer, group, kClampVelocityStream, r);
        const Float4 f = dts != nullptr ? DampingShares4(keep, LoadGroup4(dts, ParticleGroup4{group.first - first, group.lanes})) : sharedShare;
        Float4 animated[3], total[3];
        for (int a = 0; a < 3; ++a)
        {
            animated[a] = LoadGroup4(buffer.animatedVelocity[a].data(), group);
            total[a] = Add(LoadGroup4(buffer.velocity[a].data(), group), animated[a]);
        }
        if (separateAxis)
        {
            if (converts)
                turn(intoColumns, total);
            for (int a = 0; a < 3; ++a)
            {
                // Each component keeps its sign; its size is limited on its own.
                const Float4 size = And(total[a], magnitudeBits);
                const Float4 limited = Limited4(size, limits[a]->Evaluate4(t, r[a]), f);
                // copysign: a negative limit (a binding may write one) still leaves the sign.
                total[a] = Or(And(limited, magnitudeBits), And(total[a], signBit));
            }
            if (converts)
                turn(backColumns, total);
        }
        else
        {
            const Float4 n = Add(Add(Mul(total[0], total[0]), Mul(total[1], total[1])), Mul(total[2], total[2]));
            const Float4 speed = Sqrt(n);
            const Float4 limited = Limited4(speed, magnitude.Evaluate4(t, r[0]), f);
            // A total too short to have a direction becomes zero.
            const Float4 inverse = Select(CmpGt(n, Splat(kTinySquare)), Div(Splat(1.0f), Select(CmpGt(n, Splat(0.0f)), speed, Splat(1.0f))), Splat(0.0f));
            for (Float4& axis : total)
                axis = Mul(Mul(axis, inverse), limited);
        }
        for (int a = 0; a < 3; ++a)
            StoreGroup4(buffer.velocity[a].data(), group, Sub(total[a], animated[a]));
    });
}
