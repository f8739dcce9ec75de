#pragma once
// Tables of managed classes that modules look up once by name register
// here, so that they are looked up again whenever the scripting classes are
// set up anew and dropped when the runtime drops its class caches. Main thread.

using ScriptingClassCacheCallback = void (*)();

// Appends the builder to the rebuild callbacks and the release function (may
// be null) to the release callbacks.
void RegisterScriptingClassCacheCallbacks(ScriptingClassCacheCallback build, ScriptingClassCacheCallback release);
// Every registered builder, in registration order.
void RebuildScriptingClassCaches();
void ReleaseScriptingClassCaches();
