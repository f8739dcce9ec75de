#pragma once
#include <functional>
#include <string>

#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Calls the internal call registered under the name as a translated caller
// would (the name may carry its parameter list): Result and Args must be the
// body's own types. A name nothing registered raises
// System.MissingMethodException, as in translated code.
template <typename Result, typename... Args>
Result CallInternalCall(const char* fullName, Args... arguments)
{
    using Function = Result (*)(Args...);
    return reinterpret_cast<Function>(const_cast<void*>(ResolveInternalCallOrRaise(fullName)))(arguments...);
}

// What a managed exception raised inside the function looked like; empty
// class name when nothing was raised.
struct CaughtScriptingException
{
    ScriptingExceptionPtr exception = nullptr;
    std::string className;  // "System.NullReferenceException"
    std::string message;

    bool Raised() const { return exception != nullptr; }
};

CaughtScriptingException CatchScriptingException(const std::function<void()>& function);
