/*
 * Carries script calls for delayed invokes, coroutines and a few behaviour properties to the
 * native behaviour. Each call first turns the managed self into a VurdelBehaviour through one of
 * two helpers, which differ in the exception a wrong object raises. Starting a coroutine, or
 * stopping one by enumerator or record, uses the helper with a message; the other calls use the
 * plain one. Method names are converted to native strings before they are passed on.
 */
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/ScriptInvokes.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The behaviour-script check: a registered native object of the class.
bool IsBehaviourScript(const Object& object)
{
    // The ID test comes on top of the type test, so a behaviour without an instance ID passes
    // SelfBehaviour but is refused by CheckedBehaviour.
    return object.GetInstanceID() != kInstanceIDNone && object.IsDerivedFrom(&NativeType::VurdelBehaviour);
}

// A self that is no behaviour script is treated like a missing one: its
// native object is not what these calls may touch.
VurdelBehaviour& SelfBehaviour(ScriptingObjectPtr& self)
{
    Object* object = ScriptingObjectToNativeOrThrow<Object>(&self);
    // The static_cast below checks nothing at run time, so this test is what makes it valid.
    if (!object->IsDerivedFrom(&NativeType::VurdelBehaviour))
        RaiseNullReferenceExceptionEmpty();
    return *static_cast<VurdelBehaviour*>(object);
}

// Two failures, two exceptions: a null or destroyed self raises in the conversion, and a live
// object that is not a registered behaviour raises an ArgumentException with the given message.
// The message goes through "%s", so a percent sign in it would be printed as it stands.
VurdelBehaviour& CheckedBehaviour(ScriptingObjectPtr& self, const char* message)
{
    Object* object = ScriptingObjectToNativeOrThrow<Object>(&self);
    if (!IsBehaviourScript(*object))
        RaiseArgumentException("%s", message);
    return *static_cast<VurdelBehaviour*>(object);
}

constexpr const char* kStartRefused = "Coroutines can only be started from a VurdelBehaviour";
constexpr const char* kStopRefused = "Coroutines can only be stopped on a VurdelBehaviour";
}

void VurdelBehaviourBindings::Internal_CancelInvokeAll(ScriptingObjectPtr self)
{
    CancelAllInvokes(SelfBehaviour(self));
}

bool VurdelBehaviourBindings::Internal_IsInvokingAll(ScriptingObjectPtr self)
{
    return IsInvokingAny(SelfBehaviour(self));
}

void VurdelBehaviourBindings::Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    // Self is resolved in a statement of its own because C++ leaves the order of argument
    // evaluation open; this way a bad self raises before the name is converted.
    VurdelBehaviour& behaviour = SelfBehaviour(self);
    // The last argument is the repeat rate, so InvokeRepeating with a rate of 0 ends in exactly
    // this call. The converted name is a temporary that lives until the call returns.
    ScheduleInvoke(behaviour, ScriptingStringRefToString(&methodName).c_str(), time, 0.0f);
}

void VurdelBehaviourBindings::InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time, float repeatRate)
{
    VurdelBehaviour& behaviour = SelfBehaviour(self);
    ScheduleInvoke(behaviour, ScriptingStringRefToString(&methodName).c_str(), time, repeatRate);
}

void VurdelBehaviourBindings::CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    VurdelBehaviour& behaviour = SelfBehaviour(self);
    CancelInvokeByName(behaviour, ScriptingStringRefToString(&methodName).c_str());
}

bool VurdelBehaviourBindings::IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    const VurdelBehaviour& behaviour = SelfBehaviour(self);
    return IsInvokingByName(behaviour, ScriptingStringRefToString(&methodName).c_str());
}

ScriptingObjectPtr VurdelBehaviourBindings::StartCoroutine_Auto_Internal(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    // Fixes the order of the errors: a missing self is reported first, then a null routine, and
    // only then a self of the wrong type, which CheckedBehaviour finds after resolving self again.
    ScriptingObjectToNativeOrThrow<Object>(&self);
    ThrowIfNullWithNullText(routine);
    return StartCoroutineWithEnumerator(CheckedBehaviour(self, kStartRefused), routine);
}

ScriptingObjectPtr VurdelBehaviourBindings::StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value)
{
    ScriptingObjectToNativeOrThrow<Object>(&self);
    ThrowIfNullWithNullText(methodName);
    VurdelBehaviour& behaviour = CheckedBehaviour(self, kStartRefused);
    // A copy of its own: the script may replace the string while the coroutine's first step runs.
    const core::string name = ScriptingStringRefToString(&methodName);
    return StartCoroutineByName(behaviour, name.c_str(), value);
}

void VurdelBehaviourBindings::StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    VurdelBehaviour& behaviour = SelfBehaviour(self);
    // The name is not tested for null before conversion, unlike in StartCoroutine.
    StopCoroutineByName(behaviour, ScriptingStringRefToString(&methodName).c_str());
}

void VurdelBehaviourBindings::StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    ScriptingObjectToNativeOrThrow<Object>(&self);
    ThrowIfNullWithNullText(routine);
    StopCoroutineByEnumerator(CheckedBehaviour(self, kStopRefused), routine);
}

void VurdelBehaviourBindings::StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    ScriptingObjectToNativeOrThrow<Object>(&self);
    // Two null checks in one line: the inner one catches a null routine, the outer one a routine
    // object that yields no native coroutine. Both raise in the same way, and both come before the
    // type of self is tested.
    Coroutine* coroutine = ThrowIfNullWithNullText(CoroutineFromScripting(ThrowIfNullWithNullText(routine)));
    StopCoroutineByRecord(CheckedBehaviour(self, kStopRefused), coroutine);
}

// The body names the global function with a leading "::", because inside this scope the plain name
// finds this binding first.
void VurdelBehaviourBindings::StopAllCoroutines(ScriptingObjectPtr self)
{
    ::StopAllCoroutines(SelfBehaviour(self));
}

bool VurdelBehaviourBindings::get_useGUILayout(ScriptingObjectPtr self)
{
    return SelfBehaviour(self).GetUseGUILayout();
}

void VurdelBehaviourBindings::set_useGUILayout(ScriptingObjectPtr self, bool value)
{
    SelfBehaviour(self).SetUseGUILayout(value);
}

ScriptingStringPtr VurdelBehaviourBindings::GetScriptClassName(ScriptingObjectPtr self)
{
    return ScriptingStringNew(SelfBehaviour(self).GetScriptClassName());
}
