/*
 * Turns two sampled sets of curve values into the motion between them. EvaluateClipRootMotion
 * resolves the loop phases, takes the motion from its own curves or derives it from the root
 * through DeriveMotionFromRoot, then blends the loop seam, measures the step and expresses body
 * and feet relative to the motion. Order matters throughout: the motion is derived before the root
 * is blended, the body is taken before cycles are accumulated, and mirroring comes after both. A
 * step time of zero yields zero velocities and leaves the foot deltas and speeds as the reset set
 * them.
 */
#include "Runtime/Animation/Sampling/ClipRootMotion.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Sampling/ClipLoopTime.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"

namespace gaitrix
{
namespace
{
constexpr int32_t kMotionCurves = 0;
constexpr int32_t kRootCurves = 7;
constexpr int32_t kLeftFootCurves = 14;
constexpr int32_t kRightFootCurves = 21;
constexpr float kDegreesToRadians = 0.017453292f;

// A curve value, or fallback when the curve is missing or lies outside the array.
template <class Read>
float ReadCurve(const ClipMuscleConstant& constant, int32_t k, uint32_t count, float fallback, Read read)
{
    // A negative index marks a curve the clip lacks. The sign is tested before the cast, since -1
    // as unsigned would be a huge index.
    const int32_t index = constant.m_IndexArray[k];
    return index >= 0 && static_cast<uint32_t>(index) < count ? read(static_cast<uint32_t>(index)) : fallback;
}

template <class Read>
xform ReadX(const ClipMuscleConstant& constant, int32_t k, uint32_t count, Read read)
{
    float v[7];
    // Component 6 is the rotation's w, so seven missing curves give (0, 0, 0, 1), the identity
    // rotation, and not a zero quaternion that cannot be normalised.
    for (int32_t i = 0; i < 7; ++i)
        v[i] = ReadCurve(constant, k + i, count, i == 6 ? 1.0f : 0.0f, read);
    return xform{{v[0], v[1], v[2], 0}, QuatNormalize(float4{v[3], v[4], v[5], v[6]}), {1, 1, 1, 1}};
}

xform Mul(const xform& a, const xform& b) { return XformMul(a, b); }
xform InvMul(const xform& a, const xform& b) { return XformInvMul(a, b); }
xform Inverse(const xform& a) { return XformInvMul(a, XformIdentity()); }


// The rotation about the vertical axis only: the shortest arc that rights
// q's up axis, then x and z dropped.
float4 YawOnly(const float4& q)
{
    const float4 up{0, 1, 0, 0};
    const float4 u = QuatRotate(q, up);
    const float4 axis = Cross3(u, up);
    // Cross product and dot plus length form an unnormalised half-angle quaternion. For u = (1, 0,
    // 0) the cross is (0, 0, 1) and w is 0 + 1, which normalises to a quarter turn about z, taking
    // x onto y.
    const float4 arc = QuatNormalize(float4{axis.x, axis.y, axis.z, Dot4(u, up) + Length3(u)});
    const float4 righted = QuatMul(arc, q);
    return QuatNormalize(float4{0, righted.y, 0, righted.w});
}

float4 AboutY(float angle) { return float4{0, std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f)}; }

// f x A's translation; the rotation's vector part scaled by f.
xform Weighted(const xform& a, float f)
{
    // With w untouched, f scales the tangent of the half angle: 0 gives no rotation and 1 gives
    // a's own. In between it is not linear in the angle: a quarter turn at f = 0.5 has tangent 0.5
    // and becomes about 53 degrees, not 45.
    return xform{a.t * f, QuatNormalize(float4{f * a.q.x, f * a.q.y, f * a.q.z, a.q.w}), {1, 1, 1, 1}};
}

struct Phase
{
    float phase;
    int32_t loops;
};

// The test for adding a cycle looks at the current time's sign.
Phase PhaseOf(const ClipMuscleConstant& constant, float cycleOffset, float time, bool currentNegative, float speed)
{
    const ClipLoopTime at = GetClipLoopTime(constant, time, currentNegative, cycleOffset, speed);
    return {at.phase, at.cycles};
}

// Keeps the divisions by w finite near a half turn, where w approaches 0.
float SafeW(float w) { return std::fabs(w) < kSmallQuaternionW ? kSmallQuaternionW : w; }

// Reflected in the YZ plane.
xform Mirrored(const xform& x) { return xform{{-x.t.x, x.t.y, x.t.z, x.t.w}, {x.q.x, -x.q.y, -x.q.z, x.q.w}, x.s}; }

// A foot reflected into the other side's role.
xform MirroredFoot(const xform& x)
{
    const xform m = Mirrored(x);
    // The reflection leaves the foot's own axes turned for the other side; the extra half turn
    // about its local y axis compensates.
    return xform{m.t, QuatMul(m.q, float4{0, 1, 0, 0}), m.s};
}

float RotationSpeed(const float4& q, float deltaTime)
{
    // Dividing by w makes q and -q give the same result. A quarter turn about y has y / w = 1, so
    // 2 atan(1) = 1.571 radians, and over 0.5 s the speed is 3.14. The caller must rule out a
    // deltaTime of 0 first.
    const float w = SafeW(q.w);
    const float4 angles{2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0};
    return Length3(angles) / deltaTime;
}

// The lowest of the motion's height and the feet's heights under the root.
float LowestFoot(float y, const xform& root, const xform& left, const xform& right)
{
    return std::min({y, Mul(root, left).t.y, Mul(root, right).t.y});
}

struct Sides
{
    xform root, left, right;
};

Sides ReadSides(const ClipMuscleConstant& constant, const ClipSampleBuffer& values, bool humanoid)
{
    // Without a humanoid the feet stay identity and their curves are not read.
    Sides s{GetClipValuesX(constant, values, kRootCurves), XformIdentity(), XformIdentity()};
    if (humanoid)
    {
        s.left = GetClipValuesX(constant, values, kLeftFootCurves);
        s.right = GetClipValuesX(constant, values, kRightFootCurves);
    }
    return s;
}

struct Motion
{
    xform start, stop, current, previous;
};

// Motion taken from the root: yaw only, then the clip's height, level,
// orientation and loop-blend settings, the start adjusted first.
void DeriveMotionFromRoot(const ClipMuscleConstant& constant, const Sides& now, const Sides& before, bool humanoid, Motion& m)
{
    // Only these four copies lose their tilt. The roots in now and before keep the full rotation,
    // which LowestFoot needs to place the feet.
    m.start = GetClipStartX(constant, kRootCurves);
    m.stop = GetClipStopX(constant, kRootCurves);
    m.current = now.root;
    m.previous = before.root;
    xform* all[4] = {&m.start, &m.stop, &m.current, &m.previous};
    for (xform* x : all)
        x->q = YawOnly(x->q);
    // Heights now follow the lowest of root and feet: with the motion at 1.0 and feet at 0.1 and
    // 0.15, the height becomes 0.1. The stop has no foot poses of its own here, so they are
    // rebuilt from the start poses and the loop deltas.
    if (humanoid && constant.m_HeightFromFeet)
    {
        m.current.t.y = LowestFoot(m.current.t.y, now.root, now.left, now.right);
        m.previous.t.y = LowestFoot(m.previous.t.y, before.root, before.left, before.right);
        m.start.t.y = std::min({m.start.t.y, constant.m_LeftFootStartX.t.y, constant.m_RightFootStartX.t.y});
        m.stop.t.y = std::min({m.stop.t.y, InvMul(constant.m_DeltaPose.m_GoalArray[0].m_X, constant.m_LeftFootStartX).t.y,
                               InvMul(constant.m_DeltaPose.m_GoalArray[1].m_X, constant.m_RightFootStartX).t.y});
    }
    // One offset, worked out from the unshifted start and then added to the four transforms, so
    // the distances between them survive. With a level of 0.1 and a start height of 0.9, d.y is
    // -0.8 and the start lands at 0.1.
    float4 d{0, constant.m_Level, 0, 0};
    if (constant.m_KeepOriginalPositionY)
        d.y -= m.start.t.y;
    if (constant.m_KeepOriginalPositionXZ)
    {
        d.x = -m.start.t.x;
        d.z = -m.start.t.z;
    }
    // With the original orientation kept, the start's own yaw is cancelled first, so the start
    // ends up facing exactly the offset angle.
    float4 r = AboutY(constant.m_OrientationOffsetY * kDegreesToRadians);
    if (constant.m_KeepOriginalOrientation)
        r = QuatMul(r, QuatConj(m.start.q));
    // The start must stay first in the array: the loop-blend branches copy its rotation and
    // position into the others, and those have to be the adjusted values.
    for (xform* x : all)
    {
        x->t = x->t + d;
        x->q = QuatNormalize(QuatMul(r, x->q));
        if (constant.m_LoopBlendOrientation)
            x->q = m.start.q;
        if (constant.m_LoopBlendPositionY)
            x->t.y = m.start.t.y;
        if (constant.m_LoopBlendPositionXZ)
        {
            x->t.x = m.start.t.x;
            x->t.z = m.start.t.z;
        }
    }
}

float4 AngularVelocity(const float4& q, float deltaTime)
{
    // The vector part's length is the sine of the half angle; it is capped at 1 because rounding
    // above that would make asin return NaN. A quarter turn has s = 0.707 and angle 1.571, so the
    // result is the unit axis times 1.571 / deltaTime.
    const float4 unit = QuatNormalize(q);
    const float s = std::min(Length3(unit), 1.0f);
    if (deltaTime == 0.0f || s == 0.0f)
        return float4{0, 0, 0, 0};
    const float angle = 2.0f * std::asin(s);
    return float4{unit.x, unit.y, unit.z, 0} * (angle / s / deltaTime);
}
} // namespace

xform GetClipValuesX(const ClipMuscleConstant& constant, const ClipSampleBuffer& values, int32_t k)
{
    return ReadX(constant, k, values.valueCount, [&](uint32_t i) { return values.values[i]; });
}

xform GetClipStartX(const ClipMuscleConstant& constant, int32_t k)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    return ReadX(constant, k, constant.m_ValueArrayDeltaCount, [&](uint32_t i) { return deltas[i].m_Start; });
}

xform GetClipStopX(const ClipMuscleConstant& constant, int32_t k)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    return ReadX(constant, k, constant.m_ValueArrayDeltaCount, [&](uint32_t i) { return deltas[i].m_Stop; });
}

xform ApplyLoopCycles(const xform& x, const xform& start, const xform& stop, int32_t n, float speed)
{
    if (n == 0)
        return x;
    // The cycle maps start onto stop, or stop onto start when running backward. With start x = 0,
    // stop x = 2 and n = 3 at positive speed, x = 0.5 is carried to 6.5. A speed of 0.0 leaves the
    // direction to n's sign.
    const bool backward = (n < 0) != std::signbit(speed);
    const xform cycle = backward ? Mul(start, Inverse(stop)) : Mul(stop, Inverse(start));
    xform carried = XformIdentity();
    // Counted in 64 bits because the lowest int32_t has no positive counterpart. The cost grows
    // with the number of cycles.
    for (int64_t i = 0, count = std::llabs(int64_t(n)); i < count; ++i)
        carried = Mul(carried, cycle);
    return Mul(carried, x);
}

void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipSampleBuffer& previous,
                            const ClipSampleBuffer& current, RootMotionOutput& output, bool humanoid)
{
    ResetRootMotionOutput(&output);
    // With no motion curves, no root curves and no humanoid there is nothing to measure, and the
    // output stays as reset.
    const bool hasMotion = ClipHasMotionCurves(constant);
    if (!hasMotion && !ClipHasRootCurves(constant) && !humanoid)
        return;
    // Both samples use the sign of the current time, so their cycle counts can be subtracted from
    // each other below.
    const bool negative = constant.m_LoopTime && input.time < 0.0f;
    const Phase now = PhaseOf(constant, input.cycleOffset, input.time, negative, input.speed);
    const Phase before = PhaseOf(constant, input.cycleOffset, input.previousTime, negative, input.speed);
    // The flags cancel: a clip already mirrored by its own setting is not reflected again when the
    // input asks for mirroring too.
    const bool mirror = humanoid && input.mirror != constant.m_Mirror;

    Sides sideNow = ReadSides(constant, current, humanoid);
    Sides sideBefore = ReadSides(constant, previous, humanoid);
    Motion m;
    if (hasMotion)
        m = {GetClipStartX(constant, kMotionCurves), GetClipStopX(constant, kMotionCurves), GetClipValuesX(constant, current, kMotionCurves),
             GetClipValuesX(constant, previous, kMotionCurves)};
    else
    {
        DeriveMotionFromRoot(constant, sideNow, sideBefore, humanoid, m);
        output.pivotXZWeight = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // Spreads the mismatch between the clip's ends over its length. The delta takes the end's body
    // pose, relative to the motion, onto the start's: weight 0 changes nothing, weight 1 makes the
    // last frame meet the first.
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        const xform s = InvMul(m.start, constant.m_StartX);
        const xform e = InvMul(m.stop, constant.m_StopX);
        const xform delta = InvMul(e, s);
        sideNow.root = Mul(sideNow.root, Weighted(delta, now.phase));
        sideBefore.root = Mul(sideBefore.root, Weighted(delta, before.phase));
        if (humanoid)
        {
            const xform& leftDelta = constant.m_DeltaPose.m_GoalArray[0].m_X;
            const xform& rightDelta = constant.m_DeltaPose.m_GoalArray[1].m_X;
            sideNow.left = Mul(sideNow.left, Weighted(leftDelta, now.phase));
            sideNow.right = Mul(sideNow.right, Weighted(rightDelta, now.phase));
            sideBefore.left = Mul(sideBefore.left, Weighted(leftDelta, before.phase));
            sideBefore.right = Mul(sideBefore.right, Weighted(rightDelta, before.phase));
        }
    }

    xform step = XformIdentity();
    // The current motion is carried over the cycles crossed since the previous sample. If motion
    // runs from x = 0 to 2, going from 1.8 over the seam to 0.2 gives 2.2, a step of 0.4 and not
    // -1.6.
    if (constant.m_LoopTime)
        step = InvMul(m.previous, ApplyLoopCycles(m.current, m.start, m.stop, now.loops - before.loops, input.speed));
    else if (input.previousTime != input.time)
        step = InvMul(m.previous, m.current);
    // Scaling the rotation so that w is 1 lets its components be cleared one by one; normalising
    // afterwards restores a valid rotation.
    const float w = SafeW(step.q.w);
    float4 v{step.q.x / w, step.q.y / w, step.q.z / w, 0};
    if (!hasMotion)
    {
        // Motion derived from the root turns about the vertical axis alone, and whatever the
        // loop-blend settings keep in the pose must not also appear as a step.
        v.x = v.z = 0.0f;
        if (constant.m_LoopBlendPositionY)
            step.t.y = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
            step.t.x = step.t.z = 0.0f;
        if (constant.m_LoopBlendOrientation)
            v = float4{0, 0, 0, 0};
    }
    step.q = QuatNormalize(float4{v.x, v.y, v.z, 1.0f});

    // Taken before the cycles are accumulated, while motion and root still belong to the same
    // cycle; later the carried distance would end up in the body.
    xform body = InvMul(m.current, sideNow.root);
    xform bodyBefore = InvMul(m.previous, sideBefore.root);
    // Speed is passed as 0.0 so that the sign of the cycle count alone picks the direction.
    if (constant.m_LoopTime && input.accumulateCycles)
        m.current = ApplyLoopCycles(m.current, m.start, m.stop, now.loops, 0.0f);

    if (mirror)
    {
        for (xform* x : {&m.start, &m.stop, &m.current, &m.previous, &body, &bodyBefore, &step})
            *x = Mirrored(*x);
        for (Sides* side : {&sideNow, &sideBefore})
        {
            // Copied because the next line overwrites the left foot, which the right one still
            // needs.
            const xform left = side->left;
            side->left = MirroredFoot(side->right);
            side->right = MirroredFoot(left);
        }
    }

    const float duration = constant.m_StopTime - constant.m_StartTime;
    // Normalised time becomes seconds of play: a step of 0.1 in a 2 s clip at speed 2 lasts 0.1 s.
    output.deltaTime = input.speed != 0.0f ? (input.time - input.previousTime) * duration / std::fabs(input.speed) : 0.0f;
    const float dt = output.deltaTime;
    output.velocity = dt != 0.0f ? float4{step.t.x / dt, step.t.y / dt, step.t.z / dt, 0} : float4{0, 0, 0, 0};
    output.angularVelocity = AngularVelocity(step.q, dt);

    output.bodyX = body;
    // Measured from the start, the start itself becomes identity and the stop becomes the clip's
    // whole displacement.
    if (input.removeStartOffset)
    {
        output.motionX = InvMul(m.start, m.current);
        output.motionStartX = XformIdentity();
        output.motionStopX = InvMul(m.start, m.stop);
    }
    else
    {
        output.motionX = m.current;
        output.motionStartX = m.start;
        output.motionStopX = m.stop;
    }

    if (!humanoid)
        return;
    output.leftFootX = Mul(body, sideNow.left);
    output.rightFootX = Mul(body, sideNow.right);
    if (dt == 0.0f)
        return;
    // The step brings the current foot into the previous motion's frame, where both can be
    // compared. A foot that stays planted while the body travels gives an identity delta and so no
    // speed.
    output.leftFootDeltaX = InvMul(Mul(bodyBefore, sideBefore.left), Mul(step, output.leftFootX));
    output.rightFootDeltaX = InvMul(Mul(bodyBefore, sideBefore.right), Mul(step, output.rightFootX));
    output.leftFootSpeedT = Length3(output.leftFootDeltaX.t) / dt;
    output.leftFootSpeedQ = RotationSpeed(output.leftFootDeltaX.q, dt);
    output.rightFootSpeedT = Length3(output.rightFootDeltaX.t) / dt;
    output.rightFootSpeedQ = RotationSpeed(output.rightFootDeltaX.q, dt);
}
} // namespace gaitrix
