/*
 * Turns a playable output into a record of handles and a port, and resolves such a record back to
 * objects. Both AnimationPlayableOf overloads share one walk from the source towards its inputs,
 * so a record and its output are searched alike. The handles are resolved at each call, so callers
 * must expect null.
 */
#include "Runtime/Animation/Animator/AnimatorOutputRecords.h"

#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableOutput.h"

AnimatorOutputEntry MakeOutputRecord(PlayableOutput& output)
{
    AnimatorOutputEntry entry;
    entry.output = output.GetHandle();
    Playable* source = output.GetSourcePlayableEvenDestroyed();
    // An output with no source gets a default handle, not a stale one.
    entry.source = source != nullptr ? source->GetHandle() : PlayableHandle();
    entry.sourceInputPort = output.GetSourceInputPort();
    return entry;
}

PlayableOutput* OutputOf(const AnimatorOutputEntry& entry) { return entry.output.GetObject(); }

namespace
{
Playable* AnimationPlayableFrom(Playable* playable, int32_t sourceInputPort)
{
    // Taken unsigned, the port -1 is never below an input count.
    const uint32_t port = static_cast<uint32_t>(sourceInputPort);
    while (playable != nullptr && playable->GetPlayableType() != kPlayableTypeAnimation)
    {
        // With two inputs, port 1 goes on, while port 2 and port -1 (4294967295 unsigned) end the
        // walk.
        if (port >= static_cast<uint32_t>(playable->GetInputCount()))
            return nullptr;
        playable = playable->GetInput(static_cast<int32_t>(port));
    }
    return playable;
}
} // namespace

Playable* AnimationPlayableOf(const AnimatorOutputEntry& entry) { return AnimationPlayableFrom(entry.source.GetObject(), entry.sourceInputPort); }

Playable* AnimationPlayableOf(const PlayableOutput& output)
{
    return AnimationPlayableFrom(output.GetSourcePlayableEvenDestroyed(), output.GetSourceInputPort());
}

void AddWeightedPlayable(dynamic_array<WeightedPlayable>& list, Playable& playable, float weight, const Playable* ownControllerPlayable)
{
    const WeightedPlayable entry{weight, playable.GetHandle()};
    // An empty list needs no insert, since appending already puts the entry first.
    if (&playable == ownControllerPlayable && !list.empty())
        list.insert(list.begin(), entry);
    else
        list.push_back(entry);
}
