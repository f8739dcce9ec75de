#pragma once
// The state mixers of a controller layer: mixers of three inputs whose
// layout the current state names. Layout 2: input 0 the current state's
// mixer, 1 the next state's, 2 a pose playable. Layout 0 (interrupted):
// input 0 the pose playable, 2 the current state's mixer. Reconnections
// here clear the inputs-changed flags they raise: they never cause a rebind.
// Main thread.
#include <cstdint>

class AnimationMixerPlayable;
class AnimationPlayable;
class Playable;

constexpr int32_t kStateMixerRunning = 2;
constexpr int32_t kStateMixerInterrupted = 0;

// The playable of input i XOR 1.
Playable* StateMixerOtherInput(const AnimationMixerPlayable& mixer, int32_t index);
// The playable of the input the current state names: the pose playable.
Playable* StateMixerPoseInput(const AnimationMixerPlayable& mixer);
// Interrupted while running: the pose playable (taking the foot IK setting)
// moves to input 0 and the current mixer to input 2, at weight 0. Not
// interrupted while interrupted: restores the running layout. Otherwise nothing.
void StateMixerSetInterrupted(AnimationMixerPlayable& mixer, bool interrupted, bool footIK);
// Running: the next state's mixer becomes the current one (inputs 0 and 1
// swap) and the former one's inputs but its last are silenced and lose their
// clips. Interrupted: back to the running layout. Inputs 1 and 2 end at weight 0.
void StateMixerRestore(AnimationMixerPlayable& mixer);
