/*
 * Plugs a camera component into the render manager through a table of functions installed at
 * runtime initialization. The manager reads depth, target and enabled state through that table and
 * calls the cull and render entries with plain objects, which are checked before being treated as
 * cameras. A cull builds the frustum, runs the renderer culling jobs to completion, then invokes
 * the output-ready callbacks and culls the culling groups. Each camera remembers whether it is
 * registered, so that changing its depth or target can register it afresh.
 */
#include "Runtime/Camera/StandIns/Camera.h"

#include "Runtime/Camera/CameraFunctions.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/CullingGroup.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"

namespace
{
bool s_Reports = false;

// The cast is unchecked, so callers must have passed IsCamera first or own a reference already
// known to be a camera.
Camera& AsCamera(Object& object)
{
    return static_cast<Camera&>(object);
}

bool IsCamera(Object& object)
{
    return object.IsDerivedFrom(&NativeType::Camera);
}

void Report(const char* what, Object& camera)
{
    if (s_Reports)
        PrintConsoleMessage("Camera %s: %s\n", camera.GetName(), what);
}

void CullStandIn(Object& object, CullResults& results)
{
    Camera& camera = AsCamera(object);
    Report("cull", camera);
    SceneCullingParameters& parameters = results.sceneCullParameters;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    // Identity stays in force when the camera has no game object or no Transform, which makes it
    // cull from the origin.
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    if (Transform* transform = camera.GetGameObjectPtr() != nullptr ? camera.GetGameObjectPtr()->QueryComponent<Transform>() : nullptr)
        worldToCamera = transform->GetWorldToLocalMatrix();
    Matrix4x4f worldToClip = projection;
    // Gives projection times worldToCamera, so a world point goes through the view first. Both the
    // planes and the stored matrix come from this product.
    worldToClip.MultiplyInPlace(worldToCamera);
    ExtractProjectionPlanes(worldToClip, parameters.cullingPlanes);
    parameters.cullingPlaneCount = kMaxCullingPlanes;
    parameters.worldToClipMatrix = worldToClip;
    // Without a scene the parameters already hold planes and matrix, but no output is allocated
    // and neither the callbacks nor the culling groups run.
    RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr)
        return;
    // The sources must be filled before the output is allocated, because the allocation works from
    // these parameters.
    scene->FillCullingSources(parameters);
    AllocateCullingOutput(results.output, parameters);
    // The scene stays locked from before the jobs are scheduled until the fence is synced, so the
    // lock spans the whole time they run. Unlocking before SyncFence would leave jobs working on
    // an unlocked scene.
    scene->Lock();
    JobFence fence;
    ScheduleRendererCullingJobs(fence, JobFence(), parameters, results.output);
    SyncFence(fence);
    scene->Unlock();
    // Runs after the sync, so callbacks receive finished visible lists.
    GetCullingOutputReadyCallbacks().Invoke(results.output);
    CullCullingGroups(GetCullingGroups(), parameters, camera.GetInstanceID(), nullptr, JobFence());
}

void RenderStandIn(Object& camera, CullResults&, int32_t, CameraPerformEyeRender*)
{
    Report("render", camera);
}

void RegisterStandInFunctions(void*)
{
    // Every getter tests the type first, and an object that is no camera reads as depth 0, display
    // 0, no target and disabled.
    RenderManagerCameraFunctions functions;
    functions.getDepth = [](Object& camera) { return IsCamera(camera) ? AsCamera(camera).GetDepth() : 0.0f; };
    functions.hasTargetTexture = [](Object& camera) { return IsCamera(camera) && AsCamera(camera).HasTargetTexture(); };
    functions.getTargetDisplay = [](Object& camera) { return IsCamera(camera) ? AsCamera(camera).GetTargetDisplay() : 0; };
    functions.isEnabled = [](Object& camera) { return IsCamera(camera) && AsCamera(camera).GetEnabled() && AsCamera(camera).IsActive(); };
    functions.cull = [](Object& camera, CullResults& results) {
        if (IsCamera(camera))
            CullStandIn(camera, results);
    };
    functions.render = &RenderStandIn;
    SetRenderManagerCameraFunctions(functions);
}

const RegisterRuntimeInitializeAndCleanup s_StandInFunctions(&RegisterStandInFunctions, nullptr);
}

Camera::Camera(MemoryLabel label) : Behaviour(label) {}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        manager->AddCamera(*this);
        m_InManager = true;
    }
}

// The flag is cleared even when the manager is already gone, and a camera that was never added
// makes no RemoveCamera call.
void Camera::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr(); manager != nullptr && m_InManager)
        manager->RemoveCamera(*this);
    m_InManager = false;
}

// Removing and adding again lets the manager place the camera by its new values. A camera not
// registered at the moment is left out, since its values will be read when it is added.
void Camera::Reregister()
{
    if (!m_InManager)
        return;
    RemoveFromManager();
    AddToManager();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    Reregister();
}

void Camera::SetHasTargetTexture(bool hasTarget)
{
    m_HasTargetTexture = hasTarget;
    Reregister();
}

KESTU_REGISTER_NATIVE_CLASS(Camera);

void SetStandInCameraReports(bool on)
{
    s_Reports = on;
    void (*report)() = [] { PrintConsoleMessage("PrepareSceneForCulling\n"); };
    // Overwrites the step either way: the printing function when on, null when off.
    GetScenePreparationSteps().updateLightProbeProxyVolumes = on ? report : nullptr;
}

void CreateStandInCameras()
{
    SetStandInCameraReports(true);
    struct Spec
    {
        const char* name;
        float depth;
        bool target;
    };
    for (const Spec& spec : {Spec{"Offscreen Camera", 1.0f, true}, Spec{"Main Camera", 0.0f, false}})
    {
        GameObject* gameObject = CreateGameObject(spec.name, true, 0, {"Transform", "Camera"});
        if (gameObject == nullptr)
            continue;
        if (Camera* camera = gameObject->QueryComponent<Camera>())
        {
            // Both setters run after creation, so a camera already registered by then is moved by
            // each of them.
            camera->SetDepth(spec.depth);
            camera->SetHasTargetTexture(spec.target);
        }
    }
}
