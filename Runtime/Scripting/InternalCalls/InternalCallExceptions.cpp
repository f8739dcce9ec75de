/*
 * Builds managed exceptions and raises them out of native code. The formatted class-library
 * raisers share one creator, which prints into a fixed stack buffer and makes the exception by
 * name. The Kestu exception takes its own path, because its class is searched for in the loaded
 * images before falling back to the class library. Raising does not return, so each function
 * finishes its cleanup first.
 */
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"

#include <cstdio>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace
{
struct FormattedMessage
{
    // Wrapped in a struct, the array keeps its size when passed by reference, so sizeof yields the
    // full 5120 bytes and not that of a pointer.
    char text[kInternalCallMessageCapacity];
};

// vsnprintf cuts at capacity - 1 and always terminates.
void FormatInto(FormattedMessage& message, const char* format, va_list arguments)
{
    std::vsnprintf(message.text, sizeof(message.text), format != nullptr ? format : "", arguments);
}


ScriptingClassPtr KestuExceptionClass()
{
    const dynamic_array<ScriptingImagePtr>& images = GetLoadedScriptingImages();
    for (ScriptingImagePtr image : images)
    {
        // Null entries do not count as the first image: for null, A, B the class is asked of A,
        // and B is not tried.
        if (image == nullptr)
            continue;
        // Only the first image that opened is asked; the engine's own image
        // stands in when it lacks the class.
        if (ScriptingClassPtr klass = ScriptingClassFromName(image, "KestuEngine", "KestuException"))
            return klass;
        break;
    }
    if (ScriptingClassPtr klass = GetScriptingClass("KestuEngine.dll", "KestuEngine", "KestuException"))
        return klass;
    return ScriptingClassFromName(ScriptingGetCorlibImage(), "System", "Exception");
}
}

// The caller keeps ownership of the argument list and must end it. Formatting consumes the list,
// so it cannot be read again afterwards.
ScriptingExceptionPtr CreateScriptingExceptionFormatted(const char* namespaze, const char* className, const char* format, va_list arguments)
{
    FormattedMessage message;
    FormatInto(message, format, arguments);
    return vurdel_exception_from_name_msg(vurdel_get_corlib(), namespaze, className, message.text);
}

void RaiseNullReferenceExceptionEmpty()
{
    vurdel::RaiseNullReference("");
}

void RaiseNullReferenceException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ScriptingExceptionPtr exception = CreateScriptingExceptionFormatted("System", "NullReferenceException", format, arguments);
    // Must come before the raise, since nothing after that call runs.
    va_end(arguments);
    vurdel::Raise(exception);
}

void RaiseArgumentException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ScriptingExceptionPtr exception = CreateScriptingExceptionFormatted("System", "ArgumentException", format, arguments);
    va_end(arguments);
    vurdel::Raise(exception);
}

void RaiseArgumentOutOfRangeException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ScriptingExceptionPtr exception = CreateScriptingExceptionFormatted("System", "ArgumentOutOfRangeException", format, arguments);
    va_end(arguments);
    vurdel::Raise(exception);
}

void RaiseInvalidOperationException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ScriptingExceptionPtr exception = CreateScriptingExceptionFormatted("System", "InvalidOperationException", format, arguments);
    va_end(arguments);
    vurdel::Raise(exception);
}

void RaiseKestuException(const char* format, ...)
{
    FormattedMessage message;
    va_list arguments;
    va_start(arguments, format);
    FormatInto(message, format, arguments);
    va_end(arguments);
    // The class comes from the fallback search, which is why the shared by-name creator, tied to
    // the class library, is not used here.
    ScriptingExceptionPtr exception = vurdel::NewException(KestuExceptionClass(), message.text);
    vurdel::Raise(exception);
}

void RaiseArgumentNullException(const char* parameterName)
{
    vurdel::Raise(vurdel_get_exception_argument_null(parameterName));
}
