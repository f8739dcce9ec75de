#pragma once
// Stand-in: starting and stopping the scripting runtime, until the scripting
// bridge's own start-up (assemblies, internal calls, stack traces) lands.
// Main thread.

// The runtime's configuration and data folders and its arguments; false when
// the runtime refuses to start (its metadata is missing or does not fit).
bool StartScriptingRuntime(const char* configDirectory, const char* dataDirectory, int argc, const char* const* argv);
void StopScriptingRuntime();
