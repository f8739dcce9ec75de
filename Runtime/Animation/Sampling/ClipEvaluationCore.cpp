/*
 * Samples a clip at a normalised time and corrects the sampled values in place for additive
 * layers, loop blending and root motion. SampleClipAtTime answers the phase, which the Adjust
 * steps take for their loop correction. Those steps read start, stop and reference values from the
 * clip's delta tables, subtract the reference first and add the loop delta last. AdjustClipValues
 * also rebases the root-motion bone ahead of both, so the output's root motion must be evaluated
 * by then. EvaluateHumanClip makes the humanoid pose, which has its own loop correction and
 * reference.
 */
#include "Runtime/Animation/Sampling/ClipEvaluationCore.h"

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Clip/BoundValues.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonChainValues.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Runtime/Animation/Sampling/ClipHumanPose.h"
#include "Runtime/Animation/Sampling/ClipLoopTime.h"
#include "Runtime/Animation/Sampling/ClipRootMotion.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"
#include "Runtime/Animation/Sampling/ValueDeltas.h"

namespace gaitrix
{
namespace
{
// The start, stop and reference arrays of one correction, freed together.
struct DeltaArrays
{
    memory::GaitrixAllocator allocator{kMemTempJobAlloc};
    ValueArray* start = nullptr;
    ValueArray* stop = nullptr;
    ValueArray* reference = nullptr;

    template <class Create>
    bool Build(Create create)
    {
        start = create(allocator);
        stop = create(allocator);
        reference = create(allocator);
        // If one creation fails, the arrays already made stay in their pointers and the destructor
        // releases them, so a caller can simply return.
        return start != nullptr && stop != nullptr && reference != nullptr;
    }
    ~DeltaArrays()
    {
        DestroyValueArray(reference, allocator);
        DestroyValueArray(stop, allocator);
        DestroyValueArray(start, allocator);
    }
};

// The root counterpart of DeltaArrays: a single transform of each kind, held by value, so reading
// it allocates nothing and has no failure path.
struct RootDeltas
{
    xform start, stop, reference;
};

// A curve's first-frame, last-frame and reference values, n of them from k.
bool ReadDelta(const ClipMuscleConstant& constant, int32_t k, int32_t n, float* start, float* stop, float* reference)
{
    // A negative k marks a missing curve. The whole run must fit: k = 5 with n = 3 needs at least
    // 8 delta entries. On false the three outputs are left unwritten, so callers use them only
    // after true.
    if (k < 0 || uint32_t(k + n) > constant.m_ValueArrayDeltaCount)
        return false;
    // The reference pose can be shorter than the delta table. A curve it doesn't fully cover takes
    // its first-frame value as reference, so an additive layer is then relative to the clip's
    // start.
    const bool hasReference = uint32_t(k + n) <= constant.m_ValueArrayReferencePoseCount;
    for (int32_t i = 0; i < n; ++i)
    {
        start[i] = constant.m_ValueArrayDelta[k + i].m_Start;
        stop[i] = constant.m_ValueArrayDelta[k + i].m_Stop;
        reference[i] = hasReference ? constant.m_ValueArrayReferencePose[k + i] : start[i];
    }
    return true;
}

// The range tests come first, so a slot of -1 or one past the mask reads as not flagged instead of
// indexing outside the array.
bool Flagged(const OffsetPtr<bool>& flags, uint32_t count, int32_t slot) { return slot >= 0 && uint32_t(slot) < count && flags[slot]; }

RootDeltas ReadRootTransformDeltas(const XformValueSlots& slots, const ClipMuscleConstant& constant, const ClipCurveIndices& entry,
                                   const ValueArrayMask& mask)
{
    // A channel that is masked out or has no curve keeps these defaults in all three transforms,
    // so its start and stop agree and it contributes no loop difference.
    RootDeltas d{XformIdentity(), XformIdentity(), XformIdentity()};
    for (xform* x : {&d.start, &d.stop, &d.reference})
        x->t = float4{0, 0, 0, 0};
    float a[4], b[4], r[4];
    if (Flagged(mask.m_PositionValues, mask.m_PositionCount, slots.tIndex) && entry.positionIndices != nullptr &&
        ReadDelta(constant, entry.positionIndices[slots.tIndex], 3, a, b, r))
    {
        d.start.t = float4{a[0], a[1], a[2], 0};
        d.stop.t = float4{b[0], b[1], b[2], 0};
        d.reference.t = float4{r[0], r[1], r[2], 0};
    }
    if (Flagged(mask.m_QuaternionValues, mask.m_QuaternionCount, slots.qIndex))
    {
        const int32_t q = entry.quaternionIndices != nullptr ? entry.quaternionIndices[slots.qIndex] : -1;
        const int32_t e = entry.eulerIndices != nullptr ? entry.eulerIndices[slots.qIndex] : -1;
        // Quaternion curves win over Euler curves. The Euler branch is also reached when a
        // quaternion index exists but its four values don't fit the delta table.
        if (q != -1 && ReadDelta(constant, q, 4, a, b, r))
        {
            d.start.q = float4{a[0], a[1], a[2], a[3]};
            d.stop.q = float4{b[0], b[1], b[2], b[3]};
            d.reference.q = float4{r[0], r[1], r[2], r[3]};
        }
        else if (e != -1 && ReadDelta(constant, e, 3, a, b, r))
        {
            // Euler angles mean nothing without their rotation order, so start, stop and reference
            // are all converted with the slot's own one, or with 0 when the clip stores none.
            const int32_t order = entry.rotationOrders != nullptr ? entry.rotationOrders[slots.qIndex] : 0;
            d.start.q = EulerToQuaternion(a[0], a[1], a[2], order);
            d.stop.q = EulerToQuaternion(b[0], b[1], b[2], order);
            d.reference.q = EulerToQuaternion(r[0], r[1], r[2], order);
        }
    }
    if (Flagged(mask.m_ScaleValues, mask.m_ScaleCount, slots.sIndex) && entry.scaleIndices != nullptr &&
        ReadDelta(constant, entry.scaleIndices[slots.sIndex], 3, a, b, r))
    {
        d.start.s = float4{a[0], a[1], a[2], 1};
        d.stop.s = float4{b[0], b[1], b[2], 1};
        d.reference.s = float4{r[0], r[1], r[2], 1};
    }
    return d;
}

// The root-motion skeleton's bone kept in place under its root moved to x.
void RebaseValues(const AvatarConstant& avatar, const int32_t* nodeBindings, const xform& x, ValueArray& values, SkeletonPose& local,
                  SkeletonPose& global)
{
    const Skeleton* skeleton = avatar.m_RootMotionSkeleton.Get();
    const int32_t n = int32_t(skeleton->m_NodeCount);
    // The last node of this skeleton is the bone whose global transform is to be kept; the nodes
    // before it are the chain above it.
    const int32_t g = n - 1;
    const int32_t* map = avatar.m_RootMotionSkeletonIndices.Get();
    FillSkeletonChainFromValues(skeleton, avatar.m_AvatarSkeletonPose.Get(), &values, nodeBindings, map, &local, g, 0);
    // These globals are taken with the root as sampled. The last node's entry is the position to
    // preserve, so this must run before the root is replaced.
    LocalToGlobal(skeleton, &local, &global);
    local.m_X[0] = x;
    // Only the nodes above the bone get new globals, from n - 2 down to 0. Including the last node
    // would move the bone along with the root and lose the transform being kept.
    if (avatar.m_RootMotionBoneIndex > 0 && n >= 2)
        LocalToGlobalChain(skeleton, &local, &global, n - 2, 0);
    // The bone's local is solved again from its old global and its parent's new one. With plain
    // translations, a bone at 5 under a root at 0 gets local 3 once the root moves to 2.
    GlobalToLocalChain(skeleton, &global, &local, g, g);
    // x served only to solve the bone's local. The root itself is written back as identity, so the
    // values don't carry the motion transform.
    local.m_X[0] = XformIdentity();
    WriteSkeletonChainToValues(skeleton, &local, nodeBindings, map, &values, g, 0);
}
} // namespace

float SampleClipAtTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input, ClipSamplingState& state, ClipSampleBuffer& buffer,
                       float normalizedTime)
{
    // The current time's sign decides the wrap, also for the previous time.
    const ClipLoopTime at = GetClipLoopTime(constant, normalizedTime, input.time < 0.0f, input.cycleOffset, input.speed);
    // Without a clip the state and buffer stay as they were, but the phase is still valid for the
    // caller.
    if (!constant.m_Clip.IsNull())
        EvaluateClip(*constant.m_Clip, at.time, state, buffer);
    return at.phase;
}

void AdjustClipFloatValues(const ClipMuscleConstant& constant, const ValueArrayConstant& values, const ClipCurveIndices& entry,
                           AnimationNodeOutput& output, bool additive, bool loopBlend, float phase)
{
    // Leaves before any temporary is allocated when neither correction is asked for.
    if ((!additive && !loopBlend) || output.m_Values == nullptr || output.m_ValueMask == nullptr)
        return;
    DeltaArrays d;
    if (!d.Build([&](memory::Allocator& a) { return CreateFloatValueArray(&values, a); }))
        return;
    ReadFloatDeltas(constant, entry, *output.m_ValueMask, *d.start, *d.stop, *d.reference);
    // Subtracting the reference shifts a curve by a constant and doesn't change the gap between
    // its ends, so the start and stop read above still fit the loop step afterwards.
    if (additive)
        ValueArraySubFloats(d.reference, output.m_ValueMask, output.m_Values);
    // Closes the gap between the clip's ends: a value that starts at 2 and stops at 5 has to move
    // by -3 at phase 1 to finish on its start.
    if (loopBlend)
        ValueArrayAddDeltaFloats(d.start, d.stop, output.m_ValueMask, output.m_Values, phase);
}

void AdjustClipRootTransform(const XformValueSlots& slots, const ClipMuscleConstant& constant, const ClipCurveIndices& entry,
                             AnimationNodeOutput& output, bool additive, bool loopBlend, float phase)
{
    if ((!additive && !loopBlend) || output.m_Values == nullptr || output.m_ValueMask == nullptr)
        return;
    const RootDeltas d = ReadRootTransformDeltas(slots, constant, entry, *output.m_ValueMask);
    if (additive)
        SubXform(slots, d.reference, output.m_Values);
    if (loopBlend)
        AddXformDelta(slots, d.start, d.stop, output.m_Values, phase);
}

void EvaluateHumanClip(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipSampleBuffer& values,
                       AnimationNodeOutput& output, bool additive)
{
    HumanPose* pose = output.m_HumanPose;
    if (pose == nullptr)
        return;
    RootMotionOutput still;
    if (output.m_RootMotion == nullptr)
        ResetRootMotionOutput(&still);
    const RootMotionOutput& motion = output.m_RootMotion != nullptr ? *output.m_RootMotion : still;
    EvaluateClipHumanPose(constant, input, values, motion, *pose);
    if (additive)
    {
        HumanPose reference;
        HumanPose::Init(reference);
        // The reference pose comes from its own table when the clip has one, otherwise from the
        // first-frame values of the delta pairs.
        if (constant.m_ValueArrayReferencePoseCount > 0 && !constant.m_ValueArrayReferencePose.IsNull())
            ReadHumanPose(constant, constant.m_ValueArrayReferencePose.Get(), constant.m_ValueArrayReferencePoseCount, reference);
        else
            ReadHumanPoseFromDeltaStart(constant, reference);
        // The reader returns the pose as the curves hold it, so the clip's own mirroring is
        // applied to the reference here.
        if (constant.m_Mirror)
            HumanPose::Mirror(reference);
        // The evaluated root is the body transform from the root motion. Motion is put back in
        // front of it before the subtraction, because the reference's root was read straight from
        // the curves with no such split.
        pose->m_RootX = XformMul(motion.motionX, pose->m_RootX);
        HumanPose::Subtract(*pose, *pose, reference);
        for (HumanGoal& goal : pose->m_GoalArray)
            goal.m_X = XformIdentity();
    }
    // Copied last, so the second pose also has the loop, mirror and additive steps in it.
    if (output.m_HumanPoseBase != nullptr)
        HumanPose::Copy(*output.m_HumanPoseBase, *pose, false);
}

void AdjustClipValues(const ClipMuscleConstant& constant, const ValueArrayConstant& values, const ClipCurveIndices& entry,
                      const AvatarConstant* avatar, const int32_t* nodeBindings, AnimationNodeOutput& output, bool rootMotion, bool additive,
                      bool loopBlend, float phase)
{
    if (output.m_Values == nullptr || output.m_ValueMask == nullptr)
        return;
    DeltaArrays d;
    if ((additive || loopBlend) && d.Build([&](memory::Allocator& a) { return CreateValueArray(&values, a); }))
        ReadValueDeltas(constant, entry, *output.m_ValueMask, *d.start, *d.stop, *d.reference);
    // Build may have been skipped or have stopped partway, so all three pointers are tested.
    // Without them the bone is still rebased in the output, and only the subtraction and the loop
    // delta are dropped.
    const bool deltas = d.start != nullptr && d.stop != nullptr && d.reference != nullptr;
    // Rebasing precedes the loop delta and covers start and stop too, because the delta must be
    // measured in the same space as the output values it is added to. Additive layers skip it.
    if (rootMotion && !additive && avatar != nullptr && avatar->m_RootMotionBoneIndex != -1 && nodeBindings != nullptr &&
        output.m_RootMotion != nullptr && !avatar->m_RootMotionSkeleton.IsNull())
        RebaseRootMotionBone(*avatar, nodeBindings, *output.m_RootMotion, *output.m_Values, deltas ? d.start : nullptr, deltas ? d.stop : nullptr,
                             loopBlend && deltas);
    if (additive && deltas)
        ValueArraySub(d.reference, output.m_ValueMask, output.m_Values);
    if (loopBlend && deltas)
        ValueArrayAddDelta(d.start, d.stop, output.m_ValueMask, output.m_Values, phase);
}

void RebaseRootMotionBone(const AvatarConstant& avatar, const int32_t* nodeBindings, const RootMotionOutput& motion, ValueArray& output,
                          ValueArray* start, ValueArray* stop, bool loopBlend)
{
    const Skeleton* skeleton = avatar.m_RootMotionSkeleton.Get();
    if (skeleton == nullptr || skeleton->m_NodeCount == 0 || avatar.m_AvatarSkeletonPose.IsNull())
        return;
    memory::GaitrixAllocator allocator(kMemTempJobAlloc);
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    if (local != nullptr && global != nullptr)
    {
        // Each set is rebased under the root transform of its own moment: start, stop and current
        // time. The two scratch poses are refilled on each pass, so they can be shared.
        if (loopBlend && start != nullptr && stop != nullptr)
        {
            RebaseValues(avatar, nodeBindings, motion.motionStartX, *start, *local, *global);
            RebaseValues(avatar, nodeBindings, motion.motionStopX, *stop, *local, *global);
        }
        RebaseValues(avatar, nodeBindings, motion.motionX, output, *local, *global);
    }
    DestroySkeletonPose(global, allocator);
    DestroySkeletonPose(local, allocator);
}
} // namespace gaitrix
