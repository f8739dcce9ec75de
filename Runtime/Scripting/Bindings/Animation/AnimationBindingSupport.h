#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Director/DirectorHandles.h"
#include "Runtime/Scripting/Bindings/Playables/PlayableValidation.h"

// What the animation bodies share: the typed node behind a checked handle
// and the name hash of a managed string.
namespace animation_bindings
{
template <class T>
T& ValidatedPlayable(const PlayableHandle* handle)
{
    return ValidatedPlayableOfType<T>(*handle);
}

// The CRC-32 of the string's UTF-8 bytes; 0 for null or "".
int32_t NameHash(ScriptingStringPtr name);
}
