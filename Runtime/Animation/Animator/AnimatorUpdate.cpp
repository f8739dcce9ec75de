// The animators' per-frame update. The director calls the controller step
// and the evaluation step once per phase with every animation output of
// that phase; both batch the animators the outputs target: the evaluation
// of each animator's playable trees runs as one job per animator (they read
// only that animator's bindings and trees and write only its buffers), and
// everything that may run script code or touch other objects (animation
// events, the root's write, transform and property writes) runs afterwards
// on the main thread, animator by animator in batch order, re-checking
// after every script call that the animator is still bound.
#include "Runtime/Animation/Animator/AnimatorUpdateInternal.h"

// The buffers over the current bindings, made when missing; null while
// the animator has no curve bindings.
AnimatorUpdateBuffers* AnimatorUpdate::MakeBuffers(Animator& animator)
{
    const AnimatorGenericBindings* bindings = animator.m_GenericBindings;
    if (bindings == nullptr || bindings->GetClipSet() == nullptr || bindings->GetClipSet()->clipSet == nullptr)
        return nullptr;
    if (animator.m_UpdateBuffers != nullptr)
        return animator.m_UpdateBuffers;
    const ClipSetGenericBindings& clipSet = *bindings->GetClipSet();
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
void AnimatorUpdate::FillDefaults(const AnimatorGenericBindings& bindings, gaitrix::ValueArray& values)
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

// One pass byte per job, every bit set until the job says otherwise.
void AnimatorUpdate::GivePassBytes(dynamic_array<AnimatorJob>& jobs, dynamic_array<uint8_t>& passes)
{
    passes.resize_initialized(jobs.size(), kMainPassAll);
    for (size_t i = 0; i < jobs.size(); ++i)
        jobs[i].mainPasses = &passes[i];
}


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
