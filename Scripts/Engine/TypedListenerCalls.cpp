/*
 * Binds a target and method, or a ready callback, to a listener call with one to four arguments
 * and later runs it. An event first gets the closed class from ListenerCallClassFor, then a
 * factory allocates the object and runs the matching constructor, which fills m_Callback. Invoke
 * and Matches both work from that field. The argument types are not stored but read from the
 * object's class, so an object must be allocated with its closed class before its constructor
 * runs.
 */
#include <string>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/ListenerInvocation.h"
#include "Scripts/Engine/ScriptSupport.h"

// ListenerCall<T1> to ListenerCall<T1,T2,T3,T4>: one body per method for
// every type argument, reading the arguments from the call's own class.
namespace KestuEngine
{
// Not a template, so all sizes of Invoke share one copy. The message is set after construction,
// from a literal that the listener call base class declares under this name.
void listener_invocation::RaiseWrongArgumentCount()
{
    VurdelException* exception = vurdel::NewException(vurdel::Corlib().argumentException, "");
    exception->message = ClassLiteral(vurdel::ClassOf<ListenerCallBase_t>(), "WrongArgumentCount");
    vurdel::Raise(exception);
}

namespace
{
// Takes the same combine step as add_callback, on the field of a newly allocated object.
void TypedListenerCall1_ctorCallback(TypedListenerCall_t<1>* self, VurdelObject* callback) { CombineIntoCallback(self->m_Callback.Address(), callback); }

// Maps an argument count to the open generic class that is then closed over real types. A count
// outside 1 to 3 gives the four-argument class, so callers have to stay within 1 to 4.
VurdelClass* DefinitionOf(uint32_t count)
{
    switch (count)
    {
        case 1: return vurdel::ClassOf<TypedListenerCall_t<1>>();
        case 2: return vurdel::ClassOf<TypedListenerCall_t<2>>();
        case 3: return vurdel::ClassOf<TypedListenerCall_t<3>>();
        default: return vurdel::ClassOf<TypedListenerCall_t<4>>();
    }
}
}

// The one-argument call combines its first callback into the field, as
// its add operation would; the others store theirs.
template <int N>
void TypedListenerCall_ctor(TypedListenerCall_t<N>* self, VurdelObject* target, VurdelReflectionMethod* theFunction)
{
    VURDEL_METHOD_FRAME(TypedListenerCall_ctor<N>);
    // Comes first, before any class is read or any callback is created.
    ListenerCallBase_CheckTargetAndMethod(target, theFunction);
    VurdelClass* classes[N];
    // The callback class is closed over the call's own type arguments, so a ListenerCall<int> gets
    // a KestuEventCallback<int> made from the target and method.
    listener_invocation::ArgumentClassesOf<N>(self, classes);
    VurdelObject* callback = CreateEventCallback(EventCallbackClass(classes, N), target, theFunction);
    if constexpr (N == 1)
        CombineIntoCallback(self->m_Callback.Address(), callback);
    else
        self->m_Callback = callback;
}

// No frame of its own: it runs once per listener of every invocation, and
// the event's frame and the listener's own show where a failure happened.
template <int N>
void TypedListenerCall_Invoke(TypedListenerCall_t<N>* self, VurdelArray* args)
{
    ListenerNotNull(args);
    // The length must match exactly: a two-argument call given three elements raises the error and
    // does not ignore the third. The test has to precede the call below, which receives a bare
    // element pointer without a length. Arrays allocated by the typed event constructor have the
    // right length.
    if (args->maxLength != N)
        listener_invocation::RaiseWrongArgumentCount();
    VurdelClass* classes[N];
    listener_invocation::ArgumentClassesOf<N>(self, classes);
    // The cache is local, so it starts fresh on each run and carries nothing over to the next one.
    listener_invocation::TargetCheckCache cache;
    listener_invocation::InvokeCallback<N>(listener_invocation::Checks(), cache, self->m_Callback, classes,
                                           static_cast<VurdelObject* const*>(VurdelArrayElements(args)));
}

// Compares by target and method, the same pair that RemoveListener takes from its callback. An
// empty callback field goes to the null check and is not reported as a mismatch.
template <int N>
bool TypedListenerCall_Matches(TypedListenerCall_t<N>* self, VurdelObject* targetObj, VurdelReflectionMethod* method)
{
    return CallbackMatches(vurdel::CheckNotNull(self->m_Callback), targetObj, method);
}

// Both accessors pass the address of the field, not its value: delegates are immutable, so
// combining or removing yields another delegate that has to be written back.
void TypedListenerCall1_add_Callback(TypedListenerCall_t<1>* self, VurdelObject* value) { CombineIntoCallback(self->m_Callback.Address(), value); }
void TypedListenerCall1_remove_Callback(TypedListenerCall_t<1>* self, VurdelObject* value) { RemoveFromCallback(self->m_Callback.Address(), value); }

// Reads the type arguments of any generic object by position and closes the listener call class of
// that size over them. An event with <string, int> and count 2 gives ListenerCall<string, int>.
// The count must not exceed 4, the size of the local array, nor the number of type arguments the
// object has.
VurdelClass* ListenerCallClassFor(const VurdelObject* genericObject, uint32_t count)
{
    const VurdelType* arguments[4] = {};
    for (uint32_t i = 0; i < count; ++i)
        arguments[i] = vurdel_class_get_type(vurdel::GenericArgumentClass(genericObject, i));
    std::string error;
    VurdelClass* klass = vurdel::InflateClass(DefinitionOf(count), arguments, count, true, &error);
    // A failed inflation becomes an argument exception carrying the runtime's error text, so
    // callers need no null test on the result.
    if (klass == nullptr)
        vurdel::RaiseArgument(error.c_str());
    return klass;
}

// Allocation and construction are separate steps: the object gets its class first, because the
// constructor reads the argument types from it. The class's argument count selects the
// constructor; the casts are unchecked and rely on callClass being a listener call class, as
// ListenerCallClassFor returns.
ListenerCallBase_t* NewTypedListenerCall(VurdelClass* callClass, VurdelObject* target, VurdelReflectionMethod* method)
{
    VurdelObject* call = vurdel::NewObject(callClass);
    switch (callClass->genericArgumentCount)
    {
        case 1: TypedListenerCall_ctor(static_cast<TypedListenerCall_t<1>*>(call), target, method); break;
        case 2: TypedListenerCall_ctor(static_cast<TypedListenerCall_t<2>*>(call), target, method); break;
        case 3: TypedListenerCall_ctor(static_cast<TypedListenerCall_t<3>*>(call), target, method); break;
        default: TypedListenerCall_ctor(static_cast<TypedListenerCall_t<4>*>(call), target, method); break;
    }
    return static_cast<ListenerCallBase_t*>(call);
}

// Valid for one-argument classes only, since the cast is fixed to that size; AddListener meets
// this by asking for a class with count 1. This path does not run the target and method check,
// because it receives a finished callback.
ListenerCallBase_t* NewTypedListenerCallFromCallback(VurdelClass* callClass, VurdelObject* callback)
{
    auto* call = static_cast<TypedListenerCall_t<1>*>(vurdel::NewObject(callClass));
    TypedListenerCall1_ctorCallback(call, callback);
    return call;
}

// Symbols for other source files, which cannot see the template bodies. The constructor is listed
// for one argument; its other sizes are instantiated within this file by the switch above.
template void TypedListenerCall_ctor<1>(TypedListenerCall_t<1>*, VurdelObject*, VurdelReflectionMethod*);
template void TypedListenerCall_Invoke<1>(TypedListenerCall_t<1>*, VurdelArray*);
template void TypedListenerCall_Invoke<2>(TypedListenerCall_t<2>*, VurdelArray*);
template void TypedListenerCall_Invoke<3>(TypedListenerCall_t<3>*, VurdelArray*);
template void TypedListenerCall_Invoke<4>(TypedListenerCall_t<4>*, VurdelArray*);
template bool TypedListenerCall_Matches<1>(TypedListenerCall_t<1>*, VurdelObject*, VurdelReflectionMethod*);
template bool TypedListenerCall_Matches<2>(TypedListenerCall_t<2>*, VurdelObject*, VurdelReflectionMethod*);
template bool TypedListenerCall_Matches<3>(TypedListenerCall_t<3>*, VurdelObject*, VurdelReflectionMethod*);
template bool TypedListenerCall_Matches<4>(TypedListenerCall_t<4>*, VurdelObject*, VurdelReflectionMethod*);

// Type parameters are matched by position, not by name: T0 of the event becomes T1 here. The
// managed field is called callback, while the native one is m_Callback.
VURDEL_CLASS(TypedListenerCall_t<1>, "KestuEngine.dll", "internal class KestuEngine.Events.ListenerCall<T1> : ListenerCallBase")
{
    VURDEL_FIELD("private KestuEventCallback<T1> callback", m_Callback);
    VURDEL_METHOD("public .ctor(object target, MethodInfo theFunction)", TypedListenerCall_ctor<1>);
    VURDEL_METHOD("public .ctor(KestuEventCallback<T1> callback)", TypedListenerCall1_ctorCallback);
    VURDEL_METHOD("protected void add_callback(KestuEventCallback<T1> value)", TypedListenerCall1_add_Callback);
    VURDEL_METHOD("protected void remove_callback(KestuEventCallback<T1> value)", TypedListenerCall1_remove_Callback);
    VURDEL_METHOD("public override void Invoke(object[] args)", TypedListenerCall_Invoke<1>);
    VURDEL_METHOD("public override bool Matches(object targetObj, MethodInfo method)", TypedListenerCall_Matches<1>);
}

// From two arguments on, the class has neither the callback constructor nor the add and remove
// accessors, so its callback comes from a target and a method.
VURDEL_CLASS(TypedListenerCall_t<2>, "KestuEngine.dll", "internal class KestuEngine.Events.ListenerCall<T1, T2> : ListenerCallBase")
{
    VURDEL_FIELD("private KestuEventCallback<T1, T2> callback", m_Callback);
    VURDEL_METHOD("public .ctor(object target, MethodInfo theFunction)", TypedListenerCall_ctor<2>);
    VURDEL_METHOD("public override void Invoke(object[] args)", TypedListenerCall_Invoke<2>);
    VURDEL_METHOD("public override bool Matches(object targetObj, MethodInfo method)", TypedListenerCall_Matches<2>);
}

VURDEL_CLASS(TypedListenerCall_t<3>, "KestuEngine.dll", "internal class KestuEngine.Events.ListenerCall<T1, T2, T3> : ListenerCallBase")
{
    VURDEL_FIELD("private KestuEventCallback<T1, T2, T3> callback", m_Callback);
    VURDEL_METHOD("public .ctor(object target, MethodInfo theFunction)", TypedListenerCall_ctor<3>);
    VURDEL_METHOD("public override void Invoke(object[] args)", TypedListenerCall_Invoke<3>);
    VURDEL_METHOD("public override bool Matches(object targetObj, MethodInfo method)", TypedListenerCall_Matches<3>);
}

VURDEL_CLASS(TypedListenerCall_t<4>, "KestuEngine.dll", "internal class KestuEngine.Events.ListenerCall<T1, T2, T3, T4> : ListenerCallBase")
{
    VURDEL_FIELD("private KestuEventCallback<T1, T2, T3, T4> callback", m_Callback);
    VURDEL_METHOD("public .ctor(object target, MethodInfo theFunction)", TypedListenerCall_ctor<4>);
    VURDEL_METHOD("public override void Invoke(object[] args)", TypedListenerCall_Invoke<4>);
    VURDEL_METHOD("public override bool Matches(object targetObj, MethodInfo method)", TypedListenerCall_Matches<4>);
}

// The delegate types behind the callback fields of the larger calls. They return void, so a
// listener cannot hand a result back to the invoking event.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Events.KestuEventCallback<T0, T1>(T0 arg0, T1 arg1)") {}
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Events.KestuEventCallback<T0, T1, T2>(T0 arg0, T1 arg1, T2 arg2)") {}
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Events.KestuEventCallback<T0, T1, T2, T3>(T0 arg0, T1 arg1, T2 arg2, T3 arg3)") {}
}
