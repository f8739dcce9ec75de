#pragma once
class AnimationClip;

// Samples the clip's position, rotation, scale and float curves at its
// sample rate from 0 to the last key into a dense muscle clip of the clip's
// own allocator, with one binding per curve group (the curve's path hashed;
// a float curve's attribute hashed too), so the player plays the clip as it
// was keyed. Without curves it leaves the clip as it is.
void BuildDenseMuscleClip(AnimationClip& clip, bool loops);
