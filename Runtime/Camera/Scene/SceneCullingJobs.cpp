/*
 * Turns the nodes and bounds of each culling source into an ascending list of visible indices,
 * spread over worker threads. A schedule function checks that the source can be culled, builds one
 * job record for it, and has CullRange fill a separate slice of the output per range;
 * CombineRanges then closes the gaps between slices and frees the record. The output is allocated
 * from the same parameters beforehand and freed once the fence is done. Without a job queue the
 * same functions run on the calling thread before the schedule call returns.
 */
#include "Runtime/Camera/Scene/SceneCullingJobs.h"

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/SimdPlanes.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// Shared by all ranges of one source without a lock: the fields up to ranges are only read while
// ranges run, and each range writes just its own entry of written. The record owns neither the
// parameters nor the output it points to.
struct SourceCullingJob
{
    const SceneCullingParameters* parameters;
    const CullingSource* source;
    IndexList* output;
    int rangeCount;
    JobRange ranges[kMaxParallelForJobs];
    int32_t written[kMaxParallelForJobs];
};

#if defined(__SSE2__)
// The planes of a cull in registers: two groups of four, the box tested
// against all eight lanes at once (a last incomplete group repeats its last
// plane, as PrepareSIMDPlanes lays it out). Same arithmetic order as
// IntersectAABBSIMDPlanes, so the answers agree with it exactly.
struct PlaneRegisters
{
    __m128 nx[2], ny[2], nz[2], d[2], ax[2], ay[2], az[2];
    int groups;

    explicit PlaneRegisters(const SceneCullingParameters& parameters)
    {
        // Each group of four planes takes four rows: the four x components, then the y, the z and
        // the distances. Six planes are padded to eight, giving two groups.
        Vector4f rows[RoundUpSIMDPlaneCount(kMaxCullingPlanes)];
        const int rowCount = PrepareSIMDPlanes(parameters.cullingPlanes, parameters.cullingPlaneCount, rows);
        groups = rowCount / 4;
        // Clearing the sign bit gives the absolute value of a float; Intersects needs the absolute
        // normals for the box radius.
        const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        for (int g = 0; g < 2; ++g)
        {
            // With a single group the second set of registers is loaded from group 0 again, so it
            // holds defined values although Intersects stops at groups.
            const float* r = rows[(g < groups ? g : 0) * 4].GetPtr();
            nx[g] = _mm_loadu_ps(r);
            ny[g] = _mm_loadu_ps(r + 4);
            nz[g] = _mm_loadu_ps(r + 8);
            d[g] = _mm_loadu_ps(r + 12);
            ax[g] = _mm_and_ps(nx[g], absMask);
            ay[g] = _mm_and_ps(ny[g], absMask);
            az[g] = _mm_and_ps(nz[g], absMask);
        }
    }

    bool Intersects(const AABB& box) const
    {
        // Without planes nothing can reject a box.
        if (groups == 0)
            return true;
        const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
        const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
        const __m128 zero = _mm_setzero_ps();
        __m128 behind = zero;
        for (int g = 0; g < groups; ++g)
        {
            // Signed distance of the box centre from four planes at once; the radius below is how
            // far the box reaches along each normal.
            const __m128 distance = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx[g], cx), _mm_mul_ps(ny[g], cy)), _mm_mul_ps(nz[g], cz)), d[g]);
            const __m128 radius = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax[g], ex), _mm_mul_ps(ay[g], ey)), _mm_mul_ps(az[g], ez));
            // A box is outside once it lies wholly behind one plane. With normal (1,0,0) and d 0,
            // a centre at x = -3 with extent 2 gives -3 + 2 = -1 and is rejected; extent 3 gives
            // 0, which touches the plane and is kept. A NaN compares false, so such a box is kept
            // too.
            behind = _mm_or_ps(behind, _mm_cmplt_ps(_mm_add_ps(distance, radius), zero));
        }
        return _mm_movemask_ps(behind) == 0;
    }
};
#else
struct PlaneRegisters
{
    Vector4f rows[RoundUpSIMDPlaneCount(kMaxCullingPlanes)];
    int rowCount;
    explicit PlaneRegisters(const SceneCullingParameters& parameters) : rowCount(PrepareSIMDPlanes(parameters.cullingPlanes, parameters.cullingPlaneCount, rows)) {}
    bool Intersects(const AABB& box) const { return IntersectAABBSIMDPlanes(box, rows, rowCount); }
};
#endif

// The node's own conditions that need no LOD data: most nodes pass or fail here.
inline bool PassesNodeFlags(const SceneNode& node, const SceneCullingParameters& parameters)
{
    // The layer bound has to be tested before the shift, because shifting a 32-bit mask by 32 or
    // more is undefined. With mask binary 101, layer 2 passes and layer 1 does not.
    return node.layer < static_cast<uint32_t>(kNumLayers) && ((parameters.cullingMask >> node.layer) & 1u) != 0 &&
           (node.sceneMask & parameters.sceneMask) != 0 && node.renderer != nullptr && !node.IsExcluded();
}

// Worker thread: one range into its own slice, in one pass: the node's
// own conditions first (cheap, and they spare the box test), then the box
// against the planes, then the layer's distance.
void CullRange(void* userData, unsigned index)
{
    SourceCullingJob& job = *static_cast<SourceCullingJob*>(userData);
    const SceneCullingParameters& parameters = *job.parameters;
    const JobRange& range = job.ranges[index];
    const int first = static_cast<int>(range.start);
    const int end = first + static_cast<int>(range.count);
    const SceneNode* nodes = job.source->nodes;
    const AABB* bounds = job.source->bounds;
    const PlaneRegisters planes(parameters);
    const bool layerDistances = parameters.layerCullMode == kLayerCullPlanar || parameters.layerCullMode == kLayerCullSpherical;
    // The slice starts at the range's own first index. A range cannot write more entries than it
    // has nodes, so slices of different ranges never overlap.
    int32_t* out = job.output->indices + first;
    int32_t written = 0;
    for (int i = first; i < end; ++i)
    {
        const SceneNode& node = nodes[i];
        // Shadows-only renderers are dropped here because this list holds what the camera itself
        // sees.
        if (!PassesNodeFlags(node, parameters) || node.GetShadowCastingMode() == kShadowCastingShadowsOnly)
            continue;
        // Group 0 means no LOD group, so the costlier LOD test is spared for those nodes.
        if (node.GetLODGroup() != 0 && !IsNodeVisible(node, parameters))
            continue;
        if (!planes.Intersects(bounds[i]))
            continue;
        if (layerDistances && !PassesLayerCullDistance(node, bounds[i], parameters))
            continue;
        // The stored index counts from the start of the source, not of the range, so CombineRanges
        // can move entries without adjusting them.
        out[written++] = i;
    }
    job.written[index] = written;
}

// Worker thread, after every range: the slices moved together in order.
void CombineRanges(void* userData)
{
    SourceCullingJob* job = static_cast<SourceCullingJob*>(userData);
    int32_t* indices = job->output->indices;
    int32_t size = 0;
    for (int i = 0; i < job->rangeCount; ++i)
    {
        const int32_t start = static_cast<int32_t>(job->ranges[i].start);
        // The target never lies past the slice's start, so slices still to be moved stay intact,
        // but the two areas can overlap, hence memmove. Ranges starting at 0 and 256 that wrote
        // 100 and 50 entries: the second moves from 256 to 100 and the size becomes 150.
        if (start != size && job->written[i] > 0)
            std::memmove(indices + size, indices + start, static_cast<size_t>(job->written[i]) * sizeof(int32_t));
        size += job->written[i];
    }
    job->output->size = size;
    // The record was built with placement new in labelled memory, so it is destroyed and freed by
    // hand. Nothing may touch it after this step.
    job->~SourceCullingJob();
    FreeWithLabel(job, kMemTempJobAlloc);
}

// Ownership passes to the scheduled work: CombineRanges frees the record, so each one made must be
// scheduled with that combine function.
SourceCullingJob* MakeJob(const SceneCullingParameters& parameters, int source, IndexList& output)
{
    void* memory = AllocateWithLabel(sizeof(SourceCullingJob), alignof(SourceCullingJob), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    SourceCullingJob* job = new (memory) SourceCullingJob();
    job->parameters = &parameters;
    job->source = &parameters.renderers[source];
    job->output = &output;
    job->rangeCount = SplitIntoJobRanges(job->ranges, job->source->count, kMinimumRenderersPerCullingJob);
    return job;
}

// Decides whether a source gets jobs at all. The schedule functions rely on it before MakeJob,
// which checks nothing itself.
bool IsCullable(const SceneCullingParameters& parameters, int source, const IndexList& output)
{
    const CullingSource& input = parameters.renderers[source];
    // A list without room for every node of its source would be written past.
    return input.count > 0 && input.nodes != nullptr && input.bounds != nullptr && output.indices != nullptr && output.reservedSize >= input.count;
}
}

void ScheduleSceneJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, const JobFence& dependsOn, JobFunc combine)
{
    if (GetJobQueue() != nullptr)
    {
        ScheduleJobForEachDepends(fence, function, userData, count, dependsOn, combine);
        return;
    }
    // The direct path neither waits for dependsOn nor touches the fence; the work is complete on
    // return. The combine function runs even for a count of 0, as it may own the user data.
    for (int i = 0; i < count; ++i)
        function(userData, static_cast<unsigned>(i));
    if (combine != nullptr)
        combine(userData);
}

// Overwrites the lists without freeing them, so an output that still holds memory must go through
// FreeCullingOutput first.
void AllocateCullingOutput(CullingOutput& output, const SceneCullingParameters& parameters)
{
    for (int source = 0; source < kCullingSourceCount; ++source)
    {
        const int32_t count = parameters.renderers[source].count;
        IndexList& list = output.visible[source];
        list.size = 0;
        list.reservedSize = count > 0 ? count : 0;
        list.indices = count > 0 ? static_cast<int32_t*>(AllocateWithLabel(static_cast<size_t>(count) * sizeof(int32_t), alignof(int32_t),
                                                                             kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__))
                                 : nullptr;
    }
}

void FreeCullingOutput(CullingOutput& output)
{
    for (IndexList& list : output.visible)
    {
        if (list.indices != nullptr)
            FreeWithLabel(list.indices, kMemTempJobAlloc);
        // The reset drops the freed pointer along with the old size and capacity.
        list = IndexList();
    }
}

void ScheduleSourceCullingJobs(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& parameters, int source, IndexList& output)
{
    // Cleared before the checks, so a source that is skipped reads as an empty list.
    output.size = 0;
    if (source < 0 || source >= kCullingSourceCount || !IsCullable(parameters, source, output))
        return;
    SourceCullingJob* job = MakeJob(parameters, source, output);
    ScheduleSceneJobForEach(fence, &CullRange, job, job->rangeCount, dependsOn, &CombineRanges);
}

void ScheduleRendererCullingJobs(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& parameters, CullingOutput& output)
{
    int groups = 0;
    for (int source = 0; source < kCullingSourceCount; ++source)
    {
        output.visible[source].size = 0;
        // The fence set is opened with its number of groups, so they are counted before any job is
        // made.
        groups += IsCullable(parameters, source, output.visible[source]) ? 1 : 0;
    }
    if (groups == 0)
        return;
    if (GetJobQueue() == nullptr)
    {
        for (int source = 0; source < kCullingSourceCount; ++source)
            ScheduleSourceCullingJobs(fence, dependsOn, parameters, source, output.visible[source]);
        return;
    }
    BeginFenceSet(fence, groups);
    for (int source = 0; source < kCullingSourceCount; ++source)
    {
        // The same test as in the counting loop, with its inputs unchanged, so the groups added
        // match the number announced to BeginFenceSet.
        if (!IsCullable(parameters, source, output.visible[source]))
            continue;
        SourceCullingJob* job = MakeJob(parameters, source, output.visible[source]);
        AddToFenceSet(fence, &CullRange, job, job->rangeCount, dependsOn, &CombineRanges);
    }
    KickFenceSet(fence);
}

CullingOutputReadyCallbacks& GetCullingOutputReadyCallbacks()
{
    // Constant initialisation makes the list ready before any code runs, so registration during
    // static start-up finds it usable.
    static constinit CullingOutputReadyCallbacks s_Callbacks;
    return s_Callbacks;
}
