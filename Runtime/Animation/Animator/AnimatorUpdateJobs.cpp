// Collecting a step's jobs, one per animator, and what runs inside them
// on the job threads: binding and checking the playable trees, evaluating
// the inputs, the controller job with its root motion and the evaluation
// job. Each job reads only its animator's bindings and trees and writes
// only its buffers, and leaves the main thread the passes it has work for.
#include "Runtime/Animation/Animator/AnimatorUpdateInternal.h"

namespace
{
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
} // namespace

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
void AnimatorUpdate::CollectJobs(const dynamic_array<PlayableOutput*>& outputs, bool controllerStep, bool force, dynamic_array<AnimatorJob>& jobs,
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
        AnimationPlayable* playable = OutputAnimationPlayable(*output);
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
bool AnimatorUpdate::SameTrees(const AnimatorJob& job)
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
void AnimatorUpdate::BindTrees(const AnimatorJob& job)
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
bool AnimatorUpdate::TreesAlreadyCleared(const AnimatorJob& job)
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
void AnimatorUpdate::ClearTreeFlags(const AnimatorJob& job)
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
void AnimatorUpdate::EvaluateInputs(AnimatorJob& job)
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
bool AnimatorUpdate::FirstPassIsRead(const AnimatorJob& job)
{
    const gaitrix::XformValueSlots& root = job.context.rootSlots;
    return job.context.rootMotion || job.context.IsHumanoid() || root.tIndex >= 0 || root.qIndex >= 0 || root.sIndex >= 0 ||
           DrivesParameters(*job.animator);
}

bool AnimatorUpdate::DrivesParameters(const Animator& animator)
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
void AnimatorUpdate::PrepareParameterCurves(AnimatorJob& job)
{
    gaitrix::ValueArray& defaults = *job.animator->m_UpdateBuffers->defaults;
    for (const AnimatorControllerPlayable* controller : job.animator->m_ControllerPlayables)
        controller->ReadParameterCurveDefaults(defaults.m_FloatValues.Get(), defaults.m_FloatCount);
}

void AnimatorUpdate::WriteParameterCurves(AnimatorJob& job)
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
bool AnimatorUpdate::ReadsRootScale(const AnimatorJob& job)
{
    const Animator& animator = *job.animator;
    const gaitrix::AvatarConstant* avatar = animator.m_AvatarData.constant;
    return !animator.m_HasTransformHierarchy || job.context.IsHumanoid() || animator.m_UpdateBuffers->output->m_RootMotion != nullptr ||
           (avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull());
}

void AnimatorUpdate::ControllerJob(void* data, unsigned index)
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
uint8_t AnimatorUpdate::ControllerMainPasses(const AnimatorJob& job)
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
uint8_t AnimatorUpdate::EvaluationMainPasses(const AnimatorJob& job, bool transformsChanged)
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
void AnimatorUpdate::ComputeRootMotion(AnimatorJob& job)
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

void AnimatorUpdate::EvaluationJob(void* data, unsigned index)
{
    AnimatorJob& job = (*static_cast<dynamic_array<AnimatorJob>*>(data))[index];
    if (!StillBound(*job.animator))
        return;
    EvaluateInputs<false>(job);
}

// The hierarchy jobs evaluate without the root-motion pass.
template void AnimatorUpdate::EvaluateInputs<true>(AnimatorJob& job);
template void AnimatorUpdate::EvaluateInputs<false>(AnimatorJob& job);
