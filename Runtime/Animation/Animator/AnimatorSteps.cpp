// The two step drivers the director calls once per phase: the controller
// step, then the evaluation step. Each collects the jobs, runs them, then
// the main-thread passes in order; the evaluation step runs the humanoid
// stages between the evaluation and the writes.
#include "Runtime/Animation/Animator/AnimatorUpdateInternal.h"

float AnimatorUpdate::UnscaledDeltaTime()
{
    const DirectorManager* director = GetDirectorManager();
    return director != nullptr ? director->GetFrameTime().unscaledDeltaTime : 0.0f;
}

// The AND over the outputs of some weight: each has a bound animation playable.
bool AnimatorUpdate::OutputsValid(const Animator& animator)
{
    for (const AnimatorOutputEntry& entry : animator.m_Outputs)
    {
        const PlayableOutput* output = entry.output.GetObject();
        if (output == nullptr || !(output->GetWeight() > 0.0f))
            continue;
        const AnimationPlayable* playable = OutputAnimationPlayable(entry);
        if (playable == nullptr || !playable->GetBindingsAllocated())
            return false;
    }
    return true;
}

float AnimatorUpdate::StepDeltaTime(const dynamic_array<PlayableOutput*>& outputs)
{
    if (outputs.empty())
        return 0.0f;
    const PlayableGraph* graph = outputs[0]->GetGraph();
    return graph != nullptr ? static_cast<float>(graph->GetLastDeltaTime()) : 0.0f;
}

void AnimatorUpdate::RunControllerStep(const dynamic_array<PlayableOutput*>& outputs, bool force)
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

void AnimatorUpdate::RunEvaluationStep(const dynamic_array<PlayableOutput*>& outputs, bool force)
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
