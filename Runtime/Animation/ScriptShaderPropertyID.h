#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The shader property identifier of a script's property name: -1 for a null
// reference or string, else the identifier the property-name table gives the
// name, registering a name seen for the first time. Main thread (it reads a
// script string).
int32_t ShaderPropertyIDForScriptString(const ScriptingStringPtr* reference);
