#pragma once
#include <cstddef>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

class Object;
class GameObject;
struct TypeRecord;

// Helpers the binding bodies share. Main thread.

// The managed class paired with the native class; null when none is.
ScriptingClassPtr ScriptingClassForNativeType(const TypeRecord& type);
// A managed array of the class holding the objects' wrappers in order;
// null when the class is missing.
ScriptingArrayPtr NewWrapperArray(ScriptingClassPtr elementClass, Object* const* objects, size_t count);
// The game object of a component self; a component without one raises
// KestuEngine.KestuException "The component is not attached to any game object!".
GameObject& GameObjectOfComponentOrThrow(ScriptingObjectPtr self);
