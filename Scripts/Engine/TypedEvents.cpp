/*
 * Gives events with one to four arguments their argument array, their method search and their
 * listener calls, and declares them to the runtime. AddListener wraps a callback in a listener
 * call closed over the event's own type argument and hands it to the event base. Invoke puts its
 * argument into m_InvokeArray, which the constructor allocates once per event, and passes that
 * array to the base. The number N ties the parts together: it is the array length, the number of
 * types searched for and the number of arguments a listener call expects.
 */
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/ListenerInvocation.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// KestuTypedEvent<T0> to KestuTypedEvent<T0,T1,T2,T3>: one body per method
// for every type argument. Only the one-argument event adds, removes and
// invokes with typed arguments; the others give the event base their method
// search and their listener calls for serialized listeners.
namespace KestuEngine
{
namespace
{
// Turns the event's own type arguments into an array of Type objects, in declaration order, and
// lets the base search the target for a method with that name and those types. An event closed
// over int searches with the single entry typeof(int). The types come from the object's class, so
// one body serves all type arguments.
template <int N>
VurdelReflectionMethod* KestuTypedEventOf_FindEventMethod(KestuTypedEventOf_t<N>* self, VurdelString* name, VurdelObject* targetObj)
{
    VurdelArray* types = vurdel::NewArray(vurdel::Corlib().type, N);
    for (uint32_t i = 0; i < N; ++i)
        vurdel::ArraySetReference(types, i, TypeObject(vurdel::GenericArgumentClass(self, i)));
    return KestuEventBase_FindMatchingMethod(targetObj, name, types);
}

// Closes the listener call class over the same type arguments as the event, so that the values the
// event passes later have the types the call expects. A KestuTypedEvent<int> therefore yields a
// ListenerCall<int>.
template <int N>
ListenerCallBase_t* KestuTypedEventOf_CreateCall(KestuTypedEventOf_t<N>* self, VurdelObject* target, VurdelReflectionMethod* method)
{
    return NewTypedListenerCall(ListenerCallClassFor(self, N), target, method);
}

// All fields have the same C++ type; the closed generic type of a field is given by the string of
// its VURDEL_FIELD entry further down. A new instance therefore needs both a field here and an
// entry there.
struct EventInstances_t : VurdelObject
{
    vurdel::Ref<VurdelObject> fixedBool;
    vurdel::Ref<VurdelObject> fixedInt;
    vurdel::Ref<VurdelObject> fixedString;
    vurdel::Ref<VurdelObject> fixedFloat;
    vurdel::Ref<VurdelObject> eventBool;
    vurdel::Ref<VurdelObject> eventInt;
    vurdel::Ref<VurdelObject> eventObject;
    vurdel::Ref<VurdelObject> eventFloat;
    vurdel::Ref<VurdelObject> eventColor;
    vurdel::Ref<VurdelObject> eventVector2;
    vurdel::Ref<VurdelObject> event2;
    vurdel::Ref<VurdelObject> event3;
    vurdel::Ref<VurdelObject> event4;
    vurdel::Ref<VurdelObject> callBool;
    vurdel::Ref<VurdelObject> callInt;
    vurdel::Ref<VurdelObject> callObject;
    vurdel::Ref<VurdelObject> callFloat;
    vurdel::Ref<VurdelObject> callColor;
    vurdel::Ref<VurdelObject> callVector2;
    vurdel::Ref<VurdelObject> call2;
    vurdel::Ref<VurdelObject> call3;
    vurdel::Ref<VurdelObject> call4;
    vurdel::Ref<VurdelObject> callback2;
    vurdel::Ref<VurdelObject> callback3;
    vurdel::Ref<VurdelObject> callback4;
    vurdel::Ref<VurdelObject> callbackSceneUnloaded;
    vurdel::Ref<VurdelObject> callbackSceneLoaded;
    vurdel::Ref<VurdelObject> callbackActiveSceneChanged;
};
}

// The array length must equal N, since a listener call of N arguments raises an error for an array
// of another length. The array is stored before the base constructor runs, the order in which C#
// runs field initializers.
template <int N>
void KestuTypedEventOf_ctor(KestuTypedEventOf_t<N>* self)
{
    self->m_InvokeArray = vurdel::NewArray(vurdel::Corlib().object, N);
    KestuEventBase_ctor(self);
}
// The template body lies in this source file, so other translation units cannot instantiate it
// themselves. These lines give them symbols to link against for one to four arguments; a further
// size would need its own line here.
template void KestuTypedEventOf_ctor<1>(KestuTypedEventOf_t<1>*);
template void KestuTypedEventOf_ctor<2>(KestuTypedEventOf_t<2>*);
template void KestuTypedEventOf_ctor<3>(KestuTypedEventOf_t<3>*);
template void KestuTypedEventOf_ctor<4>(KestuTypedEventOf_t<4>*);

// Makes a new call object on each use with a callback, also when the same callback was added
// before.
void KestuTypedEvent1_AddListener(KestuTypedEventOf_t<1>* self, VurdelObject* call)
{
    VURDEL_METHOD_FRAME(KestuTypedEvent1_AddListener);
    // A listener without callback would fail every later invocation when its turn came.
    if (call == nullptr)
        return;
    KestuEventBase_AddCall(self, NewTypedListenerCallFromCallback(ListenerCallClassFor(self, 1), call));
}

// Identifies the listener by the callback's target and method, not by the delegate object. A
// second delegate made over the same object and method therefore asks for the same removal. Null
// is not skipped as in AddListener but goes through the null check.
void KestuTypedEvent1_RemoveListener(KestuTypedEventOf_t<1>* self, VurdelObject* call)
{
    VURDEL_METHOD_FRAME(KestuTypedEvent1_RemoveListener);
    // Looked up on the first call and then kept for all events, whatever their type argument,
    // because get_Method belongs to the common delegate base class.
    static const VurdelMethod* getMethod = LibraryMethod(vurdel::Corlib().delegate, "get_Method", 0);
    // The cast itself checks nothing; it relies on the managed signature, which admits only a
    // KestuEventCallback<T0>.
    auto* callback = static_cast<VurdelDelegate*>(vurdel::CheckNotNull(call));
    KestuEventBase_RemoveListener(self, callback->target, reinterpret_cast<VurdelReflectionMethod*>(vurdel::Invoke(getMethod, callback, nullptr)));
}

// The shared array is overwritten in place: a listener that invokes the event
// again leaves its value for the listeners of the outer invocation after it.
void KestuTypedEvent1_Invoke(KestuTypedEventOf_t<1>* self, vurdel::GenericArgument arg0)
{
    VURDEL_METHOD_FRAME(KestuTypedEvent1_Invoke);
    VurdelClass* argumentClass = nullptr;
    listener_invocation::ArgumentClassesOf<1>(self, &argumentClass);
    // The argument arrives as the address of its storage. For a value type the bytes there are
    // boxed into a new object: an int 5 becomes an object holding 5. For a reference type the
    // storage holds the object pointer, which is read out and passed on without boxing, null
    // included.
    VurdelObject* value = argumentClass->isValueType ? vurdel::Box(argumentClass, arg0.address) : *static_cast<VurdelObject* const*>(arg0.address);
    // An object[] takes any reference: stored without the store check once
    // the array is known to hold the element.
    VurdelArray* arguments = ListenerNotNull(self->m_InvokeArray);
    // The constructor makes the array one element long, so this test fails for an event built that
    // way. It has to come before the direct store below, which does no bounds check of its own.
    if (arguments->maxLength == 0)
        vurdel::ArraySetReference(arguments, 0, value);  // raises the index error
    static_cast<VurdelObject**>(VurdelArrayElements(arguments))[0] = value;
    // The base receives the shared array itself, not a copy. Its length of 1 is what the
    // one-argument listener call tests before it reads the element.
    KestuEventBase_Invoke(self, arguments);
}

// Each string gives the managed signature and the second argument the native body that stands
// behind it. The bodies are shared by all closed forms of the class, which is why they take T0
// from the object and not from a C++ type.
VURDEL_CLASS(KestuTypedEventOf_t<1>, "KestuEngine.dll", "[Serializable] public class KestuEngine.Events.KestuTypedEvent<T0> : KestuEventBase")
{
    VURDEL_FIELD("private readonly object[] m_InvokeArray", m_InvokeArray);
    VURDEL_METHOD("public .ctor()", KestuTypedEventOf_ctor<1>);
    VURDEL_METHOD("public void AddListener(KestuEventCallback<T0> call)", KestuTypedEvent1_AddListener);
    VURDEL_METHOD("public void RemoveListener(KestuEventCallback<T0> call)", KestuTypedEvent1_RemoveListener);
    VURDEL_METHOD("public void Invoke(T0 arg0)", KestuTypedEvent1_Invoke);
    // This and the next entry are overrides, so the event base reaches the bodies above through
    // its virtual methods without knowing how many arguments the event has.
    VURDEL_METHOD("protected override MethodInfo FindEventMethod(string name, object targetObj)", KestuTypedEventOf_FindEventMethod<1>);
    VURDEL_METHOD("internal override ListenerCallBase CreateCall(object target, MethodInfo method)", KestuTypedEventOf_CreateCall<1>);
}

// The number in the angle brackets of the C++ names must equal the number of type parameters in
// the string. With 2 for <T0, T1> the constructor allocates two elements and the method search
// reads type arguments 0 and 1; a larger number would read past the type arguments the class has.
VURDEL_CLASS(KestuTypedEventOf_t<2>, "KestuEngine.dll",
             "[Serializable] public class KestuEngine.Events.KestuTypedEvent<T0, T1> : KestuEventBase")
{
    VURDEL_FIELD("private readonly object[] m_InvokeArray", m_InvokeArray);
    VURDEL_METHOD("public .ctor()", KestuTypedEventOf_ctor<2>);
    VURDEL_METHOD("protected override MethodInfo FindEventMethod(string name, object targetObj)", KestuTypedEventOf_FindEventMethod<2>);
    VURDEL_METHOD("internal override ListenerCallBase CreateCall(object target, MethodInfo method)", KestuTypedEventOf_CreateCall<2>);
}

VURDEL_CLASS(KestuTypedEventOf_t<3>, "KestuEngine.dll",
             "[Serializable] public class KestuEngine.Events.KestuTypedEvent<T0, T1, T2> : KestuEventBase")
{
    VURDEL_FIELD("private readonly object[] m_InvokeArray", m_InvokeArray);
    VURDEL_METHOD("public .ctor()", KestuTypedEventOf_ctor<3>);
    VURDEL_METHOD("protected override MethodInfo FindEventMethod(string name, object targetObj)", KestuTypedEventOf_FindEventMethod<3>);
    VURDEL_METHOD("internal override ListenerCallBase CreateCall(object target, MethodInfo method)", KestuTypedEventOf_CreateCall<3>);
}

VURDEL_CLASS(KestuTypedEventOf_t<4>, "KestuEngine.dll",
             "[Serializable] public class KestuEngine.Events.KestuTypedEvent<T0, T1, T2, T3> : KestuEventBase")
{
    VURDEL_FIELD("private readonly object[] m_InvokeArray", m_InvokeArray);
    VURDEL_METHOD("public .ctor()", KestuTypedEventOf_ctor<4>);
    VURDEL_METHOD("protected override MethodInfo FindEventMethod(string name, object targetObj)", KestuTypedEventOf_FindEventMethod<4>);
    VURDEL_METHOD("internal override ListenerCallBase CreateCall(object target, MethodInfo method)", KestuTypedEventOf_CreateCall<4>);
}

// The instances of the family that the scripting API's users take, named
// once so that the metadata carries each of them.
VURDEL_CLASS(EventInstances_t, "KestuEngine.dll", "internal sealed class KestuEngine.Events.EventInstances")
{
    VURDEL_FIELD("private FixedArgumentListenerCall<bool> fixedBool", fixedBool);
    VURDEL_FIELD("private FixedArgumentListenerCall<int> fixedInt", fixedInt);
    VURDEL_FIELD("private FixedArgumentListenerCall<string> fixedString", fixedString);
    VURDEL_FIELD("private FixedArgumentListenerCall<float> fixedFloat", fixedFloat);
    VURDEL_FIELD("private KestuTypedEvent<bool> eventBool", eventBool);
    VURDEL_FIELD("private KestuTypedEvent<int> eventInt", eventInt);
    VURDEL_FIELD("private KestuTypedEvent<object> eventObject", eventObject);
    VURDEL_FIELD("private KestuTypedEvent<float> eventFloat", eventFloat);
    VURDEL_FIELD("private KestuTypedEvent<Color> eventColor", eventColor);
    VURDEL_FIELD("private KestuTypedEvent<Vector2> eventVector2", eventVector2);
    VURDEL_FIELD("private KestuTypedEvent<object, object> event2", event2);
    VURDEL_FIELD("private KestuTypedEvent<object, object, object> event3", event3);
    VURDEL_FIELD("private KestuTypedEvent<object, object, object, object> event4", event4);
    // The listener calls mirror the events listed before them: each of those events creates a call
    // with the same type arguments, so an event added to this list should get its call here as
    // well.
    VURDEL_FIELD("private ListenerCall<bool> callBool", callBool);
    VURDEL_FIELD("private ListenerCall<int> callInt", callInt);
    VURDEL_FIELD("private ListenerCall<object> callObject", callObject);
    VURDEL_FIELD("private ListenerCall<float> callFloat", callFloat);
    VURDEL_FIELD("private ListenerCall<Color> callColor", callColor);
    VURDEL_FIELD("private ListenerCall<Vector2> callVector2", callVector2);
    VURDEL_FIELD("private ListenerCall<object, object> call2", call2);
    VURDEL_FIELD("private ListenerCall<object, object, object> call3", call3);
    VURDEL_FIELD("private ListenerCall<object, object, object, object> call4", call4);
    // Callback types that the two, three and four argument calls above hold in their callback
    // field.
    VURDEL_FIELD("private KestuEventCallback<object, object> callback2", callback2);
    VURDEL_FIELD("private KestuEventCallback<object, object, object> callback3", callback3);
    VURDEL_FIELD("private KestuEventCallback<object, object, object, object> callback4", callback4);
    // The scene manager's notifications: a scene, a scene and its load mode, two scenes.
    VURDEL_FIELD("private KestuEventCallback<KestuEngine.SceneManagement.Scene> callbackSceneUnloaded", callbackSceneUnloaded);
    VURDEL_FIELD("private KestuEventCallback<KestuEngine.SceneManagement.Scene, KestuEngine.SceneManagement.LoadSceneMode> callbackSceneLoaded",
                 callbackSceneLoaded);
    VURDEL_FIELD("private KestuEventCallback<KestuEngine.SceneManagement.Scene, KestuEngine.SceneManagement.Scene> callbackActiveSceneChanged",
                 callbackActiveSceneChanged);
}
}
