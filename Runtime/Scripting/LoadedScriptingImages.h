#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The images of the opened script assemblies, in load order, that class
// lookups by assembly name search. The scripting manager that opens the
// assemblies will own this list; until it exists, whoever opens them sets
// it here. Main thread.
void SetLoadedScriptingImages(const dynamic_array<ScriptingImagePtr>& images);
const dynamic_array<ScriptingImagePtr>& GetLoadedScriptingImages();
