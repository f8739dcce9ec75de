/*
 * Forwards each clone binding request to one installed function, and does nothing while none is
 * installed.
 */
#include "Runtime/Core/GameObjects/Cloning/StandIns/CloneScriptBinding.h"

namespace
{
CloneScriptBinder s_Binder = nullptr;
}

void SetCloneScriptBinder(CloneScriptBinder binder) { s_Binder = binder; }

void BindClonedScript(Object& source, Object& clone)
{
    if (s_Binder != nullptr)
        s_Binder(source, clone);
}
