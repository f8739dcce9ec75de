/*
 * Applies whole-pose arithmetic to a humanoid pose: reset, copy, add, subtract, scale, mirror,
 * blend and weighted accumulation. The private visitors walk the pose's parts and hand each one to
 * a lambda with its mask bit, so an operation states only its per-part rule. Values combine lane
 * by lane, while transforms follow quaternion rules in loops of their own. Accumulation is a
 * sequence: ClearForAccumulation, AccumulateWeighted for each source, then NormalizeAccumulated
 * with the summed weight. Outside Init, the goal weights, hints, look-at and grab fields are left
 * as they are.
 */
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"

#include <algorithm>
#include <utility>

namespace gaitrix
{
namespace
{
const float4 kZero{0, 0, 0, 0};
const float4 kOne{1, 1, 1, 1};

// The transform parts: the body transform, then each goal's.
template <class Pose, class Visit>
void ForEachTransform(Pose& pose, Visit visit)
{
    visit(pose.m_RootX, HumanPoseMask::kRootBit);
    for (int g = 0; g < kHumanGoalCount; ++g)
        visit(pose.m_GoalArray[g].m_X, HumanPoseMask::kFirstGoalBit + g);
}

// The scalar value parts with the mask bit that selects each.
template <class Visit>
void ForEachScalar(HumanPose& dst, const HumanPose* a, const HumanPose* b, Visit visit)
{
    // A null a or b reads as zeros, which lets operations with one input or none share this walk.
    // The 20 finger muscles of a hand share one mask bit, so a hand is selected as a whole.
    for (int i = 0; i < kHumanMuscleCount; ++i)
        visit(dst.m_DoFArray[i], a ? a->m_DoFArray[i] : 0.0f, b ? b->m_DoFArray[i] : 0.0f, HumanPoseMask::kFirstMuscleBit + i);
    for (int i = 0; i < kHandDoFCount; ++i)
        visit(dst.m_LeftHandPose.m_DoFArray[i], a ? a->m_LeftHandPose.m_DoFArray[i] : 0.0f, b ? b->m_LeftHandPose.m_DoFArray[i] : 0.0f,
              HumanPoseMask::kLeftHandBit);
    for (int i = 0; i < kHandDoFCount; ++i)
        visit(dst.m_RightHandPose.m_DoFArray[i], a ? a->m_RightHandPose.m_DoFArray[i] : 0.0f,
              b ? b->m_RightHandPose.m_DoFArray[i] : 0.0f, HumanPoseMask::kRightHandBit);
}

template <class Visit>
void ForEachTDoF(HumanPose& dst, const HumanPose* a, const HumanPose* b, Visit visit)
{
    for (int k = 0; k < kHumanTDoFCount; ++k)
        visit(dst.m_TDoFArray[k], a ? a->m_TDoFArray[k] : kZero, b ? b->m_TDoFArray[k] : kZero, HumanPoseMask::kFirstTDoFBit + k);
}

// Every value part := f(a's value, b's value).
template <class Scalar, class Vector>
void MapValues(HumanPose& dst, const HumanPose* a, const HumanPose* b, Scalar scalar, Vector vector)
{
    ForEachScalar(dst, a, b, [&](float& d, float x, float y, int) { d = scalar(x, y); });
    ForEachTDoF(dst, a, b, [&](float4& d, const float4& x, const float4& y, int) { d = vector(x, y); });
}

void SetTransforms(HumanPose& pose, const xform& x)
{
    ForEachTransform(pose, [&](xform& t, int) { t = x; });
}

void ZeroValues(HumanPose& pose)
{
    MapValues(
        pose, nullptr, nullptr, [](float, float) { return 0.0f; }, [](const float4&, const float4&) { return kZero; });
}

// Index 0 is the body transform and 1 to 4 are the goals, so index 3 is m_GoalArray[2].
xform& TransformOf(HumanPose& pose, int index) { return index == 0 ? pose.m_RootX : pose.m_GoalArray[index - 1].m_X; }
const xform& TransformOf(const HumanPose& pose, int index) { return index == 0 ? pose.m_RootX : pose.m_GoalArray[index - 1].m_X; }

// (x, -y, -z, w): a rotation reflected through the x = 0 plane.
float4 MirrorRotation(const float4& q) { return float4{q.x, -q.y, -q.z, q.w}; }

// The selected transform parts of dst with src's matching ones.
template <class Visit>
void ForEachMaskedTransform(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, Visit visit)
{
    for (int i = 0; i <= kHumanGoalCount; ++i)
    {
        const int bit = i == 0 ? HumanPoseMask::kRootBit : HumanPoseMask::kFirstGoalBit + i - 1;
        if (mask.Test(bit))
            visit(TransformOf(dst, i), TransformOf(src, i));
    }
}

// Muscles on the body's midline, the eyes and the jaw that change sign in a mirror image; limb
// muscles swap sides instead and keep their sign.
const int kMirroredSignMuscles[] = {1, 2, 4, 5, 7, 8, 10, 11, 13, 14, 16, 18, 20};
} // namespace

void HumanPose::Init(HumanPose& pose)
{
    // A zeroed xform holds no valid rotation, so the transforms and both grab frames are set to
    // identity after the clear.
    pose = HumanPose{};
    SetTransforms(pose, XformIdentity());
    pose.m_LeftHandPose.m_GrabX = XformIdentity();
    pose.m_RightHandPose.m_GrabX = XformIdentity();
}

void HumanPose::SetIdentity(HumanPose& pose)
{
    SetTransforms(pose, XformIdentity());
    ZeroValues(pose);
}

void HumanPose::ClearForAccumulation(HumanPose& pose)
{
    // The rotations start at the zero quaternion, not identity, because AccumulateWeighted sums
    // raw quaternions and an identity start would bias the result. Until NormalizeAccumulated has
    // run they are not usable as rotations.
    SetTransforms(pose, xform{kZero, kZero, kOne});
    ZeroValues(pose);
}

void HumanPose::Copy(HumanPose& dst, const HumanPose& src, bool partial)
{
    MapValues(
        dst, &src, nullptr, [](float x, float) { return x; }, [](const float4& x, const float4&) { return x; });
    // A partial copy brings over the values only and keeps dst's body and goal transforms.
    if (!partial)
    {
        for (int i = 0; i <= kHumanGoalCount; ++i)
            TransformOf(dst, i) = TransformOf(src, i);
    }
}

void HumanPose::CopyMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask)
{
    if (mask.IsFull())
    {
        Copy(dst, src, false);
        return;
    }
    // Unselected parts of dst are reset, not kept: values go to zero and transforms to identity.
    // Use BlendMasked with weight 1 to leave them as they were.
    ForEachScalar(dst, &src, nullptr, [&](float& d, float s, float, int bit) { d = mask.Test(bit) ? s : 0.0f; });
    ForEachTDoF(dst, &src, nullptr, [&](float4& d, const float4& s, const float4&, int bit) { d = mask.Test(bit) ? s : kZero; });
    ForEachTransform(dst, [&](xform& d, int bit) {
        // Turns the mask bit back into a TransformOf index: bit 57 gives 57 - 56 + 1 = 2, which is
        // goal 1.
        const int index = bit == HumanPoseMask::kRootBit ? 0 : bit - HumanPoseMask::kFirstGoalBit + 1;
        d = mask.Test(bit) ? TransformOf(src, index) : XformIdentity();
    });
}

void HumanPose::ApplyMask(HumanPose& pose, const HumanPoseMask& mask)
{
    ForEachScalar(pose, nullptr, nullptr, [&](float& d, float, float, int bit) {
        if (!mask.Test(bit))
            d = 0.0f;
    });
    ForEachTDoF(pose, nullptr, nullptr, [&](float4& d, const float4&, const float4&, int bit) {
        if (!mask.Test(bit))
            d = kZero;
    });
    ForEachTransform(pose, [&](xform& d, int bit) {
        if (!mask.Test(bit))
            d = XformIdentity();
    });
}

void HumanPose::Add(HumanPose& dst, const HumanPose& a, const HumanPose& b)
{
    // Transforms compose with a on the left, so swapping a and b changes the result even though
    // the values simply add.
    for (int i = 0; i <= kHumanGoalCount; ++i)
        TransformOf(dst, i) = XformMul(TransformOf(a, i), TransformOf(b, i));
    MapValues(
        dst, &a, &b, [](float x, float y) { return x + y; }, [](const float4& x, const float4& y) { return x + y; });
}

void HumanPose::Subtract(HumanPose& dst, const HumanPose& a, const HumanPose& b)
{
    for (int i = 0; i <= kHumanGoalCount; ++i)
    {
        const xform& x = TransformOf(a, i);
        const xform& y = TransformOf(b, i);
        // Expresses a's transform in b's frame: the offset and rotation are both turned by the
        // inverse of b's rotation. The scale of either input is ignored and the result has scale
        // one.
        const float4 inverse = QuatConj(y.q);
        TransformOf(dst, i) = xform{QuatRotate(inverse, x.t - y.t), QuatMul(inverse, x.q), kOne};
    }
    MapValues(
        dst, &a, &b, [](float x, float y) { return x - y; }, [](const float4& x, const float4& y) { return x - y; });
}

void HumanPose::Scale(HumanPose& dst, const HumanPose& src, float w)
{
    for (int i = 0; i <= kHumanGoalCount; ++i)
    {
        const xform& x = TransformOf(src, i);
        TransformOf(dst, i) = xform{x.t * w, QuatWeighted(x.q, w), kOne};
    }
    MapValues(
        dst, &src, nullptr, [w](float x, float) { return w * x; }, [w](const float4& x, const float4&) { return x * w; });
}

// Reflects the pose through the x = 0 plane in place. Applying it twice gives the original pose
// back.
void HumanPose::Mirror(HumanPose& pose)
{
    for (int muscle : kMirroredSignMuscles)
        pose.m_DoFArray[muscle] = -pose.m_DoFArray[muscle];
    // Left leg muscles 21-28 trade with right leg 29-36, then left arm 37-45 with right arm 46-54.
    // The ranges touch but must not overlap.
    std::swap_ranges(pose.m_DoFArray + 21, pose.m_DoFArray + 29, pose.m_DoFArray + 29);
    std::swap_ranges(pose.m_DoFArray + 37, pose.m_DoFArray + 46, pose.m_DoFArray + 46);

    pose.m_RootX.t.x = -pose.m_RootX.t.x;
    pose.m_RootX.q = MirrorRotation(pose.m_RootX.q);

    std::swap(pose.m_GoalArray[kLeftFootGoal].m_X, pose.m_GoalArray[kRightFootGoal].m_X);
    std::swap(pose.m_GoalArray[kLeftHandGoal].m_X, pose.m_GoalArray[kRightHandGoal].m_X);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t.x = -x.t.x;
        // A reflected limb end has its axes facing the wrong way for the other side, so a half
        // turn in the goal's own space follows: about y for feet, about z for hands. The test
        // works after the swap because both feet come before both hands.
        const float4 turn = g < kLeftHandGoal ? float4{0, 1, 0, 0} : float4{0, 0, 1, 0};
        x.q = QuatMul(MirrorRotation(x.q), turn);
    }

    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);

    // All eight offsets flip x; DoFs 4 and 5, and 6 and 7, are side pairs that also trade places,
    // while 0 to 3 stay where they are.
    for (float4& tdof : pose.m_TDoFArray)
        tdof.x = -tdof.x;
    std::swap(pose.m_TDoFArray[4], pose.m_TDoFArray[5]);
    std::swap(pose.m_TDoFArray[6], pose.m_TDoFArray[7]);
}

void HumanPose::AccumulateWeighted(HumanPose& acc, const HumanPose& src, float w)
{
    ForEachScalar(acc, &src, nullptr, [w](float& d, float s, float, int) { d += w * s; });
    ForEachTDoF(acc, &src, nullptr, [w](float4& d, const float4& s, const float4&, int) { d = d + s * w; });
    for (int i = 0; i <= kHumanGoalCount; ++i)
    {
        xform& a = TransformOf(acc, i);
        const xform& s = TransformOf(src, i);
        a.t = a.t + s.t * w;
        // q and -q are the same rotation, so a source on the opposite side is subtracted to keep
        // the two from cancelling. With a.q = (0, 0, 0, 0.5), s.q = (0, 0, 0, -1) and w = 0.5 the
        // sum becomes (0, 0, 0, 1). The first source meets a zero quaternion, gives a dot of 0 and
        // is added.
        a.q = Dot4(a.q, s.q) >= 0.0f ? a.q + s.q * w : a.q - s.q * w;
    }
}

void HumanPose::NormalizeAccumulated(HumanPose& acc, float weightSum)
{
    // Weight short of 1 is filled with identity rotation: a sum of 0.6 adds 0.4 to w, and no
    // sources at all yield identity. Translations and values are not divided, so missing weight
    // leaves them pulled towards zero.
    const float missing = std::clamp(1.0f - weightSum, 0.0f, 1.0f);
    for (int i = 0; i <= kHumanGoalCount; ++i)
    {
        xform& x = TransformOf(acc, i);
        x.q = QuatNormalize(x.q + float4{0, 0, 0, missing});
    }
}

void HumanPose::BlendMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w)
{
    if (w <= 0.0f)
        return;
    // At full weight the source is copied exactly, without rounding from the blend. Below that, d
    // = 2, s = 6 and w = 0.25 give 0.75 * 2 + 0.25 * 6 = 3.
    const bool full = w >= 1.0f;
    ForEachScalar(dst, &src, nullptr, [&](float& d, float s, float, int bit) {
        if (mask.Test(bit))
            d = full ? s : (1.0f - w) * d + w * s;
    });
    ForEachTDoF(dst, &src, nullptr, [&](float4& d, const float4& s, const float4&, int bit) {
        if (mask.Test(bit))
            d = full ? s : d * (1.0f - w) + s * w;
    });
    ForEachMaskedTransform(dst, src, mask, [&](xform& d, const xform& s) {
        if (full)
        {
            d = s;
            return;
        }
        d.t = d.t + (s.t - d.t) * w;
        // The linear step shortens the quaternion, so it must be normalised again.
        d.q = QuatNormalize(d.q + (QuatAligned(s.q, d.q) - d.q) * w);
        d.s = d.s + (s.s - d.s) * w;
    });
}

void HumanPose::AddMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w)
{
    // Written as a negated test so that a NaN weight also returns. Weights above 1 are not capped
    // and add more than the full source.
    if (!(w > 0.0f))
        return;
    ForEachScalar(dst, &src, nullptr, [&](float& d, float s, float, int bit) {
        if (mask.Test(bit))
            d += w * s;
    });
    ForEachTDoF(dst, &src, nullptr, [&](float4& d, const float4& s, const float4&, int bit) {
        if (mask.Test(bit))
            d = d + s * w;
    });
    ForEachMaskedTransform(dst, src, mask, [w](xform& d, const xform& s) {
        // The offset lies in dst's own frame, so it must be applied before d.q changes on the next
        // line. dst's scale stretches the offset but is not itself changed.
        d.t = d.t + QuatRotate(d.q, s.t * w * d.s);
        d.q = QuatMul(d.q, QuatWeighted(s.q, w));
    });
}

float4 GetGoalAxesRotation(int goal)
{
    // Both feet share one rotation while each hand has its own. The goal must be 0 to 3, as the
    // lookup has no range check.
    static const float4 kAxes[kHumanGoalCount] = {
        {0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f, 0.5f}, {0.707107f, 0, 0.707107f, 0}, {0, 0.707107f, 0, 0.707107f}};
    return kAxes[goal];
}
} // namespace gaitrix
