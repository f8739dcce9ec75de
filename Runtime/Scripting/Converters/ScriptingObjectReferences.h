#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The managed object of the engine object with the ID, or null: 0 gives null.
// Without kTransferResolveReferencesWithoutLoading in the flags the object is
// dereferenced (loaded when needed); with it the lookup goes through the
// instance-ID map under its lock and the persistent manager's objects read or
// made so far, and an object stored in a file is made without being read:
// it never loads. Either way a wrapper is
// made when the object has none. The element class is not used: the wrapper's
// class follows the object's type.
ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID instanceID, ScriptingClassPtr elementClass, int32_t transferFlags);

// The same for a reference read into `cell` (a field or an array element)
// inside the managed object `owner`, stored there. A script-backed object
// made for the running load and not read yet has no managed object before
// its own data names its script: the cell then receives the object's script
// instance once the load has read every object of its batch, before the
// object being read is handed out (the owner held until then). An object
// that ends up without an instance leaves the cell null.
void StoreScriptingObjectFromInstanceID(ScriptingObjectPtr owner, void* cell, InstanceID instanceID, ScriptingClassPtr elementClass,
                                        int32_t transferFlags);
