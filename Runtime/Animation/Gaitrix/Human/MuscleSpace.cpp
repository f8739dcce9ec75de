/*
 * Turns muscle values into a node's local rotation and reads them back by undoing the same steps
 * in reverse. The forward path applies limits, takes half-angle tangents, fixes signs, composes
 * twist and swing, then places the result between the node's pre and post rotations. Tangents suit
 * this because (tx, ty, tz, 1) becomes a quaternion just by normalising it. The Euler
 * decomposition branches off to its own pair of helpers. KeepBoneAxis serves callers that alter
 * the twist and must not let the bone swing.
 */
#include "Runtime/Animation/Gaitrix/Human/MuscleSpace.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"

namespace gaitrix
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;

// Rows follow the HumanBone order and each lists z, y, x. The left lower arm's {42, -1, 43} means
// muscle 42 drives z, 43 drives x and y stays 0. Each of the 55 muscles appears once, and the hips
// have none.
constexpr BoneMuscleSlot kBoneMuscleSlots[kHumanBoneCount] = {
    {-1, -1, -1},                                   // Hips
    {21, 22, 23}, {29, 30, 31},                     // upper legs
    {24, -1, 25}, {32, -1, 33},                     // lower legs
    {26, 27, -1}, {34, 35, -1},                     // feet
    {0, 1, 2},    {3, 4, 5},    {6, 7, 8},          // Spine, Chest, UpperChest
    {9, 10, 11},  {12, 13, 14},                     // Neck, Head
    {37, 38, -1}, {46, 47, -1},                     // shoulders
    {39, 40, 41}, {48, 49, 50},                     // upper arms
    {42, -1, 43}, {51, -1, 52},                     // lower arms
    {44, 45, -1}, {53, 54, -1},                     // hands
    {28, -1, -1}, {36, -1, -1},                     // toes
    {15, 16, -1}, {17, 18, -1},                     // eyes
    {19, 20, -1},                                   // Jaw
};

const SkeletonAxes* AxesOf(const Skeleton* skeleton, int32_t node)
{
    // A negative axesIndex marks a node without a muscle frame, which callers must handle as null.
    const int32_t axes = skeleton->m_Nodes[node].axesIndex;
    return axes >= 0 ? &skeleton->m_Axes[axes] : nullptr;
}

template <class Lane>
float4 PerLane(const float4& a, const float4& lo, const float4& hi, Lane lane)
{
    return float4{lane(a.x, lo.x, hi.x), lane(a.y, lo.y, hi.y), lane(a.z, lo.z, hi.z), 0.0f};
}

// Into [-pi, pi), keeping the sign of the angle.
float Wrap(float a)
{
    // Works on the magnitude and restores the sign last: 1.5 pi becomes -0.5 pi, and -1.5 pi
    // becomes 0.5 pi.
    const float shifted = std::fabs(a) + kPi;
    const float wrapped = shifted - std::trunc(shifted / (2.0f * kPi)) * 2.0f * kPi - kPi;
    return a < 0.0f ? -wrapped : wrapped;
}

float4 Signed(const float4& v, const float4& sign)
{
    // Tests the sign bit, so a lane of -0 flips too. Applying it twice cancels out, which is why
    // both directions can use it.
    return float4{std::signbit(sign.x) ? -v.x : v.x, std::signbit(sign.y) ? -v.y : v.y, std::signbit(sign.z) ? -v.z : v.z, 0.0f};
}

// Keeps the division by w finite near a half turn, where w approaches 0.
float SafeW(float w) { return std::fabs(w) < kSmallQuaternionW ? kSmallQuaternionW : w; }

// q = qz qy qx for angles in radians.
float4 EulerZYX(const float4& a)
{
    const float4 qx{std::sin(a.x * 0.5f), 0, 0, std::cos(a.x * 0.5f)};
    const float4 qy{0, std::sin(a.y * 0.5f), 0, std::cos(a.y * 0.5f)};
    const float4 qz{0, 0, std::sin(a.z * 0.5f), std::cos(a.z * 0.5f)};
    return QuatMul(QuatMul(qz, qy), qx);
}

float4 EulerZYXAngles(const float4& q)
{
    // Rounding can push the sine just past 1, where asin would return NaN.
    const float sinY = std::clamp(2.0f * (q.w * q.y - q.x * q.z), -1.0f, 1.0f);
    if (sinY * sinY < 0.99999595f)
        return float4{std::atan2(2.0f * (q.w * q.x + q.y * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)), std::asin(sinY),
                      std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)), 0.0f};
    // Within about 0.12 degrees of y = +-90 degrees, x and z turn about the same line and only
    // their combination is known. All of it goes to x and z is reported as 0.
    return float4{2.0f * std::atan2(q.x, q.w), std::asin(sinY), 0.0f, 0.0f};
}

// The x axis of a unit quaternion.
float4 XAxis(const float4& q)
{
    return float4{1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y), 0.0f};
}


// Half a turn about an axis perpendicular to u.
float4 HalfTurnAcross(const float4& u)
{
    // Crossing with a nearly parallel axis would give a length near zero. Switching at 0.9 keeps
    // the length above about 0.43 for a unit u. The zero w in the result makes it a half turn.
    const float4 other = std::fabs(u.x) < 0.9f ? float4{1, 0, 0, 0} : float4{0, 1, 0, 0};
    const float4 axis = Cross3(u, other);
    const float length = Length3(axis);
    return float4{axis.x / length, axis.y / length, axis.z / length, 0.0f};
}
} // namespace

// The bone must be 0 to 24; there is no range check.
const BoneMuscleSlot& GetBoneMuscleSlots(int32_t bone) { return kBoneMuscleSlots[bone]; }

float4 LimitUnproject(const float4& m, const float4& limitMin, const float4& limitMax)
{
    return PerLane(m, limitMin, limitMax, [](float v, float lo, float hi) {
        // With limits -0.5 and 1.5, a value of -1 gives -0.5 and 0.5 gives 0.75. Values beyond 1
        // are not clamped and go past the limit.
        const float limit = v < 0.0f ? -lo : hi;
        return limit > 0.0f ? v * limit : limit < 0.0f ? v : 0.0f;
    });
}

float4 LimitProject(const float4& angles, const float4& limitMin, const float4& limitMax)
{
    return PerLane(angles, limitMin, limitMax, [](float a, float lo, float hi) {
        if (a == 0.0f)
            return 0.0f;
        const float limit = a < 0.0f ? -lo : hi;
        return limit > 0.0f ? a / limit : limit < 0.0f ? a : 0.0f;
    });
}

void MusclesToRotation(const Skeleton* skeleton, SkeletonPose* pose, const float4& m, int32_t node)
{
    const SkeletonAxes* frame = AxesOf(skeleton, node);
    float4& rotation = pose->m_X[node].q;
    if (frame == nullptr)
    {
        // Without a frame the muscle values are taken directly as half-angle tangents, which
        // RotationToMuscles recovers as xyz / w.
        rotation = QuatNormalize(float4{m.x, m.y, m.z, 1.0f});
        return;
    }
    float4 q;
    if (frame->decomposition == kMuscleEulerZYX)
        q = EulerZYX(m);
    else
    {
        const float4 a = LimitUnproject(m, frame->limitMin, frame->limitMax);
        // Wrapping first makes angles a full turn apart agree. The clamp then bounds the half
        // angle before tan, which has poles at +-pi / 2.
        const auto half = [](float angle) { return std::tan(std::clamp(Wrap(angle) * 0.5f, -kHalfAngleTangentLimit, kHalfAngleTangentLimit)); };
        const float4 t = Signed(float4{half(a.x), half(a.y), half(a.z), 0.0f}, frame->sign);
        // This is the product of a swing (0, ty, tz, 1) and a twist (tx, 0, 0, 1), with the twist
        // applied first; the next case multiplies them the other way round. The cross terms tx *
        // tz and tx * ty come from that product.
        if (frame->decomposition == kMuscleSwingTwist)
            q = float4{t.x, t.y + t.x * t.z, t.z - t.x * t.y, 1.0f};
        else if (frame->decomposition == kMuscleTwistSwing)
            q = float4{t.x, t.y - t.x * t.z, t.z + t.x * t.y, 1.0f};
        else
            q = float4{t.x, t.y, t.z, 1.0f};
        q = QuatNormalize(q);
    }
    rotation = QuatNormalize(QuatMul(QuatMul(frame->preRotation, q), QuatConj(frame->postRotation)));
}

float4 RotationToMuscles(const Skeleton* skeleton, const SkeletonPose* pose, int32_t node)
{
    const SkeletonAxes* frame = AxesOf(skeleton, node);
    const float4& r = pose->m_X[node].q;
    if (frame == nullptr)
    {
        const float w = SafeW(r.w);
        return float4{r.x / w, r.y / w, r.z / w, 0.0f};
    }
    const float4 q = QuatNormalize(QuatMul(QuatMul(QuatConj(frame->preRotation), r), frame->postRotation));
    if (frame->decomposition == kMuscleEulerZYX)
        return LimitProject(EulerZYXAngles(q), frame->limitMin, frame->limitMax);
    const float w = SafeW(q.w);
    float4 t{q.x / w, q.y / w, q.z / w, 0.0f};
    // Solves the forward cross terms for y and z. Tangents (1, 1, 0) compose to (1, 1, -1), and
    // here y = (1 + 1) * 0.5 = 1 and z = (-1 + 1) * 0.5 = 0.
    const float tx = t.x, scale = 1.0f / (1.0f + tx * tx);
    if (frame->decomposition == kMuscleSwingTwist)
        t = float4{tx, (t.y - tx * t.z) * scale, (t.z + tx * t.y) * scale, 0.0f};
    else if (frame->decomposition == kMuscleTwistSwing)
        t = float4{tx, (t.y + tx * t.z) * scale, (t.z - tx * t.y) * scale, 0.0f};
    // Signs come off only after the decomposition is undone, because the forward path applied them
    // before composing.
    t = Signed(t, frame->sign);
    const float4 angles{2.0f * std::atan(t.x), 2.0f * std::atan(t.y), 2.0f * std::atan(t.z), 0.0f};
    return LimitProject(angles, frame->limitMin, frame->limitMax);
}

float4 KeepBoneAxis(const Skeleton* skeleton, const float4& oldRotation, const float4& newRotation, int32_t node)
{
    const SkeletonAxes* frame = AxesOf(skeleton, node);
    if (frame == nullptr)
        return newRotation;
    // The bone axis is the x axis of rotation times postRotation, the frame in which x is the
    // twist axis.
    const float4 target = XAxis(QuatNormalize(QuatMul(oldRotation, frame->postRotation)));
    const float4 current = XAxis(QuatNormalize(QuatMul(newRotation, frame->postRotation)));
    const float4 axis = Cross3(current, target);
    // Cross product and 1 + cosine form the shortest arc between the axes once normalised. From x
    // to y that is (0, 0, 1, 1), a quarter turn about z.
    const float w = Dot4(current, target) + Length3(current) * Length3(target);
    // Opposite axes leave no shortest arc: any perpendicular half turn will do.
    const float4 arc = w > 1e-6f ? QuatNormalize(float4{axis.x, axis.y, axis.z, w}) : HalfTurnAcross(current);
    return QuatNormalize(QuatMul(arc, newRotation));
}
} // namespace gaitrix
