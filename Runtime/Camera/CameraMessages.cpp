/*
 * Defines the camera messages and calls a script method with a camera's wrapper as its argument.
 */
#include "Runtime/Camera/CameraMessages.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptMethodCall.h"

MessageIdentifier kOnPreCull("OnPreCull", kMessageSendToScripts);
// Fast-checked: a renderer's scene node says whether its game object handles it.
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", kMessageSendToScripts | kMessageOnlyEnabledScripts | kMessageFastCheck);
MessageIdentifier kOnPreRender("OnPreRender", kMessageSendToScripts);
MessageIdentifier kOnPostRender("OnPostRender", kMessageSendToScripts);

void FireCameraScriptEvent(Camera& camera, ScriptingMethodPtr method)
{
    if (method == nullptr)
        return;
    ScriptingObjectPtr scriptCamera = GetOrCreateScriptingWrapper(&camera);
    if (scriptCamera == nullptr)
        return;
    ScriptMethodCall call;
    // The method is static, so the camera is passed as an argument and not as the call's target.
    call.InitStatic(method);
    call.AddObject(scriptCamera);
    call.m_ContextInstanceID = camera.GetInstanceID();
    // The exception ends in this local; the function returns nothing, so the caller cannot tell
    // that a script threw.
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}
