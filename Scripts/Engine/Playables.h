#pragma once
#include "Scripts/Engine/PlayableHandles.h"

// Playable, PlayableOutput and ScriptPlayableOutput wrap one handle each;
// PlayableGraph makes playables and script outputs, answering the null
// handle when the graph refuses.
namespace KestuEngine
{
struct ScriptPlayableOutput_t
{
    PlayableOutputHandle_t m_Handle;
};

Playable_t Playable_get_Null();
// A playable of the graph with that many empty inputs.
Playable_t Playable_Create(PlayableGraph_t graph, int32_t inputCount);
bool Playable_Equals(Playable_t* self, Playable_t other);

PlayableOutput_t PlayableOutput_get_Null();
bool PlayableOutput_Equals(PlayableOutput_t* self, PlayableOutput_t other);

// An invalid handle is stored unchecked; a valid one of another output type
// raises System.InvalidCastException.
void ScriptPlayableOutput_ctor(ScriptPlayableOutput_t* self, PlayableOutputHandle_t handle);
ScriptPlayableOutput_t ScriptPlayableOutput_Create(PlayableGraph_t graph, VurdelString* name);
ScriptPlayableOutput_t ScriptPlayableOutput_get_Null();

PlayableHandle_t PlayableGraph_CreatePlayableHandle(PlayableGraph_t* self);
bool PlayableGraph_CreateScriptOutputInternal(PlayableGraph_t* graph, VurdelString* name, PlayableOutputHandle_t* handle);
}
