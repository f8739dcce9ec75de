// What the files of the animators' per-frame update share: the records a
// step keeps per animator and the one struct, a friend of the animator,
// whose statics do the work. The struct is split over the files named in
// the groups below by their place in the frame: collecting the jobs, the
// jobs themselves, the main-thread passes after them, the hierarchy jobs,
// the step drivers and the humanoid stages. Only those files include this.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Animation/Animator/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animation/Animator/AnimatorHumanoid.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Avatar/RootMotionBlend.h"
#include "Runtime/Animation/Gaitrix/Clip/BoundValues.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"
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
    const ClipSetGenericBindings* clipSet = nullptr;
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

// The update's access to the animator's own state.
struct AnimatorUpdate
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

    // Runs the function for every entry, as jobs on the queue when there is one.
    template <JobForEachFunc Function, class Entries>
    static void RunForEach(Entries& entries)
    {
        RunAsThreadJobs(Function, &entries, static_cast<unsigned>(entries.size()));
    }

    static Vector3f ToVector3(const gaitrix::float4& v) { return Vector3f(v.x, v.y, v.z); }

    static Quaternionf NormalizedOrIdentity(const Quaternionf& q) { return Dot(q, q) > 1e-30f ? Normalize(q) : Quaternionf::identity; }

    // ==== Buffers and the job records

    // The transform whose channels are the root's: the binding root.
    static Transform* RootTransform(const Animator& animator) { return animator.GetAvatarRoot(); }

    // The animator's buffers, made at its first update over a bound clip set.
    static AnimatorUpdateBuffers* Buffers(Animator& animator)
    {
        const AnimatorGenericBindings* bindings = animator.m_GenericBindings;
        if (animator.m_UpdateBuffers != nullptr && bindings != nullptr && bindings->GetClipSet() != nullptr && bindings->GetClipSet()->clipSet != nullptr)
            return animator.m_UpdateBuffers;
        return MakeBuffers(animator);
    }
    static AnimatorUpdateBuffers* MakeBuffers(Animator& animator);
    static void FillDefaults(const AnimatorGenericBindings& bindings, gaitrix::ValueArray& values);
    static bool StillBound(const Animator& animator) { return animator.IsBound() && animator.m_GenericBindings != nullptr; }

    static void GivePassBytes(dynamic_array<AnimatorJob>& jobs, dynamic_array<uint8_t>& passes);

    // Main thread, after script calls: the animator still exists (and is bound).
    static bool Alive(const AnimatorJob& job) { return Object::IDToPointer(job.animatorID) == job.animator; }
    static bool StillBound(const AnimatorJob& job) { return Alive(job) && StillBound(*job.animator); }

    // ==== Collecting the jobs and what runs inside them (AnimatorUpdateJobs.cpp)

    // The animation playable an output or an output record feeds its
    // animator from: the source itself in the common case, decided here
    // for every output of both steps each frame.
    static AnimationPlayable* OutputAnimationPlayable(const PlayableOutput& output)
    {
        Playable* source = output.GetSourcePlayableEvenDestroyed();
        if (source != nullptr && source->GetPlayableType() == kPlayableTypeAnimation)
            return AsAnimationPlayable(source);
        return AsAnimationPlayable(AnimationPlayableOf(output));
    }
    static AnimationPlayable* OutputAnimationPlayable(const AnimatorOutputEntry& entry)
    {
        Playable* source = entry.source.GetObject();
        if (source != nullptr && source->GetPlayableType() == kPlayableTypeAnimation)
            return AsAnimationPlayable(source);
        return AsAnimationPlayable(AnimationPlayableOf(entry));
    }

    static void CollectJobs(const dynamic_array<PlayableOutput*>& outputs, bool controllerStep, bool force, dynamic_array<AnimatorJob>& jobs,
                            dynamic_array<WeightedPlayable>& inputSlots);
    static bool SameTrees(const AnimatorJob& job);
    static void BindTrees(const AnimatorJob& job);
    static bool TreesAlreadyCleared(const AnimatorJob& job);
    static void ClearTreeFlags(const AnimatorJob& job);
    template <bool RootMotionPass>
    static void EvaluateInputs(AnimatorJob& job);
    static bool FirstPassIsRead(const AnimatorJob& job);
    static bool DrivesParameters(const Animator& animator);
    static void PrepareParameterCurves(AnimatorJob& job);
    static void WriteParameterCurves(AnimatorJob& job);
    static bool ReadsRootScale(const AnimatorJob& job);
    static void ControllerJob(void* data, unsigned index);
    static uint8_t ControllerMainPasses(const AnimatorJob& job);
    static uint8_t EvaluationMainPasses(const AnimatorJob& job, bool transformsChanged);
    static void ComputeRootMotion(AnimatorJob& job);
    static void EvaluationJob(void* data, unsigned index);

    // ==== Main-thread passes after the jobs (AnimatorMainThreadPasses.cpp)

    static void FireEvents(AnimatorJob& job);
    static bool FireStateMachineBehaviours(const AnimatorJob& job, uint32_t mask, int32_t onlyLayer = -1);
    static void MovePass(AnimatorJob& job);
    static void WriteCorePose(const AnimatorJob& job);
    static void ApplyBuiltinRootMotion(const AnimatorJob& job);
    static void WriteRootChannels(const AnimatorJob& job);
    static void WriteSkeletonPose(AnimatorJob& job, bool afterHumanStage = false);
    static void WriteTransforms(AnimatorJob& job);
    static AnimatorTransformValues TransformValues(AnimatorUpdateBuffers& buffers);
    static void WriteProperties(AnimatorJob& job, float deltaTime);

    // ==== Evaluation and writes in one job per transform hierarchy (AnimatorHierarchyWriteJobs.cpp)

    // The animators of one hierarchy, in batch order.
    struct HierarchyWrites
    {
        AnimatorJob** first;
        uint32_t count;
    };

    static void EvaluateAndWriteJob(void* data, unsigned index);
    static bool WritesInHierarchyJobs(dynamic_array<AnimatorJob>& jobs);
    static void EvaluateAndWriteInHierarchyJobs(dynamic_array<AnimatorJob>& jobs, const dynamic_array<uint8_t>& passes);

    // ==== The two step drivers (AnimatorSteps.cpp)

    static float UnscaledDeltaTime();
    static bool OutputsValid(const Animator& animator);
    static float StepDeltaTime(const dynamic_array<PlayableOutput*>& outputs);
    static void RunControllerStep(const dynamic_array<PlayableOutput*>& outputs, bool force);
    static void RunEvaluationStep(const dynamic_array<PlayableOutput*>& outputs, bool force);

    // ==== The humanoid stages of the evaluation step (AnimatorHumanoidPass.cpp)

    struct HumanoidJob
    {
        AnimatorJob* job;
        bool singleLayer; // the body comes from the one layer's pose
    };

    static bool PlaysSingleLayer(const Animator& animator);
    static void HumanPoseJob(void* data, unsigned index);
    static void HumanFinishJob(void* data, unsigned index);
    static void WriteHumanTransforms(dynamic_array<HumanoidJob>& humanoids);
    static void KeepBound(dynamic_array<HumanoidJob>& humanoids);
    static bool HasIKPass(const Animator& animator, int32_t layer);
    static void IKPass(const AnimatorJob& job, int32_t layer);
    static void RunHumanStages(dynamic_array<AnimatorJob>& jobs);
};
