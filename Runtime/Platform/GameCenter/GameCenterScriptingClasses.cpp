/*
 * Looks up the classes and methods named in the .inc list, which also declares the table's
 * members, so the two stay in step.
 */
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.h"

#include "Runtime/Scripting/ModuleScriptingClassBuilder.h"

namespace
{
#define SCRIPTING_CLASS SCRIPTING_TABLE_CLASS_LOOKUP
#define SCRIPTING_METHOD SCRIPTING_TABLE_METHOD_LOOKUP
void FillGameCenter(GameCenterScriptingClasses& table)
{
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.inc"
}
#undef SCRIPTING_CLASS
#undef SCRIPTING_METHOD

// A table that grows or shrinks stops the build until this count is adjusted.
static_assert(sizeof(GameCenterScriptingClasses) == 26 * sizeof(void*));
}

GameCenterScriptingClasses& GetGameCenterScriptingClasses()
{
    return ModuleScriptingClassTable<GameCenterScriptingClasses, &FillGameCenter, true>::Get();
}
