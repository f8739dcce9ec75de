#pragma once
#include <cstddef>

// The runtime's table of internal calls as the engine fills it. Names are a
// managed class's full name, "::" and a method name ("KestuEngine.Transform::
// get_childCount"); callers may append their parameter list.

// Adds or replaces one entry; the runtime keeps its own copy of the name.
// Usable before the runtime starts.
void RegisterInternalCall(const char* name, const void* function);
// Registers every family linked into the program, each entry once.
// StartScriptingRuntime runs it first. Main thread.
void RegisterInternalCallList();
// The whole name first, then the name cut before its first "("; null when
// neither is registered. Any thread the runtime knows.
const void* ResolveInternalCall(const char* name);
// The same, raising System.MissingMethodException with the whole name when
// nothing is registered under it (does not return then).
const void* ResolveInternalCallOrRaise(const char* name);
// The entries the linked families list, over all families.
size_t GetLinkedInternalCallCount();
