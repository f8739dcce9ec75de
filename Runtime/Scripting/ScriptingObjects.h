#pragma once
#include "PlatformLayer/Vurdel/VurdelLimits.h"
#include "Runtime/Core/Scripting/ScriptingObjectLayout.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Managed objects as the engine creates, constructs, boxes and binds them.
// Main thread or an attached thread.

// A zeroed instance, no constructor run; null when the runtime reports an
// exception (for instance from the class's static constructor).
ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass);
ScriptingObjectPtr ScriptingObjectNewIfClass(ScriptingClassPtr klass);

void ScriptingObjectInvokeDefaultConstructor(ScriptingObjectPtr object);
// Runs the parameterless constructor and logs what it throws; nothing for null.
void ScriptingObjectConstructLogged(ScriptingObjectPtr object);

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
ScriptingObjectPtr ScriptingObjectBox(ScriptingClassPtr klass, const void* valueAddress);
void* ScriptingObjectUnbox(ScriptingObjectPtr object);
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);

