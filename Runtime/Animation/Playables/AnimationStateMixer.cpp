/*
 * Moves the three inputs of a layer's state mixer between the running and the interrupted layout.
 * The mixer's current state is both the layout's name and the index of the pose input, so it has
 * to change together with the connections. Both public operations read the inputs first, reconnect
 * them through Rearrange, and set weights only afterwards.
 */
#include "Runtime/Animation/Playables/AnimationStateMixer.h"

#include <initializer_list>

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"

namespace
{
void ClearInputsChangedOf(std::initializer_list<Playable*> playables)
{
    for (Playable* playable : playables)
        if (AnimationPlayable* animation = AsAnimationPlayable(playable))
            animation->ClearOwnInputsChanged();
}

// Takes every input out, then puts playable order[slot] into each slot.
void Rearrange(AnimationMixerPlayable& mixer, Playable* const (&order)[3])
{
    // All slots are emptied before any is filled, as a playable that changes slot would otherwise
    // still be connected at its old one. The caller has to hold the playables already, since the
    // mixer no longer names them after this loop.
    for (int32_t slot = 0; slot < 3; ++slot)
        if (mixer.GetInput(slot) != nullptr)
            mixer.Disconnect(slot);
    for (int32_t slot = 0; slot < 3; ++slot)
        if (order[slot] != nullptr)
            ConnectPlayables(order[slot], &mixer, 0, slot);
    // Comes last, because the connections above are what raise the flags.
    ClearInputsChangedOf({&mixer, order[0], order[1], order[2]});
}

void SetPoseFootIK(Playable* pose, bool footIK)
{
    if (auto* playable = dynamic_cast<AnimationPosePlayable*>(pose))
        playable->SetApplyFootIK(footIK);
}

// The former current state's mixer keeps its last input alone, and the
// others let go of their clips.
void SilenceFormerState(Playable* former)
{
    if (former == nullptr)
        return;
    // The bound leaves out the last input: with three inputs, 0 and 1 are silenced and 2 stays;
    // with one, nothing happens.
    for (int32_t i = 0; i + 1 < former->GetInputCount(); ++i)
    {
        former->SetInputWeight(uint32_t(i), 0.0f);
        if (auto* clip = dynamic_cast<AnimationClipPlayable*>(former->GetInput(i)))
            clip->SetClip(nullptr);
    }
}

void SetWeightIfPresent(AnimationMixerPlayable& mixer, int32_t index, float weight)
{
    if (index < mixer.GetInputCount())
        mixer.SetInputWeight(uint32_t(index), weight);
}
} // namespace

// Flipping the lowest bit turns 0 into 1 and 1 into 0, the two state mixers of the running layout.
Playable* StateMixerOtherInput(const AnimationMixerPlayable& mixer, int32_t index) { return mixer.GetInput(index ^ 1); }

Playable* StateMixerPoseInput(const AnimationMixerPlayable& mixer) { return mixer.GetInput(mixer.GetCurrentState()); }

void StateMixerSetInterrupted(AnimationMixerPlayable& mixer, bool interrupted, bool footIK)
{
    const int32_t state = mixer.GetCurrentState();
    if (interrupted && state != kStateMixerInterrupted)
    {
        if (mixer.GetInputCount() < 3)
            mixer.SetInputCount(3);
        Playable* pose = mixer.GetInput(state);
        Playable* current = mixer.GetInput(0);
        SetPoseFootIK(pose, footIK);
        // The state is 2 here, so inputs (A, B, pose) become (pose, B, A); the next state's mixer
        // stays at input 1.
        Playable* const order[3] = {pose, mixer.GetInput(1), current};
        Rearrange(mixer, order);
        mixer.SetInputWeight(2, 0.0f);
        mixer.SetCurrentState(kStateMixerInterrupted);
    }
    else if (!interrupted && state == kStateMixerInterrupted)
    {
        StateMixerRestore(mixer);
    }
}

void StateMixerRestore(AnimationMixerPlayable& mixer)
{
    if (mixer.GetInputCount() < 3)
        mixer.SetInputCount(3);
    // Read before Rearrange, which empties the slots.
    Playable* const former[3] = {mixer.GetInput(0), mixer.GetInput(1), mixer.GetInput(2)};
    if (mixer.GetCurrentState() != kStateMixerInterrupted)
    {
        Playable* const order[3] = {former[1], former[0], former[2]};
        Rearrange(mixer, order);
        // The former current mixer now sits at input 1 but is still reached through the saved
        // array.
        SilenceFormerState(former[0]);
    }
    else
    {
        // (0, 1, 2) move to (2, 0, 1).
        Playable* const order[3] = {former[1], former[2], former[0]};
        // Inputs (pose, B, A) become (B, A, pose), so the next state's mixer is promoted here too.
        // Unlike the running case, the former mixer keeps its clips and its own input weights.
        Rearrange(mixer, order);
        mixer.SetCurrentState(kStateMixerRunning);
        SetPoseFootIK(former[0], false);
    }
    // Input 0's weight is not set here and is left to the caller.
    SetWeightIfPresent(mixer, 1, 0.0f);
    SetWeightIfPresent(mixer, 2, 0.0f);
}
