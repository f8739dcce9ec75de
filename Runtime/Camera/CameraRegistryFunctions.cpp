/*
 * Connects the camera code to units that reach it only through function tables.
 * InstallCameraFunctions fills the render manager's table and the render texture, aspect,
 * visibility, quality and behaviour hooks; UninstallCameraFunctions takes them out again. The
 * entries receive plain objects and check the type first, so an object that is not a camera gets a
 * neutral answer or is ignored. Callbacks without a camera argument ask the render manager for the
 * current one at the time of the call.
 */
#include "Runtime/Camera/CameraRegistryFunctions.h"

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraFunctions.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Probes/ReflectionProbeManager.h"
#include "Runtime/Camera/ProjectorRegistration.h"
#include "Runtime/Camera/ScriptableRenderLoop.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Camera/Scene/RendererVisibilityCallbacks.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Graphics/Textures/RenderTextureCameraHooks.h"
#include "Runtime/Settings/CameraAspectUpdate.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Null until SetCameraDebugDrawStep is called; RenderCamera hands the current value to every
// camera render.
CameraDebugDrawStep s_DebugDrawStep = nullptr;

bool s_Reports = false;

// The type check has to come before the cast: the tables carry Object references, and a
// static_cast does not verify the type.
Camera* AsCameraPtr(Object& object)
{
    return object.IsDerivedFrom(&NativeType::Camera) ? static_cast<Camera*>(&object) : nullptr;
}

void Report(const char* what, Object& camera)
{
    if (s_Reports)
        PrintConsoleMessage("Camera %s: %s\n", camera.GetName(), what);
}

// The registry's camera render: the report, then the camera's render with
// the global pass context. A deferred camera renders with a rendering state
// of its own when none is current: the state gives it the intermediate
// texture (single-sampled, with its own depth) where its target cannot take
// the G-buffer directly, the back buffer or a multisampled texture, and
// copies that to the camera's target at the end.
void RenderCamera(Object& object, CullResults& results, int32_t renderFlags, CameraPerformEyeRender*)
{
    Camera* camera = AsCameraPtr(object);
    if (camera == nullptr || !camera->IsValidToRender())
        return;
    // Reported before the pass context is looked up, so the line can appear for a camera that then
    // does not render.
    Report("render", *camera);
    ShaderPassContext* passContext = GetGlobalPassContextPtr();
    if (passContext == nullptr)
        return;
    const int32_t path = camera->CalculateRenderingPath();
    // A state that is already current is reused by the deferred camera, so no second one is opened
    // inside it.
    if (GetCurrentCameraRenderingState() == nullptr && (path == kRenderPathLegacyDeferred || path == kRenderPathDeferredShading))
    {
        // The scope has to stay alive across the render, and it closes when this block returns.
        CameraRenderingScope scope(*camera);
        camera->Render(results, *passContext, renderFlags, GetCameraDebugDrawStep());
        return;
    }
    camera->Render(results, *passContext, renderFlags, GetCameraDebugDrawStep());
}

// Consecutive cameras with equal target descriptions share a stack.
uint64_t CameraStackKey(Object& object)
{
    Camera* camera = AsCameraPtr(object);
    if (camera == nullptr)
        return 0;
    CameraTargetDescription description;
    GetCameraTargetDescription(*camera, description);
    // Holds everything that decides whether two cameras draw to the same place. The hash reads the
    // raw bytes, any padding included, which is why the struct starts zeroed.
    struct
    {
        Rectf viewport;
        InstanceID texture;
        int32_t display;
        int32_t stereo;
        const void* surfaces[kCameraMaxColorTargets + 1];
    } key = {};
    key.viewport = description.viewport;
    // The texture enters by instance ID and the surfaces below by address, so two different
    // targets of equal size still give different keys.
    key.texture = description.targetTexture != nullptr ? description.targetTexture->GetInstanceID() : kInstanceIDNone;
    key.display = description.targetDisplay;
    key.stereo = description.stereo ? 1 : 0;
    for (int32_t i = 0; i < kCameraMaxColorTargets; ++i)
        key.surfaces[i] = description.colorSurfaces[i].object;
    // The depth surface takes the slot after the eight colour surfaces, index 8, so it cannot be
    // confused with a colour surface.
    key.surfaces[kCameraMaxColorTargets] = description.depthSurface.object;
    return XXHash64(&key, sizeof(key), 0);
}

// Null when there is no render manager, no current camera, or the current object is not a camera.
Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    Object* current = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    return current != nullptr ? AsCameraPtr(*current) : nullptr;
}

bool CurrentCameraRects(RectInt& pixelRect, float viewportRect[4])
{
    Camera* camera = CurrentCamera();
    // Both rects are given only while the camera is rendering; the outputs stay untouched
    // otherwise. CurrentCameraPixelRect drops that condition and only needs a current camera.
    if (camera == nullptr || !camera->IsRendering())
        return false;
    pixelRect = camera->GetRoundedPixelRect();
    const Rectf& viewport = camera->GetNormalizedViewportRect();
    viewportRect[0] = viewport.x;
    viewportRect[1] = viewport.y;
    viewportRect[2] = viewport.width;
    viewportRect[3] = viewport.height;
    return true;
}

bool CurrentCameraPixelRect(RectInt& pixelRect)
{
    Camera* camera = CurrentCamera();
    if (camera == nullptr)
        return false;
    pixelRect = camera->GetRoundedPixelRect();
    return true;
}

void ForgetRenderSurface(RenderSurfaceBase* surface)
{
    Camera::OnRenderSurfaceReleased(surface, nullptr);
}

void DropTargetTexture(RenderTexture& texture)
{
    Camera::OnRenderTextureDestroyed(texture);
    // The current rendering state holds its own pointer to the target texture, apart from the
    // cameras. It is cleared only if it names this very texture; otherwise the state would go on
    // referring to a texture that is going away.
    CameraRenderingState* state = GetCurrentCameraRenderingState();
    if (state != nullptr && state->targetDescription.targetTexture == &texture)
        state->ClearTargetTexture();
}

// The current camera for a renderer's visibility callbacks.
bool CurrentCameraView(Object*& current, Matrix4x4f& worldToCamera)
{
    Camera* camera = CurrentCamera();
    if (camera == nullptr)
        return false;
    current = camera;
    worldToCamera = camera->GetWorldToCameraMatrix();
    return true;
}

void ResetRegistryCameraAspects()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->ResetCameraAspects();
}
} // namespace

void SetCameraDebugDrawStep(CameraDebugDrawStep step) { s_DebugDrawStep = step; }

CameraDebugDrawStep GetCameraDebugDrawStep() { return s_DebugDrawStep; }

void InstallCameraFunctions()
{
    // Starts with null entries. One that is not filled in below, such as isDisplayActive, keeps
    // the registry's default answer.
    RenderManagerCameraFunctions functions;
    functions.getDepth = [](Object& object) {
        Camera* camera = AsCameraPtr(object);
        return camera != nullptr ? camera->GetDepth() : 0.0f;
    };
    functions.hasTargetTexture = [](Object& object) {
        Camera* camera = AsCameraPtr(object);
        return camera != nullptr && camera->GetTargetTexture() != nullptr;
    };
    functions.getTargetDisplay = [](Object& object) {
        Camera* camera = AsCameraPtr(object);
        return camera != nullptr ? camera->GetTargetDisplay() : 0;
    };
    functions.isEnabled = [](Object& object) {
        Camera* camera = AsCameraPtr(object);
        // Both conditions count: an enabled camera that is not active is not rendered.
        return camera != nullptr && camera->GetEnabled() && camera->IsActive();
    };
    functions.cull = [](Object& object, CullResults& results) {
        Camera* camera = AsCameraPtr(object);
        if (camera == nullptr)
            return;
        // The validity test guards only the report; Cull is called either way.
        if (camera->IsValidToRender())
            Report("cull", *camera);
        camera->Cull(results);
    };
    functions.render = &RenderCamera;
    functions.updateVelocity = [](Object& object) {
        if (Camera* camera = AsCameraPtr(object))
            camera->UpdateVelocity();
    };
    functions.clearIntermediateRenderers = [](Object& object) {
        if (Camera* camera = AsCameraPtr(object))
            camera->ClearIntermediateRenderers(0);
    };
    functions.needsPreviousMatrices = [](Object& object) {
        Camera* camera = AsCameraPtr(object);
        // Tests a single bit, so other modes may be set too: depth plus motion vectors is 5, and 5
        // & 4 is non-zero.
        return camera != nullptr && (camera->GetDepthTextureMode() & kDepthTexMotionVectorsBit) != 0;
    };
    functions.copyPreviousViewProjection = [](Object& object) {
        if (Camera* camera = AsCameraPtr(object))
            camera->CopyCurrentToPreviousWorldToClip();
    };
    functions.isAspectAutomatic = [](Object& object) {
        Camera* camera = AsCameraPtr(object);
        return camera != nullptr && camera->IsAspectImplicit();
    };
    functions.resetAspect = [](Object& object) {
        if (Camera* camera = AsCameraPtr(object))
            camera->ResetAspect();
    };
    functions.getStackKey = &CameraStackKey;
    // Without graphics settings the answer is false, and the ordinary camera loop is used.
    functions.hasCustomPipeline = [] {
        const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
        return settings != nullptr && settings->HasLiveObjectReference();
    };
    functions.renderCustomPipeline = [](Object* const* objects, int32_t count) {
        // Null entries and objects of other types are dropped while the order is kept, so the loop
        // may receive fewer cameras than count. The array lives only for this call.
        dynamic_array<Camera*> cameras(kMemTempAlloc);
        for (int32_t i = 0; i < count; ++i)
        {
            if (Camera* camera = objects[i] != nullptr ? AsCameraPtr(*objects[i]) : nullptr)
                cameras.push_back(camera);
        }
        DoScriptedRenderLoop(cameras.data(), static_cast<int32_t>(cameras.size()), nullptr, nullptr);
    };
    functions.rendersStereo = [](Object& object) {
        Camera* camera = AsCameraPtr(object);
        return camera != nullptr && camera->IsStereoEnabled();
    };
    // After the off-screen cameras: the every-frame probes are queued, the
    // culling data the frame's cameras copy is rebuilt and the due realtime
    // refreshes run.
    functions.updateReflectionProbes = [] {
        if (ReflectionProbeManager* probes = GetReflectionProbeManagerPtr())
        {
            probes->ScheduleEveryFrameProbes();
            probes->UpdateCullingData();
            probes->RenderRealtimeProbes();
        }
    };
    SetRenderManagerCameraFunctions(functions);
    InstallProjectorRegistration();

    // These accessors return references, so the assignments below change the shared tables in
    // place.
    RenderTextureCameraHooks& hooks = GetRenderTextureCameraHooks();
    hooks.getCurrentCamera = &CurrentCameraRects;
    hooks.getCurrentCameraPixelRect = &CurrentCameraPixelRect;
    hooks.forgetRenderSurface = &ForgetRenderSurface;
    hooks.dropTargetTexture = &DropTargetTexture;
    SetCameraAspectUpdate(&ResetRegistryCameraAspects);
    GetCurrentCameraViewFunction() = &CurrentCameraView;
    QualitySettingsApplyHooks& quality = GetQualitySettingsApplyHooks();
    // The manager is looked up on each call and not captured, so the hook works whenever the
    // manager comes into being and does nothing while there is none.
    quality.setLODBias = [](float bias) {
        if (LODGroupManager* lod = GetLODGroupManagerPtr())
            lod->SetLODBias(bias);
    };
    quality.setMaximumLOD = [](int32_t level) {
        if (LODGroupManager* lod = GetLODGroupManagerPtr())
            lod->SetMaximumLOD(level);
    };

    BehaviourModuleHooks& behaviours = GetBehaviourModuleHooks();
    // A filter from a component that is not a camera is ignored. The remove hook applies the same
    // test, so the two stay matched.
    behaviours.addImageFilter = [](Kestu::Component& component, const ImageFilter& filter) {
        if (Camera* camera = AsCameraPtr(component))
            camera->AddImageEffect(filter);
    };
    behaviours.removeImageFilter = [](Kestu::Component& component, const ImageFilter& filter) {
        if (Camera* camera = AsCameraPtr(component))
            camera->RemoveImageEffect(filter);
    };
}

// Mirrors the installation, so a hook added there needs its removal here. The debug-draw step and
// the report switch are not touched.
void UninstallCameraFunctions()
{
    SetRenderManagerCameraFunctions(RenderManagerCameraFunctions());
    UninstallProjectorRegistration();
    GetRenderTextureCameraHooks() = RenderTextureCameraHooks{};
    SetCameraAspectUpdate(nullptr);
    GetCurrentCameraViewFunction() = nullptr;
    // Only the entries set by the installation are cleared in these two tables; whatever else they
    // hold is left alone.
    GetQualitySettingsApplyHooks().setLODBias = nullptr;
    GetQualitySettingsApplyHooks().setMaximumLOD = nullptr;
    GetBehaviourModuleHooks().addImageFilter = nullptr;
    GetBehaviourModuleHooks().removeImageFilter = nullptr;
}

void SetStandInCameraReports(bool on)
{
    s_Reports = on;
    // Captures nothing, which is what lets it convert to the plain function pointer the step
    // expects.
    void (*report)() = [] { PrintConsoleMessage("PrepareSceneForCulling\n"); };
    // Switching off writes null to the step and does not bring back a function that was there
    // before.
    GetScenePreparationSteps().updateLightProbeProxyVolumes = on ? report : nullptr;
}

// Makes one camera that draws into its own texture and one without a target texture, and turns the
// reports on first. Each call creates a new pair.
void CreateStandInCameras()
{
    SetStandInCameraReports(true);
    struct StandInCamera
    {
        const char* name;
        float depth;
        bool target;
    };
    for (const StandInCamera& standIn : {StandInCamera{"Offscreen Camera", 1.0f, true}, StandInCamera{"Main Camera", 0.0f, false}})
    {
        GameObject* gameObject = CreateGameObject(standIn.name, true, 0, {"Transform", "Camera"});
        Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
        // A camera that could not be created is skipped, and the loop goes on with the next one.
        if (camera == nullptr)
            continue;
        camera->SetDepth(standIn.depth);
        if (standIn.target)
        {
            // A small target of its own, kept (hidden) for the process.
            RenderTexture* texture = static_cast<RenderTexture*>(Object::CreateFromType(&NativeType::RenderTexture, kInstanceIDNone, kMemBaseObject));
            // The camera stays without a target in this case, with its depth already set.
            if (texture == nullptr)
                continue;
            texture->Reset();
            // The size is set before the texture is woken, and the camera receives the texture
            // only after that.
            texture->SetWidth(64);
            texture->SetHeight(64);
            texture->AwakeAfterLoad(4);
            texture->SetHideFlags(kCameraHiddenObjectFlags);
            camera->SetTargetTexture(texture);
        }
    }
}
