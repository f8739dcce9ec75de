/*
 * Replaces the terminate handler with one that logs the pending exception and the call stack
 * before the process ends. Installation keeps the earlier handler, which runs after the logging.
 */
#include "Classes/Kestu/UncaughtExceptionHandler.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "PlatformLayer/Foundation/PlatformLog.h"

namespace
{
constexpr int kMaxStackFrames = 64;

std::terminate_handler s_Previous = nullptr;
bool s_Installed = false;

std::string Demangled(const char* name)
{
    // The demangler mallocs its result, hence std::free as the deleter. On failure the mangled
    // name is used as it is.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

std::string CallStackSymbols()
{
    void* frames[kMaxStackFrames];
    const int count = backtrace(frames, kMaxStackFrames);
    // backtrace_symbols mallocs one block for all lines.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), &std::free);
    std::string text;
    for (int i = 0; symbols && i < count; ++i)
    {
        if (i > 0)
            text += '\n';
        text += symbols.get()[i];
    }
    return text;
}

[[noreturn]] void HandleTermination()
{
    std::string name = "unknown";
    std::string reason;
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            // Rethrowing is how the exception's dynamic type and text are reached from an
            // exception_ptr.
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            name = Demangled(typeid(exception).name());
            reason = exception.what();
        }
        catch (...)
        {
            // An exception outside std::exception has a type but no text: a thrown 42 is logged as
            // "int" with an empty reason.
            if (const std::type_info* type = abi::__cxa_current_exception_type())
                name = Demangled(type->name());
        }
    }
    else
    {
        // Termination without an active exception, such as destroying a joinable std::thread.
        name = "std::terminate";
    }
    PlatformLog("%s", FormatUncaughtException(name.c_str(), reason.c_str(), CallStackSymbols()).c_str());
    if (s_Previous != nullptr)
        s_Previous();
    // Reached when there is no earlier handler or it returned; this function must not return.
    std::abort();
}
} // namespace

std::string FormatUncaughtException(const char* name, const char* reason, const std::string& callStackSymbols)
{
    return std::string("Uncaught exception: ") + (name != nullptr ? name : "") + ": " + (reason != nullptr ? reason : "") + "\n" +
           callStackSymbols;
}

void ShellInstallExceptionHandler()
{
    if (s_Installed)
        return;
    // Guards against a second install, where set_terminate would return HandleTermination itself
    // and s_Previous would make it call itself without end.
    s_Installed = true;
    s_Previous = std::set_terminate(&HandleTermination);
}

void ShellAbortProcess()
{
    std::abort();
}
