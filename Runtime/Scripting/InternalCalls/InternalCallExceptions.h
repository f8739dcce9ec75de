#pragma once
#include <cstdarg>
#include <cstddef>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The exceptions native bodies of internal calls raise. None of the Raise
// functions returns: the runtime unwinds to the managed caller of the
// internal call. Formatted messages follow printf rules and keep at most
// kInternalCallMessageCapacity - 1 bytes. Any thread that runs managed code.

// Bytes of the buffer a formatted exception message is made in.
constexpr size_t kInternalCallMessageCapacity = 5120;

// A new exception of a class-library class ("System", "ArgumentException"),
// not raised; null when the class is missing.
ScriptingExceptionPtr CreateScriptingExceptionFormatted(const char* namespaze, const char* className, const char* format, va_list arguments);

// System.NullReferenceException with an empty message: null and destroyed selves.
[[noreturn]] void RaiseNullReferenceExceptionEmpty();
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// KestuEngine.KestuException of the first loaded script image, else of
// "KestuEngine.dll"; System.Exception while neither defines it.
[[noreturn]] void RaiseKestuException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.ArgumentNullException with the runtime's standard text for the parameter.
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);

// The value itself; a null value raises System.NullReferenceException "(null)".
template <typename T>
T ThrowIfNullWithNullText(T value)
{
    if (value == nullptr)
        RaiseNullReferenceException("(null)");
    return value;
}
