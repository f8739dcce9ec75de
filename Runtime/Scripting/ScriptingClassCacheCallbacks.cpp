/*
 * Keeps two callback lists, one that builds the class tables and one that frees them; registering
 * runs neither.
 */
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"

#include "Runtime/Core/Callbacks/CallbackArray.h"

namespace
{
// Constant-initialised, so static initialisers elsewhere can already register.
constinit CallbackArray<> s_Rebuild;
constinit CallbackArray<> s_Release;
}

void RegisterScriptingClassCacheCallbacks(ScriptingClassCacheCallback build, ScriptingClassCacheCallback release)
{
    if (build != nullptr)
        s_Rebuild.Register(build);
    if (release != nullptr)
        s_Release.Register(release);
}

void RebuildScriptingClassCaches() { s_Rebuild.Invoke(); }
void ReleaseScriptingClassCaches() { s_Release.Invoke(); }
