/*
 * Drives one forward-shaded draw of an object list from the calling thread, handing the record
 * sort to a job. A heap-allocated, reference-counted loop object carries all state between the
 * steps: gathering fills its records and light data, shadow set-up works from what gathering
 * found, and the sort job reorders the records in place. Shadow maps, the target clear and the
 * opening camera event go ahead while that job may still be running. Execution then draws the
 * records, and shadows and the loop are released last. The steps depend on this order, since each
 * reads what earlier ones stored in the loop.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/CameraEvents.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopTypes.h"
#include "Runtime/Camera/RenderLoops/ForwardSortKeys.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Light blocks take about this many bytes per object (header and a few lights).
constexpr size_t kLightBlockBytesPerObject = 192;
// Every object records its base pass, some an add pass too: room for a
// quarter more records than objects, so the list rarely grows (and copies
// itself) while it is filled.
constexpr size_t kRecordsPerFourObjects = 5;

// Null when there are no settings, no levels, or the current index is out of range, so callers
// must choose fallbacks. The result points into the settings' own array and holds only while that
// array is unchanged.
const QualitySetting* CurrentQualityLevel()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    if (settings == nullptr || settings->m_QualitySettings.empty())
        return nullptr;
    const int32_t current = settings->m_CurrentQuality;
    if (current < 0 || static_cast<size_t>(current) >= settings->m_QualitySettings.size())
        return nullptr;
    return &settings->m_QualitySettings[current];
}

// Missing build settings count as allowing shadows, but a missing quality level rules them out;
// its null test must stay ahead of the reads through it.
bool ShadowsAvailable(const QualitySetting* quality)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool buildHasShadows = build == nullptr || build->hasShadows;
    return buildHasShadows && GetGraphicsCaps().hasNativeShadowMap && quality != nullptr && quality->shadows != 0 && quality->shadowDistance > 0.0f;
}

// Rewrites loop.records in place, so nothing else may touch them until the fence completes. The
// job gets a bare pointer without a reference of its own: the loop and the context's nodes must
// outlive it.
void SortJob(void* userData)
{
    ForwardShaderRenderLoop& loop = *static_cast<ForwardShaderRenderLoop*>(userData);
    const ForwardSortInput input{loop.objects.data(), loop.context->nodes, loop.frontToBack};
    SortForwardPassRecords(loop.records.data(), static_cast<int32_t>(loop.records.size()), loop.opaque, input);
}

void SetLoopTextureInfos(ForwardShaderRenderLoop& loop)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    GetLightTextureInfo(loop.defaultSpotCookie, settings != nullptr ? settings->GetSpotCookie() : nullptr);
    GetLightTextureInfo(loop.attenuationTexture, GetAttenuationTexture());
}

// Clears the camera's target, or leaves the pending surfaces as they are
// (both back ends keep nothing pending).
void PrepareTarget(RenderLoopContext& context, GfxDevice& device, bool clearFirst)
{
    // Without lightmap settings or a global property sheet, the decode values are left as they
    // were.
    LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists();
    if (lightmapSettings != nullptr)
    {
        if (ShaderPropertySheet* sheet = GetGlobalPassContext().properties)
            SetLightmapDecodeValues(lightmapSettings->GetLightmapDecodeValues(), lightmapSettings->GetRealtimeLightmapDecodeValues(), *sheet);
    }
    device.SetViewMatrix(context.snapshot.worldToCamera);
    if (clearFirst)
        ClearCamera(*context.camera);
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
}
}

ForwardShaderRenderLoop::ForwardShaderRenderLoop()
    : objects(kMemTempJobAlloc), lightBlockOffsets(kMemTempJobAlloc), lightBlocks(kMemTempJobAlloc), records(kMemTempJobAlloc),
      additionalShadows(kMemTempJobAlloc)
{
    // Empty receiver bounds: the first receiver sets both corners.
    const float infinity = std::numeric_limits<float>::infinity();
    // With no receiver the corners stay inverted (min above max), which tells empty bounds from a
    // box at the origin.
    mainShadow.receiverMin = Vector3f(infinity, infinity, infinity);
    mainShadow.receiverMax = Vector3f(-infinity, -infinity, -infinity);
}

ForwardShaderRenderLoop::~ForwardShaderRenderLoop()
{
    // Gives back the reference taken by AcquireSharedData; null when no lightmap settings existed.
    if (lightmaps != nullptr)
        lightmaps->Release();
}

void ForwardShaderRenderLoop::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // Acquire-release ordering lets the deleting thread see the other holders' writes. The memory
    // label must match the one the loop was allocated with.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        KESTU_DELETE(this, kMemTempJobAlloc);
}

void DoForwardShaderRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects, CullResults& cullResults, bool opaque,
                               bool deferredRemainder, bool clearFirst, uint32_t cameraSetupFlags)
{
    GfxDevice* device = GetGfxDevicePtr();
    // Leaves before anything is allocated: neither the clear nor the camera events run.
    if (device == nullptr || context.camera == nullptr)
        return;
    Camera& camera = *context.camera;
    const QualitySetting* quality = CurrentQualityLevel();
    const BuildSettings* build = GetBuildSettingsPtr();
    const GraphicsCaps& caps = GetGraphicsCaps();

    // Transparent lists get no shadows.
    bool shadowsPossible = opaque && ShadowsAvailable(quality);
    bool additionalShadows = shadowsPossible && (build == nullptr || build->hasLocalLightShadows);
    const bool rgbmVertexLightmaps = caps.GetShaderLevel() >= 30 && caps.hasRGBMLightmaps;

    // Starts with a reference count of 1, which the Release at the end gives up.
    ForwardShaderRenderLoop* loop = KESTU_NEW(ForwardShaderRenderLoop, kMemTempJobAlloc)();
    loop->context = &context;
    if (LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists())
    {
        loop->lightmaps = lightmapSettings->AcquireSharedData();
        loop->useShadowmask = lightmapSettings->GetUseShadowmask();
    }
    loop->objects = objects;
    loop->lightBlockOffsets.reserve(objects.size());
    loop->lightBlocks.reserve(objects.size() * kLightBlockBytesPerObject);
    // Multiplying before dividing keeps the extra quarter: 100 objects reserve 125 records,
    // whereas 5 / 4 taken first would give 1 per object.
    loop->records.reserve(objects.size() * kRecordsPerFourObjects / 4);
    loop->shadowProjection = quality != nullptr ? quality->shadowProjection : 0;
    ForwardLoopSetShadowCullInfo(*loop, cullResults);
    FillLightingSnapshot(loop->lighting);
    loop->opaque = opaque;
    // With false as the second argument, only sort mode 2 turns front-to-back off.
    loop->frontToBack = ForwardFrontToBack(camera.GetOpaqueSortMode(), false);

    int32_t pixelLightCount = quality != nullptr ? quality->pixelLightCount : 4;
    loop->vertexLitPath = context.renderingPath == 0;
    // Path 0 overrides the quality level with no shadows and no pixel lights, and must do so
    // before gathering receives these values.
    if (loop->vertexLitPath)
    {
        shadowsPossible = false;
        additionalShadows = false;
        pixelLightCount = 0;
    }

    // The per-node light lists are filled by jobs camera rendering started.
    SyncFence(context.lightListFence);
    ForwardLoopGatherObjects(*loop, cullResults, shadowsPossible, additionalShadows, pixelLightCount, rgbmVertexLightmaps,
                             quality != nullptr && quality->softVegetation);
    ForwardLoopSetupShadowRecords(*loop, cullResults);

    // An empty list schedules no sort, yet the clear and both camera events still run.
    if (!loop->records.empty())
        ScheduleJob(loop->sortFence, &SortJob, loop);

    // While the sort runs: shadows, the target and the opening event.
    if ((build == nullptr || (build->hasShadows && build->hasSoftShadows)) && quality != nullptr && quality->shadows == 2 &&
        quality->shadowDistance > 0.0f)
        loop->flags |= kForwardLoopSoftShadows;
    // The soft-shadow flag is settled by now. A quality value of 1 can still allow shadows, but
    // only 2 sets that flag.
    ForwardLoopRenderShadows(*loop, cameraSetupFlags);
    // Comes after the shadow maps so that the camera's view matrix is in force for the opening
    // event.
    PrepareTarget(context, *device, clearFirst);
    ShaderPassContext& passContext = GetGlobalPassContext();
    RunCameraEvent(camera, opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha, passContext, *context.renderNodeQueue);

    // Dynamic batching needs the build's consent, a list that is not a deferred remainder, and
    // rendering that is not jobified; instancing is always flagged.
    const bool dynamicBatching = (build == nullptr || build->enableDynamicBatching) && !deferredRemainder;
    loop->flags |= kForwardLoopInstancing;
    if (dynamicBatching && !passContext.jobifiedRendering)
        loop->flags |= kForwardLoopDynamicBatching;
    SetLoopTextureInfos(*loop);

    ForwardLoopExecute(*loop, quality != nullptr && quality->shadowmaskMode == 0);
    // Restores the camera's view for the closing event, whatever the draws left set.
    device->SetViewMatrix(context.snapshot.worldToCamera);
    RunCameraEvent(camera, opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha, passContext, *context.renderNodeQueue);
    ForwardLoopReleaseShadows(*loop);
    // May destroy the loop, so it must not be used past this point.
    loop->Release();
}
