#pragma once
#include "Runtime/Director/DirectorHandles.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"

class Playable;

// The checks every playable internal call runs on the handles scripts pass
// before it touches the graph. Each returns true or raises a managed
// exception (which does not return), so a refused handle changes nothing.
// Main thread.

// Version 0 (a default value): InvalidOperationException, use CreateGraph;
// a null node: NullReferenceException; a stale node: InvalidOperationException.
bool ValidatePlayableGraph(const PlayableGraphHandle& handle);
// The same order for outputs, pointing at PlayableGraph.CreateOutput.
bool ValidatePlayableOutput(const PlayableOutputHandle& handle);
// Version 0: ArgumentException; a stale node: InvalidOperationException; a
// null node: ArgumentNullException unless allowNull, when the caller must
// cope with the null node itself.
bool ValidatePlayableHandle(const PlayableHandle& handle, bool allowNull);

// The operations whose refusals scripts must see as exceptions.
// A negative count raises ArgumentException before anything changes.
void SetPlayableInputCountOrRaise(Playable& playable, int32_t count);
// A source that carries script code cannot join a graph that plays in jobs:
// InvalidOperationException, nothing connected. Otherwise ConnectPlayables.
bool ConnectPlayablesOrRaise(Playable* source, Playable* target, int32_t sourcePort, int32_t targetPort);

// The node of type T behind a handle that passed validation with null
// refused. The managed wrappers check the node's kind when they take a
// handle; a handle of another kind that reaches a body anyway is refused
// (ArgumentException) rather than misread.
template <class T>
T& ValidatedPlayableOfType(const PlayableHandle& handle)
{
    ValidatePlayableHandle(handle, false);
    T* node = dynamic_cast<T*>(handle.GetObject());
    if (node == nullptr)
        RaiseArgumentException("The playable passed as an argument is not of the type this method expects.");
    return *node;
}
