/*
 * Keeps cameras by instance ID in two lists ordered by depth and renders them stack by stack,
 * reaching the camera component only through a table of function pointers. A render call raises
 * the walking flag, WalkCameras groups a copy of one list into stacks and culls and renders each
 * camera, and FinishWalk then applies the additions and removals that arrived meanwhile. Since a
 * callback may disable or destroy cameras, IDs are resolved again at each use instead of keeping
 * pointers across cameras. Creation links the single registry to the behaviour hooks and to the
 * render-node queue's projector source, and destruction undoes those links before the delete.
 */
#include "Runtime/Camera/RenderManager.h"

#include <algorithm>

#include "Runtime/Camera/CameraFunctions.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/ListenerWalk.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"

namespace
{
// Constant initialisation makes this null before any dynamic initialiser runs, so the null tests
// below hold even during start-up.
constinit RenderManager* s_RenderManager = nullptr;
// Entries may be null and are tested before each use. The fallbacks differ: without isEnabled
// every camera counts as disabled and nothing is walked, while without isDisplayActive every
// display counts as active.
RenderManagerCameraFunctions s_CameraFunctions;
ProjectorNodeFill s_ProjectorNodeFill = nullptr;

// The render-node queue reaches the registry's projectors through these.
int32_t CountProjectors()
{
    // Entries holding a null projector are counted too; AppendProjectorNode answers false for
    // them.
    return s_RenderManager != nullptr ? static_cast<int32_t>(s_RenderManager->GetProjectors().size()) : 0;
}

// Here projector is a position in the map, from 0 to the count less one, not the key stored there.
// The index is the node's place in the queue and is passed on unchanged.
bool AppendProjectorNode(RenderNodeQueue& queue, int32_t projector, int32_t index)
{
    if (s_RenderManager == nullptr || s_ProjectorNodeFill == nullptr)
        return false;
    RenderManager::ProjectorSet& projectors = s_RenderManager->GetProjectors();
    if (projector >= 0 && static_cast<size_t>(projector) < projectors.size() && projectors.begin()[projector].second != nullptr)
        return s_ProjectorNodeFill(*projectors.begin()[projector].second, queue, index);
    return false;
}

// The render flags of a camera rendered by the registry's walks.
constexpr int32_t kRegistryRenderFlags = 4;

const RegisterRuntimeInitializeAndCleanup s_RenderManagerLifetime([](void*) { CreateRenderManager(); }, [](void*) { DestroyRenderManager(); });

// The none ID is answered without a look-up, which GetCurrentCamera relies on while no camera is
// current.
Object* ResolveCamera(InstanceID id)
{
    return id != kInstanceIDNone ? Object::IDToPointer(id) : nullptr;
}

bool IsEnabled(Object& camera)
{
    return s_CameraFunctions.isEnabled != nullptr && s_CameraFunctions.isEnabled(camera);
}

float DepthOf(Object& camera)
{
    return s_CameraFunctions.getDepth != nullptr ? s_CameraFunctions.getDepth(camera) : 0.0f;
}

int32_t TargetDisplayOf(Object& camera)
{
    return s_CameraFunctions.getTargetDisplay != nullptr ? s_CameraFunctions.getTargetDisplay(camera) : 0;
}

bool IsDisplayActive(int32_t display)
{
    return s_CameraFunctions.isDisplayActive == nullptr || s_CameraFunctions.isDisplayActive(display);
}

// Without the callback every camera has key 0, so a whole walk forms a single stack.
uint64_t StackKeyOf(Object& camera)
{
    return s_CameraFunctions.getStackKey != nullptr ? s_CameraFunctions.getStackKey(camera) : 0;
}

// Takes out every occurrence and keeps the order of the rest, on which the depth order of the
// camera lists depends. An absent ID changes nothing.
void EraseAll(RenderManager::CameraList& list, InstanceID id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// Called before and after each camera's render, so that scene changes queued while one camera
// draws are in place before the next one is culled.
void ApplySceneChanges()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ApplyPendingChangesAndStaticOrder();
}

void ClearCameraIntermediateRenderers(Object& camera)
{
    if (s_CameraFunctions.clearIntermediateRenderers != nullptr)
        s_CameraFunctions.clearIntermediateRenderers(camera);
}
}

// Replaces the whole table: an entry left null in the argument switches off the function set
// before.
void SetRenderManagerCameraFunctions(const RenderManagerCameraFunctions& functions)
{
    s_CameraFunctions = functions;
}

const RenderManagerCameraFunctions& GetRenderManagerCameraFunctions()
{
    return s_CameraFunctions;
}

RenderManager::RenderManager()
    : m_OnscreenCameras(kMemRenderer), m_OffscreenCameras(kMemRenderer), m_PendingAdditions(kMemRenderer), m_PendingRemovals(kMemRenderer),
      m_Projectors(kMemRenderer)
{
}

RenderManager::~RenderManager()
{
    EmptyLists();
}

void RenderManager::EmptyLists()
{
    m_OnscreenCameras.clear();
    m_OffscreenCameras.clear();
    m_PendingAdditions.clear();
    m_PendingRemovals.clear();
    m_Projectors.clear();
    // The list is intrusive, so its nodes are unlinked and not deleted. Each pass takes the front
    // node off, which ends the loop.
    while (ListNode<VurdelBehaviour>* node = m_RenderObjectListeners.front())
        node->RemoveFromList();
}

// Outside a walk the ID is first erased everywhere and then inserted, so adding a listed camera
// again moves it to the place, and the list, that its present depth and target call for.
void RenderManager::AddCamera(Object& camera)
{
    const InstanceID id = camera.GetInstanceID();
    if (m_Walking)
    {
        // The last request wins: an addition cancels a pending removal, as RemoveCamera cancels a
        // pending addition. Repeated additions queue the ID more than once, and each replay in
        // FinishWalk just inserts it anew.
        EraseAll(m_PendingRemovals, id);
        m_PendingAdditions.push_back(id);
        return;
    }
    EraseAll(m_PendingAdditions, id);
    EraseAll(m_PendingRemovals, id);
    EraseAll(m_OnscreenCameras, id);
    EraseAll(m_OffscreenCameras, id);
    // Without the callback every camera counts as on-screen.
    const bool offscreen = s_CameraFunctions.hasTargetTexture != nullptr && s_CameraFunctions.hasTargetTexture(camera);
    CameraList& list = offscreen ? m_OffscreenCameras : m_OnscreenCameras;
    const float depth = DepthOf(camera);
    // After every camera of equal or smaller depth: equal depths keep their
    // order of addition.
    InstanceID* position = list.end();
    // IDs that no longer resolve are passed over and never fix the position. With listed depths 0,
    // 1, 1, 5 a new camera of depth 1 stops at the 5 and is inserted at index 3; when no camera is
    // deeper it goes to the end.
    for (InstanceID* it = list.begin(); it != list.end(); ++it)
    {
        Object* other = ResolveCamera(*it);
        if (other != nullptr && DepthOf(*other) > depth)
        {
            position = it;
            break;
        }
    }
    list.insert(position, 1, id);
}

// During a walk the camera stays listed and may still be current until FinishWalk runs. Clearing
// both pending lists first leaves at most one pending request for the ID.
void RenderManager::RemoveCamera(Object& camera)
{
    const InstanceID id = camera.GetInstanceID();
    EraseAll(m_PendingAdditions, id);
    EraseAll(m_PendingRemovals, id);
    if (m_Walking)
    {
        m_PendingRemovals.push_back(id);
        return;
    }
    EraseAll(m_OnscreenCameras, id);
    EraseAll(m_OffscreenCameras, id);
    // Must follow the erasing, or the front of the list could be the very camera being removed. An
    // off-screen camera is not chosen as the replacement.
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_OnscreenCameras.empty() ? kInstanceIDNone : m_OnscreenCameras[0];
}

Object* RenderManager::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

// The stack state is borrowed: the caller keeps it alive until another call replaces it. Leaving
// the argument out clears it.
void RenderManager::SetCurrentCamera(Object* camera, CameraStackState* stackState)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : kInstanceIDNone;
    m_CurrentStackState = stackState;
}

// The callers raise m_Walking before this and run FinishWalk after it. A first pass selects the
// cameras and marks the stacks, a second one renders them.
void RenderManager::WalkCameras(const CameraList& cameras, int32_t displayIndex, CameraPerformEyeRender* eyeRender)
{
    // The walk reads a copy: changes to the lists during it are deferred
    // anyway, and the copy cannot be moved under the loop. The cameras that
    // are enabled when the walk starts are grouped into stacks first, so that
    // each stack's rendering state knows all of its cameras before the first
    // one draws.
    CameraList walked(kMemTempAlloc);
    // Holds the start of each stack and one closing end. Keys 7, 7, 0, 7 give 0, 2, 3 and the end
    // 4, thus three stacks, since equal keys that are not adjacent stay apart. With no camera it
    // holds only the closing 0 and the render loop makes no pass.
    dynamic_array<size_t> stackStarts(kMemTempAlloc);
    uint64_t stackKey = 0;
    for (InstanceID id : cameras)
    {
        Object* camera = ResolveCamera(id);
        if (camera == nullptr || !IsEnabled(*camera))
            continue;
        // A negative display skips both tests, so the off-screen walk takes every enabled camera
        // whatever its target display.
        if (displayIndex >= 0 && (TargetDisplayOf(*camera) != displayIndex || !IsDisplayActive(displayIndex)))
            continue;
        const uint64_t key = StackKeyOf(*camera);
        // The emptiness test is needed because the first camera's key may be 0, the value stackKey
        // starts with.
        if (walked.empty() || key != stackKey)
            stackStarts.push_back(walked.size());
        stackKey = key;
        walked.push_back(id);
    }
    stackStarts.push_back(walked.size());

    CameraStackState state;
    CameraRenderingState renderingState;
    for (size_t stackIndex = 0; stackIndex + 1 < stackStarts.size(); ++stackIndex)
    {
        // A new stack: reset, make current, prepare (the first is told so).
        const size_t first = stackStarts[stackIndex];
        const size_t end = stackStarts[stackIndex + 1];
        state = CameraStackState();
        state.stackIndex = static_cast<int32_t>(stackIndex);
        state.firstStack = stackIndex == 0;
        BeginCameraStackRendering(renderingState, walked.data() + first, end - first, state.firstStack);
        for (size_t index = first; index < end; ++index)
        {
            const InstanceID id = walked[index];
            // Rendering an earlier camera may have disabled or destroyed this one since the first
            // pass, so both conditions are checked again.
            Object* camera = ResolveCamera(id);
            if (camera == nullptr || !IsEnabled(*camera))
                continue;
            // Set for each camera and not once per stack, because a SetCurrentCamera call during
            // the previous render would have replaced it.
            m_CurrentStackState = &state;
            ApplySceneChanges();
            state.currentCamera = id;
            m_CurrentCamera = id;
            SetCameraStackRenderingCamera(renderingState, id);
            {
                // The inner scope ends the life of the cull results before the scene changes after
                // it are applied.
                CullResults results;
                const bool stereo = displayIndex >= 0 && s_CameraFunctions.rendersStereo != nullptr && s_CameraFunctions.rendersStereo(*camera);
                if (stereo)
                {
                    // Without a VR module that accepts it, a stereo camera is not rendered.
                    if (s_CameraFunctions.acceptsStereo != nullptr && s_CameraFunctions.acceptsStereo(*camera) && s_CameraFunctions.renderStereo != nullptr)
                        s_CameraFunctions.renderStereo(*camera, results, kRegistryRenderFlags);
                }
                else
                {
                    // Asked again before the render below, because culling can run callbacks that
                    // disable the camera; the render is then left out.
                    if (IsEnabled(*camera) && s_CameraFunctions.cull != nullptr)
                        s_CameraFunctions.cull(*camera, results);
                    if (IsEnabled(*camera))
                    {
                        if (s_CameraFunctions.updateVelocity != nullptr)
                            s_CameraFunctions.updateVelocity(*camera);
                        if (s_CameraFunctions.render != nullptr)
                            s_CameraFunctions.render(*camera, results, kRegistryRenderFlags, eyeRender);
                    }
                }
                // A camera destroyed by its own render is gone: resolve again.
                if (Object* still = ResolveCamera(id))
                    ClearCameraIntermediateRenderers(*still);
            }
            ApplySceneChanges();
        }
        // Closes each begun stack, even when all its cameras were skipped in the second pass.
        EndCameraStackRendering(renderingState);
    }
    // The state is a local about to go out of scope, so the pointer must not outlive this call.
    // m_CurrentCamera is left as the walk last set it.
    m_CurrentStackState = nullptr;
}

// The flag has to fall first, or AddCamera would queue the cameras again. The pending lists are
// swapped into locals because AddCamera erases from the members while these loops run.
void RenderManager::FinishWalk()
{
    m_Walking = false;
    CameraList removals(kMemTempAlloc);
    removals.swap(m_PendingRemovals);
    CameraList additions(kMemTempAlloc);
    additions.swap(m_PendingAdditions);
    for (InstanceID id : removals)
    {
        EraseAll(m_OnscreenCameras, id);
        EraseAll(m_OffscreenCameras, id);
        // The replacement may itself be a later removal and is then replaced in turn: with A and B
        // on-screen, A current and both to be removed, the current camera becomes B and then none.
        if (m_CurrentCamera == id)
            m_CurrentCamera = m_OnscreenCameras.empty() ? kInstanceIDNone : m_OnscreenCameras[0];
    }
    for (InstanceID id : additions)
    {
        // A camera destroyed before the walk ended no longer resolves, and its addition is
        // dropped.
        if (Object* camera = ResolveCamera(id))
            AddCamera(*camera);
    }
}

void RenderManager::RenderOffscreenCameras()
{
    if (m_Walking)
        return;
    m_Walking = true;
    WalkCameras(m_OffscreenCameras, -1, nullptr);
    // Runs while the flag is still up, so list changes made by the probe update are deferred as
    // well.
    if (s_CameraFunctions.updateReflectionProbes != nullptr)
        s_CameraFunctions.updateReflectionProbes();
    FinishWalk();
}

void RenderManager::RenderCameras(int32_t displayIndex, CameraPerformEyeRender* eyeRender)
{
    if (m_Walking)
        return;
    // A custom pipeline replaces the walk entirely: there are no stacks, eyeRender goes unused and
    // the walking flag stays down. It is called even for an inactive display, then with an empty
    // array.
    if (s_CameraFunctions.hasCustomPipeline != nullptr && s_CameraFunctions.hasCustomPipeline())
    {
        dynamic_array<Object*> cameras(kMemTempAlloc);
        if (IsDisplayActive(displayIndex))
        {
            for (InstanceID id : m_OnscreenCameras)
            {
                // Selection is by target display alone, in list order; enabled or not is not asked
                // here.
                Object* camera = ResolveCamera(id);
                if (camera != nullptr && TargetDisplayOf(*camera) == displayIndex)
                    cameras.push_back(camera);
            }
        }
        ApplySceneChanges();
        if (s_CameraFunctions.renderCustomPipeline != nullptr)
            s_CameraFunctions.renderCustomPipeline(cameras.data(), static_cast<int32_t>(cameras.size()));
        ApplySceneChanges();
        return;
    }
    m_Walking = true;
    WalkCameras(m_OnscreenCameras, displayIndex, eyeRender);
    FinishWalk();
}

void RenderManager::InvokeOnRenderObject()
{
    WalkListenersStable(m_RenderObjectListeners, [](VurdelBehaviour& behaviour) { behaviour.CallOnRenderObject(); });
}

void RenderManager::UpdatePreviousFrameMatrices()
{
    if (s_CameraFunctions.copyPreviousViewProjection == nullptr)
        return;
    for (const CameraList* list : {&m_OnscreenCameras, &m_OffscreenCameras})
    {
        // Iterates a copy, since the walking flag is down and a list change made from the callback
        // would take effect at once, under the loop.
        for (InstanceID id : CameraList(*list))
        {
            if (Object* camera = ResolveCamera(id))
                s_CameraFunctions.copyPreviousViewProjection(*camera);
        }
    }
}

// Stops at the first enabled camera that says yes; disabled cameras do not count.
bool RenderManager::AnyCameraNeedsPreviousMatrices() const
{
    if (s_CameraFunctions.needsPreviousMatrices == nullptr)
        return false;
    for (const CameraList* list : {&m_OnscreenCameras, &m_OffscreenCameras})
    {
        for (InstanceID id : *list)
        {
            Object* camera = ResolveCamera(id);
            if (camera != nullptr && IsEnabled(*camera) && s_CameraFunctions.needsPreviousMatrices(*camera))
                return true;
        }
    }
    return false;
}

void RenderManager::ClearIntermediateRenderers()
{
    for (const CameraList* list : {&m_OffscreenCameras, &m_OnscreenCameras})
    {
        for (InstanceID id : CameraList(*list))
        {
            if (Object* camera = ResolveCamera(id))
                ClearCameraIntermediateRenderers(*camera);
        }
    }
}

// Touches on-screen cameras only, and of those just the ones reporting an automatic aspect, so the
// others keep theirs.
void RenderManager::ResetCameraAspects()
{
    if (s_CameraFunctions.isAspectAutomatic == nullptr || s_CameraFunctions.resetAspect == nullptr)
        return;
    for (InstanceID id : CameraList(m_OnscreenCameras))
    {
        Object* camera = ResolveCamera(id);
        if (camera != nullptr && s_CameraFunctions.isAspectAutomatic(*camera))
            s_CameraFunctions.resetAspect(*camera);
    }
}

// Dereferences without a test: valid only between CreateRenderManager and DestroyRenderManager.
// Use GetRenderManagerPtr where the registry may be absent.
RenderManager& GetRenderManager()
{
    return *s_RenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return s_RenderManager;
}

void CreateRenderManager()
{
    if (s_RenderManager != nullptr)
        return;
    s_RenderManager = KESTU_NEW(RenderManager, kMemRenderer)();
    CreateHaloManager();
    // Hands out the address of a member, so this hook must be withdrawn before the registry is
    // deleted.
    GetBehaviourModuleHooks().renderObjects = &s_RenderManager->GetRenderObjectListeners();
    GetRenderNodeProjectorSource() = RenderNodeProjectorSource{&CountProjectors, &AppendProjectorNode};
}

void DestroyRenderManager()
{
    if (s_RenderManager == nullptr)
        return;
    // Cleared only while it still points at this registry's list, so a hook that someone else has
    // installed since is left in place. The comparison needs the registry alive and therefore
    // precedes the delete.
    if (GetBehaviourModuleHooks().renderObjects == &s_RenderManager->GetRenderObjectListeners())
        GetBehaviourModuleHooks().renderObjects = nullptr;
    if (GetRenderNodeProjectorSource().count == &CountProjectors)
        GetRenderNodeProjectorSource() = RenderNodeProjectorSource();
    // Created after the registry, so destroyed before it.
    DestroyHaloManager();
    KESTU_DELETE(s_RenderManager, kMemRenderer);
    s_RenderManager = nullptr;
}

void SetProjectorNodeFill(ProjectorNodeFill fill)
{
    s_ProjectorNodeFill = fill;
}

void RenderManagerRenderOffscreenCameras()
{
    if (s_RenderManager != nullptr)
        s_RenderManager->RenderOffscreenCameras();
}

void RenderManagerRenderCameras(int32_t displayIndex)
{
    if (s_RenderManager != nullptr)
        s_RenderManager->RenderCameras(displayIndex, nullptr);
}

void RenderManagerClearIntermediateRenderers()
{
    if (s_RenderManager != nullptr)
        s_RenderManager->ClearIntermediateRenderers();
}

bool RenderManagerAnyCameraNeedsPreviousMatrices()
{
    return s_RenderManager != nullptr && s_RenderManager->AnyCameraNeedsPreviousMatrices();
}

void RenderManagerUpdatePreviousFrameMatrices()
{
    if (s_RenderManager != nullptr)
        s_RenderManager->UpdatePreviousFrameMatrices();
}

// Goes to the renderer scene and not through the registry, so it works whether or not a
// RenderManager exists.
void RendererSceneEndOfFrame()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->EndOfFrame();
}

void RendererSceneClearIntermediateRenderers()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers();
}
