#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Director/DirectorHandles.h"
#include "Runtime/Scripting/Bindings/Playables/PlayableValidation.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"

// What the animation bodies share: the typed node behind a checked handle
// and the name hash of a managed string.
namespace animation_bindings
{
// The node behind a handle that passed validation with null refused. The
// managed wrappers check the node's kind when they take a handle; a handle
// of another kind that reaches here anyway is refused rather than misread.
template <class T>
T& ValidatedPlayable(const PlayableHandle* handle)
{
    ValidatePlayableHandle(*handle, false);
    T* node = dynamic_cast<T*>(handle->GetObject());
    if (node == nullptr)
        RaiseArgumentException("The playable passed as an argument is not of the type this method expects.");
    return *node;
}

// The CRC-32 of the string's UTF-8 bytes; 0 for null or "".
int32_t NameHash(ScriptingStringPtr name);
}
