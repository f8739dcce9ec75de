#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The core module table looks its classes and methods up in images named
// "KestuEngine.dll" only. A test image of another name that declares engine
// classes the engine image lacks fills the entries the lookup left empty
// with its own classes and methods of the same names. Call after each
// rebuild of the table; main thread.
void FillMissingCoreModuleEntries(ScriptingImagePtr image);
// The same for the text-rendering module's table.
void FillMissingTextRenderingModuleEntries(ScriptingImagePtr image);
