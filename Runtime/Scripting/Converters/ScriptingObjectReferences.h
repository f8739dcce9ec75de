#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The managed object of the engine object with the ID, or null: 0 gives null.
// Without kTransferResolveReferencesWithoutLoading in the flags the object is
// dereferenced (loaded when needed); with it the lookup goes through the
// instance-ID map under its lock and the persistent manager's objects read or
// made so far, and an object stored in a file is made without being read:
// it never loads. Either way a wrapper is
// made when the object has none. The element class is not used: the wrapper's
// class follows the object's type.
ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID instanceID, ScriptingClassPtr elementClass, int32_t transferFlags);
