/*
 * Keeps the ordered list of root canvases and, for each canvas, the set of renderers waiting to be
 * processed, and runs the canvas passes from the player loop. SetUpCanvasManager creates the
 * single manager and fills the loop's slots with free functions that forward to it. Renderers
 * queue under a canvas until FlushPendingSet processes them together. List and sets hold raw
 * pointers and own nothing, so RemoveRootCanvas has to run before a canvas goes away.
 */
#include "Runtime/UI/CanvasManager.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasUpdate.h"

namespace UI
{
namespace
{
// Created by SetUpCanvasManager and deleted by ShutDownCanvasManager; null outside that span.
CanvasManager* s_Manager = nullptr;
// The graphics device's event that its resources are going.
constexpr int kGfxDeviceGoingEvent = 1;

// Root-list order: lower effective mode, then the larger plane distance
// (ScreenCamera) or the lower sorting order (ScreenOverlay), then the lower
// instance ID.
bool RootsInOrder(const Canvas* a, const Canvas* b)
{
    const CanvasRenderMode modeA = a->GetRenderMode();
    const CanvasRenderMode modeB = b->GetRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    // Equal distances fall through to the instance ID, so canvases with different IDs never tie.
    // Of two camera canvases at distances 100 and 10, the one at 100 comes first.
    if (modeA == kRenderModeScreenCamera && a->GetPlaneDistance() != b->GetPlaneDistance())
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (modeA == kRenderModeScreenOverlay && a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    return a->GetInstanceID() < b->GetInstanceID();
}

// The loop's slots take plain functions, so this hook and the ones below reach the manager through
// s_Manager and do nothing while it is null.
void SizingPass()
{
    if (s_Manager != nullptr)
        s_Manager->SizeRootCanvases();
}
void PlacementHook()
{
    if (s_Manager != nullptr)
        s_Manager->PlaceCameraCanvases();
}
void UpdateHook()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateCanvases();
}
void EmitOnscreenHook()
{
    if (s_Manager != nullptr)
        s_Manager->EmitToCameras(1, -1);
}
void EmitOffscreenHook()
{
    if (s_Manager != nullptr)
        s_Manager->EmitToCameras(2, -1);
}
void OverlayHook(int displayIndex)
{
    if (s_Manager != nullptr)
        s_Manager->DrawOverlays(displayIndex);
}

void StandaloneCameraHook(Camera* camera)
{
    if (s_Manager != nullptr && camera != nullptr)
        s_Manager->EmitForStandaloneCamera(*camera);
}

void OnGfxDeviceEvent(int event)
{
    if (event != kGfxDeviceGoingEvent)
        return;
    // Searches all loaded canvases instead of the root list, because canvases outside that list
    // can hold device buffers too.
    dynamic_array<Object*> canvases(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Canvas, canvases);
    for (Object* canvas : canvases)
        static_cast<Canvas*>(canvas)->ReleaseBatchDataAndMarkDirty();
}

void UpdateTree(Canvas& canvas) { UpdateCanvas(canvas); }
} // namespace

// ---- root list ---------------------------------------------------------------------

void CanvasManager::AddRootCanvas(Canvas& canvas)
{
    // A second add changes nothing, so a canvas is listed once and one erase is enough to remove
    // it.
    if (IsRootCanvas(canvas))
        return;
    auto at = m_RootCanvases.end();
    if (canvas.GetRenderMode() == kRenderModeScreenOverlay)
    {
        const int32_t order = canvas.GetSortingOrder();
        // Goes before the first root with a higher sorting order, hence after its equals: adding
        // order 5 to 0, 5, 10 gives 0, 5, 5, 10 with the new one third. The search compares
        // sorting orders whatever the other root's mode; other modes are simply appended.
        at = std::find_if(m_RootCanvases.begin(), m_RootCanvases.end(), [order](const Canvas* other) { return other->GetSortingOrder() > order; });
    }
    m_RootCanvases.insert(at, &canvas);
}

void CanvasManager::RemoveRootCanvas(Canvas& canvas)
{
    auto it = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas);
    if (it != m_RootCanvases.end())
        m_RootCanvases.erase(it);
    // Runs even when the canvas was not a root, since sets are keyed by any canvas and a key left
    // behind would outlive it. The dropped renderers are not processed.
    DropPendingSet(canvas);
}

// AddRootCanvas places by sorting order at most, so the full order of RootsInOrder holds only
// after this has run.
void CanvasManager::SortRootCanvases() { std::stable_sort(m_RootCanvases.begin(), m_RootCanvases.end(), &RootsInOrder); }

// The canvas's index in the root list. A canvas that is not listed gets the list's length, not -1:
// with three roots the answer is 3.
int32_t CanvasManager::GetRenderOrder(const Canvas& canvas) const
{
    auto it = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas);
    return static_cast<int32_t>(it - m_RootCanvases.begin());
}

bool CanvasManager::IsRootCanvas(const Canvas& canvas) const
{
    return std::find(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas) != m_RootCanvases.end();
}

// ---- pending renderers ---------------------------------------------------------------

void CanvasManager::AddPendingRenderer(Canvas& canvas, CanvasRenderer& renderer)
{
    // A renderer of an inactive canvas is not remembered for later; it has to be added again once
    // the canvas is active.
    if (canvas.GetGameObjectPtr() == nullptr || !canvas.IsActive())
        return;
    // The first renderer creates the canvas's set; adding one twice still processes it once.
    m_PendingSets[&canvas].insert(&renderer);
}

void CanvasManager::RemovePendingRenderer(Canvas& canvas, CanvasRenderer& renderer)
{
    // Looks up with find, because operator[] would create an empty set for a canvas that has none.
    auto it = m_PendingSets.find(&canvas);
    if (it != m_PendingSets.end())
        it->second.erase(&renderer);
}

void CanvasManager::DropPendingSet(const Canvas& canvas) { m_PendingSets.erase(const_cast<Canvas*>(&canvas)); }

void CanvasManager::FlushPendingSet(Canvas& canvas)
{
    auto it = m_PendingSets.find(&canvas);
    if (it == m_PendingSets.end())
        return;
    // Processing never queues: the set is taken whole and emptied.
    PendingSet renderers;
    renderers.swap(it->second);
    // The entry goes before any renderer runs, so the loop does not depend on the map. Meanwhile
    // IsPending answers false for these renderers, and RemovePendingRenderer finds no set and does
    // not take one out of the loop.
    m_PendingSets.erase(it);
    for (CanvasRenderer* renderer : renderers)
        renderer->ProcessDirtyBits();
}

bool CanvasManager::IsPending(const Canvas& canvas, const CanvasRenderer& renderer) const
{
    auto it = m_PendingSets.find(const_cast<Canvas*>(&canvas));
    return it != m_PendingSets.end() && it->second.count(const_cast<CanvasRenderer*>(&renderer)) != 0;
}

// ---- passes -------------------------------------------------------------------------------

void CanvasManager::SizeRootCanvases()
{
    // Walks a copy, so a canvas that changes the root list while being sized does not disturb the
    // loop; a root added meanwhile waits for the next pass. The two passes below do the same.
    dynamic_array<Canvas*> roots(m_RootCanvases);
    for (Canvas* canvas : roots)
        canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::PlaceCameraCanvases()
{
    dynamic_array<Canvas*> roots(m_RootCanvases);
    for (Canvas* canvas : roots)
        if (canvas->GetRenderMode() == kRenderModeScreenCamera)
            canvas->PlaceInFrontOfCamera();
}

void CanvasManager::UpdateCanvases()
{
    // Scripts run before the list is copied, so roots they add or remove here already count in
    // this update.
    CallCoreModuleStaticMethod(GetUIModuleScriptingClasses().canvas_SendWillRenderCanvases);
    dynamic_array<Canvas*> roots(m_RootCanvases);
    for (Canvas* canvas : roots)
        UpdateTree(*canvas);
}

// ---- set-up ----------------------------------------------------------------------------------

CanvasManager* GetCanvasManagerPtr() { return s_Manager; }

void SetUpCanvasManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = KESTU_NEW(CanvasManager, kMemManager)();
    SetIUISystem(s_Manager);
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopCanvasRectTransforms] = &SizingPass;
    // The same sizing pass fills two slots, so roots are sized at both points of the loop.
    slots[kPlayerLoopCanvasRectTransformsAgain] = &SizingPass;
    slots[kPlayerLoopHookPrepareCanvases] = &PlacementHook;
    slots[kPlayerLoopHookUpdateCanvases] = &UpdateHook;
    slots[kPlayerLoopHookEmitCanvasGeometryMode1] = &EmitOnscreenHook;
    slots[kPlayerLoopHookEmitCanvasGeometryMode2] = &EmitOffscreenHook;
    slots.SetDisplayHook(kPlayerLoopHookRenderScreenSpaceCanvases, &OverlayHook);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // Registering twice would run the handler twice per event, hence the check here and below.
    if (!callbacks.gfxDeviceEvent.IsRegistered(&OnGfxDeviceEvent))
        callbacks.gfxDeviceEvent.Register(&OnGfxDeviceEvent);
    if (!callbacks.beforeStandaloneRender.IsRegistered(&StandaloneCameraHook))
        callbacks.beforeStandaloneRender.Register(&StandaloneCameraHook);
}

void ShutDownCanvasManager()
{
    // Callbacks, slots and the UI system pointer are cleared before the delete, so none of them
    // can lead to a deleted manager.
    GlobalCallbacks::Get().gfxDeviceEvent.Unregister(&OnGfxDeviceEvent);
    GlobalCallbacks::Get().beforeStandaloneRender.Unregister(&StandaloneCameraHook);
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    for (int slot : {kPlayerLoopCanvasRectTransforms, kPlayerLoopCanvasRectTransformsAgain, kPlayerLoopHookPrepareCanvases, kPlayerLoopHookUpdateCanvases,
                     kPlayerLoopHookEmitCanvasGeometryMode1, kPlayerLoopHookEmitCanvasGeometryMode2, kPlayerLoopHookRenderScreenSpaceCanvases})
        slots[slot] = nullptr;
    SetIUISystem(nullptr);
    KESTU_DELETE(s_Manager, kMemManager);
    // Back to null, which turns the hooks into no-ops and lets SetUpCanvasManager build a new
    // manager.
    s_Manager = nullptr;
    ReleaseCanvasMaterials();
}
} // namespace UI
