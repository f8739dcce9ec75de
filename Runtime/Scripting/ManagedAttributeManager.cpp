#include "Runtime/Scripting/ManagedAttributeManager.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace
{
ManagedAttributeManager* s_Manager = nullptr;

// One static helper method with the class's System.Type as its only
// argument; false (nothing called) when the scripting API lacks it.
bool PrepareCall(ScriptMethodCall& call, ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    if (method == nullptr)
        return false;
    call.InitStatic(method);
    call.AddObject(reinterpret_cast<ScriptingObjectPtr>(ScriptingClassGetSystemType(klass)));
    return true;
}
}

ScriptingClassPtr ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    ScriptMethodCall call;
    if (!PrepareCall(call, GetCoreModuleScriptingClasses().attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, klass))
        return nullptr;
    ScriptingExceptionPtr exception = nullptr;
    return ScriptingClassFromSystemType(reinterpret_cast<ScriptingSystemTypeObjectPtr>(call.Invoke(&exception)));
}

ScriptingArrayPtr ManagedAttributeManager::GetRequiredComponents(ScriptingClassPtr klass)
{
    ScriptMethodCall call;
    if (!PrepareCall(call, GetCoreModuleScriptingClasses().attributeHelperEngine_GetRequiredComponents, klass))
        return nullptr;
    ScriptingExceptionPtr exception = nullptr;
    return reinterpret_cast<ScriptingArrayPtr>(call.Invoke(&exception));
}

int32_t ManagedAttributeManager::GetDefaultExecutionOrder(ScriptingClassPtr klass)
{
    ScriptMethodCall call;
    if (!PrepareCall(call, GetCoreModuleScriptingClasses().attributeHelperEngine_GetDefaultExecutionOrderFor, klass))
        return 0;
    ScriptingExceptionPtr exception = nullptr;
    return call.InvokeReturningInt(&exception);
}

void GetRequiredComponentClasses(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& result)
{
    ScriptingArrayPtr types = GetManagedAttributeManager().GetRequiredComponents(klass);
    const uint32_t count = ScriptingArrayLength(types);
    for (uint32_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr type = *ScriptingArrayGetReference(types, i);
        if (ScriptingClassPtr required = ScriptingClassFromSystemType(reinterpret_cast<ScriptingSystemTypeObjectPtr>(type)))
            result.push_back(required);
    }
}

void CreateManagedAttributeManager()
{
    if (s_Manager == nullptr)
        s_Manager = KESTU_NEW(ManagedAttributeManager, kMemManagedAttributeManager)();
}

void DestroyManagedAttributeManager()
{
    KESTU_DELETE(s_Manager, kMemManagedAttributeManager);
    s_Manager = nullptr;
}

ManagedAttributeManager& GetManagedAttributeManager()
{
    // Normally made at engine initialisation; a query before that still works.
    CreateManagedAttributeManager();
    return *s_Manager;
}
