#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Methods: lookup, queries and invoke.

// Restrictions of a method search; combinable.
enum ScriptingMethodLookupFlags : int32_t
{
    kScriptingMethodLookupInstanceOnly = 1,  // static methods are refused
    kScriptingMethodLookupStaticOnly = 2,    // instance methods are refused
    kScriptingMethodLookupNoParameters = 4,  // methods with parameters are refused
    kScriptingMethodLookupNoBaseClasses = 8, // only the class's own methods
};

// parameterCount -1 accepts any count.
ScriptingMethodPtr ScriptingFindMethod(ScriptingClassPtr klass, const char* name, int32_t parameterCount);
// The first method in the runtime's order with the name (exact bytes) and
// count that the flags allow and that is no generic definition; then the
// base classes unless the flags forbid.
ScriptingMethodPtr ScriptingFindMethodWithFlags(ScriptingClassPtr klass, const char* name, int32_t parameterCount, int32_t flags);

// A method as the lookups below give it, with the flag byte that method
// caches keep beside it: 1 when a call on a target must dispatch through the
// target's class (a virtual method), else 0. Null method: nothing found.
struct ScriptingMethodAndFlag
{
    ScriptingMethodPtr method = nullptr;
    uint8_t flag = 0;
};

// The first method of the name with any parameter count that the lookup
// flags allow, in declaration order, then (unless the flags forbid) in the
// base classes.
ScriptingMethodAndFlag ScriptingFindMethodByFlags(ScriptingClassPtr klass, const char* name, int32_t flags);
// Each class from `klass` upward on its own, stopping before `stopClass`
// (null: up to the root); the first match.
ScriptingMethodAndFlag ScriptingFindMethodInHierarchy(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass);

const char* ScriptingMethodGetName(ScriptingMethodPtr method);
int32_t ScriptingMethodGetParamCount(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetParam(ScriptingMethodPtr method, int32_t index);
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method);
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);

// The runtime's invoke (vurdel_runtime_invoke's conventions); the thrown
// exception goes to the out-parameter, never further.
ScriptingObjectPtr ScriptingMethodInvoke(ScriptingMethodPtr method, void* object, void** arguments, ScriptingExceptionPtr* exception);
// A method the short call below may run (asked once, e.g. by a method
// cache): an instance method with a body and no parameters.
bool ScriptingMethodIsDirectInstanceCall(ScriptingMethodPtr method);
// The invoke above without arguments, for such a method on a non-null
// object, skipping the checks that never change for the method. Inline: it
// sits on the per-frame path of every script behaviour.
extern "C" VurdelObject* vurdel_runtime_invoke_direct(const VurdelMethod* method, void* object, VurdelException** exception);
inline ScriptingObjectPtr ScriptingMethodInvokeDirect(ScriptingMethodPtr method, void* object, ScriptingExceptionPtr* exception)
{
    return vurdel_runtime_invoke_direct(method, object, exception);
}

// Calls on a target must dispatch through the target's class.
bool ScriptingMethodIsVirtual(ScriptingMethodPtr method);
