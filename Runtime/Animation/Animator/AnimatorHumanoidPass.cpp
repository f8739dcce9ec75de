// The humanoid stages of the evaluation step, after the evaluation jobs
// and before the transform writes: the human pose and finish jobs, the
// humanoids' transforms, then layer by layer the IK passes (script calls
// on the main thread), each followed by the finish jobs and the writes.
#include "Runtime/Animation/Animator/AnimatorUpdateInternal.h"

// Every output plays one of the animator's controller playables, none of more than one layer.
bool AnimatorUpdate::PlaysSingleLayer(const Animator& animator)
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

void AnimatorUpdate::HumanPoseJob(void* data, unsigned index)
{
    const HumanoidJob& humanoid = (*static_cast<dynamic_array<HumanoidJob>*>(data))[index];
    Animator& animator = *humanoid.job->animator;
    RunHumanPoseStage(animator.m_AvatarData, *animator.m_UpdateBuffers->output, humanoid.singleLayer);
}

void AnimatorUpdate::HumanFinishJob(void* data, unsigned index)
{
    RunHumanFinishStage((*static_cast<dynamic_array<HumanoidJob>*>(data))[index].job->animator->m_AvatarData);
}

// The humanoids the IK pass asked to write, without the root (the move
// pass writes it); the mark is cleared by the write.
void AnimatorUpdate::WriteHumanTransforms(dynamic_array<HumanoidJob>& humanoids)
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
void AnimatorUpdate::KeepBound(dynamic_array<HumanoidJob>& humanoids)
{
    humanoids.erase(std::remove_if(humanoids.begin(), humanoids.end(), [](const HumanoidJob& h) { return !StillBound(*h.job); }),
                    humanoids.end());
}

bool AnimatorUpdate::HasIKPass(const Animator& animator, int32_t layer)
{
    for (const AnimatorControllerPlayable* controller : animator.m_ControllerPlayables)
    {
        if (controller->HasLayerIKPass(layer))
            return true;
    }
    return false;
}

// Main thread: "OnAnimatorIK" with the layer index, then the behaviours' OnStateIK.
void AnimatorUpdate::IKPass(const AnimatorJob& job, int32_t layer)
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
void AnimatorUpdate::RunHumanStages(dynamic_array<AnimatorJob>& jobs)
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
