/*
 * Bends a humanoid pose toward its look-at point and its four limb goals. SolveHumanIK runs the
 * look-at first, because turning the spine carries the arms along, then each limb's position and
 * hint, and last the end rotations. The local pose holds the result; the global pose is a working
 * copy that goes stale with each local change, so the chain concerned is recomputed before the
 * next step reads it. Weights blend each step with the pose that came in.
 */
#include "Runtime/Animation/Gaitrix/Human/HumanIK.h"

#include <algorithm>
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
constexpr float kIKPi = 3.14159265358979323846f;
// Fraction of the limb's length the middle joint must stand off the top-to-end line before a hint
// acts.
constexpr float kHintActivation = 0.05f;
constexpr float kEndTwistThresholdDegrees = 0.05f;
constexpr float kFootHintOffset = 0.25f;
// Turning the head also moves the eye point it aims from, so the turn is repeated to close in on
// the target.
constexpr int32_t kHeadPasses = 3;

// Body bone indices, not skeleton nodes: they go through Node before they index a pose.
struct GoalChain
{
    int32_t top, middle, end;
};
// Legs come first, then arms; the tests of a goal index against 2 rely on that, and the ends match
// the order of kGoalBones.
constexpr GoalChain kGoalChains[kHumanGoalCount] = {
    {kLeftUpperLeg, kLeftLowerLeg, kLeftFoot}, {kRightUpperLeg, kRightLowerLeg, kRightFoot},
    {kLeftUpperArm, kLeftLowerArm, kLeftHand}, {kRightUpperArm, kRightLowerArm, kRightHand}};

// NaN, from a script's weight, counts as 0.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

int32_t Node(const HumanConstant& human, int32_t bone) { return human.humanBoneNode[bone]; }

bool IsFiniteTarget(const float4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFiniteRotation(const float4& v) { return IsFiniteTarget(v) && std::isfinite(v.w); }

// Null for a node without axes; PostRotation and PreRotation then give the identity, which leaves
// the products they enter unchanged.
const SkeletonAxes* FrameOf(const Skeleton* skeleton, int32_t node)
{
    const int32_t axes = skeleton->m_Nodes[node].axesIndex;
    return axes >= 0 ? &skeleton->m_Axes[axes] : nullptr;
}
float4 PostRotation(const Skeleton* skeleton, int32_t node)
{
    const SkeletonAxes* frame = FrameOf(skeleton, node);
    return frame != nullptr ? frame->postRotation : QuatIdentity();
}
float4 PreRotation(const Skeleton* skeleton, int32_t node)
{
    const SkeletonAxes* frame = FrameOf(skeleton, node);
    return frame != nullptr ? frame->preRotation : QuatIdentity();
}

// The shortest arc from u to v; the identity when either is zero or they are opposite.
float4 Arc(const float4& u, const float4& v)
{
    // The cross product and dot plus lengths are the sine and cosine of the half angle, up to a
    // common factor that normalising removes. Unit vectors 90 degrees apart give an axis of length
    // 1 and w = 1, so 0.707 each, with no trigonometry.
    const float4 axis = Cross3(u, v);
    const float w = Dot4(float4{u.x, u.y, u.z, 0}, float4{v.x, v.y, v.z, 0}) + Length3(u) * Length3(v);
    // Written as a negated comparison so that a NaN also ends in the identity.
    if (!(w > 1e-9f))
        return QuatIdentity();
    return QuatNormalize(float4{axis.x, axis.y, axis.z, w});
}

// The global rotation written back into the node's local one.
void LocalFromGlobal(const Skeleton* skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node)
{
    GlobalToLocalRotationChain(skeleton, &global, &local, node, node);
}

// The look point: the head, between the eyes when both are there.
float4 EyePoint(const HumanConstant& human, const SkeletonPose& global)
{
    const xform& head = global.m_X[Node(human, kHead)];
    if (Node(human, kLeftEye) == -1 || Node(human, kRightEye) == -1)
        return head.t;
    const SkeletonPose& defaults = *human.m_SkeletonPose;
    // The eye offsets come from the reference pose, so eyes that are animated or already turned do
    // not shift the look point.
    const float4 eyes = (defaults.m_X[Node(human, kLeftEye)].t + defaults.m_X[Node(human, kRightEye)].t) * 0.5f;
    return head.t + QuatRotate(head.q, head.s * eyes);
}

// The head looks along -Y of this frame. ClampLookTarget uses that direction as it is; LookAt
// passes +Y as the axis, which LookAtRotation negates.
float4 HeadFrame(const HumanConstant& human, const SkeletonPose& global)
{
    const int32_t head = Node(human, kHead);
    return QuatNormalize(QuatMul(global.m_X[head].q, PostRotation(human.m_Skeleton.Get(), head)));
}

// One look-at turn of a bone toward the target, written back to its local rotation.
void TurnToward(const HumanConstant& human, int32_t node, const float4& pivot, const float4& frame, const float4& axis, const float4& target,
                float weight, SkeletonPose& local, SkeletonPose& global)
{
    const float4 r = LookAtRotation(global.m_X[node], pivot, frame, axis, target, weight);
    global.m_X[node].q = QuatNormalize(QuatMul(r, global.m_X[node].q));
    LocalFromGlobal(human.m_Skeleton.Get(), global, local, node);
}

// Pulls a target that lies too far off the head's look direction back toward the front, at the
// same distance from the eye point.
float4 ClampLookTarget(const HumanConstant& human, const SkeletonPose& global, const float4& target, float clamp)
{
    const float4 p = EyePoint(human, global);
    const float4 a = target - p;
    const float4 v = QuatRotate(HeadFrame(human, global), float4{0, -Length3(a), 0, 0});
    float4 r = Arc(v, a);
    if (r.w < 0.0f)
        r = -r;
    // r.w is the cosine of half the angle to the target and l that of half the allowed angle. A
    // clamp of 0.5 gives l = cos 45 = 0.707, so targets up to 90 degrees off pass unchanged.
    const float l = std::cos((1.0f - clamp) * kIKPi * 0.5f);
    if (l > r.w)
    {
        // k runs from 0 at the limit to 1 for a target straight behind, where the turn has faded
        // to none. That meets the identity Arc gives for opposite vectors, so the head does not
        // snap between left and right. l exceeds r.w, which is not negative here, so the divisor
        // is positive.
        const float k = (l - r.w) / l;
        r = float4{r.x * (1 - k), r.y * (1 - k), r.z * (1 - k), l + (1 - l) * k};
    }
    return p + QuatRotate(r, v);
}

// The weights are x for the clamp, y for the body, z for neck and head, w for the eyes. The stages
// go from the spine outward, as each turn moves the bones below it.
void LookAt(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const float4 w{Clamp01(pose.m_LookAtWeight.x), Clamp01(pose.m_LookAtWeight.y), Clamp01(pose.m_LookAtWeight.z), Clamp01(pose.m_LookAtWeight.w)};
    float4 target = pose.m_LookAtPosition;
    const int32_t head = Node(human, kHead);
    if (w.x > 0.0f)
        target = ClampLookTarget(human, global, target, w.x);
    const float4 up{0, 1, 0, 0};
    if (w.y > 0.0f)
    {
        const bool chest = Node(human, kChest) != -1, upperChest = Node(human, kUpperChest) != -1;
        // Each bone turns what remains after the one before. With all three present and w.y at 0.8
        // the weights are 0.4, 0.4 and 0.8; without chest and upper chest the spine takes the full
        // 0.8.
        const struct
        {
            int32_t bone;
            float weight;
        } body[] = {{kSpine, w.y * (chest ? 0.5f : 1.0f)}, {kChest, w.y * (upperChest ? 0.5f : 1.0f)}, {kUpperChest, w.y}};
        int32_t previous = -1;
        for (const auto& step : body)
        {
            const int32_t node = Node(human, step.bone);
            if (node == -1)
                continue;
            // The last turn updated only its own bone's global transform; the bones from there up
            // to the head must follow before the head's position and frame are read again.
            if (previous != -1)
                LocalToGlobalChain(skeleton, &local, &global, head, previous);
            TurnToward(human, node, global.m_X[head].t, HeadFrame(human, global), up, target, step.weight, local, global);
            previous = node;
        }
    }
    if (w.z > 0.0f)
    {
        LocalToGlobalChain(skeleton, &local, &global, head, Node(human, kSpine));
        const xform headBefore = global.m_X[head];
        if (const int32_t neck = Node(human, kNeck); neck != -1)
            TurnToward(human, neck, EyePoint(human, global), HeadFrame(human, global), up, target, 0.5f * w.z, local, global);
        // The first pass starts from the head before the neck turned.
        global.m_X[head] = headBefore;
        for (int32_t pass = 0; pass < kHeadPasses; ++pass)
        {
            // The weight is squared because the turn is applied several times: w.z at 0.5 turns by
            // 0.25 a pass.
            TurnToward(human, head, EyePoint(human, global), HeadFrame(human, global), up, target, w.z * w.z, local, global);
            const int32_t parent = ParentNodeOf(skeleton, head);
            // Rebuilding the head from its parent also moves it to where the turned neck puts it,
            // so the next pass aims from the new eye point.
            global.m_X[head] = XformMul(global.m_X[parent], local.m_X[head]);
        }
    }
    if (w.w > 0.0f)
    {
        for (int32_t eye : {kLeftEye, kRightEye})
        {
            const int32_t node = Node(human, eye);
            if (node == -1)
                continue;
            // Brings the body and head turns into the eye's global transform before it is aimed.
            LocalToGlobalChain(skeleton, &local, &global, node, Node(human, kSpine));
            const float4 frame = QuatNormalize(QuatMul(global.m_X[node].q, PostRotation(skeleton, node)));
            TurnToward(human, node, global.m_X[node].t, frame, float4{-1, 0, 0, 0}, target, w.w, local, global);
        }
    }
}
} // namespace

float4 LookAtRotation(const xform& bone, const float4& pivot, const float4& frame, const float4& axis, const float4& target, float weight)
{
    const float d = Length3(target - pivot);
    // The point now looked at, as far from the pivot as the target is. The arc is measured from
    // the bone's own position, because that is the centre the bone turns about, even when the
    // pivot is the head and the bone the spine.
    const float4 look = pivot - QuatRotate(frame, axis * d);
    const float4 q = Arc(look - bone.t, target - bone.t);
    // Scaling only the vector part scales the tangent of the half angle, not the angle: a 90
    // degree turn at weight 0.5 becomes 2 * atan(0.5), about 53 degrees. Weight 0 gives the
    // identity.
    return QuatNormalize(float4{weight * q.x, weight * q.y, weight * q.z, q.w});
}

void StretchLimb(const Skeleton*, int32_t top, int32_t middle, int32_t end, const float4& target, float stretch, SkeletonPose& local,
                 const SkeletonPose& global)
{
    const float4 t = global.m_X[top].t, m = global.m_X[middle].t, n = global.m_X[end].t;
    const float length = Length3(m - t) + Length3(n - m);
    if (!(length > 0.0f) || !(stretch > 0.0f))
        return;
    const float ratio = Length3(target - t) / length;
    if (ratio <= 1.0f - stretch)
        return;
    // Lengthening starts at a ratio of 1 - stretch and is full at 1 + stretch; the square makes it
    // set in softly. With stretch 0.05 and the target at exactly the limb's length, k is 0.5 and
    // the factor 1.0125. Only local translations change, so the caller must refresh the global
    // pose.
    const float k = Clamp01((ratio - (1.0f - stretch)) / (2.0f * stretch));
    const float factor = 1.0f + stretch * k * k;
    local.m_X[middle].t = local.m_X[middle].t * factor;
    local.m_X[end].t = local.m_X[end].t * factor;
}

void SolveTwoBoneIK(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end, const float4& target, SkeletonPose& local,
                    SkeletonPose& global, float weight)
{
    const float4 keptTop = local.m_X[top].q;
    const float4 keptMiddle = local.m_X[middle].q;
    const float4 muscles = RotationToMuscles(skeleton, &local, middle);
    // Restarts the middle joint from its x muscle and nine tenths of its z, with the others at
    // zero. The bend axis below is read from this pose, not from the incoming one.
    MusclesToRotation(skeleton, &local, float4{muscles.x, 0, 0.9f * muscles.z, 0}, middle);
    LocalToGlobalChain(skeleton, &local, &global, end, middle);

    const float4 t = global.m_X[top].t, m = global.m_X[middle].t, n = global.m_X[end].t;
    const float a = Length3(m - t), b = Length3(n - m), c = Length3(n - t), d = Length3(target - t);
    const float4 axis = Cross3(m - t, n - m);
    const float axisLength = Length3(axis);
    if (a > 0.0f && b > 0.0f && axisLength > 1e-9f)
    {
        // Angle at the middle joint by the law of cosines, for a given top-to-end distance. With a
        // = b = 1, a distance of 1.414 gives 90 degrees and a target at 1 gives 60, so the joint
        // bends 30 further. The clamp makes a target out of reach straighten the limb instead of
        // producing NaN.
        const auto angle = [&](float side) { return std::acos(std::clamp((a * a + b * b - side * side) / (2.0f * a * b), -1.0f, 1.0f)); };
        const float delta = angle(c) - angle(d);
        // Dividing by axisLength here normalises the axis in the same step.
        const float s = std::sin(delta * 0.5f) / axisLength;
        global.m_X[middle].q = QuatNormalize(QuatMul(float4{axis.x * s, axis.y * s, axis.z * s, std::cos(delta * 0.5f)}, global.m_X[middle].q));
        LocalFromGlobal(skeleton, global, local, middle);
    }
    const float4 solved = QuatAligned(local.m_X[middle].q, keptMiddle);
    local.m_X[middle].q = QuatNormalize(keptMiddle + (solved - keptMiddle) * weight);

    LocalToGlobalChain(skeleton, &local, &global, end, middle);
    // The middle joint has set the reach; the top now swings the end onto the line to the target.
    const float4 aim = Arc(global.m_X[end].t - global.m_X[top].t, target - global.m_X[top].t);
    global.m_X[top].q = QuatNormalize(QuatMul(aim, global.m_X[top].q));
    LocalFromGlobal(skeleton, global, local, top);
    // The top returns to its old rotation far more slowly than the weight falls: at weight 0.5
    // only 0.0625 of the way. The blend is written to local alone, so global still holds the full
    // aim afterwards.
    const float rest = (1.0f - weight) * (1.0f - weight) * (1.0f - weight) * (1.0f - weight);
    const float4 back = QuatAligned(keptTop, local.m_X[top].q);
    local.m_X[top].q = QuatNormalize(local.m_X[top].q + (back - local.m_X[top].q) * rest);
}

void ApplyLimbHint(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end, const float4& hint, SkeletonPose& local,
                   SkeletonPose& global, float weight, float activation)
{
    const float4 t = global.m_X[top].t, m = global.m_X[middle].t, n = global.m_X[end].t;
    const float4 h = n - t;
    const float hLength = Length3(h);
    if (hLength == 0.0f)
        return;
    const float4 x = h * (1.0f / hLength);
    // Both offsets are perpendicular to the top-to-end line, so the arc between them turns about
    // that line: the middle joint swings toward the hint and the end stays in place.
    const auto offAxis = [&](const float4& p) {
        const float4 v = p - t;
        return v - x * (v.x * x.x + v.y * x.y + v.z * x.z);
    };
    const float4 mo = offAxis(m), ko = offAxis(hint);
    const float moLength = Length3(mo), koLength = Length3(ko);
    if (moLength == 0.0f || koLength == 0.0f)
        return;
    const float e = activation * (Length3(m - t) + Length3(n - m));
    if (moLength <= e)
        return;
    // Fades the hint in, since a nearly straight limb has no steady bend direction. For a limb of
    // length 1, e is 0.05: an offset of 0.075 gives half the weight, and above 0.1 it is full.
    const float omega = moLength > 2.0f * e ? weight : weight * (1.0f - (2.0f * e - moLength) / e);
    const float4 cross = Cross3(mo, ko) * omega;
    const float w = mo.x * ko.x + mo.y * ko.y + mo.z * ko.z + moLength * koLength;
    if (!(w > 1e-9f) && Length3(cross) == 0.0f)
        return; // opposite: no arc to take
    const float4 s = QuatNormalize(float4{cross.x, cross.y, cross.z, w});
    global.m_X[top].q = QuatNormalize(QuatMul(s, global.m_X[top].q));
    LocalFromGlobal(skeleton, global, local, top);
}

void SetGoalRotation(const HumanConstant& human, const float4& rotation, int32_t goal, SkeletonPose& local, const SkeletonPose& global,
                     SkeletonPose& workspace)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int32_t end = Node(human, kGoalChains[goal].end);
    // rotation is the end node's global rotation; the parent's must be current in global for the
    // local one to come out right.
    local.m_X[end].q = QuatNormalize(QuatMul(QuatConj(global.m_X[ParentNodeOf(skeleton, end)].q), rotation));
    TransferEndTwist(human, local, workspace, kGoalChains[goal].middle, kGoalChains[goal].end, kEndTwistThresholdDegrees);
}

// Moves the twist of a hand or foot up into the forearm or lower leg while the end keeps its
// orientation.
void TransferEndTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& workspace, int32_t middleBone, int32_t endBone,
                      float thresholdDegrees)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int32_t u = Node(human, middleBone), v = Node(human, endBone);
    if (u == -1 || v == -1)
        return;
    const int32_t above = ParentNodeOf(skeleton, u);
    // With the identity above the middle bone, its workspace rotation equals its local one, so the
    // correction below can be multiplied straight onto the local rotation.
    if (above != -1)
        workspace.m_X[above].q = QuatIdentity();
    LocalToGlobalRotationChain(skeleton, &local, &workspace, v, u);
    const float4 kept = local.m_X[u].q;
    const float4 endRotation = workspace.m_X[v].q;
    // The end's local rotation seen in its axes frame, where x is the twist: equal x and w mean 2
    // * atan(1), or 90 degrees. Up to the threshold test local is untouched.
    const float4 tau = QuatNormalize(QuatMul(QuatMul(QuatConj(PreRotation(skeleton, v)), local.m_X[v].q), PostRotation(skeleton, v)));
    const float w = std::fabs(tau.w) < kSmallQuaternionW ? kSmallQuaternionW : tau.w;
    const float twist = std::fabs(2.0f * std::atan(tau.x / w)) * (180.0f / kIKPi);
    if (twist < thresholdDegrees)
        return;
    const float4 zero{0, 0, 0, 0};
    MusclesToRotation(skeleton, &local, zero, u);
    MusclesToRotation(skeleton, &local, zero, v);
    LocalToGlobalRotationChain(skeleton, &local, &workspace, v, u);
    // What it takes to bring the end, with both bones at zero muscles, back to its wanted
    // rotation; the middle bone takes it on.
    const float4 correction = QuatMul(endRotation, QuatConj(workspace.m_X[v].q));
    local.m_X[u].q = QuatNormalize(QuatMul(correction, local.m_X[u].q));
    local.m_X[u].q = KeepBoneAxis(skeleton, kept, local.m_X[u].q, u);
    LocalToGlobalRotationChain(skeleton, &local, &workspace, v, u);
    // The end is set back to its saved rotation and made local to the new middle bone, so it keeps
    // whatever the middle did not absorb.
    workspace.m_X[v].q = endRotation;
    GlobalToLocalRotationChain(skeleton, &workspace, &local, v, v);
}

float4 ComputeAutoHintPosition(const HumanConstant& human, const SkeletonPose& global, int32_t goal)
{
    const int32_t middle = Node(human, kGoalChains[goal].middle);
    if (goal >= 2)
        return global.m_X[middle].t;
    // A leg's hint is moved off the knee along -Y of the foot's frame, by 0.25 at a bodyScale of
    // 1; an arm uses the elbow itself.
    const int32_t end = Node(human, kGoalChains[goal].end);
    const float4 frame = QuatNormalize(QuatMul(global.m_X[end].q, PostRotation(human.m_Skeleton.Get(), end)));
    return global.m_X[middle].t - QuatRotate(frame, float4{0, 1, 0, 0}) * (kFootHintOffset * human.bodyScale);
}

void SolveHumanIK(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& workspace)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const float4& look = pose.m_LookAtWeight;
    // Targets come from scripts: one that is not finite would turn every
    // bone it reaches into NaN, so its pass is left out.
    if ((look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f) && IsFiniteTarget(pose.m_LookAtPosition))
        LookAt(human, pose, local, global);
    const int32_t hips = Node(human, kHips);
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const int32_t t = Node(human, kGoalChains[g].top), m = Node(human, kGoalChains[g].middle), n = Node(human, kGoalChains[g].end);
        if (goal.m_WeightT > 0.0f && IsFiniteTarget(goal.m_X.t))
        {
            const float d = Clamp01(goal.m_WeightT);
            // Starts at the hips because the look-at may have turned the spine above the arms.
            LocalToGlobalChain(skeleton, &local, &global, n, hips);
            const float4 target = global.m_X[n].t + (goal.m_X.t - global.m_X[n].t) * d;
            StretchLimb(skeleton, t, m, n, target, d * (g < 2 ? human.legStretchLimit : human.armStretchLimit), local, global);
            LocalToGlobalChain(skeleton, &local, &global, n, t);
            // Gets the unblended goal, as the solver applies the weight itself; only the stretch
            // uses the blended target.
            SolveTwoBoneIK(skeleton, t, m, n, goal.m_X.t, local, global, d);
        }
        if (goal.m_HintWeightT > 0.0f && IsFiniteTarget(goal.m_HintT))
        {
            LocalToGlobalChain(skeleton, &local, &global, n, t);
            ApplyLimbHint(skeleton, t, m, n, goal.m_HintT, local, global, Clamp01(goal.m_HintWeightT), kHintActivation);
        }
    }
    // A separate pass after the positions, since bending a limb turns the parent of its end.
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (!(goal.m_WeightR > 0.0f) || !IsFiniteRotation(goal.m_X.q))
            continue;
        const int32_t n = Node(human, kGoalChains[g].end);
        LocalToGlobalChain(skeleton, &local, &global, n, hips);
        // Goal rotations are compared in the end's axes frame, so the post rotation is multiplied
        // in here and taken out again for SetGoalRotation.
        float4 f = QuatNormalize(QuatMul(global.m_X[n].q, PostRotation(skeleton, n)));
        const float4 q = QuatAligned(goal.m_X.q, f);
        f = QuatNormalize(f + (q - f) * Clamp01(goal.m_WeightR));
        SetGoalRotation(human, QuatNormalize(QuatMul(f, QuatConj(PostRotation(skeleton, n)))), g, local, global, workspace);
    }
}
} // namespace gaitrix
