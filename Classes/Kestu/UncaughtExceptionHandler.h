#pragma once
#include <string>

// Exceptions nothing caught: logged on the platform log as
// "Uncaught exception: <name>: <reason>" followed by the call stack, then
// handed to the handler installed before (the process ends there).

// Remembers the terminate handler in place and installs the shell's.
void ShellInstallExceptionHandler();
// The line the handler logs for an exception.
std::string FormatUncaughtException(const char* name, const char* reason, const std::string& callStackSymbols);
// Ends the process at once, abnormally.
[[noreturn]] void ShellAbortProcess();
