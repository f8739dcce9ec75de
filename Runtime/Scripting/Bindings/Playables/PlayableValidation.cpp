/*
 * Turns bad handles and arguments from scripts into managed exceptions before the graph is
 * touched. The handle checks separate three states: version 0 (a default value), a null node, and
 * a node whose handle no longer holds. Each relies on the raise not returning, so reaching the end
 * means the handle passed.
 */
#include "Runtime/Scripting/Bindings/Playables/PlayableValidation.h"

#include "Runtime/Director/DirectorLimits.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"

namespace
{
// Version 0 is never handed out: the first version of a node is above it.
constexpr uint32_t kDefaultHandleVersion = 0;

// A null node does not count as stale, which leaves it to the separate null checks.
template <typename T>
bool IsStale(const DirectorHandle<T>& handle)
{
    return handle.node != nullptr && !handle.IsValid();
}
}

bool ValidatePlayableGraph(const PlayableGraphHandle& handle)
{
    // Tested ahead of the null check, so a handle with version 0 and a null node gets the advice
    // to use CreateGraph, not the null message.
    if (handle.version == kDefaultHandleVersion)
        RaiseInvalidOperationException("This PlayableGraph is invalid. To create a valid PlayableGraph, please use the CreateGraph method.");
    if (handle.node == nullptr)
        RaiseNullReferenceException("This PlayableGraph is null. Call IsValid() on PlayableGraphs to verify that they are valid before calling methods on them.");
    if (IsStale(handle))
        RaiseInvalidOperationException("This PlayableGraph is invalid. It may have been deleted.");
    return true;
}

bool ValidatePlayableOutput(const PlayableOutputHandle& handle)
{
    if (handle.version == kDefaultHandleVersion)
        RaiseInvalidOperationException(
            "This PlayableOutput is invalid. To create a valid PlayableOutput, please use the PlayableGraph.CreateOutput method.");
    if (handle.node == nullptr)
        RaiseNullReferenceException(
            "This PlayableOutput is null. Call IsValid() on PlayableOutputs to verify that they are valid before calling methods on them.");
    if (IsStale(handle))
        RaiseInvalidOperationException("This PlayableOutput is invalid. It may have been deleted.");
    return true;
}

bool ValidatePlayableHandle(const PlayableHandle& handle, bool allowNull)
{
    if (handle.version == kDefaultHandleVersion)
        RaiseArgumentException("The playable passed as an argument is invalid. To create a valid playable, please use the appropriate Create method");
    // Stale before null, unlike the two checks above; the outcome is the same either way because
    // IsStale is false for a null node.
    if (IsStale(handle))
        RaiseInvalidOperationException("The playable passed as an argument is invalid. It may have been deleted.");
    // With allowNull, a handle of version 3 and a null node passes, so true does not promise a
    // node to dereference.
    if (handle.node == nullptr && !allowNull)
        RaiseArgumentNullException("The playable passed as an argument is null. Call IsValid() on playables to verify that they are valid before you use them.");
    return true;
}

void SetPlayableInputCountOrRaise(Playable& playable, int32_t count)
{
    if (count < 0)
        RaiseArgumentException("Playable Input Count cannot be a negative number.");
    // The limit itself is accepted: counts from 0 to kMaxPlayableInputCount reach SetInputCount.
    if (count > kMaxPlayableInputCount)
        RaiseArgumentException("Playable Input Count cannot be more than %d.", kMaxPlayableInputCount);
    playable.SetInputCount(count);
}

bool ConnectPlayablesOrRaise(Playable* source, Playable* target, int32_t sourcePort, int32_t targetPort)
{
    // Only the source is tested, and before connecting, so a refusal leaves both playables as they
    // were. A false from ConnectPlayables is returned, not raised.
    if (ConnectNeedsStoppedGraph(source))
        RaiseInvalidOperationException("Connecting a single-threaded Playable to a running multi-threaded PlayableGraph is not supported.  Stop "
                                       "the PlayableGraph first, then connect the Playable.");
    return ConnectPlayables(source, target, sourcePort, targetPort);
}
