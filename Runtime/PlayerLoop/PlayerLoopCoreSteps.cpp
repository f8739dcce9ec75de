// The core's own frame steps, stored into their slots by
// RegisterCorePlayerLoopCallbacks. Gates are the loop's business
// (PlayerLoopSlots.inc); a step here only checks that what it works on exists.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/ObjectMessageQueue.h"
#include "Runtime/Core/Objects/PendingReleases.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/Custom/CustomRenderTextureManager.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/PlayerLoop/PendingApplicationEvents.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// The input manager's text-input state at slot 53, compared at slot 105.
bool s_TextInputWasActive = false;

// Hooks share the callback table with the slots but are called from inside a step, so they run
// under that step's gate. An empty hook is skipped.
void CallHook(int hook)
{
    if (PlayerLoopFunction function = GetPlayerLoopCallbacks()[hook])
        function();
}

// The mask tells the manager which kind of delayed call is due at this point of the frame. Until
// the manager exists there is nothing to run.
void RunDelayedCalls(int32_t modeMask)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->Update(modeMask);
}

// Fills slots that have no work here, so that they hold a valid function instead of null.
void EmptyStep() {}

// The previous-frame matrices are updated before the clock moves on, while the cameras still stand
// as the last frame left them. The work is skipped when no camera asks for them.
void TimeUpdate()
{
    if (RenderManagerAnyCameraNeedsPreviousMatrices())
    {
        // This entry of the step table may be null, so it is tested before the call.
        if (void (*advance)() = GetScenePreparationSteps().advanceRendererUpdateFrame)
            advance();
        RenderManagerUpdatePreviousFrameMatrices();
    }
    if (TimeManager* time = GetTimeManagerPtr())
        time->Update();
}

void AsyncUploadTimeSlice() { ScheduleAsyncUploadTimeSlice(); }

void MouseInsideWindow()
{
    InputManager* input = GetInputManagerPtr();
    ScreenManager* screen = GetScreenManagerPtr();
    if (input == nullptr || screen == nullptr)
        return;
    const Vector3f mouse = input->GetMousePosition();
    // All four edges count as inside. On a screen 800 wide, x = 0 and x = 800 are inside, while -1
    // and 801 are not.
    const bool inside = mouse.x >= 0.0f && mouse.x <= static_cast<float>(screen->GetWidth()) && mouse.y >= 0.0f &&
                        mouse.y <= static_cast<float>(screen->GetHeight());
    screen->SetCursorInsideWindow(inside);
}

void ReleaseOldRenderTextures()
{
    if (RenderTexturePool* pool = GetRenderTexturePool())
        pool->GarbageCollect(kRenderTexturePoolMaxAge);
    // Outside the pool check on purpose of order: the hook runs after the pool's collection, and
    // also when there is no pool.
    CallHook(kPlayerLoopHookFontTextureMaintenance);
}

void ProcessInput()
{
    if (InputManager* input = GetInputManagerPtr())
        input->ProcessInput();
}

void DelayedCallsFrameStart() { RunDelayedCalls(kDelayedCallFrameStart); }
void DelayedCallsFixedStep() { RunDelayedCalls(kDelayedCallFixedStep); }
// Registered in two slots, after the behaviour update and after the late update, so the manager
// gets this mode twice in a frame.
void DelayedCallsFrameStep() { RunDelayedCalls(kDelayedCallFrameStep); }

// Loads queued by scripts or start-up integrate within the frame's budget;
// nothing to do before the first load created the manager.
void UpdatePreloading()
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloading();
}

// The fixed, normal and late updates each have their own behaviour manager, so a behaviour's
// membership in one does not make it run in the others' slots.
void FixedBehaviourUpdate() { GetFixedBehaviourManager().Update(); }
void BehaviourUpdate() { GetBehaviourManager().Update(); }
void LateBehaviourUpdate() { GetLateBehaviourManager().Update(); }

void SynchronizationContextTasks()
{
    CallCoreModuleStaticMethod(GetCoreModuleScriptingClasses().kestuSynchronizationContext_ExecuteTasks);
}

void RememberTextInput()
{
    InputManager* input = GetInputManagerPtr();
    // A missing input manager counts as inactive. ResetAxesOnTextInput needs this earlier value to
    // tell a newly started text input from one already going on.
    s_TextInputWasActive = input != nullptr && input->GetTextInputFlag();
}

void SendMouseEvents() { CallCoreModuleStaticMethod(GetCoreModuleScriptingClasses().sendMouseEvents_DoSendMouseEvents, 1); }

// Looks the manager up anew each frame, so an empty slot is simply passed over and a manager
// created later is picked up.
void ManagerPerFrameUpdate(int slot)
{
    if (GameManager* manager = GetGameManagerIfExists(slot))
        manager->PerFrameUpdate();
}
void NetworkManagerUpdate() { ManagerPerFrameUpdate(kManagerSlotNetworkManager); }
void MasterServerUpdate() { ManagerPerFrameUpdate(kManagerSlotMasterServerInterface); }

// Stored as a hook, not as a slot, so the loop reaches it through BeforeRenderHooks.
void InvokeOnBeforeRender() { CallCoreModuleStaticMethod(GetCoreModuleScriptingClasses().application_InvokeOnBeforeRender); }

void BeforeRenderHooks()
{
    // The managed before-render callback comes last, after both other hooks have done their work.
    CallHook(kPlayerLoopHookBeforeRenderFirst);
    CallHook(kPlayerLoopHookBeforeRenderSecond);
    CallHook(kPlayerLoopHookInvokeOnBeforeRender);
}

void ProceduralTextures()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->Update(false);
}

void RenderTextureUpdates() { UpdateCustomRenderTextures(); }

void QueuedObjectMessages() { ProcessQueuedObjectMessages(GetObjectMessageQueue()); }

void CanvasGeometryHooks()
{
    CallHook(kPlayerLoopHookEmitCanvasGeometryMode2);
    CallHook(kPlayerLoopHookEmitCanvasGeometryMode1);
}

// Shaders see the frame's time in their time built-ins.
void RenderFrame()
{
    SetShaderTimeParameters(-1.0f);
    // False leaves the device frame open and the image unpresented; PresentFrameStep does both
    // later.
    PlayerRenderFrame(false);
}

void PresentFrameStep()
{
    // EndFrame is called only if the device is inside a frame, since a frame that skipped
    // rendering may have opened none. It must precede PresentFrame, which expects a finished
    // device frame.
    if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && device->IsInsideFrame())
        device->EndFrame();
    PresentFrame();
}

// The slot and the hook are separate entries: the slot brings the gate, and the hook holds the
// function to call, if there is one.
void AfterPresentIfRendering() { CallHook(kPlayerLoopAfterPresent); }

void ApplyRequestedResolution()
{
    // Requests are applied at this one slot, so the steps before it work with an unchanged
    // resolution.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->ApplyRequestedResolution();
}

void InputEndFrame()
{
    if (InputManager* input = GetInputManagerPtr())
        input->InputEndFrame();
}

void ClearGUIEvents()
{
    if (GUIEventManager* events = GetGUIEventManagerPtr())
        events->ClearEvents();
}

void ResetAxesOnTextInput()
{
    InputManager* input = GetInputManagerPtr();
    // Resets only when text input went from off to on since RememberTextInput. Off then on resets;
    // on then on, or on then off, leaves the axes alone.
    if (input != nullptr && input->GetTextInputFlag() && !s_TextInputWasActive)
        input->ResetInputAxes();
}

// Passes false for the routine per-frame call, where RuntimeCleanup passes true for its final one.
void MemoryFrameMaintenance() { GetMemoryManager().FrameMaintenance(false); }

void ResetFrameStats()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ResetFrameStats();
}
}

// Both the body of the end-of-frame slot and a public entry point. The hook follows the delayed
// calls, so it sees what they changed.
void RunEndOfFrameCalls()
{
    RunDelayedCalls(kDelayedCallFrameEnd);
    CallHook(kPlayerLoopHookAfterEndOfFrameCalls);
}

void RegisterCorePlayerLoopCallbacks()
{
    // The order of these stores has no effect on the frame: RunSlots follows its slot lists, and
    // the gates are looked up by slot number. Each store replaces what the entry held, so a
    // function that another unit put into one of these slots earlier is lost.
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopTimeUpdate] = &TimeUpdate;
    slots[kPlayerLoopAsyncUploadTimeSlice] = &AsyncUploadTimeSlice;
    slots[kPlayerLoopEarlyEmptyStep] = &EmptyStep;
    // Functions of other units are stored directly when they take no arguments and need no check
    // first; the rest go through a wrapper above.
    slots[kPlayerLoopMainThreadJobCallbacks] = &RunMainThreadCallbacks;
    slots[kPlayerLoopMouseInsideWindow] = &MouseInsideWindow;
    slots[kPlayerLoopScreenEmptyStep] = &EmptyStep;
    // Every device here presents at once: no frame is left over to present,
    // and no deferred frame statistics need resetting.
    slots[kPlayerLoopPresentLeftOverFrame] = &EmptyStep;
    slots[kPlayerLoopResetDeferredFrameStats] = &EmptyStep;
    slots[kPlayerLoopSweepPendingReleases] = &SweepPendingReleases;
    slots[kPlayerLoopUpdatePreloading] = &UpdatePreloading;
    slots[kPlayerLoopRendererVisibility] = &RendererSceneEndOfFrame;
    slots[kPlayerLoopReleaseOldRenderTextures] = &ReleaseOldRenderTextures;
    slots[kPlayerLoopProcessInput] = &ProcessInput;
    slots[kPlayerLoopDelayedCallsFrameStart] = &DelayedCallsFrameStart;
    slots[kPlayerLoopPendingApplicationEvents] = &DeliverPendingApplicationEvents;
    slots[kPlayerLoopFixedEmptyStep] = &EmptyStep;
    // Belongs to the fixed-step part, so it can run several times in one frame or not at all.
    slots[kPlayerLoopFixedBehaviourUpdate] = &FixedBehaviourUpdate;
    slots[kPlayerLoopDelayedCallsFixedStep] = &DelayedCallsFixedStep;
    slots[kPlayerLoopSynchronizationContextTasks] = &SynchronizationContextTasks;
    slots[kPlayerLoopRememberTextInput] = &RememberTextInput;
    slots[kPlayerLoopSendMouseEvents] = &SendMouseEvents;
    slots[kPlayerLoopBehaviourUpdate] = &BehaviourUpdate;
    // Uses the same function as the slot after the late update; the two differ only in when they
    // run.
    slots[kPlayerLoopDelayedCallsAfterUpdate] = &DelayedCallsFrameStep;
    slots[kPlayerLoopNetworkManagerUpdate] = &NetworkManagerUpdate;
    slots[kPlayerLoopMasterServerUpdate] = &MasterServerUpdate;
    slots[kPlayerLoopLateBehaviourUpdate] = &LateBehaviourUpdate;
    slots[kPlayerLoopBeforeRenderHooks] = &BeforeRenderHooks;
    slots[kPlayerLoopDelayedCallsAfterLateUpdate] = &DelayedCallsFrameStep;
    slots[kPlayerLoopCanvasUpdateHooks] = &RunCanvasUpdateHooks;
    slots[kPlayerLoopProceduralTextures] = &ProceduralTextures;
    slots[kPlayerLoopRenderTextureUpdates] = &RenderTextureUpdates;
    slots[kPlayerLoopPrepareSceneForCulling] = &PrepareSceneForCulling;
    slots[kPlayerLoopQueuedObjectMessages] = &QueuedObjectMessages;
    slots[kPlayerLoopCanvasGeometryHooks] = &CanvasGeometryHooks;
    slots[kPlayerLoopRenderFrame] = &RenderFrame;
    slots[kPlayerLoopClearCameraIntermediateRenderers] = &RenderManagerClearIntermediateRenderers;
    // Stores the public function itself, so the slot and a direct caller do the same work.
    slots[kPlayerLoopEndOfFrameCalls] = &RunEndOfFrameCalls;
    slots[kPlayerLoopPresentFrame] = &PresentFrameStep;
    slots[kPlayerLoopClearSceneIntermediateRenderers] = &RendererSceneClearIntermediateRenderers;
    slots[kPlayerLoopAfterPresentIfRendering] = &AfterPresentIfRendering;
    slots[kPlayerLoopApplyRequestedResolution] = &ApplyRequestedResolution;
    slots[kPlayerLoopInputEndFrame] = &InputEndFrame;
    slots[kPlayerLoopClearGUIEvents] = &ClearGUIEvents;
    slots[kPlayerLoopPendingShaderAndMaterialLists] = &ProcessPendingShaderAndMaterialLists;
    slots[kPlayerLoopResetAxesOnTextInput] = &ResetAxesOnTextInput;
    slots[kPlayerLoopMemoryFrameMaintenance] = &MemoryFrameMaintenance;
    slots[kPlayerLoopResetFrameStats] = &ResetFrameStats;
    // An index for a hook, not a frame slot: BeforeRenderHooks calls it by this number.
    slots[kPlayerLoopHookInvokeOnBeforeRender] = &InvokeOnBeforeRender;
}
