/*
 * Implements the calls behind an event's listeners and the list that runs them. A call object
 * wraps a delegate, and one variant also stores a fixed argument for it. Adding, removing or
 * clearing calls only marks the list as changed; the next ListenerCallList_Invoke then rebuilds
 * the execution list, persistent calls first and runtime calls after. Calls are dispatched through
 * the vtable, with an inline path for typed calls of one argument. ListenerCallBase_IsTargetAlive
 * decides whether a plain call's target may still be called.
 */
#include <atomic>
#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/ListenerInvocation.h"
#include "Scripts/Engine/ScriptSupport.h"

// The resolved listeners and the list that orders and runs them.
namespace KestuEngine
{
namespace
{
// The event callback classes are looked up in the image that holds ListenerCallBase, so they must
// be declared in the same one.
VurdelImage* EngineImage() { return vurdel_class_get_image(vurdel::ClassOf<ListenerCallBase_t>()); }

VurdelClass* CallbackClass()
{
    static VurdelClass* klass = vurdel_class_from_name(EngineImage(), "KestuEngine.Events", "KestuEventCallback");
    return klass;
}

// KestuEventCallback`1 to `4, by arity.
VurdelClass* CallbackDefinition(uint32_t count)
{
    static VurdelClass* const definitions[] = {
        vurdel_class_from_name(EngineImage(), "KestuEngine.Events", "KestuEventCallback`1"),
        vurdel_class_from_name(EngineImage(), "KestuEngine.Events", "KestuEventCallback`2"),
        vurdel_class_from_name(EngineImage(), "KestuEngine.Events", "KestuEventCallback`3"),
        vurdel_class_from_name(EngineImage(), "KestuEngine.Events", "KestuEventCallback`4"),
    };
    // The count must be from 1 to 4, because it is turned straight into an index: 2 picks
    // definitions[1], which is KestuEventCallback`2. The callback without arguments has its own
    // lookup in CallbackClass.
    return definitions[count - 1];
}

// ---- ListenerCallBase

void ListenerCallBase_ctor(ListenerCallBase_t*) {}
void ListenerCallBase_ctorChecked(ListenerCallBase_t*, VurdelObject* target, VurdelReflectionMethod* method)
{
    VURDEL_METHOD_FRAME(ListenerCallBase_ctorChecked);
    ListenerCallBase_CheckTargetAndMethod(target, method);
}

// ---- ListenerCall

void ListenerCall_ctor(ListenerCall_t* self, VurdelObject* target, VurdelReflectionMethod* method)
{
    VURDEL_METHOD_FRAME(ListenerCall_ctor);
    // The check comes first, so a null target or method raises an error that names the parameter
    // before any delegate is created.
    ListenerCallBase_ctorChecked(self, target, method);
    CombineIntoCallback(self->m_Callback.Address(), CreateEventCallback(CallbackClass(), target, method));
}
// Takes a finished delegate without the target check, so a delegate for a static method, whose
// target is null, can be used here.
void ListenerCall_ctorCallback(ListenerCall_t* self, VurdelObject* callback) { CombineIntoCallback(self->m_Callback.Address(), callback); }

void ListenerCall_Invoke(ListenerCall_t* self, VurdelArray*)
{
    VURDEL_METHOD_FRAME(ListenerCall_Invoke);
    // The event's arguments are ignored because this callback has none. When the target no longer
    // counts as alive, the listener is skipped without an error.
    if (ListenerCallBase_IsTargetAlive(self->m_Callback))
        vurdel::InvokeDelegate(self->m_Callback, nullptr);
}
bool ListenerCall_Matches(ListenerCall_t* self, VurdelObject* targetObj, VurdelReflectionMethod* method)
{
    return CallbackMatches(self->m_Callback, targetObj, method);
}

// ---- FixedArgumentListenerCall<T>: one body for every T

VurdelClass* ArgumentClassOf(FixedArgumentListenerCall_t* self) { return vurdel::GenericArgumentClass(self, 0); }

// T is not known to this native body, so the argument arrives as an address and its class is read
// back from the object's own generic class.
void FixedArgumentListenerCall_ctor(FixedArgumentListenerCall_t* self, Object_t* target, VurdelReflectionMethod* method, vurdel::GenericArgument argument)
{
    VURDEL_METHOD_FRAME(FixedArgumentListenerCall_ctor);
    // The array first, the stored argument only once the callback is bound.
    self->m_Arguments = vurdel::NewArray(vurdel::Corlib().object, 1);
    // If binding raises, the array exists but its only element has not been filled yet.
    TypedListenerCall_ctor<1>(self, target, method);
    VurdelClass* argumentClass = ArgumentClassOf(self);
    // For a value type the address points at the value, which is boxed: an int of 5 becomes a
    // boxed 5. For a reference type the address points at the reference, which is read and stored
    // as it is.
    VurdelObject* value = vurdel_class_is_valuetype(argumentClass) ? vurdel::Box(argumentClass, argument.address)
                                                                   : *static_cast<VurdelObject* const*>(argument.address);
    vurdel::ArraySetReference(self->m_Arguments, 0, value);
}

// Whatever the event passes, the call's own argument.
void FixedArgumentListenerCall_Invoke(FixedArgumentListenerCall_t* self, VurdelArray*)
{
    VURDEL_METHOD_FRAME(FixedArgumentListenerCall_Invoke);
    // The same one-element array serves each invocation, so no array is allocated per call and the
    // argument count fits the typed call whatever the event passed.
    TypedListenerCall_Invoke<1>(self, self->m_Arguments);
}

// ---- ListenerCallList

void ClearList(VurdelList* list)
{
    // Clearing the used slots drops the references, so the kept array does not hold old calls
    // alive for the garbage collector. An empty list skips this and still gets a new version.
    if (list->size > 0)
        std::memset(VurdelArrayElements(list->items), 0, static_cast<size_t>(list->size) * sizeof(VurdelObject*));
    list->size = 0;
    // The version is what a managed List enumerator compares, so one that is open across this
    // change notices it.
    ++list->version;
}

void AppendAll(VurdelList* to, VurdelList* from)
{
    // The size is read again on each step, so the two lists must be different objects: appending a
    // list to itself would grow it as fast as the loop advances.
    for (int32_t i = 0; i < from->size; ++i)
        vurdel::ListAdd(to, vurdel::ListElementAddress(from, i));
}

// The elements are references, so the element address points at a pointer and is read through
// once. The caller keeps the index below the list's size.
ListenerCallBase_t* CallAt(VurdelList* list, int32_t index) { return *static_cast<ListenerCallBase_t**>(vurdel::ListElementAddress(list, index)); }

void ListenerCallList_ctor(ListenerCallList_t* self)
{
    VurdelClass* element = vurdel::ClassOf<ListenerCallBase_t>();
    self->m_PersistentCalls = vurdel::NewList(element);
    self->m_RuntimeCalls = vurdel::NewList(element);
    self->m_ExecutingCalls = vurdel::NewList(element);
    // Starting as true makes the first invocation build the execution list.
    self->m_NeedsUpdate = true;
}
}

// Closes the callback definition of the matching arity over the argument classes. Two classes,
// such as Int32 and String, give KestuEventCallback`2 over them in that order. The array has room
// for four types and CallbackDefinition starts at arity one, so count must lie between 1 and 4.
VurdelClass* EventCallbackClass(VurdelClass* const* argumentClasses, uint32_t count)
{
    const VurdelType* arguments[4] = {};
    for (uint32_t i = 0; i < count; ++i)
        arguments[i] = vurdel_class_get_type(argumentClasses[i]);
    std::string error;
    VurdelClass* klass = vurdel::InflateClass(CallbackDefinition(count), arguments, count, true, &error);
    if (klass == nullptr)
        vurdel::RaiseArgument(error.c_str());
    return klass;
}

VurdelObject* CreateEventCallback(VurdelClass* delegateClass, VurdelObject* target, VurdelReflectionMethod* method)
{
    // Delegate.CreateDelegate has several overloads with three parameters, one of them ending in a
    // method name, so the lookup also asks for the MethodInfo parameter.
    static const VurdelMethod* create = LibraryMethod(vurdel::Corlib().delegate, "CreateDelegate", 3, 2, "MethodInfo");
    void* arguments[] = {vurdel_type_get_object(vurdel_class_get_type(delegateClass)), target, method};
    VurdelObject* made = vurdel::Invoke(create, nullptr, arguments);
    // The class must be exactly the requested one, since callers store the result in a field of
    // that delegate type. A null result passes this test and is returned.
    if (made != nullptr && made->klass != delegateClass)
        vurdel::RaiseInvalidCast(("Specified cast is not valid: " + vurdel::GetClassFullName(made->klass)).c_str());
    return made;
}

// The target is tested first, so when both are null the error names target.
void ListenerCallBase_CheckTargetAndMethod(VurdelObject* target, VurdelReflectionMethod* method)
{
    if (target == nullptr)
        vurdel::Raise(vurdel_get_exception_argument_null("target"));
    if (method == nullptr)
        vurdel::Raise(vurdel_get_exception_argument_null("function"));
}

void CombineIntoCallback(VurdelObject** field, VurdelObject* callback)
{
    // Delegates are immutable, so combining produces a new one to put in the field. The lambda
    // works from the value the exchange hands it and not from an earlier read of the field.
    ExchangeDelegate(*field, [callback](VurdelObject* seen) { return vurdel::CombineDelegates(seen, callback); });
}

void RemoveFromCallback(VurdelObject** field, VurdelObject* callback)
{
    ExchangeDelegate(*field, [callback](VurdelObject* seen) { return vurdel::RemoveDelegate(seen, callback); });
}

bool CallbackMatches(VurdelObject* callback, VurdelObject* targetObj, VurdelReflectionMethod* method)
{
    const auto* delegate = static_cast<const VurdelDelegate*>(callback);
    // Targets are compared by identity and methods by their runtime handle, because two reflection
    // objects can describe the same method. A null callback or a null method does not match, while
    // a null targetObj can match a delegate bound to a static method.
    return delegate != nullptr && delegate->target == targetObj && method != nullptr && delegate->method == method->method;
}

// Lets null through for every expected class, value types included, and otherwise raises an
// ArgumentException that names both types.
void ListenerCallBase_ValidateArgument(VurdelClass* expected, VurdelObject* arg)
{
    // The exact class and object, the common cases, without the class walk.
    if (arg == nullptr || arg->klass == expected || expected == vurdel::Corlib().object || vurdel_class_is_subclass_of(arg->klass, expected, true))
        return;
    VurdelClass* base = vurdel::ClassOf<ListenerCallBase_t>();
    VurdelArray* inserts = vurdel::NewArray(vurdel::Corlib().object, 2);
    // The insert order follows the placeholders of WrongArgumentType: {0} is the class that was
    // passed and {1} the expected one. An Int32 passed for a String ends in "Type:System.Int32
    // Expected:System.String".
    vurdel::ArraySetReference(inserts, 0, vurdel_type_get_object(vurdel_class_get_type(arg->klass)));
    vurdel::ArraySetReference(inserts, 1, vurdel_type_get_object(vurdel_class_get_type(expected)));
    VurdelException* exception = vurdel::NewException(vurdel::Corlib().argumentException, "");
    // The exception is created first and its message replaced afterwards, because the text is a
    // managed string produced by the formatter.
    exception->message = vurdel::FormatString(ClassLiteral(base, "WrongArgumentType"), inserts);
    vurdel::Raise(exception);
}

bool ListenerCallBase_IsTargetAlive(VurdelObject* callback)
{
    VurdelObject* target = static_cast<VurdelDelegate*>(vurdel::CheckNotNull(callback))->target;
    // A static method has no target that could go away, so its delegate counts as alive.
    if (target == nullptr)
        return true;
    // Only targets derived from Object_t have a special comparison with null; any other object is
    // alive as long as the delegate refers to it.
    if (!vurdel_class_has_parent(target->klass, vurdel::ClassOf<Object_t>()))
        return true;
    // The pointer is known to be non-null here, so the answer comes from Object_t's own inequality
    // operator and not from a pointer test.
    return Object_op_Inequality(static_cast<Object_t*>(target), nullptr);
}

namespace
{
// Every call derives from ListenerCallBase, whose Invoke is abstract: the
// override sits in the call's own table at the base method's slot.
int32_t ListenerInvokeSlot()
{
    // An override keeps the slot of the method it overrides, so this one number serves all the
    // derived call classes and is looked up once.
    static const int32_t slot = LibraryMethod(vurdel::ClassOf<ListenerCallBase_t>(), "Invoke", 1)->slot;
    return slot;
}
using ListenerInvokeBody = void (*)(ListenerCallBase_t*, VurdelArray*);
inline ListenerInvokeBody InvokeBodyAtSlot(const VurdelClass* klass, int32_t slot)
{
    // The body is called through a plain function pointer, so each Invoke override must keep this
    // exact signature: the call object, then the argument array.
    return reinterpret_cast<ListenerInvokeBody>(klass->vtable[slot]->body);
}
inline void InvokeListenerAtSlot(ListenerCallBase_t* call, int32_t slot, VurdelArray* args)
{
    // The null check has to come before the class is read, since the vtable is found through the
    // object.
    InvokeBodyAtSlot(ListenerNotNull(call)->klass, slot)(call, args);
}
}

void ListenerCallBase_Invoke(ListenerCallBase_t* self, VurdelArray* args) { InvokeListenerAtSlot(self, ListenerInvokeSlot(), args); }

bool ListenerCallBase_Matches(ListenerCallBase_t* self, VurdelObject* targetObj, VurdelReflectionMethod* method)
{
    static const VurdelMethod* matches = LibraryMethod(vurdel::ClassOf<ListenerCallBase_t>(), "Matches", 2);
    // Matches is dispatched virtually as well, so each call class compares against its own
    // callback field. The cast fixes the signature that the overrides must have.
    return reinterpret_cast<bool (*)(ListenerCallBase_t*, VurdelObject*, VurdelReflectionMethod*)>(VirtualBody(self, matches))(self, targetObj,
                                                                                                                             method);
}

ListenerCall_t* NewListenerCall(VurdelObject* target, VurdelReflectionMethod* method)
{
    auto* call = static_cast<ListenerCall_t*>(vurdel::NewObject(vurdel::ClassOf<ListenerCall_t>()));
    ListenerCall_ctor(call, target, method);
    return call;
}

ListenerCall_t* NewListenerCallFromCallback(VurdelObject* callback)
{
    auto* call = static_cast<ListenerCall_t*>(vurdel::NewObject(vurdel::ClassOf<ListenerCall_t>()));
    ListenerCall_ctorCallback(call, callback);
    return call;
}

ListenerCallBase_t* NewFixedArgumentListenerCall(VurdelClass* argumentClass, VurdelObject* target, VurdelReflectionMethod* method,
                                                 const void* argument)
{
    const VurdelType* type = vurdel_class_get_type(argumentClass);
    std::string error;
    // The object must be of the inflated class, because the constructor learns T from the object
    // and gets no class parameter.
    VurdelClass* klass = vurdel::InflateClass(vurdel::ClassOf<FixedArgumentListenerCall_t>(), &type, 1, true, &error);
    if (klass == nullptr)
        vurdel::RaiseArgument(error.c_str());
    auto* call = static_cast<FixedArgumentListenerCall_t*>(vurdel::NewObject(klass));
    // The target is cast without a test, so the caller must pass an Object_t or null. The argument
    // pointer must lead to a value of argumentClass, or to a reference if that is a reference
    // type.
    FixedArgumentListenerCall_ctor(call, static_cast<Object_t*>(target), method, vurdel::GenericArgument{argument});
    return call;
}

ListenerCallList_t* NewListenerCallList()
{
    auto* list = static_cast<ListenerCallList_t*>(vurdel::NewObject(vurdel::ClassOf<ListenerCallList_t>()));
    ListenerCallList_ctor(list);
    return list;
}

void ListenerCallList_AddPersistent(ListenerCallList_t* self, ListenerCallBase_t* call)
{
    // The list copies an element from an address, so the address of the local pointer is passed.
    vurdel::ListAdd(self->m_PersistentCalls, &call);
    self->m_NeedsUpdate = true;
}

void ListenerCallList_AddListener(ListenerCallList_t* self, ListenerCallBase_t* call)
{
    vurdel::ListAdd(self->m_RuntimeCalls, &call);
    self->m_NeedsUpdate = true;
}

// Every matching runtime call goes; persistent calls are never removed here.
void ListenerCallList_RemoveListener(ListenerCallList_t* self, VurdelObject* targetObj, VurdelReflectionMethod* method)
{
    // Compacts the list in place and keeps the order of the remaining calls. Since kept is at most
    // i, a write does not reach an entry that is still unread. Removing A from A, B, A, C moves B
    // to 0 and C to 1, and leaves a size of 2.
    VurdelList* runtime = self->m_RuntimeCalls;
    int32_t kept = 0;
    for (int32_t i = 0; i < runtime->size; ++i)
    {
        ListenerCallBase_t* call = CallAt(runtime, i);
        if (!ListenerCallBase_Matches(call, targetObj, method))
            *static_cast<ListenerCallBase_t**>(vurdel::ListElementAddress(runtime, kept++)) = call;
    }
    // The slots behind the kept calls still hold old references. They are nulled while size has
    // its old value, which is why the size is lowered only afterwards.
    for (int32_t i = kept; i < runtime->size; ++i)
        *static_cast<ListenerCallBase_t**>(vurdel::ListElementAddress(runtime, i)) = nullptr;
    runtime->size = kept;
    ++runtime->version;
    // Set even when nothing matched, which costs one extra rebuild and changes nothing in the
    // result.
    self->m_NeedsUpdate = true;
}

void ListenerCallList_ClearPersistent(ListenerCallList_t* self)
{
    // Runtime listeners stay in their own list, and the execution list keeps the old persistent
    // calls until the next invocation.
    ClearList(self->m_PersistentCalls);
    self->m_NeedsUpdate = true;
}

// The execution list is rebuilt only after a change, so listeners added or
// removed during a call show from the next one.
void ListenerCallList_Invoke(ListenerCallList_t* self, VurdelArray* args)
{
    VURDEL_METHOD_FRAME(ListenerCallList_Invoke);
    if (self->m_NeedsUpdate)
    {
        // The same list object is emptied and refilled, and the flag is reset only after both
        // parts are in. Within each part the calls keep the order in which they were added.
        ClearList(self->m_ExecutingCalls);
        AppendAll(self->m_ExecutingCalls, self->m_PersistentCalls);
        AppendAll(self->m_ExecutingCalls, self->m_RuntimeCalls);
        self->m_NeedsUpdate = false;
    }
    // The count and the items are read again before each call: a listener may
    // change the list, and only the next invocation rebuilds it.
    VurdelList* executing = self->m_ExecutingCalls;
    const int32_t slot = ListenerInvokeSlot();
    // The listeners of one event are mostly of one class: its override, and
    // for the one-argument typed call its argument class, are looked up again
    // only when the class changes. That call, with one argument as it takes,
    // runs inline: what its own body would do after its argument count check.
    const auto typedOne = reinterpret_cast<ListenerInvokeBody>(&TypedListenerCall_Invoke<1>);
    // Any other argument count, or a null array, leaves the inline path closed, and the call's own
    // body then deals with the arguments.
    const bool oneArgument = args != nullptr && args->maxLength == 1;
    const listener_invocation::CheckClasses& checks = listener_invocation::Checks();
    // The cache is a local, so what it learns about targets lasts for one invocation and is not
    // shared with a nested one.
    listener_invocation::TargetCheckCache targetChecks;
    const VurdelClass* lastClass = nullptr;
    ListenerInvokeBody body = nullptr;
    VurdelClass* argumentClass = nullptr;
    for (int32_t i = 0; i < executing->size; ++i)
    {
        ListenerCallBase_t* call = ListenerNotNull(static_cast<ListenerCallBase_t**>(VurdelArrayElements(executing->items))[i]);
        // For calls of classes A, A, B, A the lookup runs three times: at the first, the third and
        // the fourth.
        if (call->klass != lastClass)
        {
            lastClass = call->klass;
            body = InvokeBodyAtSlot(lastClass, slot);
            // The comparison is by function address, so a subclass with its own override, such as
            // FixedArgumentListenerCall, does not take the inline path and keeps its stored
            // argument.
            if (oneArgument && body == typedOne)
                listener_invocation::ArgumentClassesOf<1>(call, &argumentClass);
            else
                argumentClass = nullptr;
        }
        // argumentClass doubles as the switch: it is non-null only while the current class
        // qualifies for the inline path, which is why a change to another class resets it to null.
        if (argumentClass != nullptr)
            listener_invocation::InvokeCallback<1>(checks, targetChecks, static_cast<TypedListenerCall_t<1>*>(call)->m_Callback, &argumentClass,
                                                   static_cast<VurdelObject* const*>(VurdelArrayElements(args)));
        else
            body(call, args);
    }
}

VURDEL_CLASS(ListenerCallBase_t, "KestuEngine.dll", "internal abstract class KestuEngine.Events.ListenerCallBase")
{
    VURDEL_CONSTANT("private const string WrongArgumentCount = \"Passed argument count does not match the listener's parameters\"");
    // ListenerCallBase_ValidateArgument reads this text by its constant name and fills in the two
    // placeholders.
    VURDEL_CONSTANT("private const string WrongArgumentType = \"Passed argument 'args[0]' is of the wrong type. Type:{0} Expected:{1}\"");
    VURDEL_METHOD("protected .ctor()", ListenerCallBase_ctor);
    VURDEL_METHOD("protected .ctor(object target, MethodInfo function)", ListenerCallBase_ctorChecked);
    // The dispatch code looks up Invoke with one parameter and Matches with two on this class, so
    // a changed name or parameter count here must be followed there.
    VURDEL_ABSTRACT_METHOD("public abstract void Invoke(object[] args)");
    VURDEL_ABSTRACT_METHOD("public abstract bool Matches(object targetObj, MethodInfo method)");
    VURDEL_ABSTRACT_METHOD("protected static void CheckArgumentType<T>(object arg)");
    VURDEL_METHOD("protected static bool IsTargetAlive(Delegate callback)", ListenerCallBase_IsTargetAlive);
}

VURDEL_CLASS(ListenerCall_t, "KestuEngine.dll", "internal class KestuEngine.Events.ListenerCall : ListenerCallBase")
{
    VURDEL_FIELD("private KestuEventCallback m_Callback", m_Callback);
    VURDEL_METHOD("public .ctor(object target, MethodInfo function)", ListenerCall_ctor);
    VURDEL_METHOD("public .ctor(KestuEventCallback callback)", ListenerCall_ctorCallback);
    VURDEL_METHOD("public override void Invoke(object[] args)", ListenerCall_Invoke);
    VURDEL_METHOD("public override bool Matches(object targetObj, MethodInfo method)", ListenerCall_Matches);
}

// This is the generic definition; NewFixedArgumentListenerCall inflates it for each argument
// class, and all the results share the two bodies below.
VURDEL_CLASS(FixedArgumentListenerCall_t, "KestuEngine.dll", "internal class KestuEngine.Events.FixedArgumentListenerCall<T> : ListenerCall<T>")
{
    // Managed code sees this field as fixedArguments, while the native code reaches it as
    // m_Arguments.
    VURDEL_FIELD("private readonly object[] fixedArguments", m_Arguments);
    VURDEL_METHOD("public .ctor(Object target, MethodInfo method, T argument)", FixedArgumentListenerCall_ctor);
    VURDEL_METHOD("public override void Invoke(object[] args)", FixedArgumentListenerCall_Invoke);
}

VURDEL_CLASS(ListenerCallList_t, "KestuEngine.dll", "internal class KestuEngine.Events.ListenerCallList")
{
    VURDEL_FIELD("private readonly List<ListenerCallBase> m_PersistentCalls", m_PersistentCalls);
    VURDEL_FIELD("private readonly List<ListenerCallBase> m_RuntimeCalls", m_RuntimeCalls);
    VURDEL_FIELD("private readonly List<ListenerCallBase> m_ExecutingCalls", m_ExecutingCalls);
    VURDEL_FIELD("private bool m_NeedsUpdate", m_NeedsUpdate);
    VURDEL_METHOD("public .ctor()", ListenerCallList_ctor);
    VURDEL_METHOD("public void AddPersistent(ListenerCallBase call)", ListenerCallList_AddPersistent);
    VURDEL_METHOD("public void AddListener(ListenerCallBase call)", ListenerCallList_AddListener);
    VURDEL_METHOD("public void RemoveListener(object targetObj, MethodInfo method)", ListenerCallList_RemoveListener);
    VURDEL_METHOD("public void ClearPersistent()", ListenerCallList_ClearPersistent);
    VURDEL_METHOD("public void Invoke(object[] parameters)", ListenerCallList_Invoke);
}
}
