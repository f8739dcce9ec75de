/*
 * Implements System.Exception and the classes derived from it as native functions, then binds them
 * to managed signatures in the declaration blocks at the end. The constructors store the message
 * and a default HRESULT in the object; those for argument exceptions first build the text and also
 * keep the parameter name. A missing message is filled in from the object's class, either from a
 * table of known names or as a general sentence. The exceptions without members of their own share
 * three constructors and are declared by expanding one macro over an included list.
 */
#include <cstddef>
#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Exception and the exceptions of the class library.
namespace vurdel
{
// Builds the exception, fills in the parameter name and only then raises it. For "capacity" and
// "Non-negative number required." the message has a second line, "Parameter name: capacity".
// Callers need no return after it, since it does not come back.
[[noreturn]] void RaiseOutOfRange(const char* parameter, const char* message)
{
    VurdelException* exception = NewException(Corlib().argumentOutOfRangeException, (std::string(message) + "\nParameter name: " + parameter).c_str());
    // The cast holds because the class is an ArgumentException, whose instances carry paramName
    // behind the fields of VurdelException.
    reinterpret_cast<VurdelArgumentException*>(exception)->paramName = NewString(parameter);
    Raise(exception);
}

namespace
{
// Offsets the runtime reads and writes when it raises.
static_assert(offsetof(VurdelException, message) == 16);
// The references lie eight bytes apart, so these numbers fit 64-bit pointers only. A field added
// or moved in the struct stops the build here.
static_assert(offsetof(VurdelException, innerException) == 24);
static_assert(offsetof(VurdelException, stackFrames) == 32);
static_assert(offsetof(VurdelException, hresult) == 40);
static_assert(sizeof(VurdelException) == 48);
// The first field of the derived struct starts where the base ends, at 48, so a pointer to an
// argument exception also works as a VurdelException.
static_assert(offsetof(VurdelArgumentException, paramName) == 48);

// COR_E_EXCEPTION, the HRESULT of an exception that names none.
constexpr int32_t kExceptionHResult = static_cast<int32_t>(0x80131500u);

// The name is held without its namespace; DefaultMessage compares it with the class name and
// checks the image separately.
struct KnownException
{
    const char* name;
    const char* message;
};

// What the parameterless constructors say.
constexpr KnownException kDefaultMessages[] = {
    {"NullReferenceException", "Object reference not set to an instance of an object."},
    {"InvalidOperationException", "Operation is not valid due to the current state of the object."},
    {"ArgumentException", "Value does not fall within the expected range."},
    {"ArgumentNullException", "Value cannot be null."},
    {"ArgumentOutOfRangeException", "Specified argument was out of the range of valid values."},
    {"InvalidCastException", "Specified cast is not valid."},
    {"IndexOutOfRangeException", "Index was outside the bounds of the array."},
    {"OverflowException", "Arithmetic operation resulted in an overflow."},
    {"DivideByZeroException", "Attempted to divide by zero."},
    {"NotSupportedException", "Specified method is not supported."},
    {"NotImplementedException", "The method or operation is not implemented."},
    {"FormatException", "One of the identified items was in an invalid format."},
    {"KeyNotFoundException", "The given key was not present in the dictionary."},
    {"OutOfMemoryException", "Out of memory."},
};

// Walks from the class up through its parents, so the nearest known ancestor supplies the text. A
// user class derived from ArgumentException says "Value does not fall within the expected range.",
// while ArgumentNullException finds its own entry before its parent's. If nothing matches, the
// sentence names the class asked about, not the ancestor where the walk ended.
std::string DefaultMessage(const VurdelClass* klass)
{
    for (const VurdelClass* c = klass; c != nullptr; c = c->parent)
    {
        for (const KnownException& known : kDefaultMessages)
        {
            // The image test keeps a class of the same name in another assembly from taking the
            // library's text.
            if (std::strcmp(c->name, known.name) == 0 && std::strcmp(c->image->name, "mscorlib.dll") == 0)
                return known.message;
        }
    }
    return "Exception of type '" + TypeFullName(klass) + "' was thrown.";
}

void Exception_ctor(VurdelException* self)
{
    // The text depends on the object's actual class, which is why this one constructor can serve
    // the whole family of exception classes.
    self->message = NewString(DefaultMessage(self->klass).c_str());
    self->hresult = kExceptionHResult;
}
void Exception_ctorMessage(VurdelException* self, VurdelString* message)
{
    // A null message is stored as null; Exception_get_Message supplies the default when it is
    // read.
    self->message = message;
    self->hresult = kExceptionHResult;
}
void Exception_ctorInner(VurdelException* self, VurdelString* message, VurdelException* inner)
{
    self->message = message;
    self->innerException = inner;
    self->hresult = kExceptionHResult;
}
VurdelString* Exception_get_Message(VurdelException* self)
{
    // The default is built anew on each read and not stored, so the field stays null. An empty
    // message is not null and is returned as it is.
    return self->message != nullptr ? self->message : NewString(DefaultMessage(self->klass).c_str());
}
VurdelException* Exception_get_InnerException(VurdelException* self) { return self->innerException; }
VurdelString* Exception_get_StackTrace(VurdelException* self) { return vurdel_exception_get_stack_trace(self); }
int32_t Exception_get_HResult(VurdelException* self) { return self->hresult; }
// The constructors write kExceptionHResult, so a derived class has to set its own value after the
// base constructor has run.
void Exception_set_HResult(VurdelException* self, int32_t value) { self->hresult = value; }
// Follows the inner exceptions to the last one: if A wraps B and B wraps C, all three return C. An
// exception without an inner one returns itself. The chain must not loop back, or the walk would
// not end.
VurdelException* Exception_GetBaseException(VurdelException* self)
{
    VurdelException* inner = self;
    while (inner->innerException != nullptr)
        inner = inner->innerException;
    return inner;
}
// Joins the type name, ": " with the message, and the stack trace on a new line. An empty message
// or trace is left out together with its separator.
VurdelString* Exception_ToString(VurdelException* self)
{
    std::string text = TypeFullName(self->klass);
    const std::string message = ToUTF8(Exception_get_Message(self));
    if (!message.empty())
        text += ": " + message;
    const std::string trace = ToUTF8(vurdel_exception_get_stack_trace(self));
    if (!trace.empty())
        text += "\n" + trace;
    return NewString(text.c_str());
}

void ArgumentException_ctorParam(VurdelArgumentException* self, VurdelString* message, VurdelString* paramName)
{
    // The base constructor sets the message and HRESULT; only the parameter name is left to add.
    Exception_ctorMessage(self, message);
    self->paramName = paramName;
}
VurdelString* ArgumentException_get_ParamName(VurdelArgumentException* self) { return self->paramName; }

// Appends the line only for a name that has characters, so a null or empty one leaves the plain
// message. For "key" the result ends in "Parameter name: key".
VurdelString* WithParameter(const char* message, VurdelString* paramName)
{
    std::string text = message;
    if (paramName != nullptr && paramName->length > 0)
        text += "\nParameter name: " + ToUTF8(paramName);
    return NewString(text.c_str());
}
void ArgumentNullException_ctorParam(VurdelArgumentException* self, VurdelString* paramName)
{
    // The single string is a parameter name here, whereas ArgumentException's one-string
    // constructor takes a message.
    ArgumentException_ctorParam(self, WithParameter("Value cannot be null.", paramName), paramName);
}
// The managed signature puts paramName before message, the reverse of ArgumentException, so the
// two are swapped on the way through. The message is stored as given.
void ArgumentNullException_ctorParamMessage(VurdelArgumentException* self, VurdelString* paramName, VurdelString* message)
{
    ArgumentException_ctorParam(self, message, paramName);
}
void ArgumentOutOfRangeException_ctorParam(VurdelArgumentException* self, VurdelString* paramName)
{
    ArgumentException_ctorParam(self, WithParameter("Specified argument was out of the range of valid values.", paramName), paramName);
}
}

// Each string states the managed side of the member or function beside it. The functions take self
// first and then the parameters in the order the string lists them, so the two must be changed
// together.
VURDEL_CLASS(VurdelException, "mscorlib.dll", "[Serializable] public class System.Exception")
{
    VURDEL_FIELD("private string _message", message);
    VURDEL_FIELD("private Exception _innerException", innerException);
    VURDEL_FIELD("private IntPtr[] _stackFrames", stackFrames);
    VURDEL_FIELD("private int _hresult", hresult);
    VURDEL_METHOD("public .ctor()", Exception_ctor);
    VURDEL_METHOD("public .ctor(string message)", Exception_ctorMessage);
    VURDEL_METHOD("public .ctor(string message, Exception innerException)", Exception_ctorInner);
    VURDEL_METHOD("public virtual string get_Message()", Exception_get_Message);
    VURDEL_METHOD("public Exception get_InnerException()", Exception_get_InnerException);
    VURDEL_METHOD("public virtual string get_StackTrace()", Exception_get_StackTrace);
    VURDEL_METHOD("public int get_HResult()", Exception_get_HResult);
    VURDEL_METHOD("protected void set_HResult(int value)", Exception_set_HResult);
    VURDEL_METHOD("public virtual Exception GetBaseException()", Exception_GetBaseException);
    VURDEL_METHOD("public override string ToString()", Exception_ToString);
}

VURDEL_CLASS(VurdelArgumentException, "mscorlib.dll", "[Serializable] public class System.ArgumentException : SystemException")
{
    VURDEL_FIELD("private string _paramName", paramName);
    // Constructors are not inherited in .NET, so each class lists the ones it offers, even where
    // it reuses Exception's functions.
    VURDEL_METHOD("public .ctor()", Exception_ctor);
    VURDEL_METHOD("public .ctor(string message)", Exception_ctorMessage);
    VURDEL_METHOD("public .ctor(string message, Exception innerException)", Exception_ctorInner);
    VURDEL_METHOD("public .ctor(string message, string paramName)", ArgumentException_ctorParam);
    VURDEL_METHOD("public virtual string get_ParamName()", ArgumentException_get_ParamName);
}

// Adds no fields and so names no struct; its constructors write to the object through the parent's
// layout, VurdelArgumentException.
VURDEL_TYPE("mscorlib.dll", "[Serializable] public class System.ArgumentNullException : ArgumentException")
{
    VURDEL_METHOD("public .ctor()", Exception_ctor);
    VURDEL_METHOD("public .ctor(string paramName)", ArgumentNullException_ctorParam);
    VURDEL_METHOD("public .ctor(string paramName, string message)", ArgumentNullException_ctorParamMessage);
    VURDEL_METHOD("public .ctor(string message, Exception innerException)", Exception_ctorInner);
}

VURDEL_TYPE("mscorlib.dll", "[Serializable] public class System.ArgumentOutOfRangeException : ArgumentException")
{
    VURDEL_METHOD("public .ctor()", Exception_ctor);
    VURDEL_METHOD("public .ctor(string paramName)", ArgumentOutOfRangeException_ctorParam);
    // Shares the function with ArgumentNullException because both take the name first and need
    // nothing specific to their class.
    VURDEL_METHOD("public .ctor(string paramName, string message)", ArgumentNullException_ctorParamMessage);
    VURDEL_METHOD("public .ctor(string message, Exception innerException)", Exception_ctorInner);
}

// The included list calls this macro once per exception, so it has to be defined before the
// include. The name parts must be string literals, because they are joined by placing them side by
// side: "System", "TimeoutException" and "SystemException" would give "public class
// System.TimeoutException : SystemException". The parameter member is not used in this expansion.
#define VURDEL_CORLIB_EXCEPTION(member, namespaze, name, parent)                                      \
    VURDEL_TYPE("mscorlib.dll", "[Serializable] public class " namespaze "." name " : " parent)       \
    {                                                                                                 \
        VURDEL_METHOD("public .ctor()", Exception_ctor);                                              \
        VURDEL_METHOD("public .ctor(string message)", Exception_ctorMessage);                         \
        VURDEL_METHOD("public .ctor(string message, Exception innerException)", Exception_ctorInner); \
    }
#include "PlatformLayer/Vurdel/VurdelCorlibExceptions.inc"
#undef VURDEL_CORLIB_EXCEPTION
}
