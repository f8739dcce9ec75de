/*
 * Finds the shadow casters of each shadowed light and joins their bounds into one box per light.
 * AddRecords makes a record per light, SetupLightCasterCulling fills its planes and output lists,
 * and ScheduleRecordJobs starts one group of range jobs per renderer source. Each group filters
 * its nodes in slices, then packs the slices into the source's list. The jobs write through
 * pointers into the record, so its lists and boxes may be read only after SyncLightShadowCull,
 * which waits for them and joins the boxes. PrepareShadowCasterRenderNodes reads the finished
 * lists.
 */
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"

#include <cstring>
#include <new>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Camera/Shadows/ShadowCasterPreparation.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Camera/Shadows/ShadowSwitches.h"
#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// The light's own volume for casters of lights added after light culling.
enum class CasterLightVolume
{
    // No extra volume test: used for lights that came through light culling, and for added lights
    // of other types.
    kNone,
    kSpotFrustum,
    kPointSphere,
};

// Shared by the range jobs of one light and one source. A range writes only its own element of
// written and bounds, so no lock is needed. The pointers are borrowed from the record, which must
// stay in place until the jobs end; CombineCasterRanges frees the job itself.
struct CasterSourceJob
{
    LightShadowCullRecord* record;
    const CullingSource* source;
    IndexList* output;
    MinMaxAABB* sourceBounds;
    CasterLightVolume volume;
    Plane spotPlanes[kMaxCullingPlanes];
    Matrix4x4f spotFrustum;
    Sphere pointSphere;
    int rangeCount;
    JobRange ranges[kMaxParallelForJobs];
    int32_t written[kMaxParallelForJobs];
    MinMaxAABB bounds[kMaxParallelForJobs];
};

// Worker thread: the range's casters into its own slice and its own box.
void CullCasterRange(void* userData, unsigned index)
{
    CasterSourceJob& job = *static_cast<CasterSourceJob*>(userData);
    const LightShadowCullRecord& record = *job.record;
    const JobRange& range = job.ranges[index];
    const int first = static_cast<int>(range.start);
    const int end = first + static_cast<int>(range.count);
    const SceneNode* nodes = job.source->nodes;
    const AABB* bounds = job.source->bounds;
    // The slice starts at the range's first node. A range writes at most one index per node, so it
    // cannot run into the next slice.
    int32_t* out = job.output->indices + first;
    int32_t written = 0;
    for (int i = first; i < end; ++i)
    {
        if (IntersectAABBPlanes(bounds[i], record.casterPlanes, record.casterPlaneCount))
            out[written++] = i;
    }
    // A view on the slice, not a new list: the filters below narrow it in place, and its size
    // afterwards is the range's result.
    IndexList slice(out, written, written);
    FilterVisibleShadowCasterNodes(record.cullParameters, nodes, bounds, slice);
    switch (job.volume)
    {
    case CasterLightVolume::kNone:
        FilterShadowCasters(record.shadowParameters, nodes, bounds, slice);
        break;
    case CasterLightVolume::kSpotFrustum:
        FilterShadowCastersInFrustum(record.shadowParameters, nodes, bounds, job.spotPlanes, kMaxCullingPlanes, job.spotFrustum, slice);
        break;
    case CasterLightVolume::kPointSphere:
        FilterShadowCastersInSphere(record.shadowParameters, nodes, bounds, job.pointSphere, slice);
        break;
    }
    // Taken after the last filter, so the box covers only the casters that are left.
    job.bounds[index] = UnionNodeBounds(bounds, slice);
    job.written[index] = slice.size;
}

// Worker thread, after every range: the slices moved together in order and
// the boxes joined into the source's box.
void CombineCasterRanges(void* userData)
{
    CasterSourceJob* job = static_cast<CasterSourceJob*>(userData);
    int32_t* indices = job->output->indices;
    int32_t size = 0;
    MinMaxAABB total;
    for (int i = 0; i < job->rangeCount; ++i)
    {
        const int32_t start = static_cast<int32_t>(job->ranges[i].start);
        // With ranges starting at 0 and 64 that kept 10 and 5 casters, the 5 indices move from 64
        // to 10. Source and target can overlap when little was dropped, hence memmove. Going in
        // order, the target never passes the slice being read.
        if (start != size && job->written[i] > 0)
            std::memmove(indices + size, indices + start, static_cast<size_t>(job->written[i]) * sizeof(int32_t));
        size += job->written[i];
        // A range without casters leaves an invalid box, which must not stretch the total.
        if (job->bounds[i].IsValid())
        {
            total.Encapsulate(job->bounds[i].m_Min);
            total.Encapsulate(job->bounds[i].m_Max);
        }
    }
    job->output->size = size;
    *job->sourceBounds = total;
    // The job was built with placement new, so it is destroyed by hand and freed under the label
    // it was allocated with. Nothing may touch it after this.
    job->~CasterSourceJob();
    FreeWithLabel(job, kMemTempJobAlloc);
}

// The output needs room for the whole source, since the ranges write at their nodes' own positions
// before the slices are packed.
bool IsSourceCullable(const CullingSource& source, const IndexList& output)
{
    return source.count > 0 && source.nodes != nullptr && source.bounds != nullptr && output.indices != nullptr && output.reservedSize >= source.count;
}

// The record must already have its output lists and must not move while the job runs. Ownership of
// the job passes to the combine step.
CasterSourceJob* MakeCasterJob(LightShadowCullRecord& record, int source, const ActiveLight& light, bool additional)
{
    void* memory = AllocateWithLabel(sizeof(CasterSourceJob), alignof(CasterSourceJob), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    CasterSourceJob* job = new (memory) CasterSourceJob();
    job->record = &record;
    job->source = &record.cullParameters.renderers[source];
    job->output = &record.visible.visible[source];
    job->sourceBounds = &record.sourceBounds[source];
    job->volume = CasterLightVolume::kNone;
    // Lights added after light culling bring their own volume test, so casters that cannot reach
    // the light are dropped here.
    if (additional && light.light != nullptr)
    {
        const SharedLightData& data = *light.light;
        if (light.type == kLightSpot || light.type == kLightArea)
        {
            Matrix4x4f projection;
            projection.SetPerspective(data.spotAngle, 1.0f, 0.0001f, light.type == kLightArea ? data.areaRange : data.range);
            Matrix4x4f flip;
            flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
            Matrix4x4f view;
            MultiplyMatrices4x4(&flip, &data.worldToLight, &view);
            // The product is projection * flip * worldToLight: world space to light space, z
            // negated for the projection, then clip space. The planes extracted from it are
            // therefore in world space, like the node bounds.
            MultiplyMatrices4x4(&projection, &view, &job->spotFrustum);
            ExtractProjectionPlanes(job->spotFrustum, job->spotPlanes);
            job->volume = CasterLightVolume::kSpotFrustum;
        }
        else if (light.type == kLightPoint)
        {
            job->pointSphere = Sphere(light.position, data.range);
            job->volume = CasterLightVolume::kPointSphere;
        }
    }
    job->rangeCount = SplitIntoJobRanges(job->ranges, job->source->count, kMinimumCastersPerCullingJob);
    return job;
}

// Sources that cannot be culled get no job. If none can, the record's fence is left alone and its
// lists stay as they were set up.
void ScheduleRecordJobs(LightShadowCullRecord& record, const ActiveLight& light, bool additional)
{
    int groups = 0;
    for (int source = 0; source < kCullingSourceCount; ++source)
        groups += IsSourceCullable(record.cullParameters.renderers[source], record.visible.visible[source]) ? 1 : 0;
    if (groups == 0)
        return;
    const bool jobs = GetJobQueue() != nullptr;
    // The set is opened with its exact number of groups, so the counting loop above and the
    // scheduling loop below must use the same test.
    if (jobs)
        BeginFenceSet(record.fence, groups);
    for (int source = 0; source < kCullingSourceCount; ++source)
    {
        if (!IsSourceCullable(record.cullParameters.renderers[source], record.visible.visible[source]))
            continue;
        CasterSourceJob* job = MakeCasterJob(record, source, light, additional);
        if (jobs)
            AddToFenceSet(record.fence, &CullCasterRange, job, job->rangeCount, JobFence(), &CombineCasterRanges);
        else
            ScheduleSceneJobForEach(record.fence, &CullCasterRange, job, job->rangeCount, JobFence(), &CombineCasterRanges);
    }
    // Comes after the last group has been added, to close the set and let it run.
    if (jobs)
        KickFenceSet(record.fence);
}

bool IsShadowedLight(const ActiveLight& light)
{
    return light.light != nullptr && light.light->CastsShadows() && light.shadowsVisible && LightTypeCastsShadows(light.type);
}

bool HasAnyRenderer(const SceneCullingParameters& parameters)
{
    for (const CullingSource& source : parameters.renderers)
    {
        if (source.count > 0)
            return true;
    }
    return false;
}

// Records for the shadowed lights among [first, end) of the active lights.
void AddRecords(int32_t first, int32_t end, bool additional, bool shadowmask, const SceneCullingParameters& parameters, CullResults& results)
{
    ShadowCullData& data = *results.shadowCullData;
    dynamic_array<ActiveLight>& lights = results.activeLights.lights;
    end = std::min(end, static_cast<int32_t>(lights.size()));
    // Counting first allows one reserve up front, so emplace_back below never has to reallocate.
    size_t wanted = data.lights.size();
    for (int32_t i = first; i < end; ++i)
        wanted += IsShadowedLight(lights[i]) ? 1 : 0;
    // Jobs hold pointers into the records: they never move once made.
    if (wanted > data.lights.capacity())
    {
        if (!data.lights.empty())
        {
            // Growing the array moves the existing records, so jobs still writing into them have
            // to finish first.
            for (LightShadowCullRecord& record : data.lights)
                SyncLightShadowCull(record);
        }
        data.lights.reserve(wanted);
    }
    for (int32_t i = first; i < end; ++i)
    {
        ActiveLight& light = lights[i];
        if (!IsShadowedLight(light))
            continue;
        // The size before the append is the new record's index. The record points back through
        // lightIndex, so the two can be looked up either way.
        light.shadowedLightIndex = static_cast<int32_t>(data.lights.size());
        LightShadowCullRecord& record = data.lights.emplace_back();
        record.lightIndex = i;
        // Each record has its own copy, because the setup below overwrites the view and planes for
        // this light.
        record.cullParameters = parameters;
        SetupLightCasterCulling(light, data.cameraInfo, record.cullParameters, record);
        // Replaces the value from the setup, which knows nothing of the shadowmask. A light with
        // mode 0 and occlusion channel 2 gets 1 with the shadowmask on and 0 with it off.
        record.shadowParameters.excludeLightmapped =
            light.lightmappingMode != 0 || (shadowmask && light.bakedOcclusionChannel != -1) ? 1 : 0;
        ScheduleRecordJobs(record, light, additional);
    }
}
} // namespace

void SetupLightCasterCulling(const ActiveLight& light, const CameraShadowCullInfo& info, SceneCullingParameters& parameters, LightShadowCullRecord& record)
{
    AllocateCullingOutput(record.visible, parameters);
    const bool directional = light.type == kLightDirectional;
    // A directional light casts along its direction, the other types from their position; the
    // plane calculation takes either in the same argument.
    const Vector3f lightVector = directional && light.light != nullptr ? light.light->GetForward() : light.position;
    const bool skip[6] = {false, false, false, false, false, false};
    record.casterPlaneCount = CalculateShadowCasterCullingPlanes(info.orthographic, info.shadowPlanes, info.cullClipToWorld, info.position, light.type,
                                                                 lightVector, record.casterPlanes, skip, 1.0f, info.shadowDistanceFraction);
    // The culling parameters carry the camera's view for LOD and up to six
    // planes; the caster planes are the record's own.
    const int32_t kept = std::min(record.casterPlaneCount, static_cast<int32_t>(kMaxCullingPlanes));
    InitCullingParameters(parameters, info.orthographic, info.position, info.fieldOfView, info.orthographicSize, info.viewportPixelHeight, info.cullingMask,
                          record.casterPlanes, kept);
    parameters.cullingMatrix = info.cachedWorldToClip;
    parameters.position = info.position;
    // Kept as a pointer: the camera info must outlive the record's jobs. AddRecords passes the one
    // held by the same ShadowCullData as the records.
    record.shadowParameters.cameraInfo = &info;
    // A layer must be in both masks: camera layers 0110 and light layers 0011 leave 0010.
    record.shadowParameters.lightCullingMask = info.cullingMask & light.cullingMask;
    record.shadowParameters.excludeLightmapped = light.lightmappingMode != 0 ? 1 : 0;
}

void ScheduleShadowCasterCulling(int32_t lightCount, const SceneCullingParameters& parameters, CullResults& results)
{
    if (lightCount <= 0 || parameters.renderPath == 0 || results.shadowCullData == nullptr || !HasAnyRenderer(parameters))
        return;
    AddRecords(0, lightCount, false, parameters.useShadowmask, parameters, results);
}

void ScheduleAdditionalShadowCasterCulling(int32_t first, int32_t end, bool shadowmask, CullResults& results)
{
    // The added lights reuse the parameters stored with the results, so they are culled against
    // the same renderer arrays as the first ones.
    const SceneCullingParameters& parameters = results.sceneCullParameters;
    if (first >= end || results.shadowCullData == nullptr || !HasAnyRenderer(parameters))
        return;
    AddRecords(first, end, true, shadowmask, parameters, results);
}

void ScheduleCullShadowCasters(CullResults& results)
{
    if (results.shadowCullData == nullptr || !AreShadowsEnabled(true))
        return;
    // The local lights are known once light culling is done.
    SyncFence(results.lightCullingFence);
    ScheduleShadowCasterCulling(static_cast<int32_t>(results.activeLights.lights.size()), results.sceneCullParameters, results);
    // The jobs read the renderer scene's arrays, which may change once the
    // cull lets go of the scene: they finish while it is still held.
    for (LightShadowCullRecord& record : results.shadowCullData->lights)
        SyncLightShadowCull(record);
}

// May be called again for a finished record: the fence wait comes first, and boundsFinal then
// skips the joining.
void SyncLightShadowCull(LightShadowCullRecord& record)
{
    SyncFence(record.fence);
    if (record.boundsFinal)
        return;
    // Stays invalid when no source has a caster, so casterBounds has to be checked with IsValid
    // before use.
    MinMaxAABB total;
    for (const MinMaxAABB& box : record.sourceBounds)
    {
        if (box.IsValid())
        {
            total.Encapsulate(box.m_Min);
            total.Encapsulate(box.m_Max);
        }
    }
    record.casterBounds = total;
    record.boundsFinal = true;
}

// Expects a synced record, as it reads the lists the jobs write. Each renderer type with a prepare
// function gets one call with its casters from every source, and no call when it has none.
void PrepareShadowCasterRenderNodes(const LightShadowCullRecord& record, const CameraShadowCullInfo& info, const ActiveLight& light)
{
    if (light.light == nullptr)
        return;
    for (int32_t type = 0; type < kShadowCasterPrepareTypeCount; ++type)
    {
        ShadowCasterPrepareFunction prepare = GetShadowCasterPrepareFunction(type);
        if (prepare == nullptr)
            continue;
        dynamic_array<BaseRenderer*> casters(kMemTempJobAlloc);
        for (int source = 0; source < kCullingSourceCount; ++source)
        {
            const IndexList& list = record.visible.visible[source];
            const SceneNode* nodes = record.cullParameters.renderers[source].nodes;
            for (int32_t i = 0; i < list.size; ++i)
            {
                BaseRenderer* renderer = nodes[list[i]].renderer;
                // The low six bits hold the type, so a value of 0x43 is compared as 3.
                if (renderer != nullptr && static_cast<int32_t>(renderer->GetRendererType() & 0x3F) == type)
                    casters.push_back(renderer);
            }
        }
        if (!casters.empty())
            prepare(casters.data(), static_cast<int32_t>(casters.size()), info, light.light->worldToLight);
    }
}
