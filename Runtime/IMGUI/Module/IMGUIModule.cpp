/*
 * Connects the GUI code to the engine through callbacks instead of direct calls. A static
 * registration object supplies the start and stop functions; starting fills the player-loop slots,
 * behaviour hooks and object-destruction callbacks with the small functions below, which forward
 * to the GUI manager or the module. Stopping first takes those entry points away and only then
 * deletes what they reach.
 */
#include "Runtime/IMGUI/Module/IMGUIModule.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/IMGUI/Module/GUIBuiltinSkin.h"
#include "Runtime/IMGUI/Module/GUIClipMaterials.h"
#include "Runtime/IMGUI/Module/GUIManager.h"
#include "Runtime/IMGUI/Module/GUIScriptCalls.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/IMGUI/Module/GUITexture.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
// Doubles as the started flag: starting twice or stopping twice returns early, and DoGUIHook
// reports false while it is null.
IMGUIModule* s_Module = nullptr;

void SendQueuedEventsStep()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SendQueuedEvents();
}

void RepaintDisplayHook(int displayIndex)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->RepaintDisplay(displayIndex);
}

// No OnGUI runs while every object is being destroyed.
void SuspendGUI() { GetGUIGlobalState().suspended = true; }
// The flag is not a count, so one resume ends the suspension however often it was set.
void ResumeGUI() { GetGUIGlobalState().suspended = false; }

uint32_t TargetDisplaysHook(ScriptingClassPtr klass) { return GetGUITargetDisplayMask(klass); }

bool DoGUIHook(void*& guiState, ScriptingObjectPtr instance, ScriptingMethodPtr onGUI, InstanceID behaviour, int layoutMode, int skinMode,
               int displayIndex)
{
    if (s_Module == nullptr)
        return false;
    // The pointer is a reference to the caller's slot. The state is made on the first call,
    // written back there and reused by later calls.
    if (guiState == nullptr)
        guiState = KESTU_NEW(ObjectGUIState, kMemManager)();
    return s_Module->RunOnGUI(displayIndex, *static_cast<ObjectGUIState*>(guiState), layoutMode, skinMode, instance, onGUI, behaviour);
}

// The cast gives the delete its real type, so the destructor runs. No module state is used, which
// lets this hook work after StopIMGUIModule.
void DeleteGUIStateHook(void* guiState) { KESTU_DELETE(static_cast<ObjectGUIState*>(guiState), kMemManager); }

void Nothing() {}

void RegisterIMGUIModuleHooks(ModuleCallbackLists& lists)
{
    lists.unused.Register(&Nothing);
    lists.initialize.Register(&StartIMGUIModule);
    lists.cleanup.Register(&StopIMGUIModule);
}

// Constructed during static initialization, so the hooks are handed over without an explicit call.
const ModuleHookRegistration s_IMGUIModuleHooks(EngineModule::IMGUI, &RegisterIMGUIModuleHooks);
}

bool IMGUIModule::RunOnGUI(int32_t displayIndex, ObjectGUIState& objectState, int32_t useGUILayout, int32_t skinMode, ScriptingObjectPtr instance,
                           ScriptingMethodPtr onGUI, InstanceID behaviour)
{
    return RunOnGUICall(displayIndex, objectState, useGUILayout, skinMode, instance, onGUI, behaviour);
}

// Without a GUI manager the node is not added and the caller is not told.
void IMGUIModule::AddGUIBehaviour(ListNode<VurdelBehaviour>& node)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->GetBehaviours().push_back(node);
}

ScriptingClassPtr IMGUIModule::GetGUIStyleClass() { return GetIMGUIScriptingClasses().gUIStyle; }

uint32_t IMGUIModule::GetGUITargetDisplays(ScriptingClassPtr klass) { return GetGUITargetDisplayMask(klass); }

void StartIMGUIModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = KESTU_NEW(IMGUIModule, kMemManager)();
    SetIIMGUI(s_Module);
    CreateGUIStates();
    GUIManager* manager = KESTU_NEW(GUIManager, kMemManager)();
    SetGUIManager(manager);

    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopSendQueuedGUIEvents] = &SendQueuedEventsStep;
    slots.SetDisplayHook(kPlayerLoopHookRepaintDisplayGUI, &RepaintDisplayHook);

    BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    // Points at a list inside the manager, so it must be cleared before the manager is deleted.
    hooks.guiBehaviours = &manager->GetBehaviours();
    hooks.getGUITargetDisplays = &TargetDisplaysHook;
    hooks.doGUI = &DoGUIHook;
    hooks.deleteGUIState = &DeleteGUIStateHook;

    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeDestroyAllObjects.Register(&SuspendGUI);
    callbacks.afterDestroyAllObjects.Register(&ResumeGUI);
}

void StopIMGUIModule()
{
    if (s_Module == nullptr)
        return;
    // Same function pointers as in StartIMGUIModule, so the pairs must be kept in step when a
    // callback is added.
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeDestroyAllObjects.Unregister(&SuspendGUI);
    callbacks.afterDestroyAllObjects.Unregister(&ResumeGUI);

    BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    hooks.guiBehaviours = nullptr;
    hooks.getGUITargetDisplays = nullptr;
    hooks.doGUI = nullptr;
    // The behaviours still hold their states and free them as they go.
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopSendQueuedGUIEvents] = nullptr;
    // This hook went in through SetDisplayHook, as it takes a display index, but it is cleared
    // like a plain slot.
    slots[kPlayerLoopHookRepaintDisplayGUI] = nullptr;

    ReleaseMasterEvent();
    GUIManager* manager = GetGUIManagerPtr();
    // The published pointer goes before the object, so code that asks for the manager during its
    // destruction gets null.
    SetGUIManager(nullptr);
    KESTU_DELETE(manager, kMemManager);
    DestroyGUIStates();
    ReleaseGUITextureMaterials();
    ReleaseGUIClipMaterials();
    ForgetBuiltinGUISkin();
    SetIIMGUI(nullptr);
    KESTU_DELETE(s_Module, kMemManager);
    // Null again, so a later StartIMGUIModule builds everything anew.
    s_Module = nullptr;
}
