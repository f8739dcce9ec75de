/*
 * Culls the scene for one camera and leaves the visible renderers, active lights and shadow data
 * in a CullResults. Cull and CullWithReplacementTag each build a CullRequest and hand it to
 * CustomCull, which notifies scripts, fills the culling parameters and inputs, and ends in
 * FinishCull, where the jobs run and the visibility messages go out. The helpers communicate
 * through the CullResults, above all its sceneCullParameters, so their order matters: the
 * parameters come first, then the sources and LOD data, then the shadow setup, then the jobs.
 * Scripts run both before and during the cull and may destroy or disable objects, so pointers are
 * looked up again by instance ID.
 */
#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraShadowCullSetup.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/CullingGroup.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/Scene/RendererVisibilityCallbacks.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Camera/ShadowCullingHooks.h"
#include "Runtime/Camera/VisibleRendererSort.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// Writes the request and the camera's view into results.sceneCullParameters. It must run before
// FillCullingInputs, which adds the renderer sources and LOD data to the same structure.
void PrepareSceneCullingParameters(const Camera& camera, const CullRequest& request, int32_t renderingPath, CullResults& results)
{
    SceneCullingParameters& parameters = results.sceneCullParameters;
    // Occlusion data would come from the scene, with the culling module
    // making the query; no module is registered, so culling is by frustum.
    const RendererScene* scene = GetRendererScenePtr();
    const void* occlusionData = (request.flags & kCullFlagOcclusionCull) != 0 && scene != nullptr ? scene->GetStaticData() : nullptr;
    if (GetCullingModuleInterface() == nullptr)
        occlusionData = nullptr;
    camera.CalculateCullingParameters(parameters);
    parameters.requestWords[0] = request.requestWords[0];
    parameters.requestWords[1] = request.requestWords[1];
    parameters.occlusionData = occlusionData;
    // This flag later decides whether FinishCull considers lights at all: a request without
    // kCullFlagNeedsLighting gives false here, and FinishCull then clears activeLights instead of
    // scheduling light culling.
    parameters.cullShadowCasters = (request.flags & kCullFlagNeedsLighting) != 0;
    parameters.stereo = (request.flags & kCullFlagStereo) != 0;
    // No lightmap settings exist to ask for a shadowmask.
    parameters.useShadowmask = false;
    parameters.renderPath = renderingPath;
    // Derived from the pointer rather than from the request flag, so a request for occlusion
    // culling without data falls back to plain frustum culling, and the jobs are not told to use a
    // null pointer.
    parameters.useOcclusionCulling = occlusionData != nullptr;
}

// Adds what the jobs will read to the parameters and allocates the output they will write. The
// sources have to be in place before AllocateCullingOutput, which works from these parameters.
void FillCullingInputs(Camera& camera, CullResults& results)
{
    SceneCullingParameters& parameters = results.sceneCullParameters;
    if (const RendererScene* scene = GetRendererScenePtr())
        scene->FillCullingSources(parameters);
    const IntermediateRenderers& own = camera.GetIntermediateRenderers();
    // The entry borrows the camera's own arrays, so its intermediate renderers must stay unchanged
    // until the culling jobs have finished.
    parameters.renderers[3] = CullingSource{own.GetNodes(), own.GetBounds(), own.GetCount()};
    // The fifth source would be the GI culling interface's.
    if (GetGICullingInterface() == nullptr)
        parameters.renderers[4] = CullingSource();
    AllocateCullingOutput(results.output, parameters);

    // Changed LOD groups are brought up to date first, because the LOD list filled below is meant
    // to reflect their current state.
    if (LODGroupManager* lod = GetLODGroupManagerPtr())
        lod->UpdateChangedGroups();
    const TimeManager* time = GetTimeManagerPtr();
    FillLODCullingList(parameters, camera.GetInstanceID(), time != nullptr ? time->GetDeltaTime() : 0.0f, results.lodDataSets, false);
    // A raw pointer into results.lodDataSets, taken after the list is filled. Adding to that array
    // later could move its storage and leave the parameters pointing at the old block.
    parameters.lodDataSets = results.lodDataSets.data();
    parameters.lodDataSetCount = static_cast<uint32_t>(results.lodDataSets.size());
}

// Tells the components of visible renderers that they are about to be drawn. It runs scripts, so
// FinishCull calls it while the scene is still locked and the entries' node pointers remain
// usable.
void SendWillRenderObject(const CullResults& results)
{
    for (int32_t i = 0; i < results.visibleEntryCount; ++i)
    {
        const VisibleRendererEntry& entry = results.visibleEntries[i];
        // A renderer destroyed by an earlier message is marked in its node,
        // which stays while the scene is busy.
        if ((entry.flags & kVisibleRendererWillRender) == 0 || entry.node->IsExcluded())
            continue;
        // The lookup goes through the instance ID, so a renderer whose ID finds no live object, or
        // finds something that is not a Component, simply gets no message.
        Object* object = Object::IDToPointer(entry.node->renderer->GetRendererInstanceID());
        if (object == nullptr || !object->IsDerivedFrom(&NativeType::Component))
            continue;
        MessageData data;
        static_cast<Kestu::Component*>(object)->SendMessageAny(kOnWillRenderObject, data);
    }
}

// Runs the jobs over the prepared parameters, waits for them, then informs listeners. The output
// must already be allocated and, for lights, results.shadowCullInfo must be set.
void FinishCull(Camera& camera, CullResults& results)
{
    SceneCullingParameters& parameters = results.sceneCullParameters;
    RendererScene* scene = GetRendererScenePtr();
    // Busy from the jobs' start to the last message: additions and removals
    // wait, so the nodes the jobs and the lists point at stay put.
    if (scene != nullptr)
        scene->Lock();
    // The empty fence means the renderer jobs wait for nothing. Both the sort and the light
    // culling take cullingFence as their dependency, so they start from finished visibility.
    ScheduleRendererCullingJobs(results.cullingFence, JobFence(), parameters, results.output);
    ScheduleVisibleRendererSort(results, results.cullingFence);
    // Lights are culled only when three things hold: the request asked for lighting, the shadow
    // setup left its camera values, and there are lights to test.
    if (parameters.cullShadowCasters && results.shadowCullInfo != nullptr && HasLightsToCull())
    {
        // Callbacks that add lights may read the visible renderers.
        if (GetLightCullingCallbacks().GetCount() > 0)
            SyncFence(results.sortFence);
        LightCullingInput input;
        input.cullingPlanes = parameters.cullingPlanes;
        input.cullingPlaneCount = parameters.cullingPlaneCount;
        input.sceneMask = parameters.sceneMask;
        input.cameraInfo = results.shadowCullInfo;
        input.results = &results;
        ScheduleCameraLightCulling(input, results.activeLights, results.lightCullingFence, results.cullingFence);
        // The hook is optional and comes after light culling has been scheduled, so it can build
        // on the light fence and active lights in results.
        if (GetShadowCullingHooks().scheduleShadowCasterCulling != nullptr)
            GetShadowCullingHooks().scheduleShadowCasterCulling(results);
    }
    else
    {
        // Without this, lights left from an earlier use of the same results would pass for lights
        // of this cull.
        results.activeLights.Clear();
    }
    // From here on the main thread reads the visibility output, so the renderer jobs must be
    // complete. This function does not wait on lightCullingFence.
    SyncFence(results.cullingFence);
    // The sort reads the renderers' flag words, which the callbacks below
    // may write (became-visible): it finishes first.
    SyncFence(results.sortFence);
    GetCullingOutputReadyCallbacks().Invoke(results.output);
    SendWillRenderObject(results);
    if (scene != nullptr)
        scene->Unlock();

    // Changes made by those scripts reach the scene before the callbacks.
    if (void (*updateAll)(RendererScene&) = GetScenePreparationSteps().rendererUpdateAll; updateAll != nullptr && scene != nullptr)
        updateAll(*scene);
    BuildVisibleRenderersByType(results);
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    // Each renderer type gets one call with its whole list instead of one call per renderer. With
    // 40 visible renderers of one type and none of another, the first callback runs once with a
    // count of 40 and the second is not called.
    for (int type = 0; type < kRendererUpdateTypeCount; ++type)
    {
        dynamic_array<BaseRenderer*>& list = results.visibleRenderersByType[type];
        if (!list.empty())
            GetRendererVisibilityCallbacks(static_cast<uint32_t>(type))->Invoke(list.data(), static_cast<int32_t>(list.size()), &camera, worldToCamera);
    }
}
} // namespace

// The ordinary entry point. Lighting is always requested, and occlusion follows the camera's own
// setting. An inactive camera is still refused unless extraFlags carries
// kCullFlagForceEvenIfCameraIsNotActive.
void Camera::Cull(CullResults& results, int32_t extraFlags)
{
    CullRequest request;
    request.camera = this;
    request.flags = extraFlags | kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    CustomCull(request, results);
}

// Unlike Cull, this always forces the cull, so a disabled camera can be rendered on demand with a
// replacement shader.
void Camera::CullWithReplacementTag(Shader* replacementShader, const char* tagName, CullResults& results)
{
    CullRequest request;
    request.camera = this;
    request.flags = kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    request.replacementShader = replacementShader;
    // The tag matters only together with a shader, so it is resolved only then. A null name is
    // turned into an empty string before the lookup.
    if (replacementShader != nullptr)
        request.replacementTag = Plexform::GetShaderTagID(tagName != nullptr ? tagName : "");
    CustomCull(request, results);
}

// Performs the whole cull, or returns early with isCulled left as it was: on recursion, on a
// camera that cannot render, on one destroyed by a script, or on an inactive one that is not
// forced.
void Camera::CustomCull(const CullRequest& request, CullResults& results)
{
    // Kept in a local because the checks after the script calls need the ID when the camera itself
    // may no longer exist.
    const InstanceID self = GetInstanceID();
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", self);
        return;
    }
    if (!IsValidToRender())
        return;

    RenderManager* registry = GetRenderManagerPtr();
    Object* rememberedCamera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    // The current camera is remembered by ID, since a script may destroy it before it is restored
    // below and a kept pointer would then dangle.
    const InstanceID rememberedID = rememberedCamera != nullptr ? rememberedCamera->GetInstanceID() : kInstanceIDNone;
    CameraStackState* rememberedStack = registry != nullptr ? registry->GetCurrentStackState() : nullptr;

    // Marked before the scripts hear of the cull: one that culls this camera
    // from "OnPreCull" is refused instead of recursing without end.
    m_IsCulling = true;
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(kOnPreCull, data);
    }
    // A script may have destroyed the camera outright.
    if (Object::IDToPointer(self) != this)
        return;
    FireCameraScriptEvent(*this, GetCoreModuleScriptingClasses().camera_FireOnPreCull);
    // The second notification runs scripts too, so the check is repeated. This return must not
    // reset m_IsCulling, as that would write to a destroyed object.
    if (Object::IDToPointer(self) != this)
        return;

    // Tested after the scripts, so a camera that disables itself in its pre-cull message is not
    // culled. The object is still alive here, so the flag is cleared and a later cull can proceed.
    const bool active = GetGameObjectPtr() != nullptr && IsActive() && GetEnabled();
    if (!active && (request.flags & kCullFlagForceEvenIfCameraIsNotActive) == 0)
    {
        m_IsCulling = false;
        return;
    }
    if (registry != nullptr)
    {
        // A pre-cull script may have made another camera current. The earlier one is put back only
        // if its ID differs from the current one.
        Object* current = registry->GetCurrentCamera();
        if ((current != nullptr ? current->GetInstanceID() : kInstanceIDNone) != rememberedID)
            registry->SetCurrentCamera(Object::IDToPointer(rememberedID), rememberedStack);
    }

    // Computed after the pre-cull scripts, so a camera moved or changed by them is culled from its
    // new state.
    PrepareSceneCullingParameters(*this, request, CalculateRenderingPath(), results);
    // A GI culling interface would add its per-camera data here, and occlusion
    // query jobs would start; neither exists in this engine.
    CullCullingGroups(GetCullingGroups(), results.sceneCullParameters, self, nullptr, JobFence());
    if (RendererScene* scene = GetRendererScenePtr(); scene != nullptr && GetScenePreparationSteps().rendererUpdateAll != nullptr)
        GetScenePreparationSteps().rendererUpdateAll(*scene);
    FillCullingInputs(*this, results);
    if (request.replacementShader != nullptr)
    {
        // Stored before the shadow setup below, which reads the shader and tag from the results
        // and not from the request.
        results.replacementShader = request.replacementShader;
        results.replacementTag = request.replacementTag;
    }
    if ((request.flags & kCullFlagNeedsLighting) != 0)
    {
        const QualitySetting* quality = GetCurrentQualityLevel();
        // Shadows never reach past the far plane: a far clip of 1000 with a quality distance of
        // 150 gives 150, while a far clip of 50 gives 50. With no quality level the far clip alone
        // decides.
        const float shadowDistance = quality != nullptr ? std::min(m_FarClip, quality->shadowDistance) : m_FarClip;
        const int32_t shadowProjection = quality != nullptr ? quality->shadowProjection : 0;
        // Light culling reads the camera values with or without shadow code.
        if (results.ownedShadowCullInfo == nullptr)
            results.ownedShadowCullInfo = KESTU_NEW(CameraShadowCullInfo, kMemTempJobAlloc)();
        SetupCameraShadowCullInfo(*this, results.replacementShader, results.replacementTag, results.sceneCullParameters, shadowProjection,
                                  *results.ownedShadowCullInfo, shadowDistance);
        // FinishCull skips light culling while this pointer is null, so it has to be set before
        // that call. The info stays owned by the results and is reused by later culls into them.
        results.shadowCullInfo = results.ownedShadowCullInfo;
        if (GetShadowCullingHooks().setupShadowCulling != nullptr)
            GetShadowCullingHooks().setupShadowCulling(*this, results, shadowProjection, shadowDistance);
    }
    FinishCull(*this, results);
    results.isCulled = true;
    m_IsCulling = false;
}

// Translates the camera's matrix, position and lens settings into culling parameters without
// changing the camera. LOD selection uses the same position as culling.
void Camera::CalculateCullingParameters(CullingParameters& parameters) const
{
    parameters.cullingMatrix = GetCullingMatrix();
    parameters.position = GetPosition();
    Plane planes[kMaxCullingPlanes];
    const float base = CalculateCullingPlanes(parameters.cullingMatrix, false, m_FarClip, planes);
    for (int i = 0; i < kMaxCullingPlanes; ++i)
        parameters.cullingPlanes[i] = planes[i];
    parameters.cullingPlaneCount = kMaxCullingPlanes;
    parameters.lodPosition = parameters.position;
    parameters.lodFieldOfView = m_FieldOfView;
    parameters.orthographic = m_Orthographic;
    parameters.orthographicSize = m_OrthographicSize;
    parameters.cameraPixelHeight = static_cast<int32_t>(GetPixelRect().height);
    parameters.cullingMask = m_CullingMask.m_Bits;
    parameters.sceneMask = kDefaultSceneCullingMask;
    // Every layer gets the same limit, the far clip added to the base distance returned with the
    // planes. A base of 5 and a far clip of 1000 give 1005, so no layer is cut off sooner than
    // another.
    for (float& distance : parameters.layerCullDistances)
        distance = base + m_FarClip;
    parameters.layerCullMode = kLayerCullPlanar;
}
