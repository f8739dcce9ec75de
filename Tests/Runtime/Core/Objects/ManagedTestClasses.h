#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The managed engine-object class the object-model tests give native objects
// as counterparts: KestuEngine.Object, whose first field caches the native
// pointer, in an image of its own. Built on first use (main thread); the
// runtime itself is started for the whole binary by the Vurdel test support.
ScriptingClassPtr GetManagedEngineObjectClass();
