/*
 * Runs the controller's state machines for a frame and passes their results to the graph.
 * PrepareFrame starts the evaluation, which runs the machines in index order, then resets the
 * consumed triggers, applies the state fields to the clip inputs and updates the layer weights.
 * The machines share the parameter values and the scratch workspace in m_Memory, so the order of
 * these steps matters. The start stage lives there too: PrepareFrame moves it from 0 to 1 and
 * AdvanceStartStage from 1 to 2.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineEvaluation.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/ControllerStateMixers.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Director/FrameData.h"

using namespace gaitrix;

const dynamic_array<PPtr<VurdelBehaviour>>* AnimatorControllerPlayable::GetStateMachineBehaviourList() const
{
    // Null means no controller; a controller without behaviours gives an empty list.
    return m_Controller != nullptr ? &m_StateMachineBehaviours : nullptr;
}

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetStateMachineBehaviourDescription() const
{
    return m_Controller != nullptr ? &m_Controller->GetStateMachineBehaviourVectorDescription() : nullptr;
}

int32_t AnimatorControllerPlayable::ComputeMotionSetWeights(uint32_t s) const
{
    // Writes one weight per motion set into the shared scratch array and returns the layer playing
    // set 0, or -1 for none. For layer 0 with set 0 and layer 1 with set 1, weight 0.3 and timing
    // on, the weights are (1, 0.3) and the result is 0.
    const ControllerConstant& constant = *m_Memory.constant;
    float* weights = m_Memory.workspace->motionSetWeights;
    int32_t mainLayer = -1;
    for (uint32_t j = 0; j < constant.m_LayerCount; ++j)
    {
        const LayerConstant& layer = *constant.m_LayerArray[j];
        if (layer.m_StateMachineIndex != s)
            continue;
        const uint32_t m = layer.m_StateMachineMotionSetIndex;
        if (m == 0)
        {
            mainLayer = static_cast<int32_t>(j);
            weights[m] = 1.0f;
        }
        else
        {
            // A synced layer that does not affect timing counts as 0 here, whatever its layer
            // weight.
            weights[m] = layer.m_SyncedLayerAffectsTiming ? m_Memory.memory->m_LayerWeights[j] : 0.0f;
        }
    }
    return mainLayer;
}

int32_t AnimatorControllerPlayable::PrepareStateMachineInput(uint32_t s, float deltaTime, StateMachineInput& input)
{
    const ControllerConstant& constant = *m_Memory.constant;
    const StateMachineConstant& machine = *constant.m_StateMachineArray[s];
    // The array is reused by all machines, so the previous one's weights are cleared first. For
    // the same reason the prepared input holds only until the next machine is prepared.
    for (uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
        m_Memory.workspace->motionSetWeights[m] = 0.0f;
    const int32_t mainLayer = ComputeMotionSetWeights(s);
    const ClipSetGenericBindings* bindings = m_Controller->GetClipSetBindings();
    input.deltaTime = deltaTime;
    input.clips = bindings != nullptr ? bindings->clipSet : nullptr;
    input.speed = m_Memory.input->speed;
    input.values = m_Memory.memory->m_Values.Get();
    input.motionSetWeights = m_Memory.workspace->motionSetWeights;
    // Without a main layer there is no request to read, and the layer index below falls back to 0.
    input.request = mainLayer >= 0 ? &m_Memory.input->requests[mainLayer] : nullptr;
    input.evaluationPhase = m_Memory.memory->m_FirstEval;
    input.messenger = &m_Messenger;
    input.layerIndex = mainLayer >= 0 ? mainLayer : 0;

    StateMachineScratch& scratch = *m_Memory.workspace->stateMachines[s];
    scratch.values = constant.m_Values.Get();
    // All machines get the same reset flags, so a trigger consumed by any of them is found by
    // ResetConsumedTriggers.
    scratch.triggerResets = m_Memory.workspace->triggerResets;
    // The slots of all machines lie in one array. With starts (0, 2), machine 1's begin at slot 2;
    // a machine without a start entry gets null.
    m_Memory.workspace->frameOutputs[s]->playables = s < m_MixerSlotStart.size() ? m_MixerSlots.data() + m_MixerSlotStart[s] : nullptr;
    return mainLayer;
}

void AnimatorControllerPlayable::EvaluateStateMachine(uint32_t s, float deltaTime)
{
    StateMachineInput input;
    PrepareStateMachineInput(s, deltaTime, input);
    StateMachineFrameOutput& output = *m_Memory.workspace->frameOutputs[s];
    StateMachineMemory& memory = *m_Memory.memory->m_StateMachineMemory[s];
    gaitrix::EvaluateStateMachine(*m_Memory.constant->m_StateMachineArray[s], input, output, memory, *m_Memory.workspace->stateMachines[s]);
    // Each of these cases marks the whole controller as changed. The mark is cleared once per
    // EvaluateStateMachines, so a later machine without a change does not undo it.
    if (memory.m_InInterruptedTransition || output.interrupted || output.transitionFinished)
    {
        m_StateChanged = 1;
        NotePlayableTreeChange(); // the next clearing walk has a flag to clear
    }
    // The one-frame flag holds for the evaluation that set it.
    memory.m_ResetPlayableGraph = false;
}

void AnimatorControllerPlayable::ApplyStateFieldsToClips()
{
    // Visits the clip inputs of both sides, including those at no weight.
    for (ControllerStateMachineMixer* mixer : m_OwnedMixers)
    {
        for (uint32_t side = 0; side < 2; ++side)
        {
            ControllerStateMixer& stateMixer = mixer->Side(side);
            for (uint32_t k = 0; k < stateMixer.GetClipInputCount(); ++k)
                stateMixer.ClipInput(k).ApplyStateFields();
        }
    }
}

void AnimatorControllerPlayable::ResetConsumedTriggers()
{
    bool* consumed = m_Memory.workspace->triggerResets;
    ValueArray* values = m_Memory.memory->m_Values.Get();
    const ValueArrayConstant* parameters = m_Memory.constant->m_Values.Get();
    // The null tests sit in the loop condition, so a controller without parameters or values does
    // nothing here.
    for (uint32_t i = 0; consumed != nullptr && values != nullptr && parameters != nullptr && i < parameters->m_Count; ++i)
    {
        const ValueConstant& parameter = parameters->m_ValueArray[i];
        // Bools and triggers share the bool array, and m_Index is the slot there, not the
        // parameter's position i. Other types have to be skipped, as their index counts in another
        // array.
        if ((parameter.m_Type == kBoolType || parameter.m_Type == kTriggerType) && consumed[parameter.m_Index])
        {
            // The value and its flag are cleared together, so the consumed trigger reads false in
            // the next evaluation.
            values->m_BoolValues[parameter.m_Index] = false;
            consumed[parameter.m_Index] = false;
        }
    }
}

void AnimatorControllerPlayable::EvaluateStateMachines(float deltaTime)
{
    // Cleared before the validity test, so an invalid playable reports no change.
    m_StateChanged = 0;
    if (!IsValid())
        return;
    const ValueArrayConstant* parameters = m_Memory.constant->m_Values.Get();
    // Flags may be left over from an evaluation that returned early below; kept, they would reset
    // a parameter nobody consumed this time.
    for (uint32_t i = 0; parameters != nullptr && i < parameters->m_Count; ++i)
    {
        const ValueConstant& parameter = parameters->m_ValueArray[i];
        if (parameter.m_Type == kBoolType || parameter.m_Type == kTriggerType)
            m_Memory.workspace->triggerResets[parameter.m_Index] = false;
    }
    for (uint32_t s = 0; s < m_Memory.constant->m_StateMachineCount; ++s)
    {
        EvaluateStateMachine(s, deltaTime);
        // A behaviour may have destroyed the playable or released the controller.
        if (!CanSendStateMachineMessages())
            return;
    }
    // Waits until all machines have run: the values are shared, and resetting earlier would hide a
    // trigger from the machines with higher indices.
    ResetConsumedTriggers();
    ApplyStateFieldsToClips();
    UpdateLayerWeights();
}

void AnimatorControllerPlayable::PrepareFrame(const FrameData& frame)
{
    // The state machines drive the graph the playable built below input 0.
    if (!IsValid() || GetInputCount() < 1 || GetInput(0) == nullptr || m_Memory.memory->m_InPlayback)
        return;
    const float deltaTime = static_cast<float>(frame.deltaTime);
    // Time has to pass before the start stage is entered: a zero step leaves it at 0. The test for
    // 0 keeps a controller at stage 2 from falling back to 1.
    if (deltaTime != 0.0f && m_Memory.memory->m_FirstEval == 0)
        m_Memory.memory->m_FirstEval = 1;
    EvaluateStateMachines(deltaTime);
    // Tested after the evaluation, so binding flags raised during it are acted on in the same
    // frame.
    if (m_BindingsDirty || !m_BindingsAllocated || m_DescendantBindingsDirty)
        MarkChainTopForRebinding();
}

void AnimatorControllerPlayable::AdvanceStartStage()
{
    // Only stage 1 advances; stages 0 and 2 stay as they are.
    if (IsInFirstStartStage())
        m_Memory.memory->m_FirstEval = 2;
}

// Validity comes first because the memory is dereferenced right after it.
bool AnimatorControllerPlayable::IsInFirstStartStage() const { return IsValid() && m_Memory.memory->m_FirstEval == 1; }

void AnimatorControllerPlayable::LinkReferences(ReferenceList& owner)
{
    if (m_Controller != nullptr)
        m_Controller->AddUser(owner);
    AnimationPlayable::LinkReferences(owner);
}

void AnimatorControllerPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (!IsValid())
        return;
    // Clips are appended in the controller's order; references that no longer resolve are left out
    // and repeated ones are kept, so positions may differ from the controller's list.
    for (const PPtr<AnimationClip>& reference : m_Controller->GetAnimationClips())
    {
        if (AnimationClip* clip = reference.Get())
            clips.push_back(clip);
    }
}
