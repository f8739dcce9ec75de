#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDelegateCall.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "Scripts/Engine/KestuEvents.h"

// The per-listener half of a typed listener call's Invoke, shared by the
// call's own body and the listener list, which runs it inline for the
// one-argument calls nearly every event holds. Main thread.
namespace KestuEngine::listener_invocation
{
// The classes the per-listener checks compare with, read once.
struct CheckClasses
{
    const VurdelClass* object;
    const VurdelClass* engineObject;
    uint32_t engineObjectDepth;
};
inline const CheckClasses& Checks()
{
    static const CheckClasses classes{vurdel::Corlib().object, vurdel::ClassOf<Object_t>(), vurdel::ClassOf<Object_t>()->typeHierarchyDepth};
    return classes;
}

// An object of an instance class (a call, an event) reads its arguments
// there; of a derived class (the fixed-argument call) through the runtime's
// search of its bases.
template <int N>
void ArgumentClassesOf(const VurdelObject* object, VurdelClass** classes)
{
    const VurdelClass* klass = object->klass;
    for (uint32_t i = 0; i < N; ++i)
        classes[i] = klass->isInflated ? klass->genericArguments[i]->klass : vurdel::GenericArgumentClass(object, i);
}

// The cases every invocation meets, answered without a call: a listener of
// System.Object (asked first: it reads no argument), no argument, or an
// argument of exactly the type.
inline bool PassesWithoutCheck(const CheckClasses& checks, const VurdelClass* expected, const VurdelObject* argument)
{
    return expected == checks.object || argument == nullptr || argument->klass == expected;
}

inline bool IsEngineObjectClass(const CheckClasses& checks, const VurdelClass* klass)
{
    return klass->typeHierarchyDepth >= checks.engineObjectDepth && klass->typeHierarchy[checks.engineObjectDepth - 1] == checks.engineObject;
}

// A static listener, or a target that is no engine object, is alive; an
// engine object is alive while its native object is. The target's class
// derives from the class that declares the bound instance method, so that
// class answers unless it is a base of every engine object (System.Object)
// or an interface: the method is shared by all the listeners of one handler
// and the call reads it anyway, while each target's class would be one more
// object read per listener. The method's answer is kept for the next
// listener, which mostly has the same handler.
enum class TargetVerdict : uint8_t
{
    kAlive,          // the declaring class is no engine object, nor a base of one
    kEngineObject,   // the declaring class is an engine object, and so the target
    kByTargetClass,  // the target's own class decides
};
// The handlers met last whose declaring class answered at once.
struct TargetCheckCache
{
    const VurdelMethod* aliveMethod = nullptr;         // kAlive
    const VurdelMethod* engineObjectMethod = nullptr;  // kEngineObject
};

inline TargetVerdict VerdictFor(const CheckClasses& checks, const VurdelMethod* method)
{
    if (method == nullptr || (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0)
        return TargetVerdict::kByTargetClass;
    const VurdelClass* declaring = method->klass;
    if (IsEngineObjectClass(checks, declaring))
        return TargetVerdict::kEngineObject;
    const bool baseOfEngineObjects = declaring->typeHierarchyDepth < checks.engineObjectDepth &&
                                     checks.engineObject->typeHierarchy[declaring->typeHierarchyDepth - 1] == declaring;
    return !baseOfEngineObjects && (declaring->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) == 0 ? TargetVerdict::kAlive
                                                                                           : TargetVerdict::kByTargetClass;
}

inline bool EngineObjectAlive(const VurdelObject* target) { return static_cast<const Object_t*>(target)->m_NativePtr != nullptr; }

// The handler's verdict when it is not one of the cached handlers.
inline bool TargetAliveByVerdict(const CheckClasses& checks, const VurdelDelegate* single, TargetCheckCache& cache)
{
    switch (VerdictFor(checks, single->method))
    {
        case TargetVerdict::kAlive: cache.aliveMethod = single->method; return true;
        case TargetVerdict::kEngineObject: cache.engineObjectMethod = single->method; return EngineObjectAlive(single->target);
        case TargetVerdict::kByTargetClass: break;
    }
    return !IsEngineObjectClass(checks, single->target->klass) || EngineObjectAlive(single->target);
}

inline bool TargetAlive(const CheckClasses& checks, VurdelObject* callback, TargetCheckCache& cache)
{
    if (callback == nullptr)
        return ListenerCallBase_IsTargetAlive(callback);  // raises
    const auto* single = static_cast<const VurdelDelegate*>(callback);
    if (single->target == nullptr)
        return true;
    // The cache starts empty: a delegate without method never matches it.
    if (single->method != nullptr)
    {
        if (single->method == cache.aliveMethod)
            return true;
        if (single->method == cache.engineObjectMethod)
            return EngineObjectAlive(single->target);
    }
    return TargetAliveByVerdict(checks, single, cache);
}

[[noreturn]] void RaiseWrongArgumentCount();

// The callback with the elements as the call's argument classes take them:
// each element is checked against its class, a listener whose target was
// destroyed is skipped, a reference passes as itself and a value by its
// address in the box, which must hold exactly the value's type. The
// elements are read here, once per listener: a listener that invokes its
// event again overwrites them for the listeners after it.
template <int N>
inline void InvokeCallback(const CheckClasses& checks, TargetCheckCache& cache, VurdelObject* callback, VurdelClass* const* classes,
                           VurdelObject* const* elements)
{
    VurdelObject* arguments[N];
    for (uint32_t i = 0; i < N; ++i)
    {
        arguments[i] = elements[i];
        if (!PassesWithoutCheck(checks, classes[i], arguments[i]))
            ListenerCallBase_ValidateArgument(classes[i], arguments[i]);
    }
    if (!TargetAlive(checks, callback, cache))
        return;
    void* values[N];
    for (uint32_t i = 0; i < N; ++i)
    {
        values[i] = arguments[i];
        if (!classes[i]->isValueType)
            continue;
        if (vurdel::CheckNotNull(arguments[i])->klass != classes[i])
            vurdel::RaiseInvalidCast("Specified cast is not valid.");
        values[i] = VurdelBoxedValue(arguments[i]);
    }
    vurdel::InvokeDelegateInline(callback, values);
}
}
