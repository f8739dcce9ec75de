#include "Runtime/Scripting/ManagedAttributeManager.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace
{
ManagedAttributeManager* s_Manager = nullptr;

// One static helper method with the class's System.Type as its only argument.
ScriptingObjectPtr CallWithSystemType(ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    if (method == nullptr)
        return nullptr;
    ScriptMethodCall call;
    call.InitStatic(method);
    call.AddObject(reinterpret_cast<ScriptingObjectPtr>(ScriptingClassGetSystemType(klass)));
    ScriptingExceptionPtr exception = nullptr;
    return call.Invoke(&exception);
}
}

ScriptingClassPtr ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    ScriptingObjectPtr type = CallWithSystemType(GetCoreModuleScriptingClasses().attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, klass);
    return ScriptingClassFromSystemType(reinterpret_cast<ScriptingSystemTypeObjectPtr>(type));
}

ScriptingArrayPtr ManagedAttributeManager::GetRequiredComponents(ScriptingClassPtr klass)
{
    return reinterpret_cast<ScriptingArrayPtr>(CallWithSystemType(GetCoreModuleScriptingClasses().attributeHelperEngine_GetRequiredComponents, klass));
}

int32_t ManagedAttributeManager::GetDefaultExecutionOrder(ScriptingClassPtr klass)
{
    ScriptingMethodPtr method = GetCoreModuleScriptingClasses().attributeHelperEngine_GetDefaultExecutionOrderFor;
    if (method == nullptr)
        return 0;
    ScriptMethodCall call;
    call.InitStatic(method);
    call.AddObject(reinterpret_cast<ScriptingObjectPtr>(ScriptingClassGetSystemType(klass)));
    ScriptingExceptionPtr exception = nullptr;
    return call.InvokeReturningInt(&exception);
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
