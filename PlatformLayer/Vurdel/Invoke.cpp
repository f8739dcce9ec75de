/*
 * Calls managed methods from native code, with the checks a late bound call needs. Invoke
 * validates, initialises the class, settles the self pointer and the body, and then goes through
 * the method's invoker; managed failures leave it as C++ exceptions. The extern "C" entries wrap
 * that in CatchingManagedExceptions, which turns them into an out parameter. For methods that
 * vurdel_method_is_direct_instance_call accepts, vurdel_runtime_invoke_direct skips most of the
 * checks.
 */
#include <atomic>

#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelInvoker.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace vurdel
{
namespace
{
bool TakesValuePointer(const VurdelType* type)
{
    // A null entry for a reference parameter is simply a null argument, so only these parameters
    // need an address.
    return type->byref || type->klass->isValueType;
}
}

VurdelObject* Invoke(const VurdelMethod* method, void* object, void** params)
{
    if (method == nullptr)
        RaiseNullReference();
    if (method->isGenericDefinition || method->klass->isGenericDefinition)
        RaiseInvalidOperation("Late bound operations cannot be performed on types or methods for which ContainsGenericParameters is true.");
    // Runs before the arguments are checked, so a call refused for a bad argument has still
    // initialised the class.
    ClassInit(method->klass);
    for (uint32_t i = 0; i < method->parameterCount; ++i)
    {
        // A value parameter is read through its pointer: a missing one would
        // be read from nowhere.
        if ((params == nullptr || params[i] == nullptr) && TakesValuePointer(method->parameters[i].type))
            RaiseNew(Corlib().argumentNullException, "A value argument was passed without its address.");
    }

    void* self = nullptr;
    // Static methods ignore object and get a null self.
    if ((method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) == 0)
    {
        if (object == nullptr)
            RaiseNullReference("Object reference not set to an instance of an object.");
        self = object;
        VurdelClass* declaring = method->klass;
        // For a value type, object may be a boxed value or the bare address of one. IsObjectStart
        // has to come first, because a bare address has no klass to read. What does not match is
        // passed on unchanged as the address.
        if (declaring->isValueType)
        {
            // A boxed value of the method's class is accepted for the value's address.
            if (collector::IsObjectStart(object) && static_cast<VurdelObject*>(object)->klass == declaring)
                self = VurdelBoxedValue(static_cast<VurdelObject*>(object));
        }
        else if (method->body == nullptr)
        {
            // Only a method without a body is looked up on the object's class. One with a body
            // runs as given, even if that class overrides it.
            method = vurdel_object_get_virtual_method(static_cast<VurdelObject*>(object), method);
        }
    }
    if (method == nullptr || method->body == nullptr)
        RaiseMissingMethod(method != nullptr ? FormatFrame(method).c_str() : "");
    // After a lookup, method is the override found, so its own invoker and body are used together.
    return method->invoker(method->body, method, self, params);
}
}

namespace
{
// Runs the call, storing a managed exception in *exception (or reporting it
// without one) and answering null for it.
template <class Call>
VurdelObject* CatchingManagedExceptions(VurdelException** exception, const Call& call)
{
    // Cleared before the call, so a null result with *exception still null means the method
    // returned null or nothing. Other C++ exceptions are not caught and pass through.
    if (exception != nullptr)
        *exception = nullptr;
    try
    {
        return call();
    }
    catch (const VurdelManagedException& caught)
    {
        if (exception != nullptr)
            *exception = caught.GetException();
        else
            vurdel::ReportUnhandledException(caught.GetException(), "vurdel_runtime_invoke");
        return nullptr;
    }
}

}

extern "C" VurdelObject* vurdel_runtime_invoke(const VurdelMethod* method, void* object, void** params, VurdelException** exception)
{
    if (method == nullptr)
    {
        // A null method is answered quietly here and never reaches the exception Invoke raises for
        // it.
        if (exception != nullptr)
            *exception = nullptr;
        return nullptr;
    }
    return CatchingManagedExceptions(exception, [&] { return vurdel::Invoke(method, object, params); });
}

extern "C" bool vurdel_method_is_direct_instance_call(const VurdelMethod* method)
{
    // Every check Invoke makes that depends on the method alone.
    return method != nullptr && method->klass != nullptr && method->body != nullptr && method->parameterCount == 0 &&
           (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) == 0 && !method->isGenericDefinition && !method->klass->isGenericDefinition &&
           !method->klass->isValueType;
}

// The method must have passed vurdel_method_is_direct_instance_call and object must be a non-null
// instance of its class; neither is checked on the fast path.
extern "C" VurdelObject* vurdel_runtime_invoke_direct(const VurdelMethod* method, void* object, VurdelException** exception)
{
    // Any state but done takes the full route, where ClassInit runs. The acquire load keeps later
    // reads from moving ahead of this check.
    if (std::atomic_ref<uint8_t>(method->klass->initState).load(std::memory_order_acquire) != kVurdelClassInitDone)
        return vurdel_runtime_invoke(method, object, nullptr, exception);
    // A body that takes only its self and answers nothing, the shape of
    // nearly every per-frame callback, is called without its invoker.
    using PlainInstanceBody = void (*)(VurdelObject*);
    // The invoker's address identifies the body's signature, which is what makes the cast below
    // valid.
    if (method->invoker == &vurdel::InvokerFor<PlainInstanceBody>::Instance)
    {
        return CatchingManagedExceptions(exception, [&]() -> VurdelObject* {
            reinterpret_cast<PlainInstanceBody>(method->body)(static_cast<VurdelObject*>(object));
            return nullptr;
        });
    }
    return CatchingManagedExceptions(exception, [&] { return method->invoker(method->body, method, object, nullptr); });
}
