#include "Runtime/Camera/Scene/SceneCullingJobs.h"

#include <cstring>
#include <new>

#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
struct SourceCullingJob
{
    const SceneCullingParameters* parameters;
    const CullingSource* source;
    IndexList* output;
    int rangeCount;
    JobRange ranges[kMaxParallelForJobs];
    int32_t written[kMaxParallelForJobs];
};

// Worker thread: one range into its own slice.
void CullRange(void* userData, unsigned index)
{
    SourceCullingJob& job = *static_cast<SourceCullingJob*>(userData);
    const JobRange& range = job.ranges[index];
    const int first = static_cast<int>(range.start);
    const int end = first + static_cast<int>(range.count);
    IndexList slice(job.output->indices + first, 0, static_cast<int32_t>(range.count));
    CullNodesByFrustum(*job.parameters, job.source->bounds, first, end, slice);
    FilterVisibleNodes(*job.parameters, job.source->nodes, job.source->bounds, slice);
    job.written[index] = slice.size;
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
        if (start != size && job->written[i] > 0)
            std::memmove(indices + size, indices + start, static_cast<size_t>(job->written[i]) * sizeof(int32_t));
        size += job->written[i];
    }
    job->output->size = size;
    job->~SourceCullingJob();
    FreeWithLabel(job, kMemTempJobAlloc);
}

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
    for (int i = 0; i < count; ++i)
        function(userData, static_cast<unsigned>(i));
    if (combine != nullptr)
        combine(userData);
}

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
        list = IndexList();
    }
}

void ScheduleSourceCullingJobs(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& parameters, int source, IndexList& output)
{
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
        if (!IsCullable(parameters, source, output.visible[source]))
            continue;
        SourceCullingJob* job = MakeJob(parameters, source, output.visible[source]);
        AddToFenceSet(fence, &CullRange, job, job->rangeCount, dependsOn, &CombineRanges);
    }
    KickFenceSet(fence);
}

CullingOutputReadyCallbacks& GetCullingOutputReadyCallbacks()
{
    static constinit CullingOutputReadyCallbacks s_Callbacks;
    return s_Callbacks;
}
