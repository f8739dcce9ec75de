#pragma once
class AnimationClip;

// Samples the clip's position, rotation and scale curves at its sample rate
// from 0 to the last key into a dense muscle clip of the clip's own
// allocator, with one transform binding per curve group (the curve's path
// hashed), so the player plays the clip as it was keyed. Without curves it
// leaves the clip as it is.
void BuildDenseMuscleClip(AnimationClip& clip, bool loops);
