// The main-thread passes after a step's jobs, animator by animator in
// batch order: animation events and state-machine behaviours, the move pass
// with root motion, and the writes of the root, the pose, the transforms
// and the bound properties. Anything here may run script code, so each
// pass re-checks that the animator is still bound.
#include "Runtime/Animation/Animator/AnimatorUpdateInternal.h"

void AnimatorUpdate::FireEvents(AnimatorJob& job)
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
bool AnimatorUpdate::FireStateMachineBehaviours(const AnimatorJob& job, uint32_t mask, int32_t onlyLayer)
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
void AnimatorUpdate::MovePass(AnimatorJob& job)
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

void AnimatorUpdate::WriteCorePose(const AnimatorJob& job)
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
void AnimatorUpdate::ApplyBuiltinRootMotion(const AnimatorJob& job)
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

void AnimatorUpdate::WriteRootChannels(const AnimatorJob& job)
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
void AnimatorUpdate::WriteSkeletonPose(AnimatorJob& job, bool afterHumanStage)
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
void AnimatorUpdate::WriteTransforms(AnimatorJob& job)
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
AnimatorTransformValues AnimatorUpdate::TransformValues(AnimatorUpdateBuffers& buffers)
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

void AnimatorUpdate::WriteProperties(AnimatorJob& job, float deltaTime)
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
