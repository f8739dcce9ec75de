#pragma once
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/ManagedCasts.h"

// Behaviour, VurdelBehaviour and the coroutine entry points: the managed
// halves of the engine's behaviours. The work is the engine's; these pick
// the internal call each overload reaches. Main thread.
namespace KestuEngine
{
struct Coroutine_t : VurdelObject
{
    void* m_Ptr;  // the engine's coroutine record
};

// The chain of base constructors: Behaviour's runs Component's.
void Behaviour_ctor(Behaviour_t* self);
void VurdelBehaviour_ctor(VurdelBehaviour_t* self);
bool Behaviour_get_enabled(Behaviour_t* self);
void Behaviour_set_enabled(Behaviour_t* self, bool value);
bool Behaviour_get_isActiveAndEnabled(Behaviour_t* self);

Coroutine_t* VurdelBehaviour_StartCoroutine(VurdelBehaviour_t* self, VurdelObject* routine);
Coroutine_t* VurdelBehaviour_StartCoroutine_Auto(VurdelBehaviour_t* self, VurdelObject* routine);
Coroutine_t* VurdelBehaviour_StartCoroutineNamed(VurdelBehaviour_t* self, VurdelString* methodName, VurdelObject* value);
Coroutine_t* VurdelBehaviour_StartCoroutineNamed1(VurdelBehaviour_t* self, VurdelString* methodName);
void VurdelBehaviour_StopCoroutineEnumerator(VurdelBehaviour_t* self, VurdelObject* routine);
void VurdelBehaviour_StopCoroutine(VurdelBehaviour_t* self, Coroutine_t* routine);
void VurdelBehaviour_StopCoroutineNamed(VurdelBehaviour_t* self, VurdelString* methodName);
void VurdelBehaviour_StopAllCoroutines(VurdelBehaviour_t* self);

void VurdelBehaviour_Invoke(VurdelBehaviour_t* self, VurdelString* methodName, float time);
void VurdelBehaviour_InvokeRepeating(VurdelBehaviour_t* self, VurdelString* methodName, float time, float repeatRate);
void VurdelBehaviour_CancelInvoke(VurdelBehaviour_t* self);
void VurdelBehaviour_CancelInvokeNamed(VurdelBehaviour_t* self, VurdelString* methodName);
bool VurdelBehaviour_IsInvoking(VurdelBehaviour_t* self);
bool VurdelBehaviour_IsInvokingNamed(VurdelBehaviour_t* self, VurdelString* methodName);

bool VurdelBehaviour_get_useGUILayout(VurdelBehaviour_t* self);
void VurdelBehaviour_set_useGUILayout(VurdelBehaviour_t* self, bool value);
VurdelString* VurdelBehaviour_GetScriptClassName(VurdelBehaviour_t* self);

// A script's `new` of a ScriptableObject class binds a native object to it
// (with a warning); one the engine made is bound already.
void ScriptableObject_ctor(ScriptableObject_t* self);
// ScriptableObject's factory: by script class name, by type (reset and
// awoken; also what CreateInstance<T>() calls), and the generic form, which
// asks with T's type and casts the result to T. Null when the engine
// creates nothing.
ScriptableObject_t* ScriptableObject_CreateInstance(VurdelString* className);
ScriptableObject_t* ScriptableObject_CreateInstanceType(VurdelReflectionType* type);
ScriptableObject_t* ScriptableObject_CreateInstanceFromType(VurdelReflectionType* type);
template <typename T>
T* ScriptableObject_CreateInstance_T()
{
    return CastTo<T>(ScriptableObject_CreateInstanceType(TypeOf<T>()));
}

// The engine's entry points, found by name.
void SetupCoroutine_InvokeMoveNext(VurdelObject* enumerator, void* returnValueAddress);
VurdelObject* SetupCoroutine_InvokeMember(VurdelObject* behaviour, VurdelString* name, VurdelObject* variable);
}
