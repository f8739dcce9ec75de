#pragma once
#include <cstddef>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The runtime's header in front of every managed object's fields.
constexpr size_t kScriptingObjectHeaderSize = 16;

// A managed engine object keeps its native object's address in its first
// instance field, right after the header, null while none is bound.
inline void* ScriptingObjectGetCachedPtr(ScriptingObjectPtr object)
{
    return object != nullptr ? *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kScriptingObjectHeaderSize) : nullptr;
}
inline void ScriptingObjectSetCachedPtr(ScriptingObjectPtr object, void* native)
{
    *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kScriptingObjectHeaderSize) = native;
}
