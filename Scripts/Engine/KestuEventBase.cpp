#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/ScriptSupport.h"

// The event base: serialized listeners resolved on the first Invoke after
// construction or deserialization, and the event without arguments.
namespace KestuEngine
{
namespace
{
// BindingFlags Instance | Public | NonPublic.
constexpr int32_t kListenerMethodFlags = 52;

template <typename T>
T InvokeLibrary(const VurdelMethod* method, void* self, void** arguments)
{
    return reinterpret_cast<T>(vurdel::Invoke(method, self, arguments));
}

bool IsPrimitive(VurdelReflectionType* type)
{
    static const VurdelMethod* isPrimitive = LibraryMethod(vurdel::Corlib().type, "get_IsPrimitive", 0);
    return *static_cast<const bool*>(VurdelBoxedValue(vurdel::Invoke(isPrimitive, type, nullptr)));
}

VurdelString* AssemblyQualifiedNameOf(VurdelObject* self)
{
    static const VurdelMethod* name = LibraryMethod(vurdel::Corlib().type, "get_AssemblyQualifiedName", 0);
    return InvokeLibrary<VurdelString*>(name, TypeObject(self->klass), nullptr);
}

VurdelArray* TypeArray(VurdelClass* klass)
{
    VurdelArray* types = vurdel::NewArray(vurdel::Corlib().type, klass != nullptr ? 1 : 0);
    if (klass != nullptr)
        vurdel::ArraySetReference(types, 0, TypeObject(klass));
    return types;
}

void KestuEventBase_OnBeforeSerialize(KestuEventBase_t*) {}
void KestuEventBase_OnAfterDeserialize(KestuEventBase_t* self)
{
    KestuEventBase_MarkPersistentCallsDirty(self);
    self->m_TypeName = AssemblyQualifiedNameOf(self);
}

VurdelReflectionMethod* KestuTypedEvent_FindEventMethod(KestuTypedEvent_t*, VurdelString* name, VurdelObject* targetObj)
{
    return KestuEventBase_FindMatchingMethod(targetObj, name, TypeArray(nullptr));
}
ListenerCallBase_t* KestuTypedEvent_CreateCall(KestuTypedEvent_t*, VurdelObject* target, VurdelReflectionMethod* method)
{
    return NewListenerCall(target, method);
}
}

void KestuEventBase_ctor(KestuEventBase_t* self)
{
    self->m_CallsDirty = true;
    self->m_Calls = NewListenerCallList();
    self->m_PersistentCalls = NewSerializedListenerGroup();
    self->m_TypeName = AssemblyQualifiedNameOf(self);
}

void KestuEventBase_AddCall(KestuEventBase_t* self, ListenerCallBase_t* call) { ListenerCallList_AddListener(self->m_Calls, call); }

void KestuEventBase_RemoveListener(KestuEventBase_t* self, VurdelObject* targetObj, VurdelReflectionMethod* method)
{
    ListenerCallList_RemoveListener(self->m_Calls, targetObj, method);
}

void KestuEventBase_Invoke(KestuEventBase_t* self, VurdelArray* args)
{
    VURDEL_METHOD_FRAME(KestuEventBase_Invoke);
    KestuEventBase_PrepareInvoke(self);
    ListenerCallList_Invoke(self->m_Calls, args);
}

void KestuEventBase_PrepareInvoke(KestuEventBase_t* self)
{
    if (!self->m_CallsDirty)
        return;
    SerializedListenerGroup_Initialize(self->m_PersistentCalls, self->m_Calls, self);
    self->m_CallsDirty = false;
}

void KestuEventBase_MarkPersistentCallsDirty(KestuEventBase_t* self)
{
    ListenerCallList_ClearPersistent(self->m_Calls);
    self->m_CallsDirty = true;
}

VurdelReflectionMethod* KestuEventBase_FindListenerMethod(KestuEventBase_t* self, SerializedListener_t* listener)
{
    VurdelReflectionType* argumentType = SerializedListener_ObjectArgumentType(listener->m_Arguments);
    return KestuEventBase_FindListenerMethodMode(self, listener->m_MethodName, listener->m_Target, listener->m_Mode, argumentType);
}

VurdelReflectionMethod* KestuEventBase_FindListenerMethodMode(KestuEventBase_t* self, VurdelString* name, VurdelObject* listener, int32_t mode,
                                                              VurdelReflectionType* argumentType)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    switch (mode)
    {
        case kListenerModeEventDefined: return KestuEventBase_FindEventMethod(self, name, listener);
        case kListenerModeVoid: return KestuEventBase_FindMatchingMethod(listener, name, TypeArray(nullptr));
        case kListenerModeObject:
        {
            VurdelArray* types = vurdel::NewArray(corlib.type, 1);
            vurdel::ArraySetReference(types, 0, argumentType != nullptr ? argumentType : TypeObject(vurdel::ClassOf<Object_t>()));
            return KestuEventBase_FindMatchingMethod(listener, name, types);
        }
        case kListenerModeInt: return KestuEventBase_FindMatchingMethod(listener, name, TypeArray(corlib.int32));
        case kListenerModeFloat: return KestuEventBase_FindMatchingMethod(listener, name, TypeArray(corlib.single));
        case kListenerModeString: return KestuEventBase_FindMatchingMethod(listener, name, TypeArray(corlib.string));
        case kListenerModeBool: return KestuEventBase_FindMatchingMethod(listener, name, TypeArray(corlib.boolean));
        default: return nullptr;
    }
}

// Instance methods only, walking up to (not into) System.Object, so a
// private method of a base class is found too.
VurdelReflectionMethod* KestuEventBase_FindMatchingMethod(VurdelObject* target, VurdelString* name, VurdelArray* argumentTypes)
{
    VURDEL_METHOD_FRAME(KestuEventBase_FindMatchingMethod);
    static const VurdelMethod* getMethod = LibraryMethod(vurdel::Corlib().type, "GetMethod", 5);
    static const VurdelMethod* getParameters = LibraryMethod(vurdel::ClassOf<VurdelReflectionMethod>(), "GetParameters", 0);
    static const VurdelMethod* parameterType = LibraryMethod(vurdel::Corlib().parameterInfo, "get_ParameterType", 0);
    for (VurdelClass* klass = vurdel::CheckNotNull(target)->klass; klass != nullptr && klass != vurdel::Corlib().object; klass = klass->parent)
    {
        int32_t flags = kListenerMethodFlags;
        void* arguments[] = {name, &flags, nullptr, argumentTypes, nullptr};
        auto* method = InvokeLibrary<VurdelReflectionMethod*>(getMethod, TypeObject(klass), arguments);
        if (method == nullptr)
            continue;
        VurdelArray* parameters = InvokeLibrary<VurdelArray*>(getParameters, method, nullptr);
        bool agree = true;
        for (uintptr_t i = 0; agree && i < parameters->maxLength; ++i)
        {
            auto* type = InvokeLibrary<VurdelReflectionType*>(parameterType, vurdel::ArrayAt<VurdelObject*>(parameters, static_cast<intptr_t>(i)), nullptr);
            agree = IsPrimitive(type) == IsPrimitive(vurdel::ArrayAt<VurdelReflectionType*>(argumentTypes, static_cast<intptr_t>(i)));
        }
        if (agree)
            return method;
    }
    return nullptr;
}

VurdelString* KestuEventBase_ToString(KestuEventBase_t* self)
{
    static const VurdelMethod* baseToString = LibraryMethod(vurdel::Corlib().object, "ToString", 0);
    static const VurdelMethod* fullName = LibraryMethod(vurdel::Corlib().type, "get_FullName", 0);
    auto* text = reinterpret_cast<VurdelString* (*)(VurdelObject*)>(baseToString->body)(self);
    VurdelString* separated = vurdel::ConcatStrings(text, ClassLiteral(vurdel::ClassOf<KestuEventBase_t>(), "NameSeparator"));
    return vurdel::ConcatStrings(separated, InvokeLibrary<VurdelString*>(fullName, TypeObject(self->klass), nullptr));
}

VurdelReflectionMethod* KestuEventBase_FindEventMethod(KestuEventBase_t* self, VurdelString* name, VurdelObject* targetObj)
{
    static const VurdelMethod* findEventMethod = LibraryMethod(vurdel::ClassOf<KestuEventBase_t>(), "FindEventMethod", 2);
    return reinterpret_cast<VurdelReflectionMethod* (*)(KestuEventBase_t*, VurdelString*, VurdelObject*)>(VirtualBody(self, findEventMethod))(
        self, name, targetObj);
}

ListenerCallBase_t* KestuEventBase_CreateCall(KestuEventBase_t* self, VurdelObject* target, VurdelReflectionMethod* method)
{
    static const VurdelMethod* createCall = LibraryMethod(vurdel::ClassOf<KestuEventBase_t>(), "CreateCall", 2);
    return reinterpret_cast<ListenerCallBase_t* (*)(KestuEventBase_t*, VurdelObject*, VurdelReflectionMethod*)>(VirtualBody(self, createCall))(
        self, target, method);
}

void KestuTypedEvent_ctor(KestuTypedEvent_t* self)
{
    self->m_InvokeArray = vurdel::NewArray(vurdel::Corlib().object, 0);
    KestuEventBase_ctor(self);
}

// A listener without callback would fail every later invocation when its turn came.
void KestuTypedEvent_AddListener(KestuTypedEvent_t* self, VurdelObject* call)
{
    if (call != nullptr)
        KestuEventBase_AddCall(self, NewListenerCallFromCallback(call));
}

void KestuTypedEvent_RemoveListener(KestuTypedEvent_t* self, VurdelObject* call)
{
    auto* callback = static_cast<VurdelDelegate*>(vurdel::CheckNotNull(call));
    static const VurdelMethod* getMethod = LibraryMethod(vurdel::Corlib().delegate, "get_Method", 0);
    KestuEventBase_RemoveListener(self, callback->target, InvokeLibrary<VurdelReflectionMethod*>(getMethod, callback, nullptr));
}

// The same empty array every time: an unchanged event allocates nothing.
void KestuTypedEvent_Invoke(KestuTypedEvent_t* self) { KestuEventBase_Invoke(self, self->m_InvokeArray); }

VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Events.KestuEventCallback()") {}
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Events.KestuEventCallback<T0>(T0 arg0)") {}

VURDEL_CLASS(KestuEventBase_t, "KestuEngine.dll",
             "[Serializable] public abstract class KestuEngine.Events.KestuEventBase : ISerializationCallbackReceiver")
{
    VURDEL_CONSTANT("private const string NameSeparator = \" \"");
    VURDEL_FIELD("private ListenerCallList m_Calls", m_Calls);
    VURDEL_FIELD("[SerializeField] private SerializedListenerGroup m_PersistentCalls", m_PersistentCalls);
    VURDEL_FIELD("[SerializeField] private string m_TypeName", m_TypeName);
    VURDEL_FIELD("private bool m_CallsDirty", m_CallsDirty);
    VURDEL_METHOD("protected .ctor()", KestuEventBase_ctor);
    VURDEL_ABSTRACT_METHOD("protected abstract MethodInfo FindEventMethod(string name, object targetObj)");
    VURDEL_ABSTRACT_METHOD("internal abstract ListenerCallBase CreateCall(object target, MethodInfo method)");
    VURDEL_METHOD("internal void AddCall(ListenerCallBase call)", KestuEventBase_AddCall);
    VURDEL_METHOD("protected void RemoveListener(object targetObj, MethodInfo method)", KestuEventBase_RemoveListener);
    VURDEL_METHOD("protected void Invoke(object[] parameters)", KestuEventBase_Invoke);
    VURDEL_METHOD("protected void PrepareInvoke()", KestuEventBase_PrepareInvoke);
    VURDEL_METHOD("private void MarkPersistentCallsDirty()", KestuEventBase_MarkPersistentCallsDirty);
    VURDEL_METHOD("internal MethodInfo FindListenerMethod(SerializedListener call)", KestuEventBase_FindListenerMethod);
    VURDEL_METHOD("internal MethodInfo FindListenerMethod(string name, object listener, ListenerArgumentMode mode, Type argumentType)",
                  KestuEventBase_FindListenerMethodMode);
    VURDEL_METHOD("public static MethodInfo FindMatchingMethod(object obj, string functionName, Type[] argumentTypes)",
                  KestuEventBase_FindMatchingMethod);
    VURDEL_METHOD("public override string ToString()", KestuEventBase_ToString);
    VURDEL_METHOD("public virtual void OnBeforeSerialize()", KestuEventBase_OnBeforeSerialize);
    VURDEL_METHOD("public virtual void OnAfterDeserialize()", KestuEventBase_OnAfterDeserialize);
}

VURDEL_CLASS(KestuTypedEvent_t, "KestuEngine.dll", "[Serializable] public class KestuEngine.Events.KestuTypedEvent : KestuEventBase")
{
    VURDEL_FIELD("private readonly object[] m_InvokeArray", m_InvokeArray);
    VURDEL_METHOD("public .ctor()", KestuTypedEvent_ctor);
    VURDEL_METHOD("public void AddListener(KestuEventCallback call)", KestuTypedEvent_AddListener);
    VURDEL_METHOD("public void RemoveListener(KestuEventCallback call)", KestuTypedEvent_RemoveListener);
    VURDEL_METHOD("public void Invoke()", KestuTypedEvent_Invoke);
    VURDEL_METHOD("protected override MethodInfo FindEventMethod(string name, object targetObj)", KestuTypedEvent_FindEventMethod);
    VURDEL_METHOD("internal override ListenerCallBase CreateCall(object target, MethodInfo method)", KestuTypedEvent_CreateCall);
}
}
