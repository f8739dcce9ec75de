/*
 * Builds, fills and tears down the tree of playables that one controller drives below its input 0.
 * BuildGraph needs the blocks of LoadController: it creates the layer mixer, gives each layer a
 * state mixer with a current and a next side, and files the wrapper of that block in a slot table
 * keyed by state machine and motion set. It then starts the state machines and sets the layer
 * weights from their memory. AssignStateClips later finds the same wrappers through the table and
 * puts the clips of the blend trees into them. The playables belong to the graph, the wrappers to
 * m_OwnedMixers.
 */
#include <algorithm>

#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineEvaluation.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"
#include "Runtime/Animation/Playables/AnimationStateMixer.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/ControllerStateMixers.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Director/PlayableGraph.h"

using namespace gaitrix;

namespace
{
// Appends the playable as the target's next input at the weight.
template <class T>
T* AppendInput(PlayableGraph& graph, Playable& target, float weight)
{
    T* playable = graph.CreatePlayable<T>();
    ConnectPlayables(playable, &target, -1, -1);
    // The connection just made took the last port, so the weight belongs to count - 1: after three
    // clips the fill pose sits at port 3.
    target.SetInputWeight(static_cast<uint32_t>(target.GetInputCount() - 1), weight);
    // Clears the flag of the new playable only. The target's flag is cleared by the caller once
    // all its inputs are in place.
    playable->ClearOwnInputsChanged();
    return playable;
}

// A side of a state mixer: N clip playables and the fill pose, all at weight 0.
AnimationMixerPlayable* AppendSide(PlayableGraph& graph, AnimationMixerPlayable& stateMixer, uint32_t leafCapacity, AnimationPosePlayable*& fill,
                                   dynamic_array<AnimationClipPlayable*>& clips)
{
    AnimationMixerPlayable* side = AppendInput<AnimationMixerPlayable>(graph, stateMixer, 0.0f);
    // The clips take ports 0 to leafCapacity - 1 in the order they enter the list, and the fill
    // pose follows at port leafCapacity.
    for (uint32_t k = 0; k < leafCapacity; ++k)
        clips.push_back(AppendInput<AnimationClipPlayable>(graph, *side, 0.0f));
    fill = AppendInput<AnimationPosePlayable>(graph, *side, 0.0f);
    side->ClearOwnInputsChanged();
    return side;
}
} // namespace

AnimationLayerMixerPlayable* AnimatorControllerPlayable::GetLayerMixer() const
{
    // The unchecked cast holds because BuildGraph stores nothing but a layer mixer's handle here.
    // The result is null while no graph is built, which the callers test.
    return static_cast<AnimationLayerMixerPlayable*>(m_LayerMixer.GetObject());
}

ControllerStateMachineMixer* AnimatorControllerPlayable::GetStateMachineMixer(uint32_t stateMachine, uint32_t motionSet) const
{
    // The size test comes first, as the table is empty until a graph is built. The motion set test
    // keeps the index inside the machine's own slots: with machines of 2 and 1 motion sets the
    // starts are 0 and 2, and (0, 2) would otherwise answer the mixer of (1, 0).
    if (stateMachine >= m_MixerSlotStart.size() || !IsValid() || motionSet >= m_Memory.constant->m_StateMachineArray[stateMachine]->m_MotionSetCount)
        return nullptr;
    return static_cast<ControllerStateMachineMixer*>(m_MixerSlots[m_MixerSlotStart[stateMachine] + motionSet]);
}

void AnimatorControllerPlayable::DestroyGraph()
{
    if (AnimationLayerMixerPlayable* layerMixer = GetLayerMixer())
        GetGraph()->DestroySubgraph(layerMixer->GetHandle());
    m_LayerMixer = PlayableHandle();
    // Deletion goes through the owning list, which has one entry per layer. The slots hold the
    // same pointers without owning them, so both lists are emptied together.
    for (ControllerStateMachineMixer* mixer : m_OwnedMixers)
        KESTU_DELETE(mixer, kMemAnimation);
    m_OwnedMixers.clear_dealloc();
    m_MixerSlots.clear_dealloc();
    m_MixerSlotStart.clear_dealloc();
}

void AnimatorControllerPlayable::BuildGraph()
{
    // Setting a controller has already destroyed the graph, and this second call then finds
    // nothing left. It keeps a direct rebuild from adding a second layer mixer.
    DestroyGraph();
    if (!IsValid() || GetGraph() == nullptr)
        return;
    PlayableGraph& graph = *GetGraph();
    const ControllerConstant& constant = *m_Memory.constant;
    AnimationLayerMixerPlayable* layerMixer = graph.CreatePlayable<AnimationLayerMixerPlayable>();
    // Takes port 0 when an earlier build left the port behind, and adds one otherwise.
    // UpdateLayerWeights does nothing unless the layer mixer sits at input 0.
    ConnectPlayables(layerMixer, this, -1, GetInputCount() > 0 ? 0 : -1);
    layerMixer->ClearOwnInputsChanged();
    ClearOwnInputsChanged();
    m_LayerMixer = layerMixer->GetHandle();

    // Running sums of the motion set counts: counts of 2, 1 and 3 give the starts 0, 2 and 3 and
    // six slots. A slot stays null when no layer plays its pair.
    uint32_t slots = 0;
    for (uint32_t s = 0; s < constant.m_StateMachineCount; ++s)
    {
        m_MixerSlotStart.push_back(slots);
        slots += constant.m_StateMachineArray[s]->m_MotionSetCount;
    }
    m_MixerSlots.resize_initialized(slots, nullptr);

    // One block per layer: layers that share a state machine get their own.
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        const LayerConstant& layer = *constant.m_LayerArray[i];
        const uint32_t s = layer.m_StateMachineIndex;
        // The mixers built below have the running layout, so the memory must not still claim an
        // interrupted transition.
        m_Memory.memory->m_StateMachineMemory[s]->m_InInterruptedTransition = false;
        // Each pass adds exactly one input to the fresh layer mixer, so layer i is input i. The
        // mask call below and UpdateLayerWeights rely on that.
        AnimationMixerPlayable* stateMixer = AppendInput<AnimationMixerPlayable>(graph, *layerMixer, i == 0 ? 1.0f : m_Memory.memory->m_LayerWeights[i]);
        // The masks are the constant's: set once here rather than at every binding.
        layerMixer->SetLayerMask(static_cast<int32_t>(i), layer.m_SkeletonMask.Get(), layer.m_BodyMask);
        const uint32_t leafCapacity = m_Memory.workspace->stateMachines[s]->leafCapacity;
        // These lists only carry the clip playables from AppendSide to the wrapper; the graph
        // keeps the playables.
        dynamic_array<AnimationClipPlayable*> currentClips(kMemTempAlloc);
        dynamic_array<AnimationClipPlayable*> nextClips(kMemTempAlloc);
        AnimationPosePlayable* currentFill = nullptr;
        AnimationPosePlayable* nextFill = nullptr;
        // The port order is fixed: 0 for the current state, 1 for the next state, 2 for the pose.
        // The weight of 1 given to input 0 below therefore shows the current state alone.
        AnimationMixerPlayable* current = AppendSide(graph, *stateMixer, leafCapacity, currentFill, currentClips);
        AnimationMixerPlayable* next = AppendSide(graph, *stateMixer, leafCapacity, nextFill, nextClips);
        AppendInput<AnimationPosePlayable>(graph, *stateMixer, 0.0f);
        stateMixer->SetCurrentState(kStateMixerRunning);
        stateMixer->SetInputWeight(0, 1.0f);
        stateMixer->ClearOwnInputsChanged();
        ControllerStateMachineMixer* mixer = KESTU_NEW(ControllerStateMachineMixer, kMemAnimation)(stateMixer, current, next, currentFill, nextFill);
        // Both sides receive their clips in port order, so ClipInput(k) is port k of the side's
        // mixer.
        for (uint32_t k = 0; k < leafCapacity; ++k)
        {
            mixer->Side(0).AddClipInput(currentClips[k]);
            mixer->Side(1).AddClipInput(nextClips[k]);
        }
        m_OwnedMixers.push_back(mixer);
        m_MixerSlots[m_MixerSlotStart[s] + layer.m_StateMachineMotionSetIndex] = mixer;
    }
    layerMixer->ClearOwnInputsChanged();
    // The start comes after the loop because each machine's input points at the mixers in the
    // slots. The weights follow because they are read from the memory the start works on.
    StartStateMachines();
    UpdateLayerWeights();
}

void AnimatorControllerPlayable::StartStateMachines()
{
    const ControllerConstant& constant = *m_Memory.constant;
    const ValueArrayConstant* parameters = constant.m_Values.Get();
    for (uint32_t s = 0; s < constant.m_StateMachineCount; ++s)
    {
        // The reset flags are shared by all state machines, so they are cleared before each one
        // and no machine sees what the previous one consumed. They are indexed by bool slot, which
        // is why floats and integers, whose m_Index counts in other arrays, are skipped.
        for (uint32_t i = 0; parameters != nullptr && i < parameters->m_Count; ++i)
        {
            const ValueConstant& parameter = parameters->m_ValueArray[i];
            if (parameter.m_Type == kBoolType || parameter.m_Type == kTriggerType)
                m_Memory.workspace->triggerResets[parameter.m_Index] = false;
        }
        StateMachineInput input;
        PrepareStateMachineInput(s, 0.0f, input);
        // Must follow the preparation, which fills the input. The start then runs at speed 1 and
        // with zero time, whatever speed the animator has set.
        input.speed = 1.0f;
        gaitrix::StartStateMachine(*constant.m_StateMachineArray[s], input, *m_Memory.workspace->frameOutputs[s],
                                   *m_Memory.memory->m_StateMachineMemory[s], *m_Memory.workspace->stateMachines[s]);
    }
}

void AnimatorControllerPlayable::UpdateLayerWeights()
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (!IsValid() || layerMixer == nullptr || GetInputCount() < 1 || GetInput(0) != layerMixer)
        return;
    const ControllerConstant& constant = *m_Memory.constant;
    const uint32_t layers = std::min(constant.m_LayerCount, static_cast<uint32_t>(layerMixer->GetInputCount()));
    for (uint32_t i = 0; i < layers; ++i)
    {
        const LayerConstant& layer = *constant.m_LayerArray[i];
        const StateMachineMemory& machine = *m_Memory.memory->m_StateMachineMemory[layer.m_StateMachineIndex];
        // A motion set index the machine does not have gives 0 and silences the layer. A layer
        // weight of 0.5 with a motion set weight of 0.8 gives 0.4, while layer 0 stays at 1
        // regardless of both.
        const float motionSetWeight =
            layer.m_StateMachineMotionSetIndex < machine.m_MotionSetCount ? machine.m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex] : 0.0f;
        layerMixer->SetLayerWeightAndBlending(i, i == 0 ? 1.0f : m_Memory.memory->m_LayerWeights[i] * motionSetWeight,
                                              layer.m_LayerBlendingMode == kAdditiveLayerBlending);
    }
}

void AnimatorControllerPlayable::AssignStateClips()
{
    // Without a controller or its clip set the clip playables keep the clips they have.
    const ClipSetGenericBindings* bindings = IsValid() ? m_Controller->GetClipSetBindings() : nullptr;
    const ClipSetCurveIndices* clips = bindings != nullptr ? bindings->clipSet : nullptr;
    if (clips == nullptr)
        return;
    const ControllerConstant& constant = *m_Memory.constant;
    for (uint32_t s = 0; s < constant.m_StateMachineCount; ++s)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[s];
        const StateMachineMemory& memory = *m_Memory.memory->m_StateMachineMemory[s];
        for (uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
        {
            ControllerStateMachineMixer* mixer = GetStateMachineMixer(s, m);
            for (int side = 0; mixer != nullptr && side < 2; ++side)
            {
                // Side 0 is the current state and side 1 the next. An index outside the state
                // array yields no tree, and that side is left as it is.
                const uint32_t stateIndex = side == 0 ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
                auto* stateMixer = static_cast<ControllerStateMixer*>(mixer->GetStateMixer(side == 0));
                const BlendTreeConstant* tree =
                    stateIndex < machine.m_StateConstantCount ? GetBlendTreeForMotionSet(*machine.m_StateConstantArray[stateIndex], m) : nullptr;
                uint32_t k = 0;
                for (uint32_t n = 0; stateMixer != nullptr && tree != nullptr && n < tree->m_NodeCount; ++n)
                {
                    // Only nodes with a clip use up an input: nodes with no clip, clip 4 and clip
                    // 7 put 4 into input 0 and 7 into input 1. A clip ID beyond the table still
                    // takes its input, with a null clip, so the later leaves keep their places.
                    const uint32_t clip = tree->m_NodeArray[n]->m_ClipID;
                    if (clip == kNoBlendClip || k >= stateMixer->GetClipInputCount())
                        continue;
                    stateMixer->ClipInput(k++).SetClip(clip < clips->entryCount ? clips->entries[clip].clip : nullptr);
                }
            }
        }
    }
}

void AnimatorControllerPlayable::ClearInputsChanged(const AnimationPlayableEvaluationConstant& context, const AnimationNodeOutput* state)
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (!IsValid() || layerMixer == nullptr || GetInputCount() < 1)
        return;
    layerMixer->ClearOwnInputsChanged();
    // Walks the layer mixer's inputs itself and passes over those that are not animation playables
    // or are empty.
    for (int32_t i = 0; i < layerMixer->GetInputCount(); ++i)
    {
        if (AnimationPlayable* input = layerMixer->FindAnimationInput(i))
            input->ClearInputsChanged(context, state);
    }
    m_StateChanged = 0;
}
