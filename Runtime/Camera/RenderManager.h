#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Object;
class Projector;
class VurdelBehaviour;
struct CameraPerformEyeRender;

// The camera stack being rendered: consecutive enabled cameras of a list
// with equal stack keys.
struct CameraStackState
{
    int32_t stackIndex = -1;
    bool firstStack = false;
    InstanceID currentCamera = kInstanceIDNone;
};

// The registry of cameras: the enabled cameras in two lists by ascending
// depth (on-screen, off-screen), the camera being culled or rendered, list
// changes made during a walk deferred to its end, and the per-frame camera
// order. The lists hold instance IDs: a camera destroyed during a walk
// resolves to null and is skipped. Main thread only; the walking flag
// guards re-entry, it is not a lock.
class RenderManager
{
public:
    using CameraList = dynamic_array<InstanceID>;
    using ProjectorSet = vector_map<int32_t, Projector*>;

    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    void AddCamera(Object& camera);
    void RemoveCamera(Object& camera);

    Object* GetCurrentCamera() const;
    void SetCurrentCamera(Object* camera, CameraStackState* stackState = nullptr);
    CameraStackState* GetCurrentStackState() const { return m_CurrentStackState; }

    void RenderOffscreenCameras();
    void RenderCameras(int32_t displayIndex, CameraPerformEyeRender* eyeRender);
    void InvokeOnRenderObject();

    void UpdatePreviousFrameMatrices();
    bool AnyCameraNeedsPreviousMatrices() const;
    void ClearIntermediateRenderers();
    void ResetCameraAspects();

    const CameraList& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffscreenCameras; }
    const CameraList& GetPendingAdditions() const { return m_PendingAdditions; }
    const CameraList& GetPendingRemovals() const { return m_PendingRemovals; }
    // The scripting API's camera count: both lists.
    int32_t GetAllCamerasCount() const { return static_cast<int32_t>(m_OnscreenCameras.size() + m_OffscreenCameras.size()); }
    bool IsWalking() const { return m_Walking; }

    ProjectorSet& GetProjectors() { return m_Projectors; }
    const ProjectorSet& GetProjectors() const { return m_Projectors; }
    List<VurdelBehaviour>& GetRenderObjectListeners() { return m_RenderObjectListeners; }

private:
    // Renders the enabled cameras of the list in stacks; display -1 is the off-screen walk.
    void WalkCameras(const CameraList& cameras, int32_t displayIndex, CameraPerformEyeRender* eyeRender);
    void FinishWalk();
    void EmptyLists();

    InstanceID m_CurrentCamera = kInstanceIDNone;
    CameraStackState* m_CurrentStackState = nullptr;
    CameraList m_OnscreenCameras;
    CameraList m_OffscreenCameras;
    CameraList m_PendingAdditions;
    CameraList m_PendingRemovals;
    bool m_Walking = false;
    ProjectorSet m_Projectors;
    List<VurdelBehaviour> m_RenderObjectListeners;
};

// Writes a projector's node at index of the queue and answers whether it did;
// the projector unit registers it at start-up (none: projectors append no node).
class RenderNodeQueue;
using ProjectorNodeFill = bool (*)(Projector& projector, RenderNodeQueue& queue, int32_t index);
void SetProjectorNodeFill(ProjectorNodeFill fill);

// Created at runtime initialisation, destroyed at clean-up.
RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
void CreateRenderManager();
void DestroyRenderManager();

// Before any culling of the frame: particle pre-culling, the renderer
// updates into the renderer scene, changed lights, proxy volumes. Main thread.
void PrepareSceneForCulling();

// The registry's steps the player loop and the frame's render step call;
// each does nothing before the registry exists.
void RenderManagerRenderOffscreenCameras();
void RenderManagerRenderCameras(int32_t displayIndex);
void RenderManagerClearIntermediateRenderers();
bool RenderManagerAnyCameraNeedsPreviousMatrices();
void RenderManagerUpdatePreviousFrameMatrices();
void RendererSceneEndOfFrame();
void RendererSceneClearIntermediateRenderers();
