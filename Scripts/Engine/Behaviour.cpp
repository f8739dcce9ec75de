/*
 * Gives managed behaviours, coroutines and ScriptableObjects their method bodies, most of which
 * forward straight to an engine internal call named by its managed signature. Public overloads
 * that C# tells apart by parameter types get separate C++ names here, and some of them share one
 * private forwarder. Control also runs the other way: the two SetupCoroutine functions advance an
 * enumerator by one step and call a script method by name. The class tables at the end tie each
 * managed signature to its function and hold the string constants that the code above reads by
 * name.
 */
#include "Scripts/Engine/Behaviour.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// System.Reflection.BindingFlags: InvokeMethod | NonPublic | Public | Instance.
constexpr int32_t kInvokeMemberFlags = 308;

// The cast is unchecked, so the argument must be a Coroutine or null; null comes out as null.
Coroutine_t* AsCoroutine(VurdelObject* managed) { return static_cast<Coroutine_t*>(managed); }

// Shared by StartCoroutine and StartCoroutine_Auto, so both public names start a routine in the
// same way. It is also registered under its own private managed signature.
Coroutine_t* StartCoroutine_Auto_Internal(VurdelBehaviour_t* self, VurdelObject* routine)
{
    return AsCoroutine(KESTU_ICALL(ObjectModelInternalCalls,
                                   "KestuEngine.VurdelBehaviour::StartCoroutine_Auto_Internal(System.Collections.IEnumerator)")(self, routine));
}
// Backs the CancelInvoke overload without a name; the named overload goes to a different internal
// call.
void Internal_CancelInvokeAll(VurdelBehaviour_t* self)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::Internal_CancelInvokeAll()")(self);
}
bool Internal_IsInvokingAll(VurdelBehaviour_t* self)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::Internal_IsInvokingAll()")(self);
}

// Turns the message into text before logging. A null message never reaches ObjectToString: it is
// logged as the NullText constant, "Null", which is looked up by name in the VurdelBehaviour class
// table below.
void VurdelBehaviour_print(VurdelObject* message)
{
    VURDEL_METHOD_FRAME(VurdelBehaviour_print);
    // Log type 3 is a plain log line.
    VurdelString* text = message != nullptr ? vurdel::ObjectToString(message) : ClassLiteral(vurdel::ClassOf<VurdelBehaviour_t>(), "NullText");
    // The third argument is null because a printed line has no object to go with it.
    LogThroughDebugHandler(3, text, nullptr);
}

void Coroutine_ReleaseCoroutine(Coroutine_t* self)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Coroutine::ReleaseCoroutine()")(self);
}
// Registered as the override of Finalize, so the garbage collector triggers the release of the
// engine's record once no managed reference to the coroutine is left. No script has to call it.
void Coroutine_Finalize(Coroutine_t* self) { Coroutine_ReleaseCoroutine(self); }

void Internal_CreateScriptableObject(ScriptableObject_t* self)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.ScriptableObject::Internal_CreateScriptableObject(KestuEngine.ScriptableObject)")(self);
}
}

// Takes the class name as a string, while the type overload takes a reflection type; the two reach
// different internal calls. The result is cast without a check, and null stays null.
ScriptableObject_t* ScriptableObject_CreateInstance(VurdelString* className)
{
    return static_cast<ScriptableObject_t*>(
        KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.ScriptableObject::CreateInstance(System.String)")(className));
}
ScriptableObject_t* ScriptableObject_CreateInstanceFromType(VurdelReflectionType* type)
{
    return static_cast<ScriptableObject_t*>(
        KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.ScriptableObject::CreateInstanceFromType(System.Type)")(type));
}

void ScriptableObject_ctor(ScriptableObject_t* self) { Internal_CreateScriptableObject(self); }
// The public overload of CreateInstance for a type. It adds nothing to the private
// CreateInstanceFromType, so the generic template in the header, which calls this one, ends in the
// same internal call.
ScriptableObject_t* ScriptableObject_CreateInstanceType(VurdelReflectionType* type) { return ScriptableObject_CreateInstanceFromType(type); }

void Behaviour_ctor(Behaviour_t* self) { Component_ctor(self); }
void VurdelBehaviour_ctor(VurdelBehaviour_t* self) { Behaviour_ctor(self); }

bool Behaviour_get_enabled(Behaviour_t* self) { return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Behaviour::get_enabled()")(self); }
void Behaviour_set_enabled(Behaviour_t* self, bool value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Behaviour::set_enabled(System.Boolean)")(self, value);
}
bool Behaviour_get_isActiveAndEnabled(Behaviour_t* self)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Behaviour::get_isActiveAndEnabled()")(self);
}

Coroutine_t* VurdelBehaviour_StartCoroutine(VurdelBehaviour_t* self, VurdelObject* routine) { return StartCoroutine_Auto_Internal(self, routine); }
Coroutine_t* VurdelBehaviour_StartCoroutine_Auto(VurdelBehaviour_t* self, VurdelObject* routine)
{
    return StartCoroutine_Auto_Internal(self, routine);
}
// The string form of StartCoroutine: the method is given by name and value is its single argument.
// The internal call's signature lists System.String and System.Object, which sets it apart from
// the enumerator form.
Coroutine_t* VurdelBehaviour_StartCoroutineNamed(VurdelBehaviour_t* self, VurdelString* methodName, VurdelObject* value)
{
    return AsCoroutine(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::StartCoroutine(System.String,System.Object)")(
        self, methodName, value));
}
// The overload without an argument is the two-argument form with a null value.
// SetupCoroutine_InvokeMember follows the same convention and reads a null variable as no argument
// at all.
Coroutine_t* VurdelBehaviour_StartCoroutineNamed1(VurdelBehaviour_t* self, VurdelString* methodName)
{
    return VurdelBehaviour_StartCoroutineNamed(self, methodName, nullptr);
}
// Stops a routine by the enumerator it was started with. The three StopCoroutine overloads use
// three separate internal calls, so changing one leaves the other two as they are.
void VurdelBehaviour_StopCoroutineEnumerator(VurdelBehaviour_t* self, VurdelObject* routine)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)")(self,
                                                                                                                                         routine);
}
// Takes the handle that a StartCoroutine call returned, rather than the enumerator or the method
// name.
void VurdelBehaviour_StopCoroutine(VurdelBehaviour_t* self, Coroutine_t* routine)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::StopCoroutine_Auto(KestuEngine.Coroutine)")(self, routine);
}
void VurdelBehaviour_StopCoroutineNamed(VurdelBehaviour_t* self, VurdelString* methodName)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::StopCoroutine(System.String)")(self, methodName);
}
void VurdelBehaviour_StopAllCoroutines(VurdelBehaviour_t* self)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::StopAllCoroutines()")(self);
}

// Passes the name and the delay on unchanged; the method is not looked up here.
void VurdelBehaviour_Invoke(VurdelBehaviour_t* self, VurdelString* methodName, float time)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::Invoke(System.String,System.Single)")(self, methodName, time);
}
// time and repeatRate are both floats, so swapping them would still compile. The order has to stay
// delay first, then interval, as in the managed signature.
void VurdelBehaviour_InvokeRepeating(VurdelBehaviour_t* self, VurdelString* methodName, float time, float repeatRate)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::InvokeRepeating(System.String,System.Single,System.Single)")(
        self, methodName, time, repeatRate);
}
void VurdelBehaviour_CancelInvoke(VurdelBehaviour_t* self) { Internal_CancelInvokeAll(self); }
void VurdelBehaviour_CancelInvokeNamed(VurdelBehaviour_t* self, VurdelString* methodName)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::CancelInvoke(System.String)")(self, methodName);
}
// Asks about pending invokes of the whole behaviour; the named overload asks about one method.
bool VurdelBehaviour_IsInvoking(VurdelBehaviour_t* self) { return Internal_IsInvokingAll(self); }
bool VurdelBehaviour_IsInvokingNamed(VurdelBehaviour_t* self, VurdelString* methodName)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::IsInvoking(System.String)")(self, methodName);
}

bool VurdelBehaviour_get_useGUILayout(VurdelBehaviour_t* self)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::get_useGUILayout()")(self);
}
void VurdelBehaviour_set_useGUILayout(VurdelBehaviour_t* self, bool value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::set_useGUILayout(System.Boolean)")(self, value);
}
VurdelString* VurdelBehaviour_GetScriptClassName(VurdelBehaviour_t* self)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.VurdelBehaviour::GetScriptClassName()")(self);
}

// Advances the enumerator by one step and writes MoveNext's answer to returnValueAddress as a
// single byte, 1 while there is more to run and 0 at the end. The caller owns that byte and must
// keep it valid for the whole call, since script code runs before it is written.
void SetupCoroutine_InvokeMoveNext(VurdelObject* enumerator, void* returnValueAddress)
{
    VURDEL_METHOD_FRAME(SetupCoroutine_InvokeMoveNext);
    // Checked before anything else, so a null address raises ArgumentException without moving the
    // enumerator, and takes precedence over a null enumerator.
    if (returnValueAddress == nullptr)
    {
        VurdelClass* klass = vurdel::ClassOf<Coroutine_t>();
        // The exception is created first, then given its message and parameter name from the
        // Coroutine class constants, and raised last, once it is complete.
        VurdelException* exception = vurdel::NewException(vurdel::Corlib().argumentException, "");
        exception->message = ClassLiteral(klass, "ZeroAddress");
        // The cast relies on the object having been created from the argumentException class two
        // lines up; paramName is a field of that type.
        reinterpret_cast<VurdelArgumentException*>(exception)->paramName = ClassLiteral(klass, "AddressParameter");
        // Raise must not return, because the code below writes through the address that was just
        // found to be null.
        vurdel::Raise(exception);
    }
    // IEnumerator.MoveNext through the enumerator's implementation.
    static const VurdelMethod* moveNext =
        vurdel::FindMethod(vurdel_class_from_name(vurdel_get_corlib(), "System.Collections", "IEnumerator"), "MoveNext", 0);
    // The interface method is looked up once and kept in a static, but the implementation is
    // resolved on every call, since each enumerator may be of a different class.
    const VurdelMethod* implementation = vurdel_object_get_virtual_method(vurdel::CheckNotNull(enumerator), moveNext);
    // A method entry without a body cannot be called, so it is treated like a missing one and
    // raises MissingMethodException.
    if (implementation == nullptr || implementation->body == nullptr)
        vurdel::RaiseNew(vurdel::Corlib().missingMethodException, "IEnumerator.MoveNext");
    // Calls the compiled body directly, which returns a plain bool with no boxing. The function
    // type must match MoveNext: the instance as the one argument, and a bool result.
    const bool moved = reinterpret_cast<bool (*)(VurdelObject*)>(implementation->body)(enumerator);
    *static_cast<uint8_t*>(returnValueAddress) = moved ? 1 : 0;
}

// Calls a method of the behaviour by name through reflection, with zero arguments or one, and
// returns what that method returned as an object.
VurdelObject* SetupCoroutine_InvokeMember(VurdelObject* behaviour, VurdelString* name, VurdelObject* variable)
{
    VURDEL_METHOD_FRAME(SetupCoroutine_InvokeMember);
    // Stays null when there is no variable. Reflection takes a null argument array as an empty
    // one, so a method without parameters is matched.
    VurdelArray* args = nullptr;
    if (variable != nullptr)
    {
        // One object slot holds the variable, so the name has to match a method that takes one
        // parameter.
        args = vurdel::NewArray(vurdel::Corlib().object, 1);
        vurdel::ArraySetReference(args, 0, variable);
    }
    // behaviour.GetType().InvokeMember(name, 308, null, behaviour, args, null, null, null)
    VurdelReflectionType* type = vurdel_type_get_object(vurdel_class_get_type(vurdel::CheckNotNull(behaviour)->klass));
    // The count of 8 picks the longest InvokeMember overload; Type also has shorter ones with 5
    // and 6 parameters.
    static const VurdelMethod* invokeMember = vurdel::FindMethod(vurdel::Corlib().type, "InvokeMember", 8);
    // 308 is 256 + 32 + 16 + 4, so private and public instance methods are both found. The Static
    // bit, 8, is not in the sum. The local copy is there because a value argument is passed by
    // address, while references go into the array directly.
    int32_t flags = kInvokeMemberFlags;
    void* arguments[] = {name, &flags, nullptr, behaviour, args, nullptr, nullptr, nullptr};
    // The Type object is the instance the call is made on; the behaviour is merely its fourth
    // argument, the target.
    return vurdel::Invoke(invokeMember, type, arguments);
}

VURDEL_CLASS(Behaviour_t, "KestuEngine.dll", "public class KestuEngine.Behaviour : Component")
{
    VURDEL_METHOD("public .ctor()", Behaviour_ctor);
    VURDEL_METHOD("public bool get_enabled()", Behaviour_get_enabled);
    VURDEL_METHOD("public void set_enabled(bool value)", Behaviour_set_enabled);
    VURDEL_METHOD("public bool get_isActiveAndEnabled()", Behaviour_get_isActiveAndEnabled);
}

// Each entry pairs a managed signature with a function above. Overloads such as the three
// StopCoroutine entries share a managed name, so the parameter list in the string must agree with
// the function beside it.
VURDEL_CLASS(VurdelBehaviour_t, "KestuEngine.dll", "public class KestuEngine.VurdelBehaviour : Behaviour")
{
    // VurdelBehaviour_print finds this text by the name NullText, so renaming it means changing
    // that lookup too.
    VURDEL_CONSTANT("private const string NullText = \"Null\"");
    VURDEL_METHOD("public .ctor()", VurdelBehaviour_ctor);
    VURDEL_METHOD("public Coroutine StartCoroutine(IEnumerator routine)", VurdelBehaviour_StartCoroutine);
    VURDEL_METHOD("public Coroutine StartCoroutine_Auto(IEnumerator routine)", VurdelBehaviour_StartCoroutine_Auto);
    VURDEL_METHOD("private Coroutine StartCoroutine_Auto_Internal(IEnumerator routine)", StartCoroutine_Auto_Internal);
    VURDEL_METHOD("public Coroutine StartCoroutine(string methodName, object value)", VurdelBehaviour_StartCoroutineNamed);
    VURDEL_METHOD("public Coroutine StartCoroutine(string methodName)", VurdelBehaviour_StartCoroutineNamed1);
    VURDEL_METHOD("public void StopCoroutine(IEnumerator routine)", VurdelBehaviour_StopCoroutineEnumerator);
    VURDEL_METHOD("public void StopCoroutine(Coroutine routine)", VurdelBehaviour_StopCoroutine);
    VURDEL_METHOD("public void StopCoroutine(string methodName)", VurdelBehaviour_StopCoroutineNamed);
    VURDEL_METHOD("public void StopAllCoroutines()", VurdelBehaviour_StopAllCoroutines);
    VURDEL_METHOD("public void Invoke(string methodName, float time)", VurdelBehaviour_Invoke);
    VURDEL_METHOD("public void InvokeRepeating(string methodName, float time, float repeatRate)", VurdelBehaviour_InvokeRepeating);
    VURDEL_METHOD("public void CancelInvoke()", VurdelBehaviour_CancelInvoke);
    VURDEL_METHOD("private void Internal_CancelInvokeAll()", Internal_CancelInvokeAll);
    VURDEL_METHOD("public void CancelInvoke(string methodName)", VurdelBehaviour_CancelInvokeNamed);
    VURDEL_METHOD("public bool IsInvoking()", VurdelBehaviour_IsInvoking);
    VURDEL_METHOD("private bool Internal_IsInvokingAll()", Internal_IsInvokingAll);
    VURDEL_METHOD("public bool IsInvoking(string methodName)", VurdelBehaviour_IsInvokingNamed);
    VURDEL_METHOD("public bool get_useGUILayout()", VurdelBehaviour_get_useGUILayout);
    VURDEL_METHOD("public void set_useGUILayout(bool value)", VurdelBehaviour_set_useGUILayout);
    VURDEL_METHOD("internal string GetScriptClassName()", VurdelBehaviour_GetScriptClassName);
    VURDEL_METHOD("public static void print(object message)", VurdelBehaviour_print);
}

VURDEL_CLASS(ScriptableObject_t, "KestuEngine.dll", "public class KestuEngine.ScriptableObject : Object")
{
    VURDEL_METHOD("public .ctor()", ScriptableObject_ctor);
    VURDEL_METHOD("private static void Internal_CreateScriptableObject(ScriptableObject self)", Internal_CreateScriptableObject);
    VURDEL_METHOD("public static ScriptableObject CreateInstance(string className)", ScriptableObject_CreateInstance);
    VURDEL_METHOD("public static ScriptableObject CreateInstance(Type type)", ScriptableObject_CreateInstanceType);
    VURDEL_METHOD("private static ScriptableObject CreateInstanceFromType(Type type)", ScriptableObject_CreateInstanceFromType);
    // Declared without a function because the body depends on T; the header's
    // ScriptableObject_CreateInstance_T template does the work for each type.
    VURDEL_ABSTRACT_METHOD("public static T CreateInstance<T>()");
}

VURDEL_CLASS(Coroutine_t, "KestuEngine.dll", "public sealed class KestuEngine.Coroutine : YieldInstruction")
{
    VURDEL_FIELD("internal IntPtr m_Ptr", m_Ptr);
    // This constant and the next are read by name in SetupCoroutine_InvokeMoveNext, although they
    // belong to Coroutine.
    VURDEL_CONSTANT("private const string ZeroAddress = \"The return value address cannot be 0.\"");
    VURDEL_CONSTANT("private const string AddressParameter = \"returnValueAddress\"");
    VURDEL_METHOD("private void ReleaseCoroutine()", Coroutine_ReleaseCoroutine);
    VURDEL_METHOD("protected override void Finalize()", Coroutine_Finalize);
}

// SetupCoroutine has no C++ struct of its own and both its methods are static, so it is declared
// by signature alone.
VURDEL_TYPE("KestuEngine.dll", "internal class KestuEngine.SetupCoroutine")
{
    VURDEL_METHOD("public static void InvokeMoveNext(IEnumerator enumerator, IntPtr returnValueAddress)", SetupCoroutine_InvokeMoveNext);
    VURDEL_METHOD("public static object InvokeMember(object behaviour, string name, object variable)", SetupCoroutine_InvokeMember);
}
}
