#pragma once
// The records an Animator keeps of the playable outputs that drive it, and
// the animation playable each one feeds it from. Main thread.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Director/DirectorHandles.h"

class Playable;
class PlayableOutput;

struct AnimatorOutputEntry
{
    PlayableOutputHandle output;
    PlayableHandle source;
    int32_t sourceInputPort; // -1: the whole source
};

AnimatorOutputEntry MakeOutputRecord(PlayableOutput& output);
// The output while its handle is valid, else null.
PlayableOutput* OutputOf(const AnimatorOutputEntry& entry);
// The source when it is an animation playable; otherwise the first one met
// following the input at the record's port (the same port at every step).
// Null for a stale source, a port that is not an input (-1 included) or an
// empty input.
Playable* AnimationPlayableOf(const AnimatorOutputEntry& entry);
// The same for the output itself, without making its record.
Playable* AnimationPlayableOf(const PlayableOutput& output);

struct WeightedPlayable
{
    float weight;
    PlayableHandle playable;
};

// Appends the entry, except that the animator's own controller playable goes
// to the front so that its entry always comes first.
void AddWeightedPlayable(dynamic_array<WeightedPlayable>& list, Playable& playable, float weight, const Playable* ownControllerPlayable);
