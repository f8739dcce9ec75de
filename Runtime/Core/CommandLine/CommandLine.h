#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

// The process arguments and the flags read from them at entry. Options are
// written with one leading "-" and matched without regard to case.

// Stores the arguments (argument 0 included) and reads batch mode, the test
// flags and the stack-trace policy.
void ParseCommandLine(int argc, const char* const* argv);

// True when an argument equals "-" + name, ignoring case.
bool HasCommandLineArgument(const char* name);
// The arguments after the first "-" + name, up to the first empty argument or
// option. "-" followed by a digit, and a lone "-", are values.
dynamic_array<core::string> GetCommandLineValues(const char* name);
// The first of those values, or empty.
core::string GetCommandLineValue(const char* name);

int GetCommandLineArgc();
const char* const* GetCommandLineArgv();

bool IsBatchMode();
void SetBatchMode(bool batchMode);
bool IsRunningTests();
bool IsAutomatedRun();
// None of batch mode, tests and automated run.
bool IsInteractiveSession();
