#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/PhysicsScriptingClasses.h"

#include "Runtime/Scripting/ModuleScriptingClassBuilder.h"

namespace
{
#define SCRIPTING_CLASS SCRIPTING_TABLE_CLASS_LOOKUP
#define SCRIPTING_METHOD SCRIPTING_TABLE_METHOD_LOOKUP
void Fill(PhysicsScriptingClasses& table)
{
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/PhysicsScriptingClasses.inc"
}
#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD
}

PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    // Freed with the class caches and built again by the next use.
    return ModuleScriptingClassTable<PhysicsScriptingClasses, &Fill, true>::Get();
}
