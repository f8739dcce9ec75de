#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelNativeSignature.h"
#include "Scripts/Engine/EngineObject.h"

// Serializable events: serialized listeners (target, method name, argument
// mode, stored argument) resolved by reflection on the first Invoke after a
// change, runtime listeners added by code, and the execution list that runs
// the serialized ones first, then the runtime ones in order of addition.
// Main thread.
namespace KestuEngine
{
// vurdel::CheckNotNull with the test inline, for the checks that run once
// per listener of every invocation.
template <typename T>
inline T* ListenerNotNull(T* object)
{
    if (object == nullptr)
        vurdel::CheckNotNull(object);
    return object;
}
template <typename T>
inline T* ListenerNotNull(vurdel::Ref<T> object)
{
    return ListenerNotNull(object.Get());
}

enum ListenerArgumentMode : int32_t
{
    kListenerModeEventDefined = 0,
    kListenerModeVoid = 1,
    kListenerModeObject = 2,
    kListenerModeInt = 3,
    kListenerModeFloat = 4,
    kListenerModeString = 5,
    kListenerModeBool = 6,
};

struct SerializedListenerArgument_t : VurdelObject
{
    vurdel::Ref<Object_t> m_ObjectArgument;
    vurdel::Ref<VurdelString> m_ObjectArgumentTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    vurdel::Ref<VurdelString> m_StringArgument;
    bool m_BoolArgument;
};

struct SerializedListener_t : VurdelObject
{
    vurdel::Ref<Object_t> m_Target;
    vurdel::Ref<VurdelString> m_MethodName;
    int32_t m_Mode;
    vurdel::Ref<SerializedListenerArgument_t> m_Arguments;
    int32_t m_CallState;  // 0 off; 1 and 2 on
};

struct SerializedListenerGroup_t : VurdelObject
{
    vurdel::Ref<VurdelList> m_Calls;  // List<SerializedListener>
};

struct ListenerCallBase_t : VurdelObject
{
};

// A listener without arguments.
struct ListenerCall_t : ListenerCallBase_t
{
    vurdel::Ref<VurdelObject> m_Callback;  // KestuEventCallback, null when empty
};


struct ListenerCallList_t : VurdelObject
{
    vurdel::Ref<VurdelList> m_PersistentCalls;  // List<ListenerCallBase>
    vurdel::Ref<VurdelList> m_RuntimeCalls;
    vurdel::Ref<VurdelList> m_ExecutingCalls;
    bool m_NeedsUpdate;
};

struct KestuEventBase_t : VurdelObject
{
    vurdel::Ref<ListenerCallList_t> m_Calls;
    vurdel::Ref<SerializedListenerGroup_t> m_PersistentCalls;
    vurdel::Ref<VurdelString> m_TypeName;
    bool m_CallsDirty;
};

// The event without arguments.
struct KestuTypedEvent_t : KestuEventBase_t
{
    vurdel::Ref<VurdelArray> m_InvokeArray;  // object[0]
};

// A listener of n typed arguments (n = 1 to 4), ListenerCall<T1..Tn>.
template <int N>
struct TypedListenerCall_t : ListenerCallBase_t
{
    vurdel::Ref<VurdelObject> m_Callback;  // KestuEventCallback<T1..Tn>; null when empty
};

// One stored argument of type T, passed on every invocation whatever the
// event passes: ListenerCall<T> invoked with its own array.
struct FixedArgumentListenerCall_t : TypedListenerCall_t<1>
{
    vurdel::Ref<VurdelArray> m_Arguments;  // object[1]: the argument, boxed for values; never replaced
};

// KestuTypedEvent<T0..Tn-1>: the argument array every invocation reuses.
template <int N>
struct KestuTypedEventOf_t : KestuEventBase_t
{
    vurdel::Ref<VurdelArray> m_InvokeArray;  // object[N]
};

// ---- KestuEventBase ----------------------------------------------------------------
void KestuEventBase_ctor(KestuEventBase_t* self);
void KestuEventBase_AddCall(KestuEventBase_t* self, ListenerCallBase_t* call);
void KestuEventBase_RemoveListener(KestuEventBase_t* self, VurdelObject* targetObj, VurdelReflectionMethod* method);
void KestuEventBase_Invoke(KestuEventBase_t* self, VurdelArray* args);
void KestuEventBase_PrepareInvoke(KestuEventBase_t* self);
void KestuEventBase_MarkPersistentCallsDirty(KestuEventBase_t* self);
VurdelReflectionMethod* KestuEventBase_FindListenerMethod(KestuEventBase_t* self, SerializedListener_t* listener);
VurdelReflectionMethod* KestuEventBase_FindListenerMethodMode(KestuEventBase_t* self, VurdelString* name, VurdelObject* listener, int32_t mode,
                                                              VurdelReflectionType* argumentType);
VurdelReflectionMethod* KestuEventBase_FindMatchingMethod(VurdelObject* target, VurdelString* name, VurdelArray* argumentTypes);
VurdelString* KestuEventBase_ToString(KestuEventBase_t* self);
// The event's own overrides, through its class.
VurdelReflectionMethod* KestuEventBase_FindEventMethod(KestuEventBase_t* self, VurdelString* name, VurdelObject* targetObj);
ListenerCallBase_t* KestuEventBase_CreateCall(KestuEventBase_t* self, VurdelObject* target, VurdelReflectionMethod* method);

void KestuTypedEvent_ctor(KestuTypedEvent_t* self);
void KestuTypedEvent_AddListener(KestuTypedEvent_t* self, VurdelObject* call);
void KestuTypedEvent_RemoveListener(KestuTypedEvent_t* self, VurdelObject* call);
void KestuTypedEvent_Invoke(KestuTypedEvent_t* self);

// ---- listener calls ------------------------------------------------------------------
void ListenerCallBase_Invoke(ListenerCallBase_t* self, VurdelArray* args);
bool ListenerCallBase_Matches(ListenerCallBase_t* self, VurdelObject* targetObj, VurdelReflectionMethod* method);
bool ListenerCallBase_IsTargetAlive(VurdelObject* callback);
ListenerCall_t* NewListenerCall(VurdelObject* target, VurdelReflectionMethod* method);
ListenerCall_t* NewListenerCallFromCallback(VurdelObject* callback);
// FixedArgumentListenerCall<T> for the argument class, with the value at
// the address (for references, the address of the reference).
ListenerCallBase_t* NewFixedArgumentListenerCall(VurdelClass* argumentClass, VurdelObject* target, VurdelReflectionMethod* method,
                                                 const void* argument);

ListenerCallList_t* NewListenerCallList();
void ListenerCallList_AddPersistent(ListenerCallList_t* self, ListenerCallBase_t* call);
void ListenerCallList_AddListener(ListenerCallList_t* self, ListenerCallBase_t* call);
void ListenerCallList_RemoveListener(ListenerCallList_t* self, VurdelObject* targetObj, VurdelReflectionMethod* method);
void ListenerCallList_ClearPersistent(ListenerCallList_t* self);
void ListenerCallList_Invoke(ListenerCallList_t* self, VurdelArray* args);

// ---- typed listener calls and events ------------------------------------------------
// The listener call of the given class (an instance of ListenerCall<T1..Tn>)
// for the target's method.
ListenerCallBase_t* NewTypedListenerCall(VurdelClass* callClass, VurdelObject* target, VurdelReflectionMethod* method);
// ListenerCall<T1> of the class around the callback, which may be null.
ListenerCallBase_t* NewTypedListenerCallFromCallback(VurdelClass* callClass, VurdelObject* callback);
// ListenerCall`n with the object's generic arguments (an event's).
VurdelClass* ListenerCallClassFor(const VurdelObject* genericObject, uint32_t count);

template <int N>
void TypedListenerCall_ctor(TypedListenerCall_t<N>* self, VurdelObject* target, VurdelReflectionMethod* theFunction);
template <int N>
void TypedListenerCall_Invoke(TypedListenerCall_t<N>* self, VurdelArray* args);
template <int N>
bool TypedListenerCall_Matches(TypedListenerCall_t<N>* self, VurdelObject* targetObj, VurdelReflectionMethod* method);
void TypedListenerCall1_add_Callback(TypedListenerCall_t<1>* self, VurdelObject* value);
void TypedListenerCall1_remove_Callback(TypedListenerCall_t<1>* self, VurdelObject* value);

template <int N>
void KestuTypedEventOf_ctor(KestuTypedEventOf_t<N>* self);
// A null callback adds nothing.
void KestuTypedEvent1_AddListener(KestuTypedEventOf_t<1>* self, VurdelObject* call);
void KestuTypedEvent1_RemoveListener(KestuTypedEventOf_t<1>* self, VurdelObject* call);
// arg0 is the address of the T0 value (for a reference, of the reference).
void KestuTypedEvent1_Invoke(KestuTypedEventOf_t<1>* self, vurdel::GenericArgument arg0);

// ---- shared by the listener calls -------------------------------------------------------
// KestuEventCallback<T0..Tn-1> for the classes (n = 1 to 4).
VurdelClass* EventCallbackClass(VurdelClass* const* argumentClasses, uint32_t count);
// The class library's delegate creation for the callback class, target and
// method; what it makes must be exactly of that class.
VurdelObject* CreateEventCallback(VurdelClass* delegateClass, VurdelObject* target, VurdelReflectionMethod* method);
// A missing target or method raises System.ArgumentNullException.
void ListenerCallBase_CheckTargetAndMethod(VurdelObject* target, VurdelReflectionMethod* method);
// The field replaced by its combination with (or removal of) the callback,
// retried until no other thread changed it in between.
void CombineIntoCallback(VurdelObject** field, VurdelObject* callback);
void RemoveFromCallback(VurdelObject** field, VurdelObject* callback);
// The callback's target is the object and its method the method's.
bool CallbackMatches(VurdelObject* callback, VurdelObject* targetObj, VurdelReflectionMethod* method);
// Null or a T passes; anything else raises System.ArgumentException naming
// both types.
void ListenerCallBase_ValidateArgument(VurdelClass* expected, VurdelObject* arg);

// ---- serialized listeners ---------------------------------------------------------------
SerializedListenerGroup_t* NewSerializedListenerGroup();
void SerializedListenerGroup_Initialize(SerializedListenerGroup_t* self, ListenerCallList_t* invokableList, KestuEventBase_t* theEvent);
SerializedListener_t* NewSerializedListener();
bool SerializedListener_IsValid(SerializedListener_t* self);
ListenerCallBase_t* SerializedListener_MakeRuntimeCall(SerializedListener_t* self, KestuEventBase_t* theEvent);
// The parameter type of mode 2: the stored type name's type, KestuEngine.Object
// when it is empty or names no type.
VurdelReflectionType* SerializedListener_ObjectArgumentType(SerializedListenerArgument_t* arguments);
void SerializedListenerArgument_TrimTypeName(SerializedListenerArgument_t* self);
}
