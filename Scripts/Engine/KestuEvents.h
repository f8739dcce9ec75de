#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/EngineObject.h"

// Serializable events: serialized listeners (target, method name, argument
// mode, stored argument) resolved by reflection on the first Invoke after a
// change, runtime listeners added by code, and the execution list that runs
// the serialized ones first, then the runtime ones in order of addition.
// Main thread.
namespace KestuEngine
{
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
    Object_t* m_ObjectArgument;
    VurdelString* m_ObjectArgumentTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    VurdelString* m_StringArgument;
    bool m_BoolArgument;
};

struct SerializedListener_t : VurdelObject
{
    Object_t* m_Target;
    VurdelString* m_MethodName;
    int32_t m_Mode;
    SerializedListenerArgument_t* m_Arguments;
    int32_t m_CallState;  // 0 off; 1 and 2 on
};

struct SerializedListenerGroup_t : VurdelObject
{
    VurdelList* m_Calls;  // List<SerializedListener>
};

struct ListenerCallBase_t : VurdelObject
{
};

// A listener without arguments.
struct ListenerCall_t : ListenerCallBase_t
{
    VurdelObject* m_Callback;  // KestuEventCallback, null when empty
};

// One stored argument of type T, passed on every invocation whatever the
// event passes.
struct FixedArgumentListenerCall_t : ListenerCallBase_t
{
    VurdelArray* m_Arguments;  // object[1]: the argument, boxed for values
    VurdelObject* m_Callback;  // KestuEventCallback<T>
};

struct ListenerCallList_t : VurdelObject
{
    VurdelList* m_PersistentCalls;  // List<ListenerCallBase>
    VurdelList* m_RuntimeCalls;
    VurdelList* m_ExecutingCalls;
    bool m_NeedsUpdate;
};

struct KestuEventBase_t : VurdelObject
{
    ListenerCallList_t* m_Calls;
    SerializedListenerGroup_t* m_PersistentCalls;
    VurdelString* m_TypeName;
    bool m_CallsDirty;
};

// The event without arguments.
struct KestuTypedEvent_t : KestuEventBase_t
{
    VurdelArray* m_InvokeArray;  // object[0]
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
