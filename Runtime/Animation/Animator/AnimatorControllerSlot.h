#pragma once
// What the animator asks of the playable that runs its controller asset:
// by default the controller playable's own operations; a test may put in
// another. When the controller does not resolve, an animator runs only the
// sources of other outputs. Main thread.
#include <cstdint>

class AnimationPlayable;
class PlayableGraph;
class RuntimeAnimatorController;

// Parameter results are bit sets; the animator ors its playables' answers.
enum AnimatorParameterResult : int32_t
{
    kAnimatorParameterSucceeded = 1,
    kAnimatorParameterTypeMismatch = 2,
    kAnimatorParameterMissing = 4,
    kAnimatorParameterControlledByCurve = 16,
    kAnimatorParameterNoController = 64,
};

struct AnimatorControllerSlot
{
    // A new playable of the graph that runs the controller; null when it cannot.
    AnimationPlayable* (*createPlayable)(PlayableGraph& graph, RuntimeAnimatorController& controller);
    void (*setSpeed)(AnimationPlayable& playable, float speed);
    // Sets or resets the trigger named by the hash.
    int32_t (*setTrigger)(AnimationPlayable& playable, uint32_t nameHash, bool value);
    int32_t (*getLayerCount)(const AnimationPlayable& playable);
};

// Null puts the controller playable back.
void SetAnimatorControllerSlot(const AnimatorControllerSlot* slot);
const AnimatorControllerSlot* GetAnimatorControllerSlot();
