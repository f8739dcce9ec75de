#pragma once
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// Attribute queries about script classes, answered by the scripting API's
// AttributeHelperEngine; its exceptions are logged and give the neutral
// answer. Created at engine initialisation, destroyed at the player's
// clean-up. Main thread.
class ManagedAttributeManager
{
public:
    // The class of the returned System.Type; null when the method answers
    // null or throws.
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass);
    // The returned array of System.Type; null after an exception.
    ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);
    // 0 after an exception.
    int32_t GetDefaultExecutionOrder(ScriptingClassPtr klass);
};

void CreateManagedAttributeManager();
void DestroyManagedAttributeManager();
ManagedAttributeManager& GetManagedAttributeManager();
