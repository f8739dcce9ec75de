/*
 * Creates, boxes, finalises and inspects managed objects. NewObject is the shared allocation path:
 * vurdel_object_new and Box both go through it, and it runs no constructor, which
 * vurdel_runtime_object_init_exception does as a separate step. Inside the namespace a failure is
 * raised as a managed exception; the two extern "C" functions that allocate catch it, report it
 * and return null. Virtual calls are resolved from the object's own class, through its vtable or
 * its interface tables.
 */
#include <cstring>
#include <string>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace vurdel
{
namespace
{
// NewObject allocates a fixed instanceSize, so arrays and strings, whose length differs per
// object, are refused along with abstract classes, interfaces, generic definitions and void. Value
// types must pass, because Box allocates through the same check.
bool CanInstantiate(const VurdelClass* klass)
{
    return (klass->flags & (VURDEL_TYPE_ATTRIBUTE_ABSTRACT | VURDEL_TYPE_ATTRIBUTE_INTERFACE)) == 0 && klass->rank == 0 &&
           !klass->isGenericDefinition && klass->byvalType.typeEnum != VURDEL_TYPE_STRING && klass->byvalType.typeEnum != VURDEL_TYPE_VOID;
}

const VurdelMethod* FindDefaultConstructor(VurdelClass* klass)
{
    return FindOwnMethod(klass, ".ctor", 0, false);
}
}

// Looks at the class's own methods and not at its parents', so a class without its own
// parameterless constructor yields null. Parameter types are not compared: of two overloads that
// each take one parameter, the earlier in the methods table wins.
const VurdelMethod* FindOwnMethod(VurdelClass* klass, const char* name, int32_t parameterCount, bool wantStatic)
{
    for (uint32_t i = 0; i < klass->methodCount; ++i)
    {
        const VurdelMethod* method = klass->methods[i];
        const bool isStatic = (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0;
        if (isStatic == wantStatic && method->parameterCount == static_cast<uint32_t>(parameterCount) && std::strcmp(method->name, name) == 0)
            return method;
    }
    return nullptr;
}

VurdelObject* NewObject(VurdelClass* klass)
{
    if (klass == nullptr)
        RaiseNullReference();
    if (!CanInstantiate(klass))
        RaiseNew(Corlib().memberAccessException, ("Cannot create an instance of " + GetClassFullName(klass) + ".").c_str());
    // The instance size and the finaliser are read after ClassInit has returned; keep that order.
    ClassInit(klass);
    VurdelObject* object = collector::AllocateObject(klass, klass->instanceSize);
    if (object == nullptr)
        RaiseOutOfMemory();
    // Registration happens before any constructor has run, so a finaliser can meet an object whose
    // constructor failed or was never called.
    if (klass->finalizer != nullptr)
        collector::RegisterFinalizer(object);
    return object;
}

VurdelObject* Box(VurdelClass* klass, const void* value)
{
    if (klass == nullptr)
        RaiseNullReference();
    // For a reference type, value is the address of a reference, not the object itself; the
    // reference is returned as it is and nothing is allocated.
    if (!klass->isValueType)
        return value != nullptr ? *static_cast<VurdelObject* const*>(value) : nullptr;
    if (value == nullptr)
        RaiseNullReference();
    VurdelObject* box = NewObject(klass);
    // instanceSize counts the object header, which an unboxed value lacks. With a 16-byte header
    // and an instanceSize of 20, 4 bytes are copied.
    std::memcpy(VurdelBoxedValue(box), value, klass->instanceSize - kVurdelObjectHeaderSize);
    return box;
}

void RunObjectFinalizer(VurdelObject* object) noexcept
{
    const VurdelMethod* finalizer = object->klass->finalizer;
    if (finalizer == nullptr || finalizer->body == nullptr)
        return;
    try
    {
        finalizer->invoker(finalizer->body, finalizer, object, nullptr);
    }
    catch (const VurdelManagedException& exception)
    {
        ReportUnhandledException(exception.GetException(), "a finaliser");
    }
    catch (...)
    {
        // The collector's own frames are below: nothing may pass them.
        PlatformLog("Vurdel: a finaliser of %s failed with a native exception", GetClassFullName(object->klass).c_str());
    }
}
}

extern "C" {

VurdelObject* vurdel_object_new(VurdelClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    try
    {
        return vurdel::NewObject(klass);
    }
    catch (const VurdelManagedException& exception)
    {
        vurdel::ReportUnhandledException(exception.GetException(), "vurdel_object_new");
        return nullptr;
    }
}

void vurdel_runtime_object_init_exception(VurdelObject* object, VurdelException** exception)
{
    // Cleared first, so that a class without a default constructor leaves the caller with null
    // rather than a stale exception.
    if (exception != nullptr)
        *exception = nullptr;
    if (object == nullptr)
        return;
    const VurdelMethod* constructor = vurdel::FindDefaultConstructor(object->klass);
    if (constructor == nullptr)
        return;
    vurdel_runtime_invoke(constructor, object, nullptr, exception);
}

void vurdel_runtime_object_init(VurdelObject* object)
{
    vurdel_runtime_object_init_exception(object, nullptr);
}

VurdelClass* vurdel_object_get_class(VurdelObject* object)
{
    return object != nullptr ? object->klass : nullptr;
}

VurdelObject* vurdel_value_box(VurdelClass* klass, const void* value)
{
    if (klass == nullptr || value == nullptr)
        return nullptr;
    try
    {
        return vurdel::Box(klass, value);
    }
    catch (const VurdelManagedException& exception)
    {
        vurdel::ReportUnhandledException(exception.GetException(), "vurdel_value_box");
        return nullptr;
    }
}

// Points into the box and copies nothing, so writes change the boxed value and the pointer is good
// only while the object lives. The type is not checked.
void* vurdel_object_unbox(VurdelObject* object)
{
    return object != nullptr ? VurdelBoxedValue(object) : nullptr;
}

const VurdelMethod* vurdel_object_get_virtual_method(VurdelObject* object, const VurdelMethod* method)
{
    // A negative slot marks a method that is not dispatched virtually, so it is its own answer.
    if (object == nullptr || method == nullptr || method->slot < 0)
        return method;
    VurdelClass* klass = object->klass;
    VurdelClass* declaring = method->klass;
    if ((declaring->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0)
    {
        // The search runs from the object's class towards the root, so the most derived class that
        // lists the interface decides.
        for (const VurdelClass* c = klass; c != nullptr; c = c->parent)
        {
            for (uint32_t i = 0; i < c->interfaceCount; ++i)
            {
                const VurdelInterfaceImplementation& implementation = c->interfaces[i];
                if (implementation.interfaceClass == declaring && implementation.methods != nullptr)
                {
                    // A virtual implementation dispatches to the object's
                    // override, as a call through the class would.
                    const VurdelMethod* implementing = implementation.methods[method->slot];
                    // The interface's slot picks the implementing method, whose own slot then
                    // indexes the vtable. If interface slot 0 maps to a base method in slot 5 and
                    // the object's class overrides it, vtable[5] gives the override. Methods
                    // declared on an interface are left out, since their slots count within that
                    // interface.
                    if (implementing != nullptr && implementing->slot >= 0 && static_cast<uint32_t>(implementing->slot) < klass->vtableCount &&
                        (implementing->klass->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) == 0 && vurdel_class_has_parent(klass, implementing->klass))
                        return klass->vtable[implementing->slot];
                    return implementing;
                }
            }
        }
        return nullptr;
    }
    // A slot number has meaning only within the declaring class's hierarchy; in an unrelated class
    // it would pick some other method.
    if (!vurdel_class_has_parent(klass, declaring) || static_cast<uint32_t>(method->slot) >= klass->vtableCount)
        return nullptr;
    return klass->vtable[method->slot];
}

VurdelObject* vurdel_object_isinst(VurdelObject* object, VurdelClass* klass)
{
    if (object == nullptr || klass == nullptr)
        return nullptr;
    return vurdel_class_is_subclass_of(object->klass, klass, true) ? object : nullptr;
}

} // extern "C"
