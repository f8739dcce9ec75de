#include <algorithm>
#include <string>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/ScriptSupport.h"

// The stored listeners of an event, in the field layout script fields
// store, and how each becomes a callable listener.
namespace KestuEngine
{
namespace
{
bool IsNullOrEmpty(const VurdelString* text) { return text == nullptr || text->length == 0; }

// Type.GetType(name, false).
VurdelReflectionType* FindType(VurdelString* name)
{
    static const VurdelMethod* getType = LibraryMethod(vurdel::Corlib().type, "GetType", 2);
    bool throwOnError = false;
    void* arguments[] = {name, &throwOnError};
    return reinterpret_cast<VurdelReflectionType*>(vurdel::Invoke(getType, nullptr, arguments));
}

bool NamesAssembly(const VurdelString* name)
{
    for (int32_t i = 0; i < name->length; ++i)
    {
        if (name->chars[i] == u',')
            return true;
    }
    return false;
}

bool IsAssignableFrom(VurdelReflectionType* type, VurdelReflectionType* other)
{
    static const VurdelMethod* isAssignableFrom = LibraryMethod(vurdel::Corlib().type, "IsAssignableFrom", 1);
    void* arguments[] = {other};
    VurdelObject* answer = vurdel::Invoke(isAssignableFrom, type, arguments);
    return *static_cast<const bool*>(VurdelBoxedValue(answer));
}

// FixedArgumentListenerCall<T> of the mode-2 type through reflection: the
// constructed type, its constructor (Object, MethodInfo, T), then the call.
ListenerCallBase_t* CreateObjectArgumentCall(Object_t* target, VurdelReflectionMethod* method, SerializedListenerArgument_t* arguments)
{
    VurdelReflectionType* argumentType = SerializedListener_ObjectArgumentType(arguments);
    static const VurdelMethod* makeGenericType = LibraryMethod(vurdel::Corlib().type, "MakeGenericType", 1);
    static const VurdelMethod* getConstructor = LibraryMethod(vurdel::Corlib().type, "GetConstructor", 1);
    static const VurdelMethod* construct = LibraryMethod(vurdel::Corlib().constructorInfo, "Invoke", 1);

    VurdelArray* typeArguments = vurdel::NewArray(vurdel::Corlib().type, 1);
    vurdel::ArraySetReference(typeArguments, 0, argumentType);
    void* makeArguments[] = {typeArguments};
    VurdelObject* constructed = vurdel::Invoke(makeGenericType, TypeObject(vurdel::ClassOf<FixedArgumentListenerCall_t>()), makeArguments);

    VurdelArray* parameterTypes = vurdel::NewArray(vurdel::Corlib().type, 3);
    vurdel::ArraySetReference(parameterTypes, 0, TypeObject(vurdel::ClassOf<Object_t>()));
    vurdel::ArraySetReference(parameterTypes, 1, TypeObject(vurdel::Corlib().methodInfo));
    vurdel::ArraySetReference(parameterTypes, 2, argumentType);
    void* constructorArguments[] = {parameterTypes};
    VurdelObject* constructor = vurdel::Invoke(getConstructor, constructed, constructorArguments);

    // A stored object of another class than the parameter's passes null.
    Object_t* value = arguments->m_ObjectArgument;
    if (Object_op_Inequality(value, nullptr) && !IsAssignableFrom(argumentType, TypeObject(value->klass)))
        value = nullptr;
    VurdelArray* values = vurdel::NewArray(vurdel::Corlib().object, 3);
    vurdel::ArraySetReference(values, 0, target);
    vurdel::ArraySetReference(values, 1, method);
    vurdel::ArraySetReference(values, 2, value);
    void* invokeArguments[] = {values};
    VurdelObject* call = vurdel::Invoke(construct, vurdel::CheckNotNull(constructor), invokeArguments);
    return static_cast<ListenerCallBase_t*>(vurdel_object_isinst(call, vurdel::ClassOf<ListenerCallBase_t>()));
}

void SerializedListenerArgument_ctor(SerializedListenerArgument_t*) {}
void SerializedListenerArgument_OnBeforeSerialize(SerializedListenerArgument_t* self) { SerializedListenerArgument_TrimTypeName(self); }
void SerializedListenerArgument_OnAfterDeserialize(SerializedListenerArgument_t* self) { SerializedListenerArgument_TrimTypeName(self); }
Object_t* SerializedListenerArgument_get_objectArgument(SerializedListenerArgument_t* self) { return self->m_ObjectArgument; }
VurdelString* SerializedListenerArgument_get_objectArgumentTypeName(SerializedListenerArgument_t* self) { return self->m_ObjectArgumentTypeName; }
int32_t SerializedListenerArgument_get_intArgument(SerializedListenerArgument_t* self) { return self->m_IntArgument; }
float SerializedListenerArgument_get_floatArgument(SerializedListenerArgument_t* self) { return self->m_FloatArgument; }
VurdelString* SerializedListenerArgument_get_stringArgument(SerializedListenerArgument_t* self) { return self->m_StringArgument; }
bool SerializedListenerArgument_get_boolArgument(SerializedListenerArgument_t* self) { return self->m_BoolArgument; }

void SerializedListener_ctor(SerializedListener_t* self)
{
    self->m_Mode = kListenerModeEventDefined;
    self->m_Arguments = static_cast<SerializedListenerArgument_t*>(vurdel::NewObject(vurdel::ClassOf<SerializedListenerArgument_t>()));
    self->m_CallState = 2;
}
Object_t* SerializedListener_get_target(SerializedListener_t* self) { return self->m_Target; }
VurdelString* SerializedListener_get_methodName(SerializedListener_t* self) { return self->m_MethodName; }
int32_t SerializedListener_get_mode(SerializedListener_t* self) { return self->m_Mode; }
SerializedListenerArgument_t* SerializedListener_get_arguments(SerializedListener_t* self) { return self->m_Arguments; }

void SerializedListenerGroup_ctor(SerializedListenerGroup_t* self) { self->m_Calls = vurdel::NewList(vurdel::ClassOf<SerializedListener_t>()); }
}

VurdelReflectionType* SerializedListener_ObjectArgumentType(SerializedListenerArgument_t* arguments)
{
    VurdelReflectionType* objectType = TypeObject(vurdel::ClassOf<Object_t>());
    VurdelString* name = arguments->m_ObjectArgumentTypeName;
    if (IsNullOrEmpty(name))
        return objectType;
    VurdelReflectionType* found = nullptr;
    if (!NamesAssembly(name))
        found = FindType(vurdel::ConcatStrings(name, ClassLiteral(vurdel::ClassOf<SerializedListener_t>(), "EngineAssemblySuffix")));
    if (found == nullptr)
        found = FindType(name);
    return found != nullptr ? found : objectType;
}

// Only the type and assembly names stay: version, culture and key go.
void SerializedListenerArgument_TrimTypeName(SerializedListenerArgument_t* self)
{
    VurdelString* name = self->m_ObjectArgumentTypeName;
    if (IsNullOrEmpty(name))
        return;
    const std::u16string text(name->chars, static_cast<size_t>(name->length));
    size_t cut = std::u16string::npos;
    for (const char16_t* marker : {u", Version=", u", Culture=", u", PublicKeyToken="})
        cut = std::min(cut, text.find(marker));
    if (cut != std::u16string::npos)
        self->m_ObjectArgumentTypeName = vurdel::NewStringUTF16(text.data(), cut);
}

SerializedListener_t* NewSerializedListener()
{
    auto* listener = static_cast<SerializedListener_t*>(vurdel::NewObject(vurdel::ClassOf<SerializedListener_t>()));
    SerializedListener_ctor(listener);
    return listener;
}

bool SerializedListener_IsValid(SerializedListener_t* self)
{
    return Object_op_Inequality(self->m_Target, nullptr) && !IsNullOrEmpty(self->m_MethodName);
}

ListenerCallBase_t* SerializedListener_MakeRuntimeCall(SerializedListener_t* self, KestuEventBase_t* theEvent)
{
    VURDEL_METHOD_FRAME(SerializedListener_MakeRuntimeCall);
    if (self->m_CallState == 0 || theEvent == nullptr)
        return nullptr;
    VurdelReflectionMethod* method = KestuEventBase_FindListenerMethod(theEvent, self);
    if (method == nullptr)
        return nullptr;
    SerializedListenerArgument_t* arguments = self->m_Arguments;
    switch (self->m_Mode)
    {
        case kListenerModeEventDefined: return KestuEventBase_CreateCall(theEvent, self->m_Target, method);
        case kListenerModeVoid: return NewListenerCall(self->m_Target, method);
        case kListenerModeObject: return CreateObjectArgumentCall(self->m_Target, method, arguments);
        case kListenerModeInt: return NewFixedArgumentListenerCall(vurdel::Corlib().int32, self->m_Target, method, &arguments->m_IntArgument);
        case kListenerModeFloat: return NewFixedArgumentListenerCall(vurdel::Corlib().single, self->m_Target, method, &arguments->m_FloatArgument);
        case kListenerModeString: return NewFixedArgumentListenerCall(vurdel::Corlib().string, self->m_Target, method, &arguments->m_StringArgument);
        case kListenerModeBool: return NewFixedArgumentListenerCall(vurdel::Corlib().boolean, self->m_Target, method, &arguments->m_BoolArgument);
        default: return nullptr;
    }
}

SerializedListenerGroup_t* NewSerializedListenerGroup()
{
    auto* group = static_cast<SerializedListenerGroup_t*>(vurdel::NewObject(vurdel::ClassOf<SerializedListenerGroup_t>()));
    SerializedListenerGroup_ctor(group);
    return group;
}

void SerializedListenerGroup_Initialize(SerializedListenerGroup_t* self, ListenerCallList_t* invokableList, KestuEventBase_t* theEvent)
{
    VURDEL_METHOD_FRAME(SerializedListenerGroup_Initialize);
    VurdelList* calls = self->m_Calls;
    for (int32_t i = 0; calls != nullptr && i < calls->size; ++i)
    {
        SerializedListener_t* listener = *static_cast<SerializedListener_t**>(vurdel::ListElementAddress(calls, i));
        if (listener == nullptr || !SerializedListener_IsValid(listener))
            continue;
        if (ListenerCallBase_t* call = SerializedListener_MakeRuntimeCall(listener, theEvent))
            ListenerCallList_AddPersistent(invokableList, call);
    }
}

VURDEL_TYPE("KestuEngine.dll", "[Serializable] public enum KestuEngine.Events.ListenerArgumentMode { EventDefined = 0, Void = 1, Object = 2, "
                               "Int = 3, Float = 4, String = 5, Bool = 6 }")
{
}

VURDEL_CLASS(SerializedListenerArgument_t, "KestuEngine.dll",
             "[Serializable] internal class KestuEngine.Events.SerializedListenerArgument : ISerializationCallbackReceiver")
{
    VURDEL_FIELD("[SerializeField] private Object m_ObjectArgument", m_ObjectArgument);
    VURDEL_FIELD("[SerializeField] private string m_ObjectArgumentTypeName", m_ObjectArgumentTypeName);
    VURDEL_FIELD("[SerializeField] private int m_IntArgument", m_IntArgument);
    VURDEL_FIELD("[SerializeField] private float m_FloatArgument", m_FloatArgument);
    VURDEL_FIELD("[SerializeField] private string m_StringArgument", m_StringArgument);
    VURDEL_FIELD("[SerializeField] private bool m_BoolArgument", m_BoolArgument);
    VURDEL_METHOD("public .ctor()", SerializedListenerArgument_ctor);
    VURDEL_METHOD("public Object get_objectArgument()", SerializedListenerArgument_get_objectArgument);
    VURDEL_METHOD("public string get_objectArgumentTypeName()", SerializedListenerArgument_get_objectArgumentTypeName);
    VURDEL_METHOD("public int get_intArgument()", SerializedListenerArgument_get_intArgument);
    VURDEL_METHOD("public float get_floatArgument()", SerializedListenerArgument_get_floatArgument);
    VURDEL_METHOD("public string get_stringArgument()", SerializedListenerArgument_get_stringArgument);
    VURDEL_METHOD("public bool get_boolArgument()", SerializedListenerArgument_get_boolArgument);
    VURDEL_METHOD("private void TrimTypeName()", SerializedListenerArgument_TrimTypeName);
    VURDEL_METHOD("public virtual void OnBeforeSerialize()", SerializedListenerArgument_OnBeforeSerialize);
    VURDEL_METHOD("public virtual void OnAfterDeserialize()", SerializedListenerArgument_OnAfterDeserialize);
}

VURDEL_CLASS(SerializedListener_t, "KestuEngine.dll", "[Serializable] internal class KestuEngine.Events.SerializedListener")
{
    VURDEL_CONSTANT("private const string EngineAssemblySuffix = \", KestuEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null\"");
    VURDEL_FIELD("[SerializeField] private Object m_Target", m_Target);
    VURDEL_FIELD("[SerializeField] private string m_MethodName", m_MethodName);
    VURDEL_FIELD("[SerializeField] private ListenerArgumentMode m_Mode", m_Mode);
    VURDEL_FIELD("[SerializeField] private SerializedListenerArgument m_Arguments", m_Arguments);
    VURDEL_FIELD("[SerializeField] private int m_CallState", m_CallState);
    VURDEL_METHOD("public .ctor()", SerializedListener_ctor);
    VURDEL_METHOD("public Object get_target()", SerializedListener_get_target);
    VURDEL_METHOD("public string get_methodName()", SerializedListener_get_methodName);
    VURDEL_METHOD("public ListenerArgumentMode get_mode()", SerializedListener_get_mode);
    VURDEL_METHOD("public SerializedListenerArgument get_arguments()", SerializedListener_get_arguments);
    VURDEL_METHOD("public bool IsValid()", SerializedListener_IsValid);
    VURDEL_METHOD("public ListenerCallBase MakeRuntimeCall(KestuEventBase theEvent)", SerializedListener_MakeRuntimeCall);
    VURDEL_METHOD("private static ListenerCallBase CreateObjectArgumentCall(Object target, MethodInfo method, SerializedListenerArgument arguments)",
                  CreateObjectArgumentCall);
}

VURDEL_CLASS(SerializedListenerGroup_t, "KestuEngine.dll", "[Serializable] internal class KestuEngine.Events.SerializedListenerGroup")
{
    VURDEL_FIELD("[SerializeField] private List<SerializedListener> m_Calls", m_Calls);
    VURDEL_METHOD("public .ctor()", SerializedListenerGroup_ctor);
    VURDEL_METHOD("public void Initialize(ListenerCallList invokableList, KestuEventBase theEvent)", SerializedListenerGroup_Initialize);
}
}
