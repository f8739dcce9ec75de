#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

// A rect transform whose driven values must be reapplied tells the scripts
// through the managed RectTransform.SendReapplyDrivenProperties; an exception
// there is logged against the transform.
namespace
{
void SendReapplyToScripts(RectTransform& transform)
{
    ScriptingMethodPtr method = GetCoreModuleScriptingClasses().rectTransform_SendReapplyDrivenProperties;
    if (method == nullptr)
        return;
    ScriptingObjectPtr managed = GetOrCreateScriptingWrapper(&transform);
    if (managed == nullptr)
        return;
    ScriptMethodCall call;
    call.InitStatic(method);
    call.AddObject(managed);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    if (exception != nullptr)
        LogScriptingException(exception, transform.GetInstanceID(), nullptr);
}

void InstallReapplyDrivenProperties(void*) { SetReapplyDrivenPropertiesFunction(&SendReapplyToScripts); }
void RemoveReapplyDrivenProperties(void*) { SetReapplyDrivenPropertiesFunction(nullptr); }
const RegisterRuntimeInitializeAndCleanup s_ReapplyDrivenProperties(&InstallReapplyDrivenProperties, &RemoveReapplyDrivenProperties);
} // namespace
