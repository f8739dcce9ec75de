/*
 * Filters the culled renderers in parallel down to those that need a visibility notification.
 * Scheduling allocates an entry array for the largest possible result and a job record shared by
 * all ranges. Each range writes what it keeps at the start of its own slice, then the combine step
 * closes the gaps, publishes the count and frees the record. BuildVisibleRenderersByType reads the
 * entries and so must wait for the sort fence.
 */
#include "Runtime/Camera/VisibleRendererSort.h"

#include <cstring>
#include <new>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RendererVisibilityCallbacks.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// Renderers one sorting range takes at least.
constexpr int kMinimumRenderersPerSortJob = 500;

// Lives from scheduling until CombineSort frees it. Its pointers lead into the CullResults, which
// must therefore stay in place until the sort fence is done. Ranges share it without a lock
// because each writes just its own slice and its own element of written.
struct SortJob
{
    const SceneCullingParameters* parameters;
    const CullingOutput* output;
    VisibleRendererEntry* entries;
    int32_t* entryCount;
    bool typeHasCallbacks[kRendererUpdateTypeCount];
    int32_t written[kMaxParallelForJobs];
};

// Every range computes the same split: the visible counts are only known
// once the culling jobs are done, that is when these jobs run.
int SplitVisible(const CullingOutput& output, JobRange ranges[kMaxParallelForJobs])
{
    int total = 0;
    for (const IndexList& list : output.visible)
        total += list.size;
    return SplitIntoJobRanges(ranges, total, kMinimumRenderersPerSortJob);
}

// Worker thread: one range over the concatenated visible lists, into its
// own slice of the entries (which have room for every source's renderers).
void SortRange(void* userData, unsigned index)
{
    SortJob& job = *static_cast<SortJob*>(userData);
    JobRange ranges[kMaxParallelForJobs];
    const int rangeCount = SplitVisible(*job.output, ranges);
    job.written[index] = 0;
    // The job is scheduled for the maximum number of ranges before the visible total is known, so
    // surplus indices end here with nothing written.
    if (static_cast<int>(index) >= rangeCount)
        return;
    const int32_t first = static_cast<int32_t>(ranges[index].start);
    const int32_t end = first + static_cast<int32_t>(ranges[index].count);
    // A range never keeps more entries than it visits, so it cannot run into the next slice.
    VisibleRendererEntry* out = job.entries + first;
    int32_t written = 0;
    int32_t offset = 0;
    for (int source = 0; source < kCullingSourceCount && offset < end; ++source)
    {
        const IndexList& visible = job.output->visible[source];
        const SceneNode* nodes = job.parameters->renderers[source].nodes;
        // Translates the range into indices of this source's list. With lists of 400 and 900 and a
        // range from 600 to 1100, the first source gives from 600 and to 400, so nothing is
        // visited. The second, at offset 400, gives 200 to 700, the full 500.
        const int32_t from = first > offset ? first - offset : 0;
        const int32_t to = end - offset < visible.size ? end - offset : visible.size;
        for (int32_t i = from; i < to; ++i)
        {
            const SceneNode& node = nodes[visible.indices[i]];
            const uint32_t type = node.renderer->GetRendererType();
            uint32_t flags = (node.cullingFlags & kSceneNodeWillRenderObjectBit) != 0 ? kVisibleRendererWillRender : 0u;
            // The bound check protects the array index. A renderer with a type outside the range
            // can still be kept for its will-render flag.
            if (type < static_cast<uint32_t>(kRendererUpdateTypeCount) && job.typeHasCallbacks[type])
                flags |= kVisibleRendererTypeCallbacks;
            // Renderers without either flag are dropped, which leaves gaps at the ends of the
            // slices.
            if (flags != 0)
                out[written++] = VisibleRendererEntry{&node, type, flags};
        }
        offset += visible.size;
    }
    job.written[index] = written;
}

// Worker thread, after every range: the slices moved together in order.
void CombineSort(void* userData)
{
    SortJob* job = static_cast<SortJob*>(userData);
    JobRange ranges[kMaxParallelForJobs];
    const int rangeCount = SplitVisible(*job->output, ranges);
    int32_t size = 0;
    for (int r = 0; r < rangeCount; ++r)
    {
        const int32_t start = static_cast<int32_t>(ranges[r].start);
        // Source and destination may overlap, hence memmove. With starts 0, 500 and 1000 and 100,
        // 450 and 20 written, the second slice moves to 100 and the third to 550, for a size of
        // 570. Going in ascending order keeps slices not yet moved intact, as size never exceeds
        // the next start.
        if (start != size && job->written[r] > 0)
            std::memmove(job->entries + size, job->entries + start, static_cast<size_t>(job->written[r]) * sizeof(VisibleRendererEntry));
        size += job->written[r];
    }
    *job->entryCount = size;
    // No range is running any more, so the record made by placement new is destroyed and freed
    // here.
    job->~SortJob();
    FreeWithLabel(job, kMemTempJobAlloc);
}
} // namespace

void ScheduleVisibleRendererSort(CullResults& results, const JobFence& dependsOn)
{
    const SceneCullingParameters& parameters = results.sceneCullParameters;
    // Counts all renderers of all sources, since the visible counts do not exist until the culling
    // jobs finish. Negative counts add nothing.
    int32_t capacity = 0;
    for (const CullingSource& source : parameters.renderers)
        capacity += source.count > 0 ? source.count : 0;
    // Reset before the early return, so an empty scene leaves no entries for
    // BuildVisibleRenderersByType to walk.
    results.visibleEntryCount = 0;
    if (capacity == 0)
        return;
    results.visibleEntries = static_cast<VisibleRendererEntry*>(AllocateWithLabel(sizeof(VisibleRendererEntry) * static_cast<size_t>(capacity),
                                                                                  alignof(VisibleRendererEntry), kMemTempJobAlloc, kAllocateOptionNone,
                                                                                  __FILE__, __LINE__));
    void* memory = AllocateWithLabel(sizeof(SortJob), alignof(SortJob), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    SortJob* job = new (memory) SortJob();
    job->parameters = &parameters;
    job->output = &results.output;
    job->entries = results.visibleEntries;
    job->entryCount = &results.visibleEntryCount;
    // Read here, on the main thread: callbacks register on it.
    for (int type = 0; type < kRendererUpdateTypeCount; ++type)
        job->typeHasCallbacks[type] = GetRendererVisibilityCallbacks(static_cast<uint32_t>(type))->GetCount() > 0;
    ScheduleSceneJobForEach(results.sortFence, &SortRange, job, kMaxParallelForJobs, dependsOn, &CombineSort);
}

void BuildVisibleRenderersByType(CullResults& results)
{
    for (int32_t i = 0; i < results.visibleEntryCount; ++i)
    {
        const VisibleRendererEntry& entry = results.visibleEntries[i];
        // The callbacks flag is set only for types that passed the bound check, which makes the
        // type a valid index here. Entries kept solely for will-render are passed over.
        if ((entry.flags & kVisibleRendererTypeCallbacks) != 0 && !entry.node->IsExcluded())
            results.visibleRenderersByType[entry.type].push_back(entry.node->renderer);
    }
}
