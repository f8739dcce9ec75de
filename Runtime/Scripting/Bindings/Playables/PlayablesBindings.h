#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Director/DirectorHandles.h"

// The native bodies of PlayableHandle, PlayableGraph and PlayableOutputHandle.
// Scripts pass the handle values by reference; every body but the validity
// queries first runs its validation step (PlayableValidation.h), which raises
// for a default, null or stale handle. Main thread.

namespace PlayableHandleBindings
{
// Never raises.
bool INTERNAL_CALL_IsValidInternal(const PlayableHandle* handle);
// The System.Type of the playable's script class; null when it has none.
ScriptingSystemTypeObjectPtr INTERNAL_CALL_GetPlayableTypeOf(const PlayableHandle* handle);
int32_t INTERNAL_CALL_GetPlayStateInternal(const PlayableHandle* handle);
void INTERNAL_CALL_SetPlayStateInternal(const PlayableHandle* handle, int32_t state);
void INTERNAL_CALL_SetTimeInternal(const PlayableHandle* handle, double time);
void INTERNAL_CALL_SetDurationInternal(const PlayableHandle* handle, double duration);
int32_t INTERNAL_CALL_GetInputCountInternal(const PlayableHandle* handle);
// A negative count raises ArgumentException; new inputs are empty.
void INTERNAL_CALL_SetInputCountInternal(const PlayableHandle* handle, int32_t count);
}

namespace PlayableGraphBindings
{
// A script output named by the string, linked into the graph; its handle
// goes to *output.
bool INTERNAL_CALL_CreateScriptOutputInternal(const PlayableGraphHandle* graph, ScriptingStringPtr name, PlayableOutputHandle* output);
// A generic playable without a script instance, added to the graph; its
// handle goes to *playable.
bool INTERNAL_CALL_CreatePlayableHandleInternal(const PlayableGraphHandle* graph, PlayableHandle* playable);
}

namespace PlayableOutputHandleBindings
{
// Never raises.
bool INTERNAL_CALL_IsValidInternal(const PlayableOutputHandle* handle);
// The System.Type of the output's managed class.
ScriptingSystemTypeObjectPtr INTERNAL_CALL_GetPlayableOutputTypeOf(const PlayableOutputHandle* handle);
}

#define ICALL_FAMILY PlayablesInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Playables/PlayablesBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
