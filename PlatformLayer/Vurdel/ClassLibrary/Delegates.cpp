/*
 * Builds, compares, combines and runs managed delegates. A single delegate holds a target and a
 * method and has no invocation list; a combined one holds a flat array of single delegates and
 * repeats the last one's target and method in its own fields. Entries, EntryCount and EntryAt hide
 * that difference from the comparing, combining and removing code. Reflection-style creation ends
 * in NewDelegate, which checks the signature and target, and calls end in InvokeSingle for each
 * entry. Once built, an invocation list is not modified, which lets delegates share it.
 */
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/Metadata/MetadataFormat.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelIntrinsics.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Delegate and System.MulticastDelegate. A delegate class declared
// with "delegate" gets its constructor and Invoke from here.
namespace vurdel
{
namespace
{
constexpr const char kIncompatible[] =
    "Cannot bind to the target method because its signature or security transparency is not compatible with that of the delegate type.";

// The cast relies on the object being laid out as a multicast delegate, which NewDelegate ensures
// by refusing classes that do not derive from MulticastDelegate.
VurdelArray* Entries(VurdelDelegate* delegate)
{
    return static_cast<VurdelMulticastDelegate*>(delegate)->invocationList;
}

// The single delegates, in call order (the delegate itself when it has no list).
uintptr_t EntryCount(VurdelDelegate* delegate)
{
    VurdelArray* list = Entries(delegate);
    return list != nullptr ? list->maxLength : 1;
}

// The index is not checked here, so callers must keep it below EntryCount; for a single delegate
// the index is ignored.
VurdelDelegate* EntryAt(VurdelDelegate* delegate, uintptr_t index)
{
    VurdelArray* list = Entries(delegate);
    return list != nullptr ? static_cast<VurdelDelegate**>(VurdelArrayElements(list))[index] : delegate;
}

// Targets are compared by identity, not with Equals: delegates bound to two distinct but equal
// objects are different.
bool SameSingle(const VurdelDelegate* a, const VurdelDelegate* b)
{
    return a->klass == b->klass && a->target == b->target && a->method == b->method;
}

// Searches from the class up through its parents and takes the first method with this name; null
// tells the callers that the class cannot serve as a delegate type.
const VurdelMethod* DelegateInvoke(const VurdelClass* delegateClass)
{
    for (const VurdelClass* c = delegateClass; c != nullptr; c = c->parent)
    {
        for (uint32_t i = 0; i < c->methodCount; ++i)
        {
            if (std::strcmp(c->methods[i]->name, "Invoke") == 0)
                return c->methods[i];
        }
    }
    return nullptr;
}

// A delegate of the class bound to a method with the given entries.
VurdelMulticastDelegate* MakeCombined(VurdelClass* klass, const std::vector<VurdelDelegate*>& entries)
{
    // The entries must not be empty, since the last one is read below. Combining and removing pass
    // at least two, so a delegate made here has a real list.
    VurdelMulticastDelegate* result = reinterpret_cast<VurdelMulticastDelegate*>(NewObject(klass));
    VurdelArray* list = NewArray(Corlib().delegate, static_cast<intptr_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        static_cast<VurdelDelegate**>(VurdelArrayElements(list))[i] = entries[i];
    result->invocationList = list;
    // Target and method mirror the last entry, so get_Target, get_Method and GetHashCode work on a
    // combined delegate without looking at its list.
    result->target = entries.back()->target;
    result->method = entries.back()->method;
    return result;
}

// Decides whether one type of the method fits the matching type of the delegate's Invoke.
// Identical types fit at once; otherwise only plain references may differ. A delegate passing
// string can bind a method taking object, and a method returning string suits a delegate returning
// object.
bool TypesCompatible(const VurdelType* delegateType, const VurdelType* methodType, bool parameter)
{
    if (delegateType == methodType)
        return true;
    // By-reference and value types have to be identical, because arguments are handed over as they
    // are, with no boxing or conversion: an int parameter does not fit a method that takes object.
    if (delegateType->byref || methodType->byref || delegateType->klass->isValueType || methodType->klass->isValueType)
        return false;
    // Parameters may be wider in the method, results narrower.
    return parameter ? vurdel_class_is_subclass_of(delegateType->klass, methodType->klass, true)
                     : vurdel_class_is_subclass_of(methodType->klass, delegateType->klass, true);
}

// The parameter counts must agree before the loop, which indexes both parameter arrays with one
// counter. The return type is then checked in the opposite direction to the parameters.
bool Compatible(const VurdelMethod* invoke, const VurdelMethod* method)
{
    if (invoke->parameterCount != method->parameterCount)
        return false;
    for (uint32_t i = 0; i < invoke->parameterCount; ++i)
    {
        if (!TypesCompatible(invoke->parameters[i].type, method->parameters[i].type, true))
            return false;
    }
    return TypesCompatible(invoke->returnType, method->returnType, false);
}

// ---- intrinsic members of delegate classes ----------------------------------

void Delegate_Construct(VurdelDelegate* self, VurdelObject* target, void* method)
{
    self->target = target;
    self->method = static_cast<const VurdelMethod*>(method);
}

// Runs one bound method and ignores any invocation list, so callers must pass a single delegate or
// one entry of a list. A static method gets no target, whatever the delegate holds.
VurdelObject* InvokeSingle(VurdelDelegate* single, void** arguments)
{
    const VurdelMethod* method = single->method;
    if (method == nullptr)
        RaiseNullReference("Delegate to an instance method cannot have null 'this'.");
    const bool isStatic = (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0;
    return Invoke(method, isStatic ? nullptr : single->target, arguments);
}

// Runs the entries in order; the result is the last one's.
VurdelObject* DelegateInvokeInvoker(VurdelMethodPointer, const VurdelMethod*, void* self, void** arguments)
{
    // The class pointer and method parameters are unnamed because the entries carry all that a
    // call needs. The same argument array goes to each entry in turn, and an exception from one
    // entry leaves the later ones uncalled.
    VurdelDelegate* delegate = static_cast<VurdelDelegate*>(self);
    VurdelObject* result = nullptr;
    VurdelArray* list = Entries(delegate);
    if (list == nullptr)
        return InvokeSingle(delegate, arguments);
    // The list never changes: combining makes new delegates.
    for (uintptr_t i = 0; i < list->maxLength; ++i)
        result = InvokeSingle(static_cast<VurdelDelegate**>(VurdelArrayElements(list))[i], arguments);
    return result;
}

// Its pointer only marks the method as having a body; the invoker does the work.
void DelegateInvokeBody() {}

// ---- System.Delegate ----------------------------------------------------------

VurdelObject* Delegate_get_Target(VurdelDelegate* self) { return self->target; }
VurdelReflectionMethod* Delegate_get_Method(VurdelDelegate* self) { return ReflectionMethodOf(self->method); }
// Copies the entries into a new array, so a caller that writes to the result cannot change the
// delegate. A single delegate yields an array holding itself.
VurdelArray* Delegate_GetInvocationList(VurdelDelegate* self)
{
    const uintptr_t count = EntryCount(self);
    VurdelArray* result = NewArray(Corlib().delegate, static_cast<intptr_t>(count));
    for (uintptr_t i = 0; i < count; ++i)
        static_cast<VurdelDelegate**>(VurdelArrayElements(result))[i] = EntryAt(self, i);
    return result;
}
bool Delegate_Equals(VurdelDelegate* self, VurdelObject* other)
{
    // The class test comes first because it also makes the cast below valid. Order counts after
    // that: a list of A then B does not equal B then A.
    if (other == nullptr || other->klass != self->klass)
        return false;
    VurdelDelegate* that = static_cast<VurdelDelegate*>(other);
    const uintptr_t count = EntryCount(self);
    if (count != EntryCount(that))
        return false;
    for (uintptr_t i = 0; i < count; ++i)
    {
        if (!SameSingle(EntryAt(self, i), EntryAt(that, i)))
            return false;
    }
    return true;
}
// Uses only the delegate's own method and target, which for a combined delegate are those of the
// last entry. Equal delegates have equal last entries, so they hash alike; lists that differ only
// earlier share a hash.
int32_t Delegate_GetHashCode(VurdelDelegate* self)
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(self->method) >> 3) ^ ObjectHashCode(self->target);
}
VurdelObject* Delegate_Clone(VurdelDelegate* self)
{
    VurdelMulticastDelegate* copy = reinterpret_cast<VurdelMulticastDelegate*>(NewObject(self->klass));
    copy->target = self->target;
    copy->method = self->method;
    // The copy shares the list instead of duplicating it, which is sound only as long as lists
    // stay unmodified after they are built.
    copy->invocationList = Entries(self);
    return copy;
}
// Null equals only null, and the test keeps Delegate_Equals from reading through a null delegate.
bool Delegate_op_Equality(VurdelDelegate* a, VurdelDelegate* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return Delegate_Equals(a, b);
}
bool Delegate_op_Inequality(VurdelDelegate* a, VurdelDelegate* b) { return !Delegate_op_Equality(a, b); }
VurdelObject* Delegate_Combine(VurdelObject* a, VurdelObject* b) { return CombineDelegates(a, b); }
// Folds the array from left to right. Null elements drop out because CombineDelegates returns its
// other operand, and a null or empty array gives null.
VurdelObject* Delegate_CombineArray(VurdelArray* delegates)
{
    VurdelObject* result = nullptr;
    for (uintptr_t i = 0; delegates != nullptr && i < delegates->maxLength; ++i)
        result = CombineDelegates(result, static_cast<VurdelObject**>(VurdelArrayElements(delegates))[i]);
    return result;
}
VurdelObject* Delegate_Remove(VurdelObject* source, VurdelObject* value) { return RemoveDelegate(source, value); }
// Removes one occurrence at a time until RemoveDelegate hands back the very same object, its sign
// that nothing matched. Taking A from [A, B, A] gives [A, B], then B, then B again, which ends the
// loop. If everything goes, source becomes null and the next round returns null.
VurdelObject* Delegate_RemoveAll(VurdelObject* source, VurdelObject* value)
{
    for (;;)
    {
        VurdelObject* next = RemoveDelegate(source, value);
        if (next == source)
            return source;
        source = next;
    }
}
VurdelObject* Delegate_CreateDelegate(VurdelReflectionType* type, VurdelObject* target, VurdelReflectionMethod* method)
{
    VURDEL_METHOD_FRAME(Delegate_CreateDelegate);
    if (type == nullptr)
        Raise(vurdel_get_exception_argument_null("type"));
    if (method == nullptr)
        Raise(vurdel_get_exception_argument_null("method"));
    return NewDelegate(type->type->klass, target, method->method);
}
VurdelObject* Delegate_CreateStaticDelegate(VurdelReflectionType* type, VurdelReflectionMethod* method)
{
    VURDEL_METHOD_FRAME(Delegate_CreateStaticDelegate);
    if (type == nullptr)
        Raise(vurdel_get_exception_argument_null("type"));
    if (method == nullptr)
        Raise(vurdel_get_exception_argument_null("method"));
    // Without a target only a static method can be bound. Testing here reports a signature
    // mismatch, where NewDelegate could complain about a null 'this' instead.
    if ((method->method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) == 0)
        RaiseArgument(kIncompatible);
    return NewDelegate(type->type->klass, nullptr, method->method);
}
// Looks for an instance method by name on the target's own class and then on its parents, so a
// derived method is found before an inherited one. The signature takes part in the search and
// overloads that do not fit are passed over; among those that fit, the first in the class's method
// table wins.
VurdelObject* Delegate_CreateDelegateByName(VurdelReflectionType* type, VurdelObject* target, VurdelString* name)
{
    VURDEL_METHOD_FRAME(Delegate_CreateDelegateByName);
    if (type == nullptr || target == nullptr || name == nullptr)
        Raise(vurdel_get_exception_argument_null(type == nullptr ? "type" : target == nullptr ? "target" : "method"));
    const VurdelMethod* invoke = DelegateInvoke(type->type->klass);
    const std::string wanted = ToUTF8(name);
    // A type with no Invoke skips the search altogether and ends in the same incompatibility error
    // as a missing method.
    for (const VurdelClass* c = target->klass; c != nullptr && invoke != nullptr; c = c->parent)
    {
        for (uint32_t i = 0; i < c->methodCount; ++i)
        {
            const VurdelMethod* method = c->methods[i];
            if ((method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) == 0 && wanted == method->name && Compatible(invoke, method))
                return NewDelegate(type->type->klass, target, method);
        }
    }
    RaiseArgument(kIncompatible);
}
VurdelObject* Delegate_DynamicInvoke(VurdelDelegate* self, VurdelArray* arguments)
{
    VURDEL_METHOD_FRAME(Delegate_DynamicInvoke);
    const VurdelMethod* invoke = DelegateInvoke(self->klass);
    if (invoke == nullptr)
        RaiseNew(Corlib().missingMethodException, "The delegate class has no Invoke.");
    VurdelArray* defaults = nullptr;
    // Stands outside the try, so a failure while preparing the arguments reaches the caller as it
    // is; only exceptions raised during the invocation are wrapped. The vector must outlive the
    // call, which reads its storage.
    std::vector<void*> params = ReflectionArguments(invoke, arguments, &defaults);
    try
    {
        return InvokeDelegate(self, params.data());
    }
    catch (const VurdelManagedException& caught)
    {
        RaiseTargetInvocation(caught.GetException());
    }
}
}

// Pairs with IntrinsicInvoker: a new code needs a case in both switches. An unknown code gives
// null.
VurdelMethodPointer IntrinsicBody(uint32_t code)
{
    switch (code)
    {
        case metadata::kCodeDelegateConstructor: return reinterpret_cast<VurdelMethodPointer>(&Delegate_Construct);
        case metadata::kCodeDelegateInvoke: return reinterpret_cast<VurdelMethodPointer>(&DelegateInvokeBody);
        default: return nullptr;
    }
}

// The constructor has one fixed signature, so the invoker template can be built from it. Invoke
// has a different signature in each delegate class and therefore gets a handwritten invoker that
// passes the arguments through untouched.
VurdelInvoker IntrinsicInvoker(uint32_t code)
{
    switch (code)
    {
        case metadata::kCodeDelegateConstructor: return &InvokerFor<decltype(&Delegate_Construct)>::Instance;
        case metadata::kCodeDelegateInvoke: return &DelegateInvokeInvoker;
        default: return nullptr;
    }
}

// Binds a method to a new delegate once every check has passed: the class derives from
// MulticastDelegate, its Invoke fits the method, and an instance method has a target of a suitable
// class. The signature is checked on the method as given, before a virtual one is replaced by the
// target's override.
VurdelObject* NewDelegate(VurdelClass* delegateClass, VurdelObject* target, const VurdelMethod* method)
{
    if (delegateClass == nullptr || method == nullptr)
        RaiseNullReference();
    // The base class itself is excluded, since only classes derived from it are concrete delegate
    // types.
    if (!vurdel_class_has_parent(delegateClass, Corlib().multicastDelegate) || delegateClass == Corlib().multicastDelegate)
        RaiseArgument("Type must derive from Delegate.\nParameter name: type");
    const VurdelMethod* invoke = DelegateInvoke(delegateClass);
    if (invoke == nullptr || !Compatible(invoke, method))
        RaiseArgument(kIncompatible);
    const bool isStatic = (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0;
    if (!isStatic)
    {
        if (target == nullptr)
            RaiseArgument("Delegate to an instance method cannot have null 'this'.");
        if (!vurdel_class_is_subclass_of(target->klass, method->klass, true))
            RaiseArgument(kIncompatible);
        // A virtual method binds to the target's override.
        if ((method->flags & VURDEL_METHOD_ATTRIBUTE_VIRTUAL) != 0)
            method = vurdel_object_get_virtual_method(target, method);
    }
    VurdelDelegate* delegate = reinterpret_cast<VurdelDelegate*>(NewObject(delegateClass));
    // A target supplied with a static method is dropped, so two delegates to the same static
    // method compare equal whatever target was passed.
    delegate->target = isStatic ? nullptr : target;
    delegate->method = method;
    return delegate;
}

// Entry point for calling a delegate from native code. The two nulls passed to
// DelegateInvokeInvoker stand for parameters it does not read.
VurdelObject* InvokeDelegate(VurdelObject* delegate, void** arguments)
{
    if (delegate == nullptr)
        RaiseNullReference("Object reference not set to an instance of an object.");
    auto* single = static_cast<VurdelDelegate*>(delegate);
    if (Entries(single) == nullptr)
        return InvokeSingle(single, arguments);
    return DelegateInvokeInvoker(nullptr, nullptr, delegate, arguments);
}

VurdelObject* CombineDelegates(VurdelObject* a, VurdelObject* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    // The classes must be identical, not merely compatible, because the result takes its class
    // from a and its entries must share one Invoke signature.
    if (a->klass != b->klass)
        RaiseArgument("Delegates must be of the same type.");
    VurdelDelegate* first = static_cast<VurdelDelegate*>(a);
    VurdelDelegate* second = static_cast<VurdelDelegate*>(b);
    // The entries stay reachable through a and b while the new list is made.
    std::vector<VurdelDelegate*> entries;
    // Lists are flattened rather than nested: [A, B] combined with C gives [A, B, C]. Entries are
    // thus single delegates, which InvokeSingle depends on.
    for (uintptr_t i = 0; i < EntryCount(first); ++i)
        entries.push_back(EntryAt(first, i));
    for (uintptr_t i = 0; i < EntryCount(second); ++i)
        entries.push_back(EntryAt(second, i));
    return MakeCombined(a->klass, entries);
}

// Takes one run of entries away and returns a new delegate, the single one left, or null when none
// remain. A value that is not found returns source itself, and Delegate_RemoveAll depends on that
// identity.
VurdelObject* RemoveDelegate(VurdelObject* source, VurdelObject* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    if (source->klass != value->klass)
        RaiseArgument("Delegates must be of the same type.");
    VurdelDelegate* from = static_cast<VurdelDelegate*>(source);
    VurdelDelegate* removed = static_cast<VurdelDelegate*>(value);
    const uintptr_t count = EntryCount(from);
    const uintptr_t length = EntryCount(removed);
    // Also keeps the unsigned subtraction in the loop below from wrapping round.
    if (length > count)
        return source;
    // The last occurrence of the value's entries, taken as a run, goes.
    for (uintptr_t start = count - length + 1; start-- > 0;)
    {
        // Start positions run from count - length down to 0. With [A, B, C, A, B] and a value of
        // [A, B], start 3 matches first and [A, B, C] remains.
        bool matches = true;
        for (uintptr_t k = 0; k < length && matches; ++k)
            matches = SameSingle(EntryAt(from, start + k), EntryAt(removed, k));
        if (!matches)
            continue;
        std::vector<VurdelDelegate*> remaining;
        for (uintptr_t i = 0; i < count; ++i)
        {
            if (i < start || i >= start + length)
                remaining.push_back(EntryAt(from, i));
        }
        if (remaining.empty())
            return nullptr;
        // Returns the entry itself instead of a list of one, keeping the rule that a delegate with
        // a single entry has no list.
        if (remaining.size() == 1)
            return remaining[0];
        return MakeCombined(source->klass, remaining);
    }
    return source;
}

VURDEL_CLASS(VurdelDelegate, "mscorlib.dll", "[Serializable] public abstract class System.Delegate : ICloneable")
{
    VURDEL_FIELD("private object _target", target);
    VURDEL_FIELD("private IntPtr _method", method);
    VURDEL_METHOD("public object get_Target()", Delegate_get_Target);
    VURDEL_METHOD("public MethodInfo get_Method()", Delegate_get_Method);
    VURDEL_METHOD("public virtual Delegate[] GetInvocationList()", Delegate_GetInvocationList);
    VURDEL_METHOD("public override bool Equals(object obj)", Delegate_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Delegate_GetHashCode);
    VURDEL_METHOD("public virtual object Clone()", Delegate_Clone);
    VURDEL_METHOD("public static bool op_Equality(Delegate d1, Delegate d2)", Delegate_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(Delegate d1, Delegate d2)", Delegate_op_Inequality);
    // Overloads share a managed name, so each is tied to its own native function and told apart by
    // the parameter list in its declaration.
    VURDEL_METHOD("public static Delegate Combine(Delegate a, Delegate b)", Delegate_Combine);
    VURDEL_METHOD("public static Delegate Combine(params Delegate[] delegates)", Delegate_CombineArray);
    VURDEL_METHOD("public static Delegate Remove(Delegate source, Delegate value)", Delegate_Remove);
    VURDEL_METHOD("public static Delegate RemoveAll(Delegate source, Delegate value)", Delegate_RemoveAll);
    VURDEL_METHOD("public static Delegate CreateDelegate(Type type, object firstArgument, MethodInfo method)", Delegate_CreateDelegate);
    VURDEL_METHOD("public static Delegate CreateDelegate(Type type, MethodInfo method)", Delegate_CreateStaticDelegate);
    VURDEL_METHOD("public static Delegate CreateDelegate(Type type, object target, string method)", Delegate_CreateDelegateByName);
    VURDEL_METHOD("public object DynamicInvoke(params object[] args)", Delegate_DynamicInvoke);
}

VURDEL_CLASS(VurdelMulticastDelegate, "mscorlib.dll", "[Serializable] public abstract class System.MulticastDelegate : Delegate")
{
    VURDEL_FIELD("private Delegate[] _invocationList", invocationList);
}

// These signatures are what Compatible holds a method against. Predicate<T>, for example, accepts
// only methods that return exactly bool, because value types have to be identical.
VURDEL_TYPE("mscorlib.dll", "public delegate void System.Action()") {}
VURDEL_TYPE("mscorlib.dll", "public delegate void System.Action<T>(T obj)") {}
VURDEL_TYPE("mscorlib.dll", "public delegate void System.Action<T1, T2>(T1 arg1, T2 arg2)") {}
VURDEL_TYPE("mscorlib.dll", "public delegate void System.Action<T1, T2, T3>(T1 arg1, T2 arg2, T3 arg3)") {}
VURDEL_TYPE("mscorlib.dll", "public delegate void System.Action<T1, T2, T3, T4>(T1 arg1, T2 arg2, T3 arg3, T4 arg4)") {}
VURDEL_TYPE("mscorlib.dll", "public delegate TResult System.Func<TResult>()") {}
VURDEL_TYPE("mscorlib.dll", "public delegate TResult System.Func<T, TResult>(T arg)") {}
VURDEL_TYPE("mscorlib.dll", "public delegate TResult System.Func<T1, T2, TResult>(T1 arg1, T2 arg2)") {}
VURDEL_TYPE("mscorlib.dll", "public delegate bool System.Predicate<T>(T obj)") {}
VURDEL_TYPE("mscorlib.dll", "public delegate int System.Comparison<T>(T x, T y)") {}
}
