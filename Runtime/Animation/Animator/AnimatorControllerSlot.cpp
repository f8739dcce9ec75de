/*
 * Supplies the table of functions through which an animator drives its controller playable. The
 * default table forwards to AnimatorControllerPlayable, and a table set from outside replaces it
 * as a whole until null is set. Only the pointer is kept, so a replacement table has to outlive
 * its use.
 */
#include "Runtime/Animation/Animator/AnimatorControllerSlot.h"

#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Director/PlayableGraph.h"

namespace
{
// The cast is unchecked: the default functions may be given only playables that the default
// createPlayable made.
AnimatorControllerPlayable& AsControllerPlayable(AnimationPlayable& playable) { return static_cast<AnimatorControllerPlayable&>(playable); }

// The controller playable itself, unless a test put another slot in.
const AnimatorControllerSlot kControllerPlayableSlot = {
    [](PlayableGraph& graph, RuntimeAnimatorController& controller) -> AnimationPlayable* {
        AnimatorControllerPlayable* playable = graph.CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(&controller);
        return playable;
    },
    [](AnimationPlayable& playable, float speed) { AsControllerPlayable(playable).SetSpeedInput(speed); },
    [](AnimationPlayable& playable, uint32_t nameHash, bool value) {
        AnimatorControllerPlayable& controller = AsControllerPlayable(playable);
        return value ? controller.SetTrigger(nameHash) : controller.ResetTrigger(nameHash);
    },
    [](const AnimationPlayable& playable) { return static_cast<const AnimatorControllerPlayable&>(playable).GetLayerCount(); },
};

// Constant initialization makes the pointer null before any dynamic initializer runs, so an early
// lookup already gets the default table.
constinit const AnimatorControllerSlot* s_Slot = nullptr;
} // namespace

void SetAnimatorControllerSlot(const AnimatorControllerSlot* slot) { s_Slot = slot; }

const AnimatorControllerSlot* GetAnimatorControllerSlot() { return s_Slot != nullptr ? s_Slot : &kControllerPlayableSlot; }
