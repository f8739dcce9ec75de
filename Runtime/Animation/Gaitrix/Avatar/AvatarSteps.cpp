/*
 * Carries out the steps of one avatar evaluation, from root motion through retargeting and IK to
 * the avatar's skeleton pose. EvaluateAvatarRootMotion comes first because foot stabilisation
 * reads the m_MotionX it writes; RetargetAvatar then fills the human skeleton pose,
 * EvaluateAvatarIK adjusts it, and WriteAvatarSkeletonPose maps it onto the avatar. The steps
 * share the scratch and pose output within a frame, while AvatarMemory carries the pivot and feet
 * to the next one. ClearFirstEvaluation belongs after the steps that read the first-evaluation
 * flag.
 */
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Gaitrix/Human/HumanIK.h"
#include "Runtime/Animation/Gaitrix/Human/Retargeting.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"

namespace gaitrix
{
namespace
{
// Below these a foot stays planted, above them it catches up twice as fast.
constexpr float kPlantedSpeedT = 0.1f;
constexpr float kFastSpeedT = 1.0f;
// The Q limits are compared with angles in radians divided by the frame time; they equal about 10
// and 100 degrees.
constexpr float kPlantedSpeedQ = 0.17453292f;
constexpr float kFastSpeedQ = 1.7453293f;


// The rotation as a vector of its three axis angles, from the half-angle tangents.
float4 RotationVector(const float4& q)
{
    // Keeps the division finite near a half turn, where w approaches zero. For a quarter turn
    // about y, y and w are both 0.7071, so the result is 2 * atan(1), or half of pi, on y.
    const float w = std::fabs(q.w) < kSmallQuaternionW ? kSmallQuaternionW : q.w;
    return float4{2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0};
}

// The speed the remembered foot may move at: planted when slow, doubled when fast.
float CatchUpSpeed(float speed, float planted, float fast)
{
    // With the T limits 0.1 and 1.0, a speed of 0.05 gives 0, 0.5 gives 0.5 and 1.5 gives 3.
    // Exactly 1.0 is not yet doubled.
    if (speed <= planted)
        return 0.0f;
    return speed > fast ? 2.0f * speed : speed;
}

// Foot 0 is the left and 1 the right. The base pose must exist.
HumanGoal& GoalOf(AvatarScratch& scratch, int32_t foot) { return scratch.m_HumanPoseBase->m_GoalArray[foot]; }

// Zeroes weights only and keeps the goal transforms, which StabilizeFootGoal and EvaluateAvatarIK
// still read afterwards.
void ClearIKInputs(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.0f;
    pose.m_LookAtWeight = float4{0, 0, 0, 0};
}

// Gate for the steps that dereference the human poses and all three output poses without further
// checks.
bool HasHumanRecords(const AvatarConstant& constant, const AvatarScratch& scratch, const AvatarPoseOutput& output)
{
    return IsHumanoidAvatar(constant) && scratch.m_HumanPose != nullptr && scratch.m_HumanPoseBase != nullptr && output.m_SkeletonPose != nullptr &&
           output.m_SkeletonPoseA != nullptr && output.m_SkeletonPoseB != nullptr;
}
} // namespace

float4 GetRootMotionDeltaT(const RootMotionOutput& motion) { return motion.velocity * motion.deltaTime; }

float4 GetRootMotionDeltaQ(const RootMotionOutput& motion)
{
    const float4 v = motion.angularVelocity * motion.deltaTime;
    const float angle = Length3(v);
    // No turn has no axis, and the division below would be by zero. Otherwise an angular velocity
    // of pi about y over 0.5 gives an angle of half of pi and the quaternion 0, 0.7071, 0, 0.7071.
    if (angle == 0.0f)
        return QuatIdentity();
    const float s = std::sin(angle * 0.5f) / angle;
    return float4{v.x * s, v.y * s, v.z * s, std::cos(angle * 0.5f)};
}

xform GetRootMotionDeltaX(const RootMotionOutput& motion)
{
    return xform{GetRootMotionDeltaT(motion), GetRootMotionDeltaQ(motion), {1, 1, 1, 1}};
}

// Stores a step as velocities, the form GetRootMotionDeltaX reads back, so deltaTime must be set
// beforehand. A step of 0.1 over 0.02 becomes a velocity of 5; with a deltaTime of zero the step
// is dropped.
void SetRootMotionFromDeltaX(RootMotionOutput& motion, const xform& step)
{
    const float dt = motion.deltaTime;
    motion.velocity = dt != 0.0f ? float4{step.t.x / dt, step.t.y / dt, step.t.z / dt, 0} : float4{0, 0, 0, 0};
    SetAngularVelocityFromDelta(motion, step.q);
}

void SetAngularVelocityFromDelta(RootMotionOutput& motion, const float4& rotation)
{
    const float4 q = QuatNormalize(rotation);
    const float s = Length3(q);
    if (motion.deltaTime == 0.0f || s == 0.0f)
    {
        motion.angularVelocity = float4{0, 0, 0, 0};
        return;
    }
    const float angle = 2.0f * std::atan2(s, std::fabs(q.w));
    motion.angularVelocity = float4{q.x, q.y, q.z, 0} * (angle / s / motion.deltaTime);
}

// A human whose skeleton is missing or empty does not count, so callers may use node 0 once this
// returns true.
bool IsHumanoidAvatar(const AvatarConstant& constant)
{
    const HumanConstant* human = constant.m_Human.Get();
    return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_NodeCount > 0;
}

void ApplyRootMotionToAvatarX(const AvatarConstant& constant, const AvatarFrameInput&, const AvatarScratch& scratch, xform& x)
{
    if (scratch.m_RootMotion == nullptr)
        return;
    const RootMotionOutput& motion = *scratch.m_RootMotion;
    const float bodyScale = IsHumanoidAvatar(constant) ? constant.m_Human->bodyScale : 1.0f;
    const float4 t = GetRootMotionDeltaT(motion) * bodyScale * x.s;
    // The step is in the avatar's own frame, so it is turned by the rotation held before this
    // step; updating x.q first would bend the path. A velocity of 2 along z over 0.5 with a body
    // scale of 0.9 and unit scale moves the avatar 0.9 along its z axis.
    x.t = x.t + QuatRotate(x.q, t);
    x.q = QuatMul(x.q, GetRootMotionDeltaQ(motion));
}

void EvaluateAvatarRootMotion(const AvatarConstant& constant, const AvatarFrameInput& input, AvatarMemory& memory, AvatarPoseOutput& output,
                              AvatarScratch& scratch)
{
    if (!IsHumanoidAvatar(constant) || scratch.m_RootMotion == nullptr)
        return;
    RootMotionOutput& r = *scratch.m_RootMotion;
    float4 t = GetRootMotionDeltaT(r);
    const float4 q = GetRootMotionDeltaQ(r);
    const float dt = r.deltaTime;
    // Only the ratio of the two foot speeds is used, to decide which foot carries the pivot.
    const float speedL = dt != 0.0f ? Length3(r.leftFootDeltaX.t) / dt : 0.0f;
    const float speedR = dt != 0.0f ? Length3(r.rightFootDeltaX.t) / dt : 0.0f;
    if (!memory.m_FirstEval)
    {
        // The feet at the previous time, in the previous motion frame.
        const xform stepX{t, q, {1, 1, 1, 1}};
        // The inner product undoes the foot's own movement during this step.
        const xform left = XformMul(stepX, XformMul(r.leftFootX, XformInvMul(r.leftFootDeltaX, XformIdentity())));
        const xform right = XformMul(stepX, XformMul(r.rightFootX, XformInvMul(r.rightFootDeltaX, XformIdentity())));
        const float4 pivot = left.t + (right.t - left.t) * memory.m_PivotWeight;
        // How far the pivot has slipped from where the last evaluation left it. Adding this to the
        // step holds the supporting foot in place.
        float4 m = memory.m_Pivot - pivot;
        const float xz = input.m_FeetPivotActive * r.pivotXZWeight;
        // Only the horizontal part is corrected, so the height of the motion is untouched.
        m = float4{m.x * xz, 0.0f, m.z * xz, 0.0f};
        t = t + QuatRotate(q, m);
        // Written back so that later readers of the root motion, such as ApplyRootMotionToAvatarX,
        // get the corrected step.
        r.velocity = dt != 0.0f ? float4{t.x / dt, t.y / dt, t.z / dt, 0} : float4{0, 0, 0, 0};
    }
    const float total = speedL + speedR;
    // The pivot leans towards the slower foot. Speeds of 3 left and 1 right with a pivotXZWeight
    // of 1 give 0.75, three quarters of the way to the right foot; a weight of 0.5 gives 0.625,
    // and 0 keeps the middle.
    const float w = total > 0.0f ? 0.5f + r.pivotXZWeight * (std::min(1.0f, std::max(0.0f, speedL / total)) - 0.5f) : 0.5f;
    // Stored only now because the correction above needs the previous evaluation's weight and
    // pivot.
    memory.m_PivotWeight = w;
    memory.m_Pivot = r.leftFootX.t + (r.rightFootX.t - r.leftFootX.t) * w;
    const xform& avatar = memory.m_AvatarX;
    // The moved transform goes to the output and m_AvatarX stays as it was, so StabilizeFootGoal
    // can compare the two to get the avatar's speed.
    output.m_MotionX = xform{avatar.t + QuatRotate(avatar.q, t * constant.m_Human->bodyScale * avatar.s), QuatMul(avatar.q, q), avatar.s};
}

void StabilizeFootGoal(int32_t foot, const AvatarConstant& constant, const AvatarFrameInput& input, AvatarMemory& memory,
                       const AvatarPoseOutput& output, AvatarScratch& scratch)
{
    if (!IsHumanoidAvatar(constant) || scratch.m_HumanPoseBase == nullptr)
        return;
    HumanGoal& goal = GoalOf(scratch, foot);
    // Full weight makes EvaluateAvatarIK solve for this foot, even when stabilisation is off and
    // the goal stays where retargeting put it.
    goal.m_WeightT = goal.m_WeightR = 1.0f;
    xform& remembered = foot == 0 ? memory.m_LeftFootX : memory.m_RightFootX;
    const RootMotionOutput* motion = scratch.m_RootMotion;
    const float dt = input.m_DeltaTime;
    if (input.m_StabilizeFeet != 0 && !memory.m_FirstEval && dt > 0.0f)
    {
        const float footSpeedT = motion == nullptr ? 0.0f : foot == 0 ? motion->leftFootSpeedT : motion->rightFootSpeedT;
        const float footSpeedQ = motion == nullptr ? 0.0f : foot == 0 ? motion->leftFootSpeedQ : motion->rightFootSpeedQ;
        const xform& avatarNow = output.m_MotionX;
        float4 d = QuatRotate(QuatConj(remembered.q), goal.m_X.t - remembered.t);
        const float h = Length3(d);
        if (h > 0.0f)
        {
            // The foot may catch up only as fast as the avatar and the animated foot move
            // together, so a foot on a still avatar does not drift.
            const float k = CatchUpSpeed(Length3(avatarNow.t - memory.m_AvatarX.t) / dt + footSpeedT, kPlantedSpeedT, kFastSpeedT);
            // h / dt is the speed needed to reach the goal in this frame, so the factor never
            // exceeds 1 and the foot cannot overshoot. With h 0.05, dt 0.02 and k 1, the factor is
            // 1 / 2.5 = 0.4 and the foot moves 0.02.
            d = d * (std::min(k, h / dt) / (h / dt));
        }
        float4 a = RotationVector(QuatMul(QuatConj(remembered.q), goal.m_X.q));
        const float o = Length3(a);
        float4 c = QuatIdentity();
        if (o > 0.0f)
        {
            const float turn = Length3(RotationVector(QuatMul(QuatConj(memory.m_AvatarX.q), avatarNow.q)));
            const float k = CatchUpSpeed(turn / dt + footSpeedQ, kPlantedSpeedQ, kFastSpeedQ);
            a = a * (std::min(k, o / dt) / (o / dt));
            const auto half = [](float angle) { return std::tan(std::clamp(angle * 0.5f, -kHalfAngleTangentLimit, kHalfAngleTangentLimit)); };
            // Turns the limited angles back into a quaternion, the reverse of RotationVector:
            // half-angle tangents with w at 1, then normalised. The tangent grows without bound
            // near half of pi, hence the clamp on the half angle.
            c = QuatNormalize(float4{half(a.x), half(a.y), half(a.z), 1.0f});
        }
        remembered = xform{remembered.t + QuatRotate(remembered.q, remembered.s * d), QuatMul(remembered.q, c), remembered.s};
        goal.m_X = remembered;
    }
    // The spacing moves the goal only, flattened to the ground.
    const float u = (foot == 0 ? -1.0f : 1.0f) * constant.m_Human->bodyScale * constant.m_Human->feetSpacing;
    const float4 v = QuatRotate(goal.m_X.q, float4{0, 0, u, 0});
    goal.m_X.t = goal.m_X.t + memory.m_AvatarX.s * float4{v.x, 0, v.z, 0};
}

void RetargetAvatar(const AvatarConstant& constant, const AvatarFrameInput& input, AvatarScratch& scratch, AvatarMemory& memory,
                    AvatarPoseOutput& output, bool bodyFromWorkingPose)
{
    if (!HasHumanRecords(constant, scratch, output))
        return;
    const HumanConstant& human = *constant.m_Human;
    const xform avatar = memory.m_AvatarX;
    HumanPose& a = *scratch.m_HumanPose;
    HumanPose& b = *scratch.m_HumanPoseBase;
    if (bodyFromWorkingPose)
    {
        HumanPose::Copy(a, b, false);
        RetargetToSkeleton(human, a, nullptr, avatar, b, *output.m_SkeletonPose, *output.m_SkeletonPoseA);
    }
    else
    {
        // The goals and muscles come from the working pose, overwritten as it is filled.
        HumanPose working = b;
        RetargetToSkeleton(human, a, &working, avatar, b, *output.m_SkeletonPose, *output.m_SkeletonPoseA);
    }
    // Must sit between retargeting and stabilisation: earlier weights are dropped here, and
    // StabilizeFootGoal then sets those of the feet to 1.
    ClearIKInputs(b);
    if (input.m_ApplyFootIK != 0)
    {
        StabilizeFootGoal(0, constant, input, memory, output, scratch);
        StabilizeFootGoal(1, constant, input, memory, output, scratch);
    }
}

void EvaluateAvatarIK(const AvatarConstant& constant, const AvatarFrameInput&, AvatarScratch& scratch, AvatarMemory& memory,
                      AvatarPoseOutput& output, bool computeHints)
{
    if (!HasHumanRecords(constant, scratch, output))
        return;
    const HumanConstant& human = *constant.m_Human;
    HumanPose& pose = *scratch.m_HumanPoseBase;
    bool active = pose.m_LookAtWeight.x > 0.0f || pose.m_LookAtWeight.y > 0.0f || pose.m_LookAtWeight.z > 0.0f || pose.m_LookAtWeight.w > 0.0f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        active = active || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    SkeletonPose& local = *output.m_SkeletonPose;
    SkeletonPose& global = *output.m_SkeletonPoseA;
    // Set before the conversion below, so that the global transforms include the root.
    local.m_X[0] = pose.m_RootX;
    // The global pose is needed only for hints or solving, so a frame with neither skips the
    // conversion.
    if (active || computeHints)
    {
        LocalToGlobal(human.m_Skeleton.Get(), &local, &global);
        // Hints are placed before the solver runs, as it takes the same pose as input.
        if (computeHints)
            for (int32_t g = 0; g < kHumanGoalCount; ++g)
                pose.m_GoalArray[g].m_HintT = ComputeAutoHintPosition(human, global, g);
        if (active)
            SolveHumanIK(human, pose, local, global, *output.m_SkeletonPoseB);
    }
    // Kept even when no IK ran, because the next frame's StabilizeFootGoal starts from these
    // transforms.
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    // Weights last for one evaluation only; left in place, they would make a later call solve for
    // stale goals.
    ClearIKInputs(pose);
}

void WriteAvatarSkeletonPose(const AvatarConstant& constant, const AvatarFrameInput&, AvatarScratch& scratch, AvatarMemory& memory,
                             AvatarPoseOutput& output)
{
    const Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    SkeletonPose* s = scratch.m_SkeletonPose;
    if (!HasHumanRecords(constant, scratch, output) || avatarSkeleton == nullptr || s == nullptr || constant.m_AvatarSkeletonPose.IsNull() ||
        constant.m_HumanSkeletonIndexCount == 0)
        return;
    const HumanConstant& human = *constant.m_Human;
    const Skeleton* humanSkeleton = human.m_Skeleton.Get();
    // From here the second pose holds the twisted local transforms.
    SkeletonPose* p = output.m_SkeletonPoseA;
    SkeletonPoseCopy(output.m_SkeletonPose, p);
    DistributeLimbTwists(human, *p, *output.m_SkeletonPoseB);
    // Starting from the avatar's stored pose gives a value to nodes that no human node maps to.
    SkeletonPoseCopy(constant.m_AvatarSkeletonPose.Get(), s);
    s->m_X[0] = memory.m_AvatarX;
    const int32_t e = constant.m_HumanSkeletonIndices[0];
    // The avatar may have nodes between its root and e that the human's skeleton lacks. Node 1 is
    // therefore taken to global space and expressed again relative to e, so that it keeps its
    // place.
    if (e >= 0 && humanSkeleton->m_NodeCount > 1)
    {
        LocalToGlobalChain(humanSkeleton, p, p, 1, 1);
        LocalToGlobalChain(avatarSkeleton, s, s, e, 0);
        // s holds global transforms along the chain up to e at this point, so both sides of the
        // conversion of node 1 are global.
        p->m_X[0] = s->m_X[e];
        GlobalToLocalChain(avatarSkeleton, s, s, e, 0);
        GlobalToLocalChain(humanSkeleton, p, p, 1, 1);
        // s is local again here. The mapped copy below works on local transforms, and this makes
        // it write back to e the value e already has.
        p->m_X[0] = s->m_X[e];
    }
    SkeletonPoseCopyMapped(p, s, humanSkeleton->m_NodeCount, constant.m_HumanSkeletonIndices.Get());
}

// The flag survives steps of zero length and never comes back by itself: time steps of 0, 0 and
// 0.02 leave it true, true and false.
void ClearFirstEvaluation(AvatarMemory& memory, float timeStep) { memory.m_FirstEval = memory.m_FirstEval && timeStep == 0.0f; }
} // namespace gaitrix
