/*
 * Answers script calls on a single playable by turning the handle into its native playable and
 * forwarding to it. Every body but the validity query goes through ValidatedPlayable, so a
 * default, stale or null handle raises before the playable is read or changed.
 */
#include "Runtime/Director/Playable.h"
#include "Runtime/Scripting/Bindings/Playables/PlayableValidation.h"
#include "Runtime/Scripting/Bindings/Playables/PlayablesBindings.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace
{
// The playable behind a handle that passed validation with null refused.
Playable& ValidatedPlayable(const PlayableHandle* handle)
{
    ValidatePlayableHandle(*handle, false);
    return *handle->GetObject();
}
}

namespace PlayableHandleBindings
{
// Asks the handle directly, so a default or stale handle gets an answer where the other calls
// would raise.
bool INTERNAL_CALL_IsValidInternal(const PlayableHandle* handle) { return handle->IsValid(); }

ScriptingSystemTypeObjectPtr INTERNAL_CALL_GetPlayableTypeOf(const PlayableHandle* handle)
{
    return ScriptingClassGetSystemType(ValidatedPlayable(handle).GetScriptClass());
}

int32_t INTERNAL_CALL_GetPlayStateInternal(const PlayableHandle* handle) { return ValidatedPlayable(handle).GetPlayState(); }

void INTERNAL_CALL_SetPlayStateInternal(const PlayableHandle* handle, int32_t state) { ValidatedPlayable(handle).SetPlayState(state); }

void INTERNAL_CALL_SetTimeInternal(const PlayableHandle* handle, double time) { ValidatedPlayable(handle).SetTime(time); }

void INTERNAL_CALL_SetDurationInternal(const PlayableHandle* handle, double duration) { ValidatedPlayable(handle).SetDuration(duration); }

int32_t INTERNAL_CALL_GetInputCountInternal(const PlayableHandle* handle) { return ValidatedPlayable(handle).GetInputCount(); }

void INTERNAL_CALL_SetInputCountInternal(const PlayableHandle* handle, int32_t count)
{
    // The handle is checked before the count: a stale handle with a count of -1 raises for the
    // stale handle.
    SetPlayableInputCountOrRaise(ValidatedPlayable(handle), count);
}
}
