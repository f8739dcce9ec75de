#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class Object;
struct ScriptingObjectHandle;
struct TypeRecord;

// Managed wrappers of engine objects: a managed engine object keeps its
// native object's address in its first field, and the native object holds
// the managed one through its counterpart handle. Main thread, except
// BindScriptingWrapper (any thread that runs managed code).

// Binds the two to each other under the instance-ID map lock: when the
// native object has no managed object yet, both sides are set and the given
// object is answered; otherwise the one already bound is answered and the
// given one stays unbound.
ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr managed, Object* nativeObject);
// A new instance of the class bound to the native object (no constructor
// runs); null when it cannot be made.
ScriptingObjectPtr CreateScriptingWrapper(ScriptingClassPtr klass, Object* nativeObject);
// The same, then its parameterless constructor; a thrown exception reaches
// the out-parameter with the object already bound.
ScriptingObjectPtr CreateScriptingWrapperAndConstruct(ScriptingClassPtr klass, Object* nativeObject, ScriptingExceptionPtr* exception);

// Null for null. The object's existing managed object; null for script-backed
// objects (their managed object is the script instance); otherwise a new
// wrapper of the managed class registered for the object's type or its
// nearest base (up to, not including, Object). Null when none is registered.
ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object);
// 0 gives null; else the live object's wrapper.
ScriptingObjectPtr ScriptingWrapperForInstanceID(InstanceID id);
// The instance ID behind a managed engine object; 0 for null or unbound.
InstanceID ScriptingObjectGetInstanceID(ScriptingObjectPtr managed);

// For native records that are not Objects but keep a managed twin in a
// handle: the live twin, else (the stale handle released) a new object of
// the class holding the record's address in its first field, strongly held.
ScriptingObjectPtr GetOrCreateScriptingObjectForHandle(void* holder, ScriptingObjectHandle& handle, ScriptingClassPtr klass);

// The native type of a managed class: walking up from the class while it
// derives from the managed engine Object, the native type of the class's name
// ("ScriptableObject" gives VurdelBehaviour), accepted when both agree on
// being script behaviours. Null when the walk ends without one.
const TypeRecord* NativeTypeForScriptingClass(ScriptingClassPtr klass);
