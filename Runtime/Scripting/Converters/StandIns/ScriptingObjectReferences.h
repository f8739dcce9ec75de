#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// Stand-ins for the managed-wrapper lookups until the scripting manager
// brings them: the wrapper lookup there replaces this pair, which serves the
// object-reference converters only.

// The instance ID of the engine object whose address the managed object
// caches (its first instance field); 0 for null and for an object without one.
InstanceID ScriptingObjectGetInstanceID(ScriptingObjectPtr object);

// The managed object of the engine object with the ID, or null: 0 gives null.
// Without kTransferResolveReferencesWithoutLoading in the flags the object is
// dereferenced (loaded when needed); with it the lookup goes through the
// instance-ID map under its lock and never loads. Until wrappers can be
// created here, only an object that already has its managed object answers.
// The element class is not used.
ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID instanceID, ScriptingClassPtr elementClass, int32_t transferFlags);
