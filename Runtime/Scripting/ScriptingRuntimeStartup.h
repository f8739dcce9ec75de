#pragma once
// Starting and stopping the scripting runtime. Main thread, once per process.

// Registers every internal call, then starts the runtime with its
// configuration and data folders (the data folder holds
// "global-metadata.dat") and the process's arguments. False when the runtime
// does not start (metadata missing, truncated or written for another build);
// the reason is on the platform log.
bool StartScriptingRuntime(const char* configDirectory, const char* dataDirectory, int argc, const char* const* argv);
// Drops the log's script stack-trace hook first, so later log entries do not
// call into the runtime, then stops the runtime. Nothing when it never started.
void StopScriptingRuntime();
