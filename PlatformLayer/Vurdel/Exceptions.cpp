/*
 * Creates managed exceptions and carries them through C++ code as a thrown VurdelManagedException,
 * which holds the managed object by a GC handle. The Raise helpers pick a class from the corlib
 * table, build the object with NewException and end in Raise, which records the stack and throws.
 * One out-of-memory exception is made ahead of time by CreateOutOfMemoryException, so that it can
 * still be raised when nothing more can be allocated.
 */
#include "PlatformLayer/Vurdel/VurdelExceptions.h"

#include <string>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace
{
constexpr const char kNullReferenceText[] = "Object reference not set to an instance of an object.";

// Zero means that the exception has not been made yet.
VurdelGCHandle s_OutOfMemory = 0;
}

// The handle keeps the managed exception reachable while C++ unwinding carries this object.
VurdelManagedException::VurdelManagedException(VurdelException* exception)
    : m_Handle(vurdel_gchandle_new(exception, false))
{
}

// Each copy takes a handle of its own, because each destructor frees one; a shared handle would be
// freed twice.
VurdelManagedException::VurdelManagedException(const VurdelManagedException& other)
    : m_Handle(vurdel_gchandle_new(other.GetException(), false))
{
}

VurdelManagedException::~VurdelManagedException()
{
    vurdel_gchandle_free(m_Handle);
}

VurdelException* VurdelManagedException::GetException() const
{
    VurdelException* exception = reinterpret_cast<VurdelException*>(vurdel_gchandle_get_target(m_Handle));
    // If the handle yields no object, the prepared out-of-memory exception stands in for it.
    return exception != nullptr ? exception : vurdel::GetOutOfMemoryException();
}

namespace vurdel
{
void CreateOutOfMemoryException()
{
    // Later calls do nothing once the handle is set. If the allocation below fails, the handle
    // stays zero and a later call tries again.
    if (s_OutOfMemory != 0)
        return;
    VurdelException* exception = reinterpret_cast<VurdelException*>(vurdel_object_new(Corlib().outOfMemoryException));
    if (exception == nullptr)
        return;
    exception->message = vurdel_string_new_wrapper("Out of memory.");
    s_OutOfMemory = vurdel_gchandle_new(exception, false);
}

VurdelException* GetOutOfMemoryException()
{
    return reinterpret_cast<VurdelException*>(vurdel_gchandle_get_target(s_OutOfMemory));
}

// Does not let a managed failure escape: if creating the object or its message throws, the
// exception that was thrown is returned instead. The result may therefore be of another class than
// the one asked for.
VurdelException* NewException(VurdelClass* exceptionClass, const char* message)
{
    VurdelException* exception = nullptr;
    try
    {
        exception = reinterpret_cast<VurdelException*>(NewObject(exceptionClass));
        if (message != nullptr)
            exception->message = NewString(message);
    }
    catch (const VurdelManagedException& failure)
    {
        // Only running out of memory ends up here for the runtime's own classes.
        return failure.GetException();
    }
    return exception;
}

void Raise(VurdelException* exception)
{
    // Throwing null turns into a null reference exception, as the throw instruction does in .NET.
    if (exception == nullptr)
        exception = NewException(Corlib().nullReferenceException, kNullReferenceText);
    // Must come before the throw, as unwinding removes the frames that are to be recorded.
    CaptureStackFrames(exception);
    throw VurdelManagedException(exception);
}

void RaiseNew(VurdelClass* exceptionClass, const char* message)
{
    Raise(NewException(exceptionClass, message));
}

void RaiseNullReference(const char* message)
{
    RaiseNew(Corlib().nullReferenceException, message);
}

// Returns normally only for a static method; a null method is treated like an instance method and
// raises.
void RaiseNullReceiver(const VurdelMethod* method)
{
    // A static body's parameter that happens to be named self may be null.
    if (method != nullptr && (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0)
        return;
    RaiseNullReference(kNullReferenceText);
}

void RaiseArgument(const char* message)
{
    RaiseNew(Corlib().argumentException, message);
}

void RaiseInvalidOperation(const char* message)
{
    RaiseNew(Corlib().invalidOperationException, message);
}

void RaiseIndexOutOfRange()
{
    RaiseNew(Corlib().indexOutOfRangeException, "Index was outside the bounds of the array.");
}

void RaiseInvalidCast(const char* message)
{
    RaiseNew(Corlib().invalidCastException, message);
}

void RaiseOverflow(const char* message)
{
    RaiseNew(Corlib().overflowException, message);
}

void RaiseOutOfMemory()
{
    // The prepared object is preferred, since making a new one would need the very memory that has
    // run out.
    VurdelException* exception = GetOutOfMemoryException();
    if (exception == nullptr)
        exception = NewException(Corlib().outOfMemoryException, "Out of memory.");
    Raise(exception);
}

void RaiseSynchronizationLock(const char* message)
{
    RaiseNew(Corlib().synchronizationLockException, message);
}

void RaiseMissingMethod(const char* message)
{
    RaiseNew(Corlib().missingMethodException, message);
}

// Never returns null: a name that can't be resolved raises a missing method exception with that
// name as its message.
const void* ResolveInternalCallOrRaise(const char* name)
{
    const void* function = vurdel_resolve_internal_call(name);
    if (function == nullptr)
        RaiseMissingMethod(name != nullptr ? name : "");
    return function;
}

void ReportUnhandledException(VurdelException* exception, const char* where) noexcept
{
    if (exception == nullptr)
    {
        PlatformLog("Vurdel: unhandled exception in %s", where);
        return;
    }
    // When this returns true the report ends here and nothing is logged.
    if (RaiseUnhandledExceptionEvent(exception))
        return;
    const std::string className = GetClassFullName(exception->klass);
    const std::string message = ToUTF8(exception->message);
    const std::string trace = ToUTF8(vurdel_exception_get_stack_trace(exception));
    PlatformLog("Vurdel: unhandled %s in %s: %s\n%s", className.c_str(), where, message.c_str(), trace.c_str());
}
}

extern "C" {

VurdelException* vurdel_exception_from_name_msg(VurdelImage* image, const char* namespaze, const char* name, const char* message)
{
    VurdelClass* klass = vurdel_class_from_name(image, namespaze, name);
    // The class must derive from the library's exception class, because the new object is used as
    // a VurdelException from here on.
    if (klass == nullptr || !vurdel_class_has_parent(klass, vurdel::Corlib().exception))
        return nullptr;
    return vurdel::NewException(klass, message);
}

VurdelException* vurdel_get_exception_argument_null(const char* parameterName)
{
    const std::string name = parameterName != nullptr ? parameterName : "";
    // With "index" the text is "Value cannot be null.", a line break and "Parameter name: index";
    // a null or empty name leaves the first sentence alone.
    const std::string message = name.empty() ? "Value cannot be null." : "Value cannot be null.\nParameter name: " + name;
    VurdelException* exception = vurdel::NewException(vurdel::Corlib().argumentNullException, message.c_str());
    // NewException may have returned an out-of-memory exception, which has no paramName field to
    // write to.
    if (exception->klass == vurdel::Corlib().argumentNullException)
        reinterpret_cast<VurdelArgumentException*>(exception)->paramName = vurdel_string_new_wrapper(name.c_str());
    return exception;
}

void vurdel_raise_exception(VurdelException* exception)
{
    vurdel::Raise(exception);
}

VurdelString* vurdel_exception_get_message(VurdelException* exception)
{
    return exception != nullptr ? exception->message : nullptr;
}

} // extern "C"
