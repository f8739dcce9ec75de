#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingClassTableEntries.h"

#define SCRIPTING_CLASS SCRIPTING_TABLE_CLASS_MEMBER
#define SCRIPTING_METHOD SCRIPTING_TABLE_METHOD_MEMBER
struct PhysicsScriptingClasses
{
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/PhysicsScriptingClasses.inc"
};
#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD

// Built on first use, and again once the script classes are set up anew.
// Main thread.
PhysicsScriptingClasses& GetPhysicsScriptingClasses();
