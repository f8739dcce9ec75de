#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The three ways a ScriptableObject instance is made: a VurdelBehaviour
// without game object carries it. Each answers the managed instance, or
// null. Main thread (they are the bodies of the scripting API's calls).

// From a System.Type; with `awake`, reset and awake as made (mode 4).
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingSystemTypeObjectPtr type, bool awake);
// From a script asset found by name ("Name" or "Namespace.Name").
ScriptingObjectPtr CreateScriptableObjectByName(const char* name);
// When a script says new on a ScriptableObject class: a warning, then a
// native object bound to that very managed object. Nothing for an object
// that is bound already.
void CreateScriptableObjectForNew(ScriptingObjectPtr instance);

// OnDisable for every ScriptableObject instance, before the player's objects
// are destroyed and the runtime stops; the class start-up registers it with
// the engine's callbacks that run before all objects are destroyed.
void DisableScriptableObjectsBeforeUnload();
