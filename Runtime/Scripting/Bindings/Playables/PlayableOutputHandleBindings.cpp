/*
 * Answers the validity and type queries on an output handle; the type query validates first, so it
 * dereferences GetObject() only for a live output.
 */
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Scripting/Bindings/Playables/PlayableValidation.h"
#include "Runtime/Scripting/Bindings/Playables/PlayablesBindings.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace PlayableOutputHandleBindings
{
bool INTERNAL_CALL_IsValidInternal(const PlayableOutputHandle* handle) { return handle->IsValid(); }

ScriptingSystemTypeObjectPtr INTERNAL_CALL_GetPlayableOutputTypeOf(const PlayableOutputHandle* handle)
{
    ValidatePlayableOutput(*handle);
    return ScriptingClassGetSystemType(handle->GetObject()->GetScriptClass());
}
}
