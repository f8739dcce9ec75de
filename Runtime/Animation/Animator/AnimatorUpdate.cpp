// The animators' per-frame update. The director calls the controller step
// and the evaluation step once per phase with every animation output of
// that phase; both batch the animators the outputs target: the evaluation
// of each animator's playable trees runs as one job per animator (they read
// only that animator's bindings and trees and write only its buffers), and
// everything that may run script code or touch other objects (animation
// events, the root's write, transform and property writes) runs afterwards
// on the main thread, animator by animator in batch order, re-checking
// after every script call that the animator is still bound.
#include "Runtime/Animation/Animator/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/Controller/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animation/Animator/AnimatorHumanoid.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Avatar/RootMotionBlend.h"
#include "Runtime/Animation/Gaitrix/Clip/BoundValues.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerScratch.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobThreadRuns.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/RootMotionData.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"

// The root motion of the last controller step, in world space, and where
// it leaves the root.
struct AnimatorRootMotion
{
    Vector3f deltaPosition = Vector3f(0, 0, 0);
    Quaternionf deltaRotation = Quaternionf(0, 0, 0, 1);
    Vector3f velocity = Vector3f(0, 0, 0);
    Vector3f angularVelocity = Vector3f(0, 0, 0);
    Vector3f newPosition = Vector3f(0, 0, 0);
    Quaternionf newRotation = Quaternionf(0, 0, 0, 1);
    float gravityWeight = 0.0f;
    bool hasMotionOutput = false;
};

// What one animator evaluates into, over the value layout of its bound clip set.
struct AnimatorUpdateBuffers
{
    const ClipSetBindings* clipSet = nullptr;
    gaitrix::ValueArray* defaults = nullptr;
    AnimationNodeOutput* output = nullptr;
    AnimationNodeOutput* scratch = nullptr; // one input's result while several are blended
    gaitrix::ValueArrayWeight* weights = nullptr;
    gaitrix::SkeletonPose* globalPose = nullptr; // without a transform hierarchy
    dynamic_array<Vector3f> positions{kMemAnimation};
    dynamic_array<Quaternionf> rotations{kMemAnimation};
    dynamic_array<Vector3f> scales{kMemAnimation};
    dynamic_array<InstanceID> references{kMemAnimation};
    // Written by the controller job every frame; kept off the lines of the
    // pointers above, which collecting the jobs reads on the main thread
    // right after the jobs of the other step.
    char jobWrittenBefore[64];
    AnimatorRootMotion rootMotion;
};

// One animator's share of a step.
struct AnimatorJob
{
    Animator* animator = nullptr;
    InstanceID animatorID = kInstanceIDNone; // tells whether a script destroyed it meanwhile
    dynamic_array<WeightedPlayable> inputs{kMemTempJobAlloc};
    dynamic_array<ClipEventWindow> events{kMemTempJobAlloc};
    AnimationPlayableEvaluationConstant context;
    float deltaTime = 0.0f; // the animator's: unscaled in update mode 2
    bool valid = true;       // every weighted output's playable is bound
    // The hierarchy of the animator's own transform when a job owning it
    // evaluates and writes the animator.
    TransformHierarchy* hierarchy = nullptr;
    // Written by the job: the main-thread passes that have something to do
    // for the animator (AnimatorMainPass bits), in a block of one byte per
    // job that the main thread reads without touching the job records.
    uint8_t* mainPasses = nullptr;
};

// What an animator's job leaves to the main thread; the passes skip the
// animators without their bit for as long as no script has run in the step.
enum AnimatorMainPass : uint8_t
{
    kMainPassMessages = 1 << 0,   // animation events or state-machine behaviours
    kMainPassMove = 1 << 1,       // the move pass: receivers, root motion or root channels
    kMainPassStartStage = 1 << 2, // a controller playable ends its first start stage
    kMainPassCulled = 1 << 3,     // invisible: the force-update flag may clear
    kMainPassTrees = 1 << 4,      // the trees' flags to clear
    kMainPassQueue = 1 << 5,      // the hierarchy to queue for its change notices
    kMainPassWriteBack = 1 << 6,  // bound properties, or the force-update flag
    kMainPassAll = 0xFF,
};

namespace
{
// Restores the execution restrictions however the pass ends.
class ImmediateDestructionRefused
{
public:
    ImmediateDestructionRefused() : m_Previous(SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestruction)) {}
    ~ImmediateDestructionRefused() { SetExecutionRestrictions(m_Previous); }
    ImmediateDestructionRefused(const ImmediateDestructionRefused&) = delete;
    ImmediateDestructionRefused& operator=(const ImmediateDestructionRefused&) = delete;

private:
    int32_t m_Previous;
};

// The animation playable an output feeds its animator from: its source, or
// the first animation playable met following the input at the source port.
AnimationPlayable* FindOutputAnimationPlayable(PlayableOutput& output)
{
    return AsAnimationPlayable(AnimationPlayableOf(output));
}

// Runs the function for every entry, as jobs on the queue when there is one.
template <JobForEachFunc Function, class Entries>
void RunForEach(Entries& entries)
{
    RunAsThreadJobs(Function, &entries, static_cast<unsigned>(entries.size()));
}

Vector3f ToVector3(const gaitrix::float4& v) { return Vector3f(v.x, v.y, v.z); }

// The rotation by |v| about v's axis, identity for a zero or vanishing one.
Quaternionf RotationOf(const Vector3f& v)
{
    const float angle = Magnitude(v);
    if (!(angle > 0.0f))
        return Quaternionf::identity;
    const Vector3f axis = v / angle;
    const float s = std::sin(0.5f * angle);
    const Quaternionf q(axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle));
    const float lengthSquared = Dot(q, q);
    return lengthSquared > 1e-30f ? Normalize(q) : Quaternionf::identity;
}

Quaternionf NormalizedOrIdentity(const Quaternionf& q) { return Dot(q, q) > 1e-30f ? Normalize(q) : Quaternionf::identity; }
} // namespace

// The update's access to the animator's own state.
struct AnimatorUpdate
{
    // The transform whose channels are the root's: the binding root.
    static Transform* RootTransform(const Animator& animator) { return animator.GetAvatarRoot(); }

    // The buffers over the current bindings, made when missing; null while
    // the animator has no curve bindings.
    static AnimatorUpdateBuffers* Buffers(Animator& animator)
    {
        const AnimatorGenericBindings* bindings = animator.m_GenericBindings;
        if (bindings == nullptr || bindings->GetClipSet() == nullptr || bindings->GetClipSet()->clipSet == nullptr)
            return nullptr;
        if (animator.m_UpdateBuffers != nullptr)
            return animator.m_UpdateBuffers;
        const ClipSetBindings& clipSet = *bindings->GetClipSet();
        const gaitrix::ValueArrayConstant* constant = clipSet.clipSet->valueConstant;
        gaitrix::memory::Allocator& allocator = animator.m_Allocator;
        AnimatorUpdateBuffers* buffers = KESTU_NEW(AnimatorUpdateBuffers, kMemAnimation)();
        buffers->clipSet = &clipSet;
        buffers->defaults = gaitrix::CreateValueArray(constant, allocator);
        const bool rootMotion = animator.m_EvaluationContext.rootMotion;
        const bool humanoid = animator.m_EvaluationContext.humanoid;
        buffers->output = gaitrix::CreateAnimationNodeOutput(constant, rootMotion, humanoid, false, allocator);
        buffers->scratch = gaitrix::CreateAnimationNodeOutput(constant, rootMotion, humanoid, false, allocator);
        buffers->weights = gaitrix::CreateValueArrayWeight(constant, allocator);
        animator.m_UpdateBuffers = buffers;
        if (buffers->defaults == nullptr || buffers->output == nullptr || buffers->scratch == nullptr || buffers->weights == nullptr)
        {
            animator.ReleaseUpdateBuffers();
            return nullptr;
        }
        FillDefaults(*bindings, *buffers->defaults);
        return buffers;
    }

    // What a value no clip animates falls back to: what the bound properties held at binding.
    static void FillDefaults(const AnimatorGenericBindings& bindings, gaitrix::ValueArray& values)
    {
        const auto fill3 = [](const dynamic_array<Vector3f>& from, uint32_t count, gaitrix::float4* to) {
            for (uint32_t i = 0; i < count && i < from.size(); ++i)
                to[i] = gaitrix::float4{from[i].x, from[i].y, from[i].z, 0.0f};
        };
        fill3(bindings.GetDefaultPositions(), values.m_PositionCount, values.m_PositionValues.Get());
        fill3(bindings.GetDefaultScales(), values.m_ScaleCount, values.m_ScaleValues.Get());
        const dynamic_array<Quaternionf>& rotations = bindings.GetDefaultRotations();
        for (uint32_t i = 0; i < values.m_QuaternionCount && i < rotations.size(); ++i)
            values.m_QuaternionValues[i] = gaitrix::float4{rotations[i].x, rotations[i].y, rotations[i].z, rotations[i].w};
        const dynamic_array<float>& floats = bindings.GetDefaultFloats();
        for (uint32_t i = 0; i < values.m_FloatCount && i < floats.size(); ++i)
            values.m_FloatValues[i] = floats[i];
        const dynamic_array<InstanceID>& references = bindings.GetDefaultReferences();
        for (uint32_t i = 0; i < values.m_IntCount && i < references.size(); ++i)
            values.m_IntValues[i] = static_cast<int32_t>(references[i]);
    }

    static bool StillBound(const Animator& animator) { return animator.IsBound() && animator.m_GenericBindings != nullptr; }

    // One pass byte per job, every bit set until the job says otherwise.
    static void GivePassBytes(dynamic_array<AnimatorJob>& jobs, dynamic_array<uint8_t>& passes)
    {
        passes.resize_initialized(jobs.size(), kMainPassAll);
        for (size_t i = 0; i < jobs.size(); ++i)
            jobs[i].mainPasses = &passes[i];
    }
    // Main thread, after script calls: the animator still exists (and is bound).
    static bool Alive(const AnimatorJob& job) { return Object::IDToPointer(job.animatorID) == job.animator; }
    static bool StillBound(const AnimatorJob& job) { return Alive(job) && StillBound(*job.animator); }

    // One job per animator, its controller playable first among its inputs.
    // Output by output, collecting
    //   1. passes over an output without a target or a source playable;
    //   2. passes over a disabled animator unless forced;
    //   3. passes over an animator that cannot prepare;
    //   4. passes over a culled one: in the controller step an invisible one
    //      that culls completely (unless its avatar forces updates), in the
    //      evaluation step any invisible one;
    //   5. passes over an output without an animation playable, or whose
    //      animator has no buffers;
    //   6. finds the animator's job, or starts one with its slice of slots;
    //   7. adds the output's playable to the job's inputs.
    static void CollectJobs(const dynamic_array<PlayableOutput*>& outputs, bool controllerStep, bool force, dynamic_array<AnimatorJob>& jobs,
                            dynamic_array<WeightedPlayable>& inputSlots)
    {
        // Every output adds one input at most: the jobs' input lists share
        // one block of that many slots, each a slice as long as its
        // animator's output entries (a list outgrowing its slice takes its own).
        jobs.reserve(outputs.size());
        inputSlots.resize(outputs.size());
        size_t slotsTaken = 0;
        for (PlayableOutput* output : outputs)
        {
            Animator* animator = static_cast<AnimationPlayableOutput*>(output)->GetTarget();
            if (animator == nullptr || output->GetSourcePlayable() == nullptr)
                continue;
            if (!force && !animator->GetEnabled())
                continue;
            if (!animator->Prepare())
                continue;
            if (controllerStep)
            {
                if (!animator->m_AvatarData.forceUpdate && animator->m_Visible == 0 && animator->m_CullingMode == kCullingCullCompletely)
                    continue;
            }
            else if (animator->m_Visible == 0)
            {
                continue;
            }
            AnimationPlayable* playable = FindOutputAnimationPlayable(*output);
            if (playable == nullptr || Buffers(*animator) == nullptr)
                continue;
            AnimatorJob* job = nullptr;
            if (animator->m_Outputs.size() > 1)
            {
                for (AnimatorJob& existing : jobs)
                {
                    if (existing.animator == animator)
                        job = &existing;
                }
            }
            if (job == nullptr)
            {
                jobs.emplace_back();
                job = &jobs.back();
                job->animator = animator;
                job->animatorID = animator->GetInstanceID();
                job->context = animator->m_EvaluationContext;
                job->context.defaultValues = animator->m_UpdateBuffers->defaults;
                job->context.linearVelocityBlending = animator->m_LinearVelocityBlending;
                const size_t slice = animator->m_Outputs.size() > 1 ? animator->m_Outputs.size() : 1;
                if (slotsTaken + slice <= inputSlots.size())
                {
                    WeightedPlayable* first = inputSlots.data() + slotsTaken;
                    job->inputs.assign_external(first, first + slice);
                    job->inputs.clear();
                    slotsTaken += slice;
                }
            }
            AddWeightedPlayable(job->inputs, *playable, output->GetWeight(), animator->GetControllerPlayable());
        }
        // Binding allocates: it runs here, before the jobs.
        for (AnimatorJob& job : jobs)
        {
            BindTrees(job);
            job.valid = OutputsValid(*job.animator);
        }
    }

    // Whether the job's trees are those the animator's walk stamps were
    // taken over; makes them so, without stamps, otherwise.
    static bool SameTrees(const AnimatorJob& job)
    {
        Animator& animator = *job.animator;
        dynamic_array<const Playable*>& trees = animator.m_WalkedTrees;
        bool same = trees.size() == job.inputs.size();
        for (size_t i = 0; same && i < trees.size(); ++i)
            same = trees[i] == job.inputs[i].playable.GetObject();
        if (same)
            return true;
        trees.clear();
        for (const WeightedPlayable& input : job.inputs)
            trees.push_back(input.playable.GetObject());
        animator.m_TreesBoundAt = animator.m_TreesClearedAt = 0;
        return false;
    }

    // Binds what is stale in the job's trees; a walk over trees found all
    // bound with no tree changed since would find nothing.
    static void BindTrees(const AnimatorJob& job)
    {
        Animator& animator = *job.animator;
        if (SameTrees(job) && animator.m_TreesBoundAt == GetPlayableTreeChangeCount())
            return;
        bool bound = true;
        for (const WeightedPlayable& input : job.inputs)
        {
            if (AnimationPlayable* playable = AsAnimationPlayable(input.playable.GetObject()))
                bound = playable->BindTree(job.context) && bound;
        }
        animator.m_TreesBoundAt = bound ? GetPlayableTreeChangeCount() : 0;
    }

    // Whether ClearTreeFlags would find nothing to do; changes nothing.
    static bool TreesAlreadyCleared(const AnimatorJob& job)
    {
        const Animator& animator = *job.animator;
        const dynamic_array<const Playable*>& trees = animator.m_WalkedTrees;
        if (trees.size() != job.inputs.size() || animator.m_TreesClearedAt != GetPlayableTreeChangeCount())
            return false;
        for (size_t i = 0; i < trees.size(); ++i)
        {
            if (trees[i] != job.inputs[i].playable.GetObject())
                return false;
        }
        return true;
    }

    // Clears the inputs-changed flags of the job's trees (and takes the
    // poses asked for); once cleared, only a tree change sets one again.
    static void ClearTreeFlags(const AnimatorJob& job)
    {
        Animator& animator = *job.animator;
        if (SameTrees(job) && animator.m_TreesClearedAt == GetPlayableTreeChangeCount())
            return;
        for (const WeightedPlayable& input : job.inputs)
        {
            if (AnimationPlayable* playable = AsAnimationPlayable(input.playable.GetObject()))
                playable->ClearInputsChanged(job.context, animator.m_UpdateBuffers->output);
        }
        animator.m_TreesClearedAt = GetPlayableTreeChangeCount();
    }

    // Evaluates the job's inputs with one of the two passes into the
    // animator's output: a single input of weight 1 straight, several
    // blended by weight over the defaults.
    template <bool RootMotionPass>
    static void EvaluateInputs(AnimatorJob& job)
    {
        AnimatorUpdateBuffers& buffers = *job.animator->m_UpdateBuffers;
        AnimationNodeOutput& output = *buffers.output;
        AnimationPlayableEvaluationInput input;
        // The first pass is for the root: with no root channel bound and no
        // human pose, what it would make of the other values nothing reads
        // before the second pass makes them again.
        const bool drivesParameters = RootMotionPass && DrivesParameters(*job.animator);
        if constexpr (RootMotionPass)
        {
            const gaitrix::XformValueSlots& root = job.context.rootSlots;
            input.genericValues = job.context.IsHumanoid() || root.tIndex >= 0 || root.qIndex >= 0 || root.sIndex >= 0 || drivesParameters;
            if (drivesParameters)
                PrepareParameterCurves(job);
        }
        const auto run = [&](AnimationPlayable& playable, AnimationNodeOutput& into) {
            gaitrix::ValueArrayCopy(buffers.defaults, into.m_Values);
            gaitrix::SetValueMask(into.m_ValueMask, false);
            if constexpr (RootMotionPass)
            {
                into.m_Status = 0;
                if (into.m_RootMotion != nullptr)
                    gaitrix::ResetRootMotionOutput(into.m_RootMotion);
                playable.ProcessRootMotion(job.context, input, into);
            }
            else
            {
                playable.ProcessAnimation(job.context, input, into);
            }
        };
        if (job.inputs.size() == 1 && job.inputs[0].weight == 1.0f)
        {
            if (AnimationPlayable* playable = AsAnimationPlayable(job.inputs[0].playable.GetObject()))
                run(*playable, output);
            return;
        }
        gaitrix::ValueArrayCopy(buffers.defaults, output.m_Values);
        gaitrix::SetValueMask(output.m_ValueMask, false);
        gaitrix::SetValueArrayWeight(buffers.weights, 0.0f);
        const bool blendsMotion = RootMotionPass && output.m_RootMotion != nullptr && buffers.scratch->m_RootMotion != nullptr;
        const gaitrix::HumanPoseMask everything = gaitrix::HumanPoseMask::Full();
        const bool humanoid = job.context.IsHumanoid();
        if constexpr (RootMotionPass)
            output.m_Status = 0;
        if (blendsMotion)
            gaitrix::ResetRootMotionOutputForBlend(*output.m_RootMotion);
        const bool blendsPoses = !RootMotionPass && job.context.humanoidPass;
        if (blendsPoses)
        {
            output.m_Status &= ~(kNodeHasHumanPose | kNodeApplyFootIK);
            BeginHumanPoseBlend(output);
        }
        float weightSum = 0.0f;
        for (const WeightedPlayable& entry : job.inputs)
        {
            AnimationPlayable* playable = AsAnimationPlayable(entry.playable.GetObject());
            if (playable == nullptr)
                continue;
            if (blendsPoses)
                ShareBlendedMotion(output, *buffers.scratch);
            run(*playable, *buffers.scratch);
            gaitrix::ValueArrayAccumulate(buffers.scratch->m_Values, buffers.scratch->m_ValueMask, output.m_Values, output.m_ValueMask, buffers.weights,
                                          entry.weight);
            if constexpr (RootMotionPass)
                output.m_Status |= buffers.scratch->m_Status;
            if (blendsMotion)
                gaitrix::AddRootMotionOutput(*output.m_RootMotion, *buffers.scratch->m_RootMotion, true, humanoid, everything, entry.weight);
            if (blendsPoses)
                AddHumanPoseBlend(output, *buffers.scratch, entry.weight);
            weightSum += entry.weight;
        }
        if (blendsPoses)
            EndHumanPoseBlend(output, weightSum);
        if (blendsMotion)
            gaitrix::NormalizeRootMotionOutput(*output.m_RootMotion, true, humanoid, everything, weightSum);
        gaitrix::ValueArrayCompleteWithDefault(buffers.defaults, output.m_ValueMask, buffers.weights, output.m_Values);
    }

    // Whether anything reads what the first pass makes: the motion, a
    // humanoid's pose, a bound root channel or a controller parameter a
    // curve drives. Without them the pass's walk over the trees would leave
    // nothing the move pass uses.
    static bool FirstPassIsRead(const AnimatorJob& job)
    {
        const gaitrix::XformValueSlots& root = job.context.rootSlots;
        return job.context.rootMotion || job.context.IsHumanoid() || root.tIndex >= 0 || root.qIndex >= 0 || root.sIndex >= 0 ||
               DrivesParameters(*job.animator);
    }

    static bool DrivesParameters(const Animator& animator)
    {
        for (const AnimatorControllerPlayable* controller : animator.m_ControllerPlayables)
            if (controller->HasParameterCurves())
                return true;
        return false;
    }

    // The first pass samples the curves that drive controller parameters,
    // falling back to the parameters' defaults, and hands the parameters
    // what it sampled: the state machines follow the curves from the next
    // controller step on.
    static void PrepareParameterCurves(AnimatorJob& job)
    {
        gaitrix::ValueArray& defaults = *job.animator->m_UpdateBuffers->defaults;
        for (const AnimatorControllerPlayable* controller : job.animator->m_ControllerPlayables)
            controller->ReadParameterCurveDefaults(defaults.m_FloatValues.Get(), defaults.m_FloatCount);
    }
    static void WriteParameterCurves(AnimatorJob& job)
    {
        const gaitrix::ValueArray& values = *job.animator->m_UpdateBuffers->output->m_Values;
        for (AnimatorControllerPlayable* controller : job.animator->m_ControllerPlayables)
            controller->WriteParameterCurves(values.m_FloatValues.Get(), values.m_FloatCount);
    }

    // Whether anything reads the root's world scale (the costly part of its
    // pose) this frame: the motion, a skeleton's pose and skin matrices, a
    // humanoid's passes, and the skeleton pose written without a transform
    // hierarchy. A generic animator over its transforms without a motion
    // output (its generated avatar has no skeleton) has none of them.
    static bool ReadsRootScale(const AnimatorJob& job)
    {
        const Animator& animator = *job.animator;
        const gaitrix::AvatarConstant* avatar = animator.m_AvatarData.constant;
        return !animator.m_HasTransformHierarchy || job.context.IsHumanoid() || animator.m_UpdateBuffers->output->m_RootMotion != nullptr ||
               (avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull());
    }

    static void ControllerJob(void* data, unsigned index)
    {
        AnimatorJob& job = (*static_cast<dynamic_array<AnimatorJob>*>(data))[index];
        if (!StillBound(*job.animator))
            return;
        // The root's world pose before this frame's motion.
        AnimatorAvatarData& avatar = job.animator->m_AvatarData;
        if (ReadsRootScale(job))
        {
            const TransformWorldPose root = job.animator->ReadRootWorldPose();
            avatar.rootPosition = root.position;
            avatar.rootRotation = root.rotation;
            avatar.rootScale = root.scale;
        }
        else if (const Transform* root = job.animator->GetOwnTransform())
        {
            const TransformAccess access = root->GetTransformAccess();
            CalculateWorldPositionAndRotation(*access.hierarchy, access.index, avatar.rootPosition, avatar.rootRotation);
        }
        else
        {
            avatar.rootPosition = Vector3f(0, 0, 0);
            avatar.rootRotation = Quaternionf(0, 0, 0, 1);
        }
        job.animator->m_UpdateBuffers->rootMotion = AnimatorRootMotion();
        if (FirstPassIsRead(job))
        {
            EvaluateInputs<true>(job);
            if (DrivesParameters(*job.animator))
                WriteParameterCurves(job);
        }
        else
            job.animator->m_UpdateBuffers->output->m_Status = 0;
        ComputeRootMotion(job);
        if ((job.animator->m_Guards & kAnimatorInAnimationEvents) == 0)
        {
            for (const WeightedPlayable& input : job.inputs)
            {
                if (AnimationPlayable* playable = AsAnimationPlayable(input.playable.GetObject()))
                    playable->CollectAnimationEvents(job.events, 1.0f);
            }
        }
        *job.mainPasses = ControllerMainPasses(job);
    }

    // Read on the job's thread while the main thread runs only jobs: what
    // the controller step's passes will find to do for the animator.
    static uint8_t ControllerMainPasses(const AnimatorJob& job)
    {
        const Animator& animator = *job.animator;
        uint8_t passes = 0;
        if (!job.events.empty() || animator.m_HasStateMachineBehaviours)
            passes |= kMainPassMessages | kMainPassMove;
        const GameObject* gameObject = animator.GetGameObjectPtr();
        const gaitrix::XformValueSlots& root = job.context.rootSlots;
        if (gameObject != nullptr &&
            (gameObject->WillHandleMessage(BuiltinMessages::kOnAnimatorMove) || animator.m_ApplyRootMotion ||
             animator.m_UpdateBuffers->rootMotion.hasMotionOutput || root.tIndex >= 0 || root.qIndex >= 0 || root.sIndex >= 0))
            passes |= kMainPassMove;
        for (const AnimatorControllerPlayable* controller : animator.m_ControllerPlayables)
        {
            if (controller->IsInFirstStartStage())
                passes |= kMainPassStartStage;
        }
        if (animator.m_Visible == 0)
            passes |= kMainPassCulled;
        return passes;
    }

    // What the evaluation step's passes after the writes will find to do.
    static uint8_t EvaluationMainPasses(const AnimatorJob& job, bool transformsChanged)
    {
        const Animator& animator = *job.animator;
        uint8_t passes = 0;
        if (!TreesAlreadyCleared(job))
            passes |= kMainPassTrees;
        if (transformsChanged)
            passes |= kMainPassQueue;
        const AnimatorGenericBindings& bindings = *animator.m_GenericBindings;
        if (!bindings.GetFloats().empty() || !bindings.GetReferences().empty() || animator.m_AvatarData.forceUpdate)
            passes |= kMainPassWriteBack;
        return passes;
    }

    // The frame's motion from the motion output, turned into world space
    // under the root's pose, and where it leaves the root.
    static void ComputeRootMotion(AnimatorJob& job)
    {
        Animator& animator = *job.animator;
        AnimatorRootMotion& result = animator.m_UpdateBuffers->rootMotion;
        const AnimatorAvatarData& avatar = animator.m_AvatarData;
        result.newPosition = avatar.rootPosition;
        result.newRotation = avatar.rootRotation;
        gaitrix::RootMotionOutput* motion = animator.m_UpdateBuffers->output->m_RootMotion;
        if (motion == nullptr)
            return;
        result.hasMotionOutput = true;
        motion->deltaTime = job.deltaTime;
        if (!job.context.linearVelocityBlending)
        {
            // The inputs blended displacements.
            const float inverse = job.deltaTime != 0.0f ? 1.0f / job.deltaTime : 0.0f;
            motion->velocity = motion->velocity * inverse;
            motion->angularVelocity = motion->angularVelocity * inverse;
        }
        if (job.context.humanoid)
            EvaluateHumanoidRootMotion(animator.m_AvatarData, *motion, job.context.linearVelocityBlending);
        const gaitrix::AvatarConstant* constant = avatar.constant;
        const float bodyScale = constant != nullptr && gaitrix::IsHumanoidAvatar(*constant) ? constant->m_Human->bodyScale : 1.0f;
        const Quaternionf& rotation = avatar.rootRotation;
        const Vector3f velocity = Scale(ToVector3(motion->velocity) * bodyScale, avatar.rootScale);
        const Vector3f angularVelocity = ToVector3(motion->angularVelocity);
        result.deltaPosition = RotateVectorByQuat(rotation, velocity * motion->deltaTime);
        result.deltaRotation = RotationOf(angularVelocity * motion->deltaTime);
        result.velocity = RotateVectorByQuat(rotation, velocity);
        result.angularVelocity = RotateVectorByQuat(rotation, angularVelocity);
        result.gravityWeight = motion->gravityWeight;
        // Without root motion applied the root stays where it is.
        if (animator.m_ApplyRootMotion)
        {
            result.newPosition = avatar.rootPosition + result.deltaPosition;
            result.newRotation = NormalizedOrIdentity(rotation * result.deltaRotation);
        }
    }

    static void EvaluationJob(void* data, unsigned index)
    {
        AnimatorJob& job = (*static_cast<dynamic_array<AnimatorJob>*>(data))[index];
        if (!StillBound(*job.animator))
            return;
        EvaluateInputs<false>(job);
    }

    static void FireEvents(AnimatorJob& job)
    {
        Animator& animator = *job.animator;
        animator.m_Guards |= kAnimatorInAnimationEvents;
        for (const ClipEventWindow& window : job.events)
        {
            if (!StillBound(job))
                break;
            if (window.clip != nullptr)
                FireAnimationEvents(*window.clip, window, animator);
        }
        if (!Alive(job))
            return;
        animator.m_Guards &= ~kAnimatorInAnimationEvents;
        job.events.clear();
    }

    // The behaviours' messages of `mask` for the states of every controller
    // playable, in state machine and layer order; each layer sends its own
    // index, so layers sharing a state machine each hear its states. Main
    // thread; the walk of a playable ends once a script unbinds the
    // animator, destroys the playable or deactivates the game object.
    // Answers whether any behaviour method ran without an exception. A
    // layer given limits the walk to that layer.
    static bool FireStateMachineBehaviours(const AnimatorJob& job, uint32_t mask, int32_t onlyLayer = -1)
    {
        Animator& animator = *job.animator;
        if (!animator.m_HasStateMachineBehaviours)
            return false;
        // A script may change the list while it runs.
        dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
        controllers.assign(animator.m_ControllerPlayables.begin(), animator.m_ControllerPlayables.end());
        bool ran = false;
        for (AnimatorControllerPlayable* controller : controllers)
        {
            if (!StillBound(job))
                break;
            const PlayableHandle handle = controller->GetHandle();
            const auto carryOn = [&] {
                GameObject* gameObject = StillBound(job) ? animator.GetGameObjectPtr() : nullptr;
                return gameObject != nullptr && gameObject->IsActive() && handle.IsValid();
            };
            if (!controller->IsValid() || !controller->HasStateMachineBehaviours() || !controller->HasStarted())
                continue;
            const uint32_t machines = controller->GetStateMachineCount();
            const int32_t layers = controller->GetLayerCount();
            bool walking = carryOn();
            for (uint32_t machine = 0; machine < machines && walking; ++machine)
            {
                for (int32_t layer = 0; layer < layers && walking; ++layer)
                {
                    if (controller->GetLayerStateMachineIndex(layer) != static_cast<int32_t>(machine) || (onlyLayer >= 0 && layer != onlyLayer))
                        continue;
                    const gaitrix::StateMachineFrameOutput* frame = controller->GetStateMachineFrameOutput(machine);
                    if (frame == nullptr)
                        continue;
                    // The words in sending order with the state each reads.
                    const bool finished = frame->transitionFinished;
                    const std::pair<uint32_t, int32_t> rows[] = {
                        {frame->events[0], finished ? 2 : 0}, {frame->events[2], 3}, {frame->events[1], finished ? 0 : 1}};
                    for (const auto& [word, slot] : rows)
                    {
                        const uint32_t bits = word & mask;
                        if (bits == 0 || !walking)
                            continue;
                        AnimatorStateInfo info;
                        if (controller->GetAnimatorStateInfo(layer, slot, info))
                            ran = controller->SendStateMessage(info, layer, bits) || ran;
                        walking = carryOn();
                    }
                }
            }
        }
        return ran;
    }

    // The move pass: a script's OnAnimatorMove or a behaviour's OnStateMove
    // takes the place of the built-in root motion; then the root's bound
    // channels from the first pass (the evaluation step leaves the root to
    // this pass).
    static void MovePass(AnimatorJob& job)
    {
        Animator& animator = *job.animator;
        GameObject* gameObject = animator.GetGameObjectPtr();
        if (gameObject == nullptr)
            return;
        animator.m_Guards |= kAnimatorInAnimatorMove;
        bool reached = false;
        if (gameObject->WillHandleMessage(BuiltinMessages::kOnAnimatorMove))
        {
            MessageData none;
            gameObject->SendMessageAny(BuiltinMessages::kOnAnimatorMove, none);
            reached = true;
        }
        if (StillBound(job))
        {
            const ImmediateDestructionRefused refused;
            reached = FireStateMachineBehaviours(job, kStateMessageMove) || reached;
        }
        if (StillBound(job))
        {
            const AnimatorRootMotion& motion = animator.m_UpdateBuffers->rootMotion;
            const bool rootCurves = (animator.m_UpdateBuffers->output->m_Status & kNodeHasRootMotion) != 0;
            // Without root motion applied, the pose the motion leaves the root
            // in stands in for the clips' own root curves.
            if (job.valid && motion.hasMotionOutput && !animator.m_ApplyRootMotion && (job.context.IsHumanoid() || rootCurves))
            {
                WriteCorePose(job);
            }
            else
            {
                if (!reached && animator.m_ApplyRootMotion)
                    ApplyBuiltinRootMotion(job);
                if (StillBound(job))
                    WriteRootChannels(job);
            }
        }
        if (Alive(job))
            animator.m_Guards &= ~kAnimatorInAnimatorMove;
    }

    static void WriteCorePose(const AnimatorJob& job)
    {
        Animator& animator = *job.animator;
        const AnimatorRootMotion& motion = animator.m_UpdateBuffers->rootMotion;
        const gaitrix::ValueArray& values = *animator.m_UpdateBuffers->output->m_Values;
        const int32_t scaleSlot = job.context.rootSlots.sIndex;
        Vector3f scale;
        const bool writesScale = scaleSlot >= 0 && uint32_t(scaleSlot) < values.m_ScaleCount;
        if (writesScale)
            scale = ToVector3(values.m_ScaleValues[scaleSlot]);
        const bool moves = motion.newPosition != animator.m_AvatarData.rootPosition || !(motion.newRotation == animator.m_AvatarData.rootRotation);
        if (moves || writesScale)
            animator.WriteRootTransform(motion.newPosition, motion.newRotation, writesScale ? &scale : nullptr, moves);
    }

    // Hands the frame's root motion to a body that takes it; the transform
    // moves itself only for a motion that has velocity.
    static void ApplyBuiltinRootMotion(const AnimatorJob& job)
    {
        Animator& animator = *job.animator;
        const AnimatorRootMotion motion = animator.m_UpdateBuffers->rootMotion;
        const Quaternionf rotation = NormalizedOrIdentity(motion.newRotation);
        RootMotionData data = {motion.deltaPosition, rotation, motion.gravityWeight, false};
        MessageData message(&NativeType::RootMotionData, static_cast<const void*>(&data));
        animator.GetGameObject().SendMessageAny(BuiltinMessages::kOnAnimatorMoveBuiltin, message);
        if (data.handled || !StillBound(job) || (motion.velocity == Vector3f::zero && motion.angularVelocity == Vector3f::zero))
            return;
        const bool moves = motion.newPosition != animator.m_AvatarData.rootPosition || !(rotation == animator.m_AvatarData.rootRotation);
        if (moves)
            animator.WriteRootTransform(motion.newPosition, rotation, nullptr, true);
    }

    static void WriteRootChannels(const AnimatorJob& job)
    {
        Animator& animator = *job.animator;
        Transform* root = RootTransform(animator);
        AnimatorUpdateBuffers* buffers = animator.m_UpdateBuffers;
        if (root == nullptr || buffers == nullptr)
            return;
        const gaitrix::ValueArray& values = *buffers->output->m_Values;
        const gaitrix::XformValueSlots& slots = job.context.rootSlots;
        if (!animator.m_ApplyRootMotion)
        {
            if (slots.tIndex >= 0 && uint32_t(slots.tIndex) < values.m_PositionCount)
            {
                const Vector3f position = ToVector3(values.m_PositionValues[slots.tIndex]);
                if (position != root->GetLocalPosition())
                    root->SetLocalPosition(position);
            }
            if (slots.qIndex >= 0 && uint32_t(slots.qIndex) < values.m_QuaternionCount)
            {
                const gaitrix::float4& q = values.m_QuaternionValues[slots.qIndex];
                const Quaternionf rotation(q.x, q.y, q.z, q.w);
                if (!(rotation == root->GetLocalRotation()))
                    root->SetLocalRotation(rotation);
            }
        }
        if (slots.sIndex >= 0 && uint32_t(slots.sIndex) < values.m_ScaleCount)
        {
            const Vector3f scale = ToVector3(values.m_ScaleValues[slots.sIndex]);
            if (scale != root->GetLocalScale())
                root->SetLocalScale(scale);
        }
    }

    // Without a transform hierarchy: the values as the skeleton's local pose,
    // the root's pose from the memory in its first node unless humanoid, made
    // global; the exposed transforms are placed from it and the skin
    // matrices read its matrices. After a humanoid's human stage the pose
    // already holds the human's bones: the values place only the other
    // nodes, and the root's pose goes into the first node as for any other.
    static void WriteSkeletonPose(AnimatorJob& job, bool afterHumanStage = false)
    {
        Animator& animator = *job.animator;
        AnimatorAvatarData& avatar = animator.m_AvatarData;
        AnimatorUpdateBuffers& buffers = *animator.m_UpdateBuffers;
        const gaitrix::Skeleton* skeleton = avatar.constant->m_AvatarSkeleton.Get();
        const gaitrix::SkeletonPose* restPose = AvatarRestPose(*avatar.constant);
        gaitrix::SkeletonPose* local = avatar.scratch->m_SkeletonPose;
        gaitrix::SkeletonMatrixPose* matrices = avatar.scratch->m_SkeletonMatrixPose;
        if (skeleton == nullptr || restPose == nullptr || local == nullptr || matrices == nullptr || job.context.nodeBindings == nullptr)
            return;
        if (buffers.globalPose == nullptr)
            buffers.globalPose = gaitrix::CreateSkeletonPose(skeleton, animator.m_Allocator);
        if (buffers.globalPose == nullptr)
            return;
        const auto* slots = reinterpret_cast<const gaitrix::XformValueSlots*>(job.context.nodeBindings);
        const gaitrix::AvatarConstant& constant = *avatar.constant;
        const int32_t* humanNodes =
            constant.m_HumanSkeletonReverseIndexCount == skeleton->m_NodeCount ? constant.m_HumanSkeletonReverseIndices.Get() : nullptr;
        if (afterHumanStage && humanNodes == nullptr)
            return;
        gaitrix::WriteValuesToSkeletonPose(*skeleton, *restPose, *buffers.output->m_Values, slots, *local, afterHumanStage ? humanNodes : nullptr,
                                           afterHumanStage ? 1 : 0);
        if (!job.context.IsHumanoid() || afterHumanStage)
        {
            const Vector3f& t = avatar.rootPosition;
            const Quaternionf& q = avatar.rootRotation;
            const Vector3f& s = avatar.rootScale;
            local->m_X[0] = gaitrix::xform{{t.x, t.y, t.z, 0}, {q.x, q.y, q.z, q.w}, {s.x, s.y, s.z, 1}};
        }
        gaitrix::LocalToGlobal(skeleton, local, buffers.globalPose);
        gaitrix::SkeletonPoseToMatrices(buffers.globalPose, matrices);
        animator.m_GenericBindings->WriteExposedTransforms(*buffers.globalPose, 0);
        avatar.transformsWritten = true;
    }

    // Every bound transform but the root from the evaluated values.
    static void WriteTransforms(AnimatorJob& job)
    {
        Animator& animator = *job.animator;
        if (!animator.m_HasTransformHierarchy)
        {
            // A humanoid's human stage wrote its pose already.
            if (!job.context.humanoidPass)
                WriteSkeletonPose(job);
            return;
        }
        animator.m_GenericBindings->WriteTransforms(TransformValues(*animator.m_UpdateBuffers), RootTransform(animator));
        animator.m_AvatarData.transformsWritten = true;
    }

    // The evaluated values as the bindings write them.
    static AnimatorTransformValues TransformValues(AnimatorUpdateBuffers& buffers)
    {
        const gaitrix::ValueArray& values = *buffers.output->m_Values;
        buffers.positions.resize_uninitialized(values.m_PositionCount);
        for (uint32_t i = 0; i < values.m_PositionCount; ++i)
            buffers.positions[i] = ToVector3(values.m_PositionValues[i]);
        buffers.rotations.resize_uninitialized(values.m_QuaternionCount);
        for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        {
            const gaitrix::float4& q = values.m_QuaternionValues[i];
            buffers.rotations[i] = Quaternionf(q.x, q.y, q.z, q.w);
        }
        buffers.scales.resize_uninitialized(values.m_ScaleCount);
        for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
            buffers.scales[i] = ToVector3(values.m_ScaleValues[i]);
        return {buffers.positions.data(), buffers.rotations.data(), buffers.scales.data()};
    }

    // ---- evaluation and transform writes, one job per transform hierarchy

    // The animators of one hierarchy, in batch order.
    struct HierarchyWrites
    {
        AnimatorJob** first;
        uint32_t count;
    };

    // Evaluates the group's animators and writes each one's transforms right
    // after its evaluation: no evaluation reads a transform, and no other job
    // writes this hierarchy.
    static void EvaluateAndWriteJob(void* data, unsigned index)
    {
        const HierarchyWrites& writes = (*static_cast<dynamic_array<HierarchyWrites>*>(data))[index];
        for (uint32_t i = 0; i < writes.count; ++i)
        {
            AnimatorJob& job = *writes.first[i];
            Animator& animator = *job.animator;
            EvaluateInputs<false>(job);
            const bool transformsChanged =
                animator.m_GenericBindings->WriteTransformsInHierarchyJob(TransformValues(*animator.m_UpdateBuffers), RootTransform(animator));
            animator.m_AvatarData.transformsWritten = true;
            *job.mainPasses = EvaluationMainPasses(job, transformsChanged);
        }
    }

    // Whether every bound animator of the batch may be evaluated and written
    // by a job owning its transform hierarchy, decided before any evaluation
    // (no script runs from here to the writes): none is humanoid (its IK
    // passes run scripts between evaluation and writes), each has a transform
    // hierarchy holding all its bound transforms and no receiver of the
    // change notice in it. Otherwise every write stays on the main thread, so
    // that the order of all writes is kept.
    static bool WritesInHierarchyJobs(dynamic_array<AnimatorJob>& jobs)
    {
        for (AnimatorJob& job : jobs)
        {
            if (job.context.humanoidPass)
                return false;
            Animator& animator = *job.animator;
            if (!StillBound(animator))
                continue;
            const Transform* own = animator.GetOwnTransform();
            job.hierarchy = own != nullptr ? own->GetTransformAccess().hierarchy : nullptr;
            if (!animator.m_HasTransformHierarchy || !animator.m_GenericBindings->CanWriteTransformsInHierarchyJob(job.hierarchy, RootTransform(animator)))
                return false;
        }
        return true;
    }

    // The bound animators as one job per hierarchy, animators sharing one
    // evaluated and written in batch order, then the trees' flags cleared and
    // each changed hierarchy queued in the order the writes on the main
    // thread would have queued them.
    static void EvaluateAndWriteInHierarchyJobs(dynamic_array<AnimatorJob>& jobs, const dynamic_array<uint8_t>& passes)
    {
        dynamic_array<AnimatorJob*> bound(kMemTempAlloc);
        bound.reserve(jobs.size());
        for (AnimatorJob& job : jobs)
        {
            *job.mainPasses = 0;
            if (StillBound(*job.animator))
                bound.push_back(&job);
        }
        if (bound.empty())
            return;
        // Each animator's hierarchy's group, through an open-addressed table.
        uint32_t tableSize = 16;
        while (tableSize < 2 * bound.size())
            tableSize *= 2;
        struct Slot
        {
            const TransformHierarchy* hierarchy;
            uint32_t group;
        };
        dynamic_array<Slot> table(kMemTempAlloc);
        table.resize_initialized(tableSize, Slot{nullptr, 0});
        dynamic_array<uint32_t> groupOf(kMemTempAlloc);
        groupOf.resize_uninitialized(bound.size());
        dynamic_array<HierarchyWrites> groups(kMemTempAlloc);
        for (size_t i = 0; i < bound.size(); ++i)
        {
            const TransformHierarchy* hierarchy = bound[i]->hierarchy;
            uint32_t at = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(hierarchy) >> 4) * 0x9E3779B1u) & (tableSize - 1);
            while (table[at].hierarchy != nullptr && table[at].hierarchy != hierarchy)
                at = (at + 1) & (tableSize - 1);
            if (table[at].hierarchy == nullptr)
            {
                table[at] = {hierarchy, static_cast<uint32_t>(groups.size())};
                groups.push_back({nullptr, 0});
            }
            groupOf[i] = table[at].group;
            ++groups[groupOf[i]].count;
        }
        dynamic_array<AnimatorJob*> ordered(kMemTempAlloc);
        ordered.resize_uninitialized(bound.size());
        uint32_t offset = 0;
        for (HierarchyWrites& group : groups)
        {
            group.first = ordered.data() + offset;
            offset += group.count;
            group.count = 0;
        }
        for (size_t i = 0; i < bound.size(); ++i)
        {
            HierarchyWrites& group = groups[groupOf[i]];
            group.first[group.count++] = bound[i];
        }
        RunForEach<&AnimatorUpdate::EvaluateAndWriteJob>(groups);
        // In batch order; a job left out above has its bits all clear.
        for (size_t i = 0; i < jobs.size(); ++i)
        {
            if ((passes[i] & kMainPassTrees) != 0)
                ClearTreeFlags(jobs[i]);
            if ((passes[i] & kMainPassQueue) != 0)
                QueueTransformHierarchy(*jobs[i].hierarchy);
        }
    }

    static void WriteProperties(AnimatorJob& job, float deltaTime)
    {
        Animator& animator = *job.animator;
        if (!StillBound(job))
            return;
        GameObject* gameObject = animator.GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActive())
            return;
        AnimatorUpdateBuffers& buffers = *animator.m_UpdateBuffers;
        const gaitrix::ValueArray& values = *buffers.output->m_Values;
        const AnimatorGenericBindings& bindings = *animator.m_GenericBindings;
        buffers.references.resize_uninitialized(bindings.GetReferences().size());
        for (size_t i = 0; i < buffers.references.size(); ++i)
            buffers.references[i] = i < values.m_IntCount ? static_cast<InstanceID>(values.m_IntValues[i]) : kInstanceIDNone;
        if (bindings.GetFloats().size() <= values.m_FloatCount)
        {
            animator.m_Guards |= kAnimatorWritingOutputs;
            bindings.WriteProperties(values.m_FloatValues.Get(), buffers.references.data());
            animator.m_Guards &= ~kAnimatorWritingOutputs;
        }
        if (deltaTime != 0.0f)
            animator.m_AvatarData.forceUpdate = false;
    }

    static float UnscaledDeltaTime()
    {
        const DirectorManager* director = GetDirectorManager();
        return director != nullptr ? director->GetFrameTime().unscaledDeltaTime : 0.0f;
    }

    // The AND over the outputs of some weight: each has a bound animation playable.
    static bool OutputsValid(const Animator& animator)
    {
        for (const AnimatorOutputEntry& entry : animator.m_Outputs)
        {
            const PlayableOutput* output = OutputOf(entry);
            if (output == nullptr || !(output->GetWeight() > 0.0f))
                continue;
            const AnimationPlayable* playable = AsAnimationPlayable(AnimationPlayableOf(entry));
            if (playable == nullptr || !playable->GetBindingsAllocated())
                return false;
        }
        return true;
    }

    static float StepDeltaTime(const dynamic_array<PlayableOutput*>& outputs)
    {
        if (outputs.empty())
            return 0.0f;
        const PlayableGraph* graph = outputs[0]->GetGraph();
        return graph != nullptr ? static_cast<float>(graph->GetLastDeltaTime()) : 0.0f;
    }

    static void RunControllerStep(const dynamic_array<PlayableOutput*>& outputs, bool force)
    {
        // An animator without a source yet makes and connects its controller playable.
        for (PlayableOutput* output : outputs)
        {
            Animator* animator = static_cast<AnimationPlayableOutput*>(output)->GetTarget();
            if (animator != nullptr && output->GetSourcePlayable() == nullptr)
                animator->Prepare();
        }
        dynamic_array<WeightedPlayable> inputSlots(kMemTempJobAlloc);
        dynamic_array<AnimatorJob> jobs(kMemTempAlloc);
        CollectJobs(outputs, true, force, jobs, inputSlots);
        dynamic_array<uint8_t> passes(kMemTempAlloc);
        GivePassBytes(jobs, passes);
        const float deltaTime = StepDeltaTime(outputs);
        const float unscaledDeltaTime = UnscaledDeltaTime();
        for (AnimatorJob& job : jobs)
        {
            const bool unscaled = job.animator->m_UpdateMode == kUpdateModeUnscaledTime && IsWorldPlaying();
            job.deltaTime = unscaled ? unscaledDeltaTime : deltaTime;
            SyncFence(job.animator->m_JobFence);
            job.animator->m_AvatarData.transformsWritten = false;
        }
        RunForEach<&AnimatorUpdate::ControllerJob>(jobs);
        // Until a pass may have run a script, an animator whose job found
        // nothing for a pass to do is left out of it; from then on every
        // animator goes through every pass.
        bool scripted = false;
        {
            const ImmediateDestructionRefused refused;
            for (size_t i = 0; i < jobs.size(); ++i)
            {
                AnimatorJob& job = jobs[i];
                if (!scripted && (passes[i] & kMainPassMessages) == 0)
                    continue;
                scripted = true;
                if (StillBound(job))
                    FireEvents(job);
                if (StillBound(job))
                    FireStateMachineBehaviours(job, kStateMessageEnter | kStateMessageExit | kStateMessageUpdate);
            }
        }
        for (size_t i = 0; i < jobs.size(); ++i)
        {
            AnimatorJob& job = jobs[i];
            if (!scripted && (passes[i] & (kMainPassMove | kMainPassStartStage | kMainPassCulled)) == 0)
                continue;
            if (!Alive(job))
                continue;
            Animator& animator = *job.animator;
            for (AnimatorControllerPlayable* controller : animator.m_ControllerPlayables)
                controller->AdvanceStartStage();
            if ((scripted || (passes[i] & kMainPassMove) != 0) && StillBound(job) && animator.m_UpdateBuffers != nullptr)
            {
                scripted = true;
                MovePass(job);
            }
            if (Alive(job) && animator.m_Visible == 0 && deltaTime != 0.0f)
                animator.m_AvatarData.forceUpdate = false;
        }
    }

    static void RunEvaluationStep(const dynamic_array<PlayableOutput*>& outputs, bool force)
    {
        dynamic_array<WeightedPlayable> inputSlots(kMemTempJobAlloc);
        dynamic_array<AnimatorJob> jobs(kMemTempAlloc);
        CollectJobs(outputs, false, force, jobs, inputSlots);
        dynamic_array<uint8_t> passes(kMemTempAlloc);
        GivePassBytes(jobs, passes);
        for (AnimatorJob& job : jobs)
            job.context.humanoidPass = job.context.humanoid;
        const float stepDeltaTime = StepDeltaTime(outputs);
        const float unscaledDeltaTime = UnscaledDeltaTime();
        for (AnimatorJob& job : jobs)
        {
            const bool unscaled = job.animator->m_UpdateMode == kUpdateModeUnscaledTime && IsWorldPlaying();
            job.deltaTime = unscaled ? unscaledDeltaTime : stepDeltaTime;
        }
        if (WritesInHierarchyJobs(jobs))
        {
            EvaluateAndWriteInHierarchyJobs(jobs, passes);
        }
        else
        {
            RunForEach<&AnimatorUpdate::EvaluationJob>(jobs);
            RunHumanStages(jobs);
            for (AnimatorJob& job : jobs)
            {
                if (!StillBound(job))
                    continue;
                ClearTreeFlags(job);
                WriteTransforms(job);
            }
        }
        // As in the controller step; a write-back may run scripts.
        const ImmediateDestructionRefused refused;
        bool scripted = false;
        for (size_t i = 0; i < jobs.size(); ++i)
        {
            if (!scripted && (passes[i] & kMainPassWriteBack) == 0)
                continue;
            scripted = true;
            WriteProperties(jobs[i], jobs[i].deltaTime);
        }
    }

    // ---- the humanoid stages of the evaluation step

    struct HumanoidJob
    {
        AnimatorJob* job;
        bool singleLayer; // the body comes from the one layer's pose
    };

    // Every output plays one of the animator's controller playables, none of more than one layer.
    static bool PlaysSingleLayer(const Animator& animator)
    {
        for (const AnimatorOutputEntry& entry : animator.m_Outputs)
        {
            const Playable* playable = AnimationPlayableOf(entry);
            bool single = false;
            for (const AnimatorControllerPlayable* controller : animator.m_ControllerPlayables)
                single = single || (static_cast<const Playable*>(controller) == playable && controller->GetLayerCount() <= 1);
            if (!single)
                return false;
        }
        return true;
    }

    static void HumanPoseJob(void* data, unsigned index)
    {
        const HumanoidJob& humanoid = (*static_cast<dynamic_array<HumanoidJob>*>(data))[index];
        Animator& animator = *humanoid.job->animator;
        RunHumanPoseStage(animator.m_AvatarData, *animator.m_UpdateBuffers->output, humanoid.singleLayer);
    }

    static void HumanFinishJob(void* data, unsigned index)
    {
        RunHumanFinishStage((*static_cast<dynamic_array<HumanoidJob>*>(data))[index].job->animator->m_AvatarData);
    }

    // The humanoids the IK pass asked to write, without the root (the move
    // pass writes it); the mark is cleared by the write.
    static void WriteHumanTransforms(dynamic_array<HumanoidJob>& humanoids)
    {
        for (HumanoidJob& humanoid : humanoids)
        {
            Animator& animator = *humanoid.job->animator;
            if (!GetHumanIKPass(animator.m_AvatarData))
                continue;
            SetHumanIKPass(animator.m_AvatarData, false);
            if (!animator.m_HasTransformHierarchy)
            {
                WriteSkeletonPose(*humanoid.job, true);
                continue;
            }
            if (WriteSkeletonTransforms(animator.m_AvatarData, RootTransform(animator)))
                animator.m_AvatarData.transformsWritten = true;
        }
    }

    // Script passes may unbind an animator: the later stages leave it out.
    static void KeepBound(dynamic_array<HumanoidJob>& humanoids)
    {
        humanoids.erase(std::remove_if(humanoids.begin(), humanoids.end(), [](const HumanoidJob& h) { return !StillBound(*h.job); }),
                        humanoids.end());
    }

    static bool HasIKPass(const Animator& animator, int32_t layer)
    {
        for (const AnimatorControllerPlayable* controller : animator.m_ControllerPlayables)
        {
            if (controller->HasLayerIKPass(layer))
                return true;
        }
        return false;
    }

    // Main thread: "OnAnimatorIK" with the layer index, then the behaviours' OnStateIK.
    static void IKPass(const AnimatorJob& job, int32_t layer)
    {
        Animator& animator = *job.animator;
        GameObject* gameObject = animator.GetGameObjectPtr();
        if (gameObject == nullptr)
            return;
        animator.m_Guards |= kAnimatorInAnimatorIK;
        if (gameObject->WillHandleMessage(BuiltinMessages::kOnAnimatorIK))
        {
            MessageData message(&NativeType::Int, layer);
            gameObject->SendMessageAny(BuiltinMessages::kOnAnimatorIK, message);
        }
        if (StillBound(job))
        {
            const ImmediateDestructionRefused refused;
            FireStateMachineBehaviours(job, kStateMessageIK, layer);
        }
        if (Alive(job))
            animator.m_Guards &= ~kAnimatorInAnimatorIK;
    }

    // The human pose and finish jobs, the humanoids' transforms, then per
    // layer the IK passes of the layers that ask for one, each followed by
    // the finish jobs and the transforms again.
    static void RunHumanStages(dynamic_array<AnimatorJob>& jobs)
    {
        dynamic_array<HumanoidJob> humanoids(kMemTempAlloc);
        int32_t layers = 0;
        for (AnimatorJob& job : jobs)
        {
            if (!job.context.humanoidPass || !StillBound(job))
                continue;
            humanoids.push_back({&job, PlaysSingleLayer(*job.animator)});
            layers = std::max(layers, job.animator->m_LargestLayerCount);
        }
        if (humanoids.empty())
            return;
        RunForEach<&AnimatorUpdate::HumanPoseJob>(humanoids);
        RunForEach<&AnimatorUpdate::HumanFinishJob>(humanoids);
        WriteHumanTransforms(humanoids);
        for (int32_t layer = 0; layer < layers; ++layer)
        {
            bool anyAsked = false;
            for (HumanoidJob& humanoid : humanoids)
            {
                const AnimatorJob& job = *humanoid.job;
                const bool asked = StillBound(job) && HasIKPass(*job.animator, layer);
                if (asked)
                    IKPass(job, layer);
                if (StillBound(job))
                    SetHumanIKPass(job.animator->m_AvatarData, asked);
                anyAsked = anyAsked || asked;
            }
            KeepBound(humanoids);
            // The finish stage and the write act only on the humanoids whose
            // layer asked: a layer nobody asked for schedules no jobs.
            if (!anyAsked)
                continue;
            RunForEach<&AnimatorUpdate::HumanFinishJob>(humanoids);
            WriteHumanTransforms(humanoids);
        }
        for (HumanoidJob& humanoid : humanoids)
            FinishHumanoidUpdate(humanoid.job->animator->m_AvatarData, humanoid.job->deltaTime);
    }
};

void Animator::ReleaseUpdateBuffers()
{
    AnimatorUpdateBuffers* buffers = m_UpdateBuffers;
    if (buffers == nullptr)
        return;
    m_UpdateBuffers = nullptr;
    gaitrix::DestroySkeletonPose(buffers->globalPose, m_Allocator);
    gaitrix::DestroyValueArrayWeight(buffers->weights, m_Allocator);
    gaitrix::DestroyAnimationNodeOutput(buffers->scratch, m_Allocator);
    gaitrix::DestroyAnimationNodeOutput(buffers->output, m_Allocator);
    gaitrix::DestroyValueArray(buffers->defaults, m_Allocator);
    KESTU_DELETE(buffers, kMemAnimation);
}

AnimatorRootMotionResults Animator::GetRootMotionResults() const
{
    if (m_UpdateBuffers == nullptr)
        return {};
    const AnimatorRootMotion& motion = m_UpdateBuffers->rootMotion;
    return {motion.deltaPosition, motion.deltaRotation, motion.velocity, motion.angularVelocity};
}

void Animator::UpdateOutputs(const dynamic_array<PlayableOutput*>& outputs, bool controllerStep, bool evaluationStep, bool force)
{
    if (controllerStep)
        AnimatorUpdate::RunControllerStep(outputs, force);
    if (evaluationStep)
        AnimatorUpdate::RunEvaluationStep(outputs, force);
}

void Animator::ControllerStep(const dynamic_array<PlayableOutput*>& outputs) { UpdateOutputs(outputs, true, false, false); }

void Animator::EvaluationStep(const dynamic_array<PlayableOutput*>& outputs) { UpdateOutputs(outputs, false, true, false); }
