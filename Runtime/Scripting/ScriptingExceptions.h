#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Managed exceptions that reach native code, and script stack traces for log
// entries. Runs on the thread that caught the exception or logs (the main
// thread or an attached one).

// The texts of one exception; strings under the label String.
struct ScriptingExceptionText
{
    core::string message;
    core::string stackTrace;     // post-processed for display
    core::string rawStackTrace;  // as the scripting layer gave it
    int32_t errorNumber = 0;
    core::string file;
    int32_t line = -1;
};

// Logs the exception as a script exception of the engine object with the
// instance ID; the prefix (or null) goes before the message.
void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix);

// False, with the record left as it was, when extracting threw again.
bool ExtractScriptingExceptionText(ScriptingExceptionPtr exception, ScriptingExceptionText& text);

// The output is left unchanged when the scripting layer cannot post-process.
void PostprocessScriptStackTrace(const core::string& rawStackTrace, core::string& output);

// The log's script stack-trace hook (install it with SetStackTraceExtractor):
// fills an entry's stack traces from the calling thread's managed frames.
void ScriptStackTraceProvider(const char* message, core::string& stackTrace, core::string& rawStackTrace, int32_t errorNumber,
                              core::string& file, int32_t& line, uint32_t mode, int32_t instanceID);
