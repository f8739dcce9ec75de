/*
 * Calls the managed GUI's static entry points and runs a behaviour's OnGUI between them. The
 * methods come from the scripting class tables, and a null one is skipped or answered with a
 * default. RunOnGUICall brackets the managed calls with the clip stack and the per-call fields of
 * the display's GUIState, and undoes both on the exception path as well. The display's current
 * event must be set before it runs, because the clips and the result are taken from that event.
 */
#include "Runtime/IMGUI/Module/GUIScriptCalls.h"

#include "Runtime/IMGUI/Module/GUIEventCalls.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
constexpr int32_t kAllTargetsUnknown = -1;
constexpr uint32_t kMainDisplayOnly = 1;
// Set once the managed side was asked for its master event: only then can
// there be one to release, and the class table is built.
bool s_MasterEventMade = false;

// Without logging, the caller deals with the exception.
ScriptingExceptionPtr CallStaticWithInts(ScriptingMethodPtr method, std::initializer_list<int32_t> values, bool logException = true)
{
    // A null result means no exception, so a missing method looks to the caller like a call that
    // went through.
    if (method == nullptr)
        return nullptr;
    ScriptMethodCall call;
    call.InitStatic(method);
    call.m_LogException = logException ? 1 : 0;
    for (int32_t value : values)
        call.AddInt(value);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    return exception;
}
}

void MakeMasterEventCurrent(int32_t display)
{
    // Set before the call, whatever its outcome; ReleaseMasterEvent checks the method and the
    // fields again.
    s_MasterEventMade = true;
    CallStaticWithInts(GetIMGUIScriptingClasses().event_Internal_MakeMasterEventCurrent, {display});
}

void ReleaseMasterEvent()
{
    if (!s_MasterEventMade)
        return;
    s_MasterEventMade = false;
    ScriptingMethodPtr make = GetIMGUIScriptingClasses().event_Internal_MakeMasterEventCurrent;
    if (make == nullptr)
        return;
    ScriptingClassPtr klass = ScriptingMethodGetClass(make);
    ScriptingObjectPtr* master = ScriptingClassGetStaticReferenceSlot(klass, "s_MasterEvent");
    if (master == nullptr || *master == nullptr)
        return;
    // The current event may be the same object. That reference goes too, so the managed side is
    // not left with a current event whose record is gone.
    if (ScriptingObjectPtr* current = ScriptingClassGetStaticReferenceSlot(klass, "s_Current"); current != nullptr && *current == *master)
        *current = nullptr;
    if (auto* event = static_cast<InputEvent*>(ScriptingObjectGetCachedPtr(*master)))
    {
        // Detached before the delete so that the managed object does not point at freed memory.
        ScriptingObjectSetCachedPtr(*master, nullptr);
        DeleteScriptEvent(event);
    }
    *master = nullptr;
}

void CallSetMouseMoved()
{
    CallStaticWithInts(GetCoreModuleScriptingClasses().sendMouseEvents_SetMouseMoved, {});
}

uint32_t GetGUITargetDisplayMask(ScriptingClassPtr klass)
{
    ScriptingMethodPtr method = GetIMGUIScriptingClasses().gUITargetAttribute_GetGUITargetAttrValue;
    if (klass == nullptr || method == nullptr)
        return kMainDisplayOnly;
    ScriptMethodCall call;
    call.InitStatic(method);
    call.AddObject(reinterpret_cast<ScriptingObjectPtr>(ScriptingClassGetSystemType(klass)));
    call.AddString("OnGUI");
    call.m_LogException = 0;
    ScriptingExceptionPtr exception = nullptr;
    const int32_t value = call.InvokeReturningInt(&exception);
    if (exception != nullptr || value == kAllTargetsUnknown)
        return kMainDisplayOnly;
    return static_cast<uint32_t>(value);
}

bool CallEndGUIFromException(ScriptingExceptionPtr exception)
{
    ScriptingMethodPtr method = GetIMGUIScriptingClasses().gUIUtility_EndGUIFromException;
    if (method == nullptr)
        return false;
    ScriptMethodCall call;
    call.InitStatic(method);
    call.AddObject(reinterpret_cast<ScriptingObjectPtr>(exception));
    ScriptingExceptionPtr again = nullptr;
    return call.InvokeReturningBool(&again);
}

bool RunOnGUICall(int32_t display, ObjectGUIState& objectState, int32_t useGUILayout, int32_t skinMode, ScriptingObjectPtr instance,
                  ScriptingMethodPtr onGUI, InstanceID behaviour)
{
    GUIState& state = GetGUIStateForDisplay(display);
    if (state.global->suspended)
        return false;
    BeginGUIClips(state.clip, *state.currentEvent);
    BeginOnGUI(state, objectState);

    const IMGUIScriptingClasses& table = GetIMGUIScriptingClasses();
    // Logging is off here and for OnGUI: an exception goes to EndGUIFromException first and is
    // logged only if that declines it.
    ScriptingExceptionPtr exception = CallStaticWithInts(table.gUIUtility_BeginGUI, {skinMode, behaviour, useGUILayout}, false);
    // Without an instance or a method, BeginGUI and EndGUI still run as a pair.
    if (exception == nullptr && instance != nullptr && onGUI != nullptr)
    {
        ScriptMethodCall call;
        call.InitWithTarget(instance, onGUI);
        call.m_ContextInstanceID = behaviour;
        call.m_LogException = 0;
        call.Invoke(&exception);
    }
    if (exception != nullptr)
    {
        const bool handled = CallEndGUIFromException(exception);
        // EndGUI was not reached, so the clip stack is emptied outright instead of being closed by
        // EndGUIClips.
        ClearGUIClips(state.clip);
        EndOnGUI(state);
        if (!handled)
            LogScriptingException(exception, behaviour, nullptr);
        return false;
    }
    // An exception from EndGUI itself is logged by the helper and does not change the result.
    CallStaticWithInts(table.gUIUtility_EndGUI, {useGUILayout});
    EndOnGUI(state);
    EndGUIClips(state.clip, *state.currentEvent);
    // Read last, so an event used during EndGUI counts too.
    return state.currentEvent->type == kEventUsed;
}
