#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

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

// The required components of a class, for adding components: the classes
// of the types GetRequiredComponents answers, in array order, null elements
// left out; nothing after an exception. Appended to `result`.
void GetRequiredComponentClasses(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& result);

void CreateManagedAttributeManager();
void DestroyManagedAttributeManager();
ManagedAttributeManager& GetManagedAttributeManager();
