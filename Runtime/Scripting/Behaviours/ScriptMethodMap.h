#pragma once
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Methods looked up by arbitrary name (SendMessage, StartCoroutine and
// Invoke by name): the first instance method of the name with any parameter
// count, in the class and then its base classes (generic definitions
// skipped). A name is resolved once per class; a miss is remembered too.
// Made at the bridge's start-up and emptied whenever the scripting classes
// are set up anew. Main thread.
ScriptCacheMethod FindMethodCached(ScriptingClassPtr klass, const char* name);

void CreateScriptMethodMap();
void DestroyScriptMethodMap();
// Entries and buckets now, for tests.
size_t GetScriptMethodMapSize();
size_t GetScriptMethodMapBucketCount();
