/*
 * Reports the clips a controller layer plays and gathers the event windows of all layers. Both go
 * from the layer to its state machine mixer, then to the current or next side's mixer, and on to
 * that mixer's clip inputs, multiplying weights on the way. The clip info queries leave out a side
 * mixer's last input. Nothing here changes a weight; the results reflect what the mixers hold at
 * the time of the call.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationStateMixer.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/ControllerStateMixers.h"

using namespace gaitrix;

ControllerStateMachineMixer* AnimatorControllerPlayable::LayerStateMixer(int32_t layer) const
{
    // The layer index has to be valid already. Layers that share a state machine differ in their
    // motion set, so both indices are needed to find the mixer.
    const LayerConstant& constant = Layer(layer);
    return GetStateMachineMixer(constant.m_StateMachineIndex, constant.m_StateMachineMotionSetIndex);
}

AnimationMixerPlayable* AnimatorControllerPlayable::LayerSideMixer(int32_t layer, bool current, float& sideWeight) const
{
    ControllerStateMachineMixer* mixer = LayerStateMixer(layer);
    if (mixer == nullptr)
        return nullptr;
    // Relies on the state mixers being ControllerStateMixer objects, as the cast is not checked.
    const auto* side = static_cast<const ControllerStateMixer*>(mixer->GetStateMixer(current));
    if (side == nullptr)
        return nullptr;
    // The current side holds input 0's weight, the next side the rest.
    const float first = mixer->GetStateMixerPlayable()->GetInputWeight(0);
    // With 0.75 on input 0 the current side gets 0.75 and the next side 0.25. On the null returns
    // above sideWeight keeps the caller's value.
    sideWeight = current ? first : 1.0f - first;
    return side->GetMixer();
}

bool AnimatorControllerPlayable::GetAnimatorClipInfo(int32_t layer, bool current, dynamic_array<AnimatorClipInfo>& clips) const
{
    if (!IsLayerIndexValid(layer))
        return false;
    const StateMachineMemory* memory = GetLayerStateMachineMemory(layer);
    // During an interrupted transition the pose playable stands in for the current state, so that
    // side has no clips to name. The next side is still answered.
    if (current && memory != nullptr && memory->m_InInterruptedTransition)
        return false;
    float sideWeight = 0.0f;
    const AnimationMixerPlayable* mixer = LayerSideMixer(layer, current, sideWeight);
    // A missing mixer ends the loop at once and the result is still true: true means the layer
    // could be asked, not that clips were found. The bound skips the last input.
    for (int32_t k = 0; mixer != nullptr && k + 1 < mixer->GetInputCount(); ++k)
    {
        const float weight = mixer->GetInputWeight(static_cast<uint32_t>(k));
        const AnimationPlayable* input = AsAnimationPlayable(mixer->GetInput(k));
        AnimationClip* clip = input != nullptr ? input->GetAnimationClip() : nullptr;
        // Entries are appended to what the caller's array already holds. An input at 0.5 on a side
        // at 0.25 is reported with 0.125.
        if (clip != nullptr && weight != 0.0f)
            clips.push_back(AnimatorClipInfo{clip->GetInstanceID(), sideWeight * weight});
    }
    return true;
}

int32_t AnimatorControllerPlayable::GetAnimatorClipInfoCount(int32_t layer, bool current) const
{
    if (!IsLayerIndexValid(layer))
        return 0;
    const ControllerStateMachineMixer* stateMixer = LayerStateMixer(layer);
    // The interrupted layout gives 0 for both sides.
    if (stateMixer == nullptr || stateMixer->GetStateMixerPlayable()->GetCurrentState() == kStateMixerInterrupted)
        return 0;
    float sideWeight = 0.0f;
    const AnimationMixerPlayable* mixer = LayerSideMixer(layer, current, sideWeight);
    // A single input is the last one, which is not counted.
    if (mixer == nullptr || mixer->GetInputCount() <= 1)
        return 0;
    int32_t count = 0;
    // Counts by weight alone, without looking up the clips.
    for (int32_t k = 0; k + 1 < mixer->GetInputCount(); ++k)
        count += mixer->GetInputWeight(static_cast<uint32_t>(k)) != 0.0f ? 1 : 0;
    return count;
}

void AnimatorControllerPlayable::CollectAnimationEvents(dynamic_array<ClipEventWindow>& windows, float weight)
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (!IsValid() || layerMixer == nullptr)
        return;
    // Only a clip with events opens a window: with none on any clip input
    // the weighted walk below would find nothing, and most controllers have none.
    bool anyEvents = false;
    // Covers both sides of every owned mixer whatever their weights, because a clip at no weight
    // may still have to report below. The first clip found with events ends the search.
    for (ControllerStateMachineMixer* mixer : m_OwnedMixers)
    {
        for (uint32_t side = 0; side < 2 && !anyEvents; ++side)
        {
            const ControllerStateMixer& sideMixer = mixer->Side(side);
            for (uint32_t k = 0; k < sideMixer.GetClipInputCount() && !anyEvents; ++k)
            {
                const AnimationClip* clip = sideMixer.ClipInput(k).GetClip();
                anyEvents = clip != nullptr && !clip->m_Events.empty();
            }
        }
    }
    if (!anyEvents)
        return;
    for (int32_t i = 0; i < GetLayerCount(); ++i)
    {
        const AnimationLayer* record = layerMixer->GetLayer(i);
        ControllerStateMachineMixer* mixer = LayerStateMixer(i);
        if (record == nullptr || record->weight == 0.0f || mixer == nullptr)
            continue;
        // Frame outputs are kept per state machine, so layers synced to one machine see the same
        // enter and exit messages.
        const StateMachineFrameOutput& output = *m_Memory.workspace->frameOutputs[Layer(i).m_StateMachineIndex];
        const AnimationMixerPlayable* stateMixer = mixer->GetStateMixerPlayable();
        for (int32_t side = 0; side < 2; ++side)
        {
            const bool current = side == 0;
            // Input 0 is the pose playable in this layout, so its weight belongs to no clip of the
            // current state.
            if (current && stateMixer->GetCurrentState() == kStateMixerInterrupted)
                continue;
            const auto* sideMixer = static_cast<const ControllerStateMixer*>(mixer->GetStateMixer(current));
            if (sideMixer == nullptr || sideMixer->GetMixer()->GetInputCount() <= 1)
                continue;
            // Side 0 is the current state and side 1 the next, matching the running layout's
            // inputs, so the side number serves as the input index.
            const float sideWeight = stateMixer->GetInputWeight(static_cast<uint32_t>(side));
            // An entered or left state's clips report even at no weight.
            const bool messaged = (output.events[side] & (kStateMessageEnter | kStateMessageExit)) != 0;
            for (uint32_t k = 0; k < sideMixer->GetClipInputCount(); ++k)
            {
                const float inputWeight = sideMixer->GetInputWeight(k);
                // The weights multiply: layer 0.5, caller 1, side 0.5 and input 0.5 pass on 0.125.
                // A messaged clip at input weight 0 is still called, with weight 0.
                if (inputWeight != 0.0f || messaged)
                    sideMixer->ClipInput(k).GetPlayable()->CollectAnimationEvents(windows, record->weight * weight * sideWeight * inputWeight);
            }
        }
    }
}
