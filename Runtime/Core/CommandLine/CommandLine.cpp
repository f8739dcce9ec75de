/*
 * Keeps a pointer to the process arguments and answers each lookup by scanning them afresh.
 * ParseCommandLine has to come first: until then the count is 0 and lookups find nothing. It
 * stores the arguments before it reads the flags, because those reads use the same lookup
 * functions.
 */
#include "Runtime/Core/CommandLine/CommandLine.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"

namespace
{
constinit int s_Argc = 0;
// Borrowed, not copied: the caller's array and strings must outlive every later lookup.
constinit const char* const* s_Argv = nullptr;
constinit bool s_BatchMode = false;
constinit bool s_RunningTests = false;
constinit bool s_AutomatedRun = false;

bool MatchesOption(const char* argument, const char* name)
{
    // Exactly one dash is skipped, so "--batchmode" does not match "batchmode".
    return argument != nullptr && argument[0] == '-' && StrICmp(argument + 1, name) == 0;
}

// An option starts with "-" and its second byte is neither a digit nor the
// end; a byte of 128 or more counts as an option character.
bool IsOption(const char* argument)
{
    if (argument[0] != '-')
        return false;
    const unsigned char second = static_cast<unsigned char>(argument[1]);
    // "-5" is a value, but "-.5" counts as an option because its second byte is a point.
    return second != '\0' && !(second >= '0' && second <= '9');
}
}

void ParseCommandLine(int argc, const char* const* argv)
{
    s_Argc = argc;
    s_Argv = argv;
    // A plain assignment, so parsing again replaces whatever SetBatchMode stored.
    s_BatchMode = HasCommandLineArgument("batchmode");
    s_RunningTests = HasCommandLineArgument("runTests") || HasCommandLineArgument("runEditorTests");
    s_AutomatedRun = HasCommandLineArgument("automated");
    if (HasCommandLineArgument("stackTraceLogType"))
    {
        const core::string value = GetCommandLineValue("stackTraceLogType");
        // Any other text, or a missing value, leaves the current policy as it is.
        if (value == "None")
            SetStackTraceLogTypeForAll(kStackTraceLogNone);
        else if (value == "ScriptOnly")
            SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
        else if (value == "Full")
            SetStackTraceLogTypeForAll(kStackTraceLogFull);
    }
}

bool HasCommandLineArgument(const char* name)
{
    for (int i = 0; i < s_Argc; ++i)
    {
        if (MatchesOption(s_Argv[i], name))
            return true;
    }
    return false;
}

dynamic_array<core::string> GetCommandLineValues(const char* name)
{
    dynamic_array<core::string> values;
    for (int i = 0; i < s_Argc; ++i)
    {
        if (!MatchesOption(s_Argv[i], name))
            continue;
        // For "-name a -3 b -other c" this collects a, -3 and b.
        for (int j = i + 1; j < s_Argc; ++j)
        {
            const char* argument = s_Argv[j];
            if (argument == nullptr || argument[0] == '\0' || IsOption(argument))
                break;
            values.emplace_back(argument);
        }
        // Only the first matching option is read; a repeat further on adds nothing, even if the
        // first had no values.
        break;
    }
    return values;
}

core::string GetCommandLineValue(const char* name)
{
    dynamic_array<core::string> values = GetCommandLineValues(name);
    // An absent option and one without a value both give the empty string; HasCommandLineArgument
    // tells them apart.
    return values.empty() ? core::string() : values[0];
}

int GetCommandLineArgc() { return s_Argc; }
const char* const* GetCommandLineArgv() { return s_Argv; }

bool IsBatchMode() { return s_BatchMode; }
void SetBatchMode(bool batchMode) { s_BatchMode = batchMode; }
bool IsRunningTests() { return s_RunningTests; }
bool IsAutomatedRun() { return s_AutomatedRun; }
bool IsInteractiveSession() { return !s_BatchMode && !s_RunningTests && !s_AutomatedRun; }
