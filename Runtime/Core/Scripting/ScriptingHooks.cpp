/*
 * Keeps the one pointer through which native code reaches the scripting runtime, and formats the
 * errors raised into scripts. The pointer never becomes null, since a table of null entries stands
 * in, so callers test single entries rather than the table.
 */
#include "Runtime/Core/Scripting/ScriptingHooks.h"

#include <cstdarg>
#include <cstdlib>

#include "Runtime/Core/Strings/Format.h"

namespace
{
constexpr ScriptingHooks kNoHooks{};
const ScriptingHooks* s_Hooks = &kNoHooks;

// A raise hook unwinds; without the bridge there is no script to unwind to.
[[noreturn]] void Raise(void (*raise)(const char*), const core::string& message)
{
    if (raise != nullptr)
        raise(message.c_str());
    // Also reached if a raise hook returns, which keeps the noreturn promise.
    std::abort();
}
}

// Stores the address without copying the table, so the table must outlive its use here.
void SetScriptingHooks(const ScriptingHooks* hooks) { s_Hooks = hooks != nullptr ? hooks : &kNoHooks; }

const ScriptingHooks& GetScriptingHooks() { return *s_Hooks; }

void RaiseScriptArgumentException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const core::string message = VFormatString(format, arguments);
    va_end(arguments);
    Raise(GetScriptingHooks().raiseArgumentException, message);
}

void RaiseScriptKestuException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const core::string message = VFormatString(format, arguments);
    va_end(arguments);
    Raise(GetScriptingHooks().raiseKestuException, message);
}
