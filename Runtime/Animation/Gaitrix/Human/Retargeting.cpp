/*
 * Poses a concrete skeleton from a skeleton-independent human pose. RetargetToSkeleton starts from
 * the character's stored pose, folds the muscles of unmapped bones into their neighbours and
 * writes each node's rotation. It then measures the body's mass centre and facing, re-expresses
 * the hips relative to them and puts the requested body transform on node 0. Translation DoFs and
 * limb twist sharing edit the local pose, using the global pose as scratch space.
 * DistributeLimbTwists is a separate step that RetargetToSkeleton does not call.
 */
#include "Runtime/Animation/Gaitrix/Human/Retargeting.h"

#include <cmath>

#include "Runtime/Animation/Gaitrix/Human/HumanConstant.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Human/MuscleSpace.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"

namespace gaitrix
{
namespace
{
// Reference bone of each translation DoF (the moved bones are GetTDoFBoneIndex's).
constexpr int32_t kTDoFReferenceBones[kHumanTDoFCount] = {kHips, kSpine, kChest, kUpperChest, kHips, kHips, kUpperChest, kUpperChest};

// Names two bones of a limb and the HumanConstant field holding the fraction of twist the upper
// one keeps.
struct TwistPair
{
    int32_t upper, lower;
    float HumanConstant::*share;
};
// In each limb the outer pair comes first. Twist that the second pair pushes into the lower bone
// is then not shared on again to the hand or foot.
constexpr TwistPair kLimbTwists[] = {
    {kLeftLowerArm, kLeftHand, &HumanConstant::forearmTwistShare},     {kLeftUpperArm, kLeftLowerArm, &HumanConstant::upperArmTwistShare},
    {kRightLowerArm, kRightHand, &HumanConstant::forearmTwistShare},   {kRightUpperArm, kRightLowerArm, &HumanConstant::upperArmTwistShare},
    {kLeftLowerLeg, kLeftFoot, &HumanConstant::lowerLegTwistShare},    {kLeftUpperLeg, kLeftLowerLeg, &HumanConstant::upperLegTwistShare},
    {kRightLowerLeg, kRightFoot, &HumanConstant::lowerLegTwistShare},  {kRightUpperLeg, kRightLowerLeg, &HumanConstant::upperLegTwistShare},
};

bool Mapped(const HumanConstant& human, int32_t bone) { return human.humanBoneNode[bone] != -1; }

// Muscles from..from+2 added (times f) into to..to+2, then cleared.
void Fold(float* dof, int32_t from, int32_t to, float f)
{
    for (int32_t i = 0; i < 3; ++i)
    {
        // The source is cleared after the addition, so folding the same pose again adds nothing.
        dof[to + i] += f * dof[from + i];
        dof[from + i] = 0.0f;
    }
}

void FoldShoulder(float* dof, int32_t shoulder, int32_t upperArm)
{
    // Only the shoulder's two muscles move over, at reduced strength; the upper arm's third
    // muscle, its twist, is untouched. A full shoulder value of 1 adds 0.15 and 0.28125.
    dof[upperArm] += 0.15f * dof[shoulder];
    dof[upperArm + 1] += 0.28125f * dof[shoulder + 1];
    dof[shoulder] = dof[shoulder + 1] = 0.0f;
}

// The bone must be mapped, since a node of -1 would index before the array.
float4 Position(const HumanConstant& human, const SkeletonPose& global, int32_t bone) { return global.m_X[human.humanBoneNode[bone]].t; }

float4 SegmentCentre(const HumanConstant& human, const SkeletonPose& g, int32_t bone)
{
    // Most cases read the next bone along the limb without checking it. A mapped lower leg
    // therefore needs a mapped foot, and a mapped neck needs a head.
    const auto p = [&](int32_t b) { return Position(human, g, b); };
    const bool neckAndShoulders = Mapped(human, kNeck) && Mapped(human, kLeftShoulder) && Mapped(human, kRightShoulder);
    switch (bone)
    {
    case kHips: return (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine)) * (1.0f / 3.0f);
    case kLeftUpperLeg: return (p(kLeftUpperLeg) + p(kLeftLowerLeg)) * 0.5f;
    case kRightUpperLeg: return (p(kRightUpperLeg) + p(kRightLowerLeg)) * 0.5f;
    case kLeftLowerLeg: return (p(kLeftLowerLeg) + p(kLeftFoot)) * 0.5f;
    case kRightLowerLeg: return (p(kRightLowerLeg) + p(kRightFoot)) * 0.5f;
    case kSpine:
        // Without a chest the spine segment reaches up to the shoulders, and the weights 0.1 + 2 *
        // 0.45 still sum to 1. A spine at height 1.0 with both upper arms at 1.4 gives 1.36.
        return Mapped(human, kChest) ? (p(kSpine) + p(kChest)) * 0.5f : p(kSpine) * 0.1f + (p(kLeftUpperArm) + p(kRightUpperArm)) * 0.45f;
    case kChest:
        if (Mapped(human, kUpperChest))
            return (p(kChest) + p(kUpperChest)) * 0.5f;
        // Neck and shoulders count only when all three are mapped; otherwise the two upper arms
        // stand in for them.
        if (neckAndShoulders)
            return (p(kChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * 0.25f;
        return (p(kChest) + p(kLeftUpperArm) + p(kRightUpperArm)) * (1.0f / 3.0f);
    case kUpperChest:
        if (neckAndShoulders)
            return (p(kUpperChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * 0.25f;
        return (p(kUpperChest) + p(kLeftUpperArm) + p(kRightUpperArm)) * (1.0f / 3.0f);
    case kNeck: return (p(kNeck) + p(kHead)) * 0.5f;
    case kLeftShoulder: return (p(kLeftShoulder) + p(kLeftUpperArm)) * 0.5f;
    case kRightShoulder: return (p(kRightShoulder) + p(kRightUpperArm)) * 0.5f;
    case kLeftUpperArm: return (p(kLeftUpperArm) + p(kLeftLowerArm)) * 0.5f;
    case kRightUpperArm: return (p(kRightUpperArm) + p(kRightLowerArm)) * 0.5f;
    case kLeftLowerArm: return (p(kLeftLowerArm) + p(kLeftHand)) * 0.5f;
    case kRightLowerArm: return (p(kRightLowerArm) + p(kRightHand)) * 0.5f;
    default: return p(bone); // feet, head, hands, toes, eyes, jaw
    }
}
float4 Normalize3(const float4& v)
{
    const float length = Length3(v);
    // A zero vector stays zero instead of dividing by zero, and ComputeBodyTransform catches that
    // case by the length of its cross product.
    return length > 0.0f ? float4{v.x / length, v.y / length, v.z / length, 0} : float4{0, 0, 0, 0};
}

// The rotation of the matrix with columns x, u, f (not normalised).
float4 RotationOfColumns(const float4& x, const float4& u, const float4& f)
{
    float4 q;
    // Each branch builds a multiple of the same quaternion around a different component. The tests
    // choose one whose component is at least 1, so the normalisation never divides by a value near
    // zero.
    if (x.x >= 0.0f)
        q = u.y + f.z >= 0.0f ? float4{u.z - f.y, f.x - x.z, x.y - u.x, 1 + x.x + u.y + f.z}
                              : float4{1 + x.x - u.y - f.z, u.x + x.y, f.x + x.z, u.z - f.y};
    else
        q = u.y >= f.z ? float4{u.x + x.y, 1 - x.x + u.y - f.z, f.y + u.z, f.x - x.z}
                       : float4{f.x + x.z, f.y + u.z, 1 - x.x - u.y + f.z, x.y - u.x};
    return QuatNormalize(q);
}

const SkeletonAxes* AxesOfNode(const Skeleton* skeleton, int32_t node)
{
    const int32_t axes = skeleton->m_Nodes[node].axesIndex;
    return axes >= 0 ? &skeleton->m_Axes[axes] : nullptr;
}


// The goal g under x, its scale-free translation first scaled by the body.
xform GoalUnder(const HumanConstant& human, const xform& x, const xform& goal)
{
    return XformMul(x, xform{goal.t * human.bodyScale, goal.q, goal.s});
}
} // namespace

void FoldMissingBoneMuscles(const HumanConstant& human, HumanPose& pose)
{
    // Changes the pose in place, so pass a working copy if the original muscles are still needed.
    float* dof = pose.m_DoFArray;
    if (!Mapped(human, kNeck))
        Fold(dof, 9, 12, 1.0f);
    // The upper chest must fold before the chest so that its share can travel on to the spine.
    // With both missing, upper chest 0.4 and chest 0.2 make 0.2 + 0.5 * 0.4 = 0.4, which the spine
    // then receives.
    if (!Mapped(human, kUpperChest))
        Fold(dof, 6, 3, 0.5f);
    if (!Mapped(human, kChest))
        Fold(dof, 3, 0, 1.0f);
    if (!Mapped(human, kLeftShoulder))
        FoldShoulder(dof, 37, 39);
    if (!Mapped(human, kRightShoulder))
        FoldShoulder(dof, 46, 48);
}

void ApplyBoneMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, int32_t bone)
{
    const int32_t node = human.humanBoneNode[bone];
    if (node == -1)
        return;
    const BoneMuscleSlot& slot = GetBoneMuscleSlots(bone);
    const auto muscle = [&](int8_t index) { return index >= 0 ? pose.m_DoFArray[index] : 0.0f; };
    // The slot stores z, y, x but the muscle vector is x, y, z; lanes without a muscle get 0.
    MusclesToRotation(human.m_Skeleton.Get(), &local, float4{muscle(slot.x), muscle(slot.y), muscle(slot.z), 0}, node);
}

void ApplyMusclesToSkeleton(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local)
{
    // Starts after the hips, whose rotation follows from the body transform and not from muscles.
    for (int32_t bone = 1; bone < kHumanBoneCount; ++bone)
        ApplyBoneMuscles(human, pose, local, bone);
    // The flag and the pointer are both tested, as the hand is dereferenced right after.
    if (human.hasLeftHand && !human.m_LeftHand.IsNull())
        ApplyHandMuscles(*human.m_LeftHand, human.m_Skeleton.Get(), pose.m_LeftHandPose, local);
    if (human.hasRightHand && !human.m_RightHand.IsNull())
        ApplyHandMuscles(*human.m_RightHand, human.m_Skeleton.Get(), pose.m_RightHandPose, local);
}

void ApplyHandMuscles(const HumanHand& hand, const Skeleton* skeleton, const HandPose& pose, SkeletonPose& local)
{
    // Stretch muscles 0, 2 and 3 bend the three phalanxes; the spread (1) only the first.
    constexpr int32_t kStretch[kHumanPhalanxCount] = {0, 2, 3};
    for (int32_t f = 0; f < kHumanFingerCount; ++f)
    {
        for (int32_t j = 0; j < kHumanPhalanxCount; ++j)
        {
            // Nodes are stored three to a finger but muscles four. For finger 2, phalanx 1, the
            // node is entry 7 and the stretch is muscle 8 + 2 = 10. An unmapped phalanx keeps its
            // current local rotation.
            const int32_t node = hand.fingerNode[3 * f + j];
            if (node == -1)
                continue;
            const float* dof = pose.m_DoFArray + kHumanFingerMuscleCount * f;
            MusclesToRotation(skeleton, &local, float4{0, j == 0 ? dof[1] : 0.0f, dof[kStretch[j]], 0}, node);
        }
    }
}

// Needs a fully computed global pose with hips, limbs and spine mapped. Returns the mass centre
// and facing with unit scale.
xform ComputeBodyTransform(const HumanConstant& human, const SkeletonPose& global)
{
    float4 centre{0, 0, 0, 0};
    float mass = 0.0f;
    for (int32_t bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!Mapped(human, bone))
            continue;
        centre = centre + SegmentCentre(human, global, bone) * human.humanBoneMass[bone];
        mass += human.humanBoneMass[bone];
    }
    // Divides by the mass of the mapped bones only, so an unmapped bone does not drag the centre
    // towards the origin.
    if (mass > 0.0f)
        centre = centre * (1.0f / mass);
    const auto p = [&](int32_t b) { return Position(human, global, b); };
    // Up runs from the middle of the upper legs to the middle of the upper arms. Right adds the
    // left-to-right spans of legs and arms, so a twist between hips and shoulders averages out.
    const float4 up = Normalize3((p(kLeftUpperArm) + p(kRightUpperArm)) * 0.5f - (p(kLeftUpperLeg) + p(kRightUpperLeg)) * 0.5f);
    const float4 right = Normalize3((p(kRightUpperLeg) - p(kLeftUpperLeg)) + (p(kRightUpperArm) - p(kLeftUpperArm)));
    const float4 forward = Cross3(right, up);
    float4 rotation = QuatIdentity();
    // If up and right are parallel or either is zero, there is no facing to measure and the
    // rotation stays identity.
    if (Length3(forward) > 1e-6f)
        rotation = RotationOfColumns(Cross3(up, forward), up, forward);
    // Takes out the character's reference rotation, so a body facing exactly as human.m_RootX.q
    // gives identity.
    rotation = QuatNormalize(QuatMul(rotation, QuatConj(human.m_RootX.q)));
    return xform{float4{centre.x, centre.y, centre.z, 0}, rotation, {1, 1, 1, 1}};
}

void ApplyTranslationDoF(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    for (int32_t k = 0; k < kHumanTDoFCount; ++k)
    {
        const int32_t a = human.humanBoneNode[GetTDoFBoneIndex(k)];
        const int32_t b = human.humanBoneNode[kTDoFReferenceBones[k]];
        if (a == -1 || b == -1)
            continue;
        const int32_t p = ParentNodeOf(skeleton, b);
        // Treating the reference bone's parent as identity confines the work to the short chain
        // from b to a. It also leaves global holding chain-relative transforms, no longer a
        // complete global pose.
        if (p != -1)
            global.m_X[p] = XformIdentity();
        global.m_X[b] = local.m_X[b];
        LocalToGlobalChain(skeleton, &local, &global, a, b);
        const SkeletonAxes* axes = AxesOfNode(skeleton, b);
        const float4 frame = QuatNormalize(QuatMul(global.m_X[b].q, axes != nullptr ? axes->postRotation : QuatIdentity()));
        // The offset is read along the reference bone's muscle axes and sized by the body: 0.1
        // with a bodyScale of 0.9 and unit scale moves the bone 0.09.
        global.m_X[a].t = global.m_X[a].t + QuatRotate(frame, global.m_X[b].s * pose.m_TDoFArray[k] * human.bodyScale);
        // Only the moved bone's local transform is rewritten. Later DoFs read local again, so they
        // build on the earlier ones.
        GlobalToLocalChain(skeleton, &global, &local, a, a);
    }
}

void DistributeTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& global, int32_t upperBone, int32_t lowerBone, float share)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int32_t u = human.humanBoneNode[upperBone];
    const int32_t d = human.humanBoneNode[lowerBone];
    if (u == -1 || d == -1)
        return;
    const int32_t above = ParentNodeOf(skeleton, u);
    // Only rotations relative to the upper bone's parent matter here, so that parent is taken as
    // identity; global is scratch here too.
    if (above != -1)
        global.m_X[above].q = QuatIdentity();
    LocalToGlobalRotationChain(skeleton, &local, &global, d, u);
    const float4 kept = local.m_X[u].q;
    // The lower bone's rotation is saved before the upper bone changes, so that it can be restored
    // at the end.
    const float4 lower = global.m_X[d].q;
    float4 m = RotationToMuscles(skeleton, &local, u);
    // The upper bone keeps this share of its twist: a value of 0.8 with a share of 0.5 becomes
    // 0.4.
    m.x *= share;
    MusclesToRotation(skeleton, &local, m, u);
    // Rebuilding from muscles can tilt the bone slightly, so its axis is put back and only the
    // twist differs.
    local.m_X[u].q = KeepBoneAxis(skeleton, kept, local.m_X[u].q, u);
    LocalToGlobalRotationChain(skeleton, &local, &global, d, u);
    // Holds the lower bone's saved rotation fixed, which moves the removed twist into its local
    // rotation. The actual parent is used because other nodes may lie between the two bones.
    local.m_X[d].q = QuatNormalize(QuatMul(QuatConj(global.m_X[ParentNodeOf(skeleton, d)].q), lower));
}

void DistributeLimbTwists(const HumanConstant& human, SkeletonPose& local, SkeletonPose& global)
{
    for (const TwistPair& pair : kLimbTwists)
        DistributeTwist(human, local, global, pair.upper, pair.lower, human.*pair.share);
}

// With b given, the body frame is measured from a's muscles while the final muscles and goals come
// from b. b must not be the working pose, because the first copy overwrites it. Afterwards global
// does not match local and must be computed again before use.
void RetargetToSkeleton(const HumanConstant& human, const HumanPose& a, const HumanPose* b, const xform& x, HumanPose& working, SkeletonPose& local,
                        SkeletonPose& global)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    HumanPose::Copy(working, a, false);
    working.m_RootX = GoalUnder(human, x, a.m_RootX);
    const HumanPose& source = b != nullptr ? *b : a;
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
    {
        xform goal = GoalUnder(human, x, source.m_GoalArray[g].m_X);
        if (g < 2)
        {
            // A foot goal stands at the ankle, a foot's length back.
            const int32_t footNode = human.humanBoneNode[g == 0 ? kLeftFoot : kRightFoot];
            const SkeletonAxes* axes = footNode != -1 ? AxesOfNode(skeleton, footNode) : nullptr;
            const float length = axes != nullptr ? axes->length : 0.0f;
            goal.t = goal.t + QuatRotate(goal.q, goal.s * float4{-length, 0, 0, 0});
        }
        working.m_GoalArray[g].m_X = goal;
    }
    // Nodes that no muscle drives keep this stored pose, so it must be copied before the muscles
    // are applied.
    SkeletonPoseCopy(human.m_SkeletonPose.Get(), &local);
    FoldMissingBoneMuscles(human, working);
    ApplyMusclesToSkeleton(human, working, local);
    LocalToGlobal(skeleton, &local, &global);
    const xform body = ComputeBodyTransform(human, global);
    const int32_t hips = human.humanBoneNode[kHips];
    const float4 inverse = QuatConj(body.q);
    // Expresses the hips relative to the measured body frame. Once node 0 holds the body
    // transform, the mass centre lands on it instead of the hips.
    local.m_X[hips] = xform{QuatRotate(inverse, global.m_X[hips].t - body.t), QuatMul(inverse, global.m_X[hips].q), global.m_X[hips].s};
    if (b != nullptr)
    {
        // A partial copy, because the transforms in working are already scaled and placed under x.
        // It brings back the muscles of unmapped bones, so they must be folded again.
        HumanPose::Copy(working, *b, true);
        FoldMissingBoneMuscles(human, working);
        ApplyMusclesToSkeleton(human, working, local);
        local.m_X[hips] = xform{QuatRotate(inverse, global.m_X[hips].t - body.t), QuatMul(inverse, global.m_X[hips].q), global.m_X[hips].s};
    }
    // Runs after the hips are final, since it reads local and overwrites entries of global that
    // the hips were computed from.
    if (human.hasTranslationDoF)
        ApplyTranslationDoF(human, working, local, global);
    local.m_X[0] = working.m_RootX;
}
} // namespace gaitrix
