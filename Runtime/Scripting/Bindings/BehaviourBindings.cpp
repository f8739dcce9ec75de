/*
 * Exposes a behaviour's enabled switch and its active state to scripts, raising on a null or
 * destroyed self.
 */
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"

bool BehaviourBindings::get_enabled(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrThrow<Behaviour>(&self)->GetEnabled();
}

void BehaviourBindings::set_enabled(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrThrow<Behaviour>(&self)->SetEnabled(value);
}

bool BehaviourBindings::get_isActiveAndEnabled(ScriptingObjectPtr self)
{
    // Reads manager membership, not the enabled flag, so the two getters can differ.
    return ScriptingObjectToNativeOrThrow<Behaviour>(&self)->IsAddedToManager();
}
