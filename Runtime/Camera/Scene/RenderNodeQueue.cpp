/*
 * Turns the lists of visible renderers into one packed array of render nodes. Schedule reserves a
 * slot per renderer and splits the concatenated lists into ranges; RunRange fills each range's own
 * slots on workers and notes the renderers that need the main thread; Combine then closes the
 * gaps. Finish waits for that, adds the noted renderers and the projectors behind the packed
 * nodes, trims the array and frees the job. A scheduled job needs exactly one Finish, and the
 * queue, index lists, scene nodes and LOD data have to stay alive until then.
 */
#include "Runtime/Camera/Scene/RenderNodeQueue.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/LODCrossFade.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobRangeBlocks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// What one renderer type registered. The worker function is used only when a main-thread function
// is there too; create and destroy bracket the type's scratch data from Schedule to Finish.
struct PrepareEntry
{
    RenderNodePrepareFunction mainThread = nullptr;
    RenderNodePrepareFunction worker = nullptr;
    RenderNodeScratchCreate create = nullptr;
    RenderNodeScratchDestroy destroy = nullptr;
};

PrepareEntry s_PrepareRegistry[kRenderNodePrepareTypeCount];
std::atomic<bool> s_ReportedRefusedWrite{false};

void ReportRefusedWrite()
{
    // exchange returns the old value, so of several racing workers just one sees false and logs.
    // Later refusals stay silent for the rest of the process.
    if (!s_ReportedRefusedWrite.exchange(true))
        ErrorString("A render node fill wrote past its node slot; the extra nodes are dropped");
}

uint64_t FollowUp(int32_t list, int32_t visibleIndex)
{
    // The list goes in the high half and the index in the low half: list 2, index 5 gives
    // 0x0000000200000005, which Finish splits again. The inner casts to uint32_t keep a sign from
    // spreading into the other half.
    return (static_cast<uint64_t>(static_cast<uint32_t>(list)) << 32) | static_cast<uint32_t>(visibleIndex);
}

// Worker thread: renderers of types without a main-thread function, and of
// types the registry cannot hold, go to the main thread; a renderer whose
// node is pending removal gives nothing.
void DeferRun(RenderNodePrepareContext& context)
{
    for (; context.position < context.end; ++context.position)
    {
        // An excluded renderer leaves its reserved slot unwritten; Combine closes such gaps.
        if (!context.SceneNodeAt(context.position).IsExcluded())
            RenderNodePrepareJob::AppendRendererReference(context);
    }
}

// Main thread: the renderers' own fill, each into its one slot.
void DefaultMainThreadFill(RenderNodePrepareContext& context)
{
    for (; context.position < context.end; ++context.position)
    {
        const SceneNode& node = context.SceneNodeAt(context.position);
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr)
            continue;
        const float fade = context.LODFadeOf(node);
        if (context.writeCursor >= context.writeLimit)
        {
            ReportRefusedWrite();
            continue;
        }
        const RenderNodeFillRequest request{renderer, fade, context.writeCursor, context.allocator};
        // The slot counts as used only if the renderer returns the index it was given. With any
        // other result the cursor stays and the next renderer gets the same slot.
        if (renderer->FillRenderNode(*context.queue, request) == context.writeCursor)
            ++context.writeCursor;
    }
}

int32_t TypeIndexOf(const BaseRenderer* renderer)
{
    // -1 lies outside the registry, so a null renderer takes the fallback on both threads:
    // DeferRun passes it on and DefaultMainThreadFill skips it.
    return renderer != nullptr ? renderer->GetRendererType() : -1;
}

// The release callback first: it may rely on the node's sheet and materials.
void ReleaseNode(RenderNodeQueue& queue, RenderNode& node, int32_t index)
{
    if (node.release != nullptr)
        node.release(queue, index);
    if (node.customProperties != nullptr)
        node.customProperties->Release();
    // The array itself lies in the queue's pages, so only the material references are dropped
    // here.
    if (node.materials != nullptr)
    {
        for (int32_t m = 0; m < node.materialCount; ++m)
            ReleaseSharedMaterialData(node.materials[m].material);
    }
}
}

RenderNodeProjectorSource& GetRenderNodeProjectorSource()
{
    static RenderNodeProjectorSource s_Source;
    return s_Source;
}

void RegisterRenderNodePrepareCallbacks(int32_t rendererType, RenderNodePrepareFunction mainThread, RenderNodePrepareFunction worker,
                                        RenderNodeScratchCreate create, RenderNodeScratchDestroy destroy)
{
    if (rendererType < 0 || rendererType >= kRenderNodePrepareTypeCount)
    {
        ErrorString("RegisterRenderNodePrepareCallbacks: renderer type out of range");
        return;
    }
    // Replaces the type's whole entry without a lock. Workers read the registry while they run,
    // and Finish destroys scratch data through the entry found then, so register only while no
    // prepare job is between Schedule and Finish.
    s_PrepareRegistry[rendererType] = PrepareEntry{mainThread, worker, create, destroy};
}

RenderNodeQueue::RenderNodeQueue(MemoryLabel label) : m_Nodes(label), m_Pages("RenderNodeQueue", label), m_LightPairs(label), m_LightOffsets(label), m_SortOverrides(label) {}

RenderNodeQueue::~RenderNodeQueue()
{
    Cleanup();
}

RenderNode* RenderNodeQueue::GetNodeForWrite(int32_t index)
{
    // The window is half-open: 7 to 8 admits slot 7 alone. After Cleanup or SetWriteWindow(0, 0)
    // it is empty and every index is refused.
    if (index < m_WriteBegin || index >= m_WriteEnd || index >= GetNodeCount())
    {
        ReportRefusedWrite();
        return nullptr;
    }
    return &m_Nodes[index];
}

int32_t RenderNodeQueue::AppendNodes(int32_t count)
{
    const int32_t first = GetNodeCount();
    if (count <= 0)
        return first;
    // Zero bytes give null pointers, which ReleaseNode skips, but index fields that use -1 for
    // none start as 0 and have to be set by the caller. Growing the array can move it, so node
    // pointers taken earlier are no longer valid.
    RenderNode zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof(RenderNode));
    m_Nodes.resize_initialized(static_cast<size_t>(first + count), zero);
    return first;
}

void RenderNodeQueue::Cleanup()
{
    // The nodes go first: their material arrays lie in the pages freed below, and a release
    // callback may still look its node up in the queue.
    for (int32_t i = 0; i < GetNodeCount(); ++i)
        ReleaseNode(*this, m_Nodes[i], i);
    m_Nodes.clear();
    m_Pages.FreeAllPages();
    m_LightPairs.clear();
    m_LightOffsets.clear();
    m_SortOverrides.clear();
    m_PreparedCount = 0;
    m_ProjectorNodeCount = 0;
    m_WriteBegin = m_WriteEnd = 0;
}

float RenderNodePrepareContext::LODFadeOf(const SceneNode& node) const
{
    // Group 0 counts as no LOD group. That case, and missing LOD data, gives 0, meaning no fade.
    const uint32_t group = node.GetLODGroup();
    if (group == 0 || node.lodMask == 0 || lodData == nullptr || group >= lodData->groupCount || lodData->activeMasks == nullptr ||
        lodData->fades == nullptr)
        return 0.0f;
    // With active levels 0b011 and a fade of 0.3, a renderer in level mask 0b001 gets 0.3 and one
    // in 0b010 gets 0.7.
    return CalculateLODCrossFade(node.lodMask, lodData->activeMasks[group], lodData->fades[group]);
}

void RenderNodePrepareJob::AppendRendererReference(RenderNodePrepareContext& context)
{
    // Each range has its own follow-up list, so workers need no lock here. The position is stored
    // rather than the renderer, because the main-thread fill also needs the scene node.
    context.followUps->push_back(FollowUp(context.currentList, context.position));
}

RenderNodePrepareJob* RenderNodePrepareJob::Schedule(RenderNodeQueue& queue, const RenderNodeSourceList lists[kCullingSourceCount],
                                                     const SceneNode* const listNodes[kCullingSourceCount], const RenderNodeLODData* lodData,
                                                     uint32_t flags, const JobFence& dependsOn)
{
    // The counts are read right here, before dependsOn has completed, so they must already be
    // final; the indices themselves are first read by the workers.
    int32_t total = 0;
    for (int i = 0; i < kCullingSourceCount; ++i)
    {
        if (lists[i].count > 0 && lists[i].indices != nullptr && listNodes[i] != nullptr)
            total += lists[i].count;
    }
    // Without renderers there is no job and the queue is not touched. Finish accepts the null and
    // returns false.
    if (total == 0)
        return nullptr;

    void* memory = AllocateWithLabel(sizeof(RenderNodePrepareJob), alignof(RenderNodePrepareJob), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    RenderNodePrepareJob* job = new (memory) RenderNodePrepareJob();
    job->queue = &queue;
    job->lodData = lodData;
    job->flags = flags;
    if ((flags & kRenderNodePrepareProbes) != 0)
        FillLightingSnapshot(job->lighting);
    job->total = total;
    // Has to be read before Cleanup below resets it to 0.
    job->preparedAtSchedule = queue.m_PreparedCount;
    for (int i = 0; i < kCullingSourceCount; ++i)
    {
        const bool used = lists[i].count > 0 && lists[i].indices != nullptr && listNodes[i] != nullptr;
        job->lists[i] = used ? lists[i] : RenderNodeSourceList();
        job->listNodes[i] = used ? listNodes[i] : nullptr;
    }
    // One scratch object per type, shared by all ranges, so worker functions of the same type can
    // use it at the same time.
    for (int type = 0; type < kRenderNodePrepareTypeCount; ++type)
    {
        if (s_PrepareRegistry[type].create != nullptr)
            job->scratch[type] = s_PrepareRegistry[type].create();
    }

    // One slot per renderer up front (and one per projector), so workers
    // never grow the array. A queue used before starts again.
    queue.Cleanup();
    const RenderNodeProjectorSource& projectors = GetRenderNodeProjectorSource();
    const int32_t projectorCount = (flags & kRenderNodePrepareProjectors) != 0 && projectors.count != nullptr ? projectors.count() : 0;
    // The contexts below point straight into this array, so it must not be resized while the
    // workers run.
    queue.m_Nodes.resize_initialized(static_cast<size_t>(total) + static_cast<size_t>(projectorCount > 0 ? projectorCount : 0), RenderNode());

    JobRange ranges[kMaxParallelForJobs];
    job->rangeCount = SplitIntoJobRanges(ranges, total, kMinimumRenderersPerPrepareJob);
    job->ranges = static_cast<Range*>(AllocateWithLabel(sizeof(Range) * static_cast<size_t>(job->rangeCount), alignof(Range), kMemTempJobAlloc,
                                                         kAllocateOptionNone, __FILE__, __LINE__));
    for (int r = 0; r < job->rangeCount; ++r)
    {
        // The ranges lie in raw memory and are constructed in place; Finish has to destroy them by
        // hand before freeing it.
        Range* range = new (&job->ranges[r]) Range(queue);
        range->start = static_cast<int32_t>(ranges[r].start);
        range->count = static_cast<int32_t>(ranges[r].count);
        RenderNodePrepareContext& context = range->context;
        context.queue = &queue;
        context.nodes = queue.m_Nodes.data();
        context.writeCursor = range->start;
        context.position = 0;
        context.end = 0;
        context.currentList = 0;
        context.listNodes = nullptr;
        context.lists = job->lists;
        context.lodData = lodData;
        context.allocator = &range->allocator;
        context.followUps = &range->followUps;
        context.scratch = job->scratch;
        // A range owns as many slots as it has renderers: one of 64 renderers starting at 128
        // writes slots 128 to 191. Workers therefore never share a slot.
        context.writeLimit = range->start + range->count;
        context.flags = flags;
        context.lighting = &job->lighting;
    }
    ScheduleSceneJobForEach(job->fence, &RunRange, job, job->rangeCount, dependsOn, &Combine);
    return job;
}

// Worker thread: one range over the concatenation of the lists.
void RenderNodePrepareJob::RunRange(void* userData, unsigned index)
{
    RenderNodePrepareJob& job = *static_cast<RenderNodePrepareJob*>(userData);
    Range& range = job.ranges[index];
    RenderNodePrepareContext& context = range.context;
    RenderNodePrepareFunction dispatch[kRenderNodePrepareTypeCount];
    for (int type = 0; type < kRenderNodePrepareTypeCount; ++type)
    {
        const PrepareEntry& entry = s_PrepareRegistry[type];
        // A worker function may pass single renderers on to the main thread, so it runs only if a
        // main-thread function can take them. A type with just a worker function is deferred whole
        // and gets the default fill in Finish.
        dispatch[type] = entry.mainThread != nullptr && entry.worker != nullptr ? entry.worker : &DeferRun;
    }
    const int32_t rangeEnd = range.start + range.count;
    int32_t offset = 0;
    for (int list = 0; list < kCullingSourceCount; ++list)
    {
        const int32_t count = job.lists[list].count;
        // Intersects the range with this list's stretch of the concatenation, then makes it
        // relative to the list. With lists of 100 and 50, a range of 40 from 80 covers positions
        // 80 to 99 of the first and 0 to 19 of the second.
        const int32_t first = range.start > offset ? range.start : offset;
        const int32_t last = rangeEnd < offset + count ? rangeEnd : offset + count;
        offset += count;
        if (count == 0 || first >= last)
            continue;
        context.currentList = list;
        context.listNodes = job.listNodes[list];
        context.position = first - (offset - count);
        const int32_t listEnd = last - (offset - count);
        while (context.position < listEnd)
        {
            // One call per run of equal types.
            const int32_t type = TypeIndexOf(context.RendererAt(context.position));
            int32_t runEnd = context.position + 1;
            while (runEnd < listEnd && TypeIndexOf(context.RendererAt(runEnd)) == type)
                ++runEnd;
            context.end = runEnd;
            RenderNodePrepareFunction function = type >= 0 && type < kRenderNodePrepareTypeCount ? dispatch[type] : &DeferRun;
            function(context);
            // A function that stops early would be called again forever.
            if (context.position < runEnd)
                context.position = runEnd;
            if (context.writeCursor > context.writeLimit)
            {
                ReportRefusedWrite();
                // Pulled back so that Combine does not count the next range's slots as part of
                // this one.
                context.writeCursor = context.writeLimit;
            }
        }
    }
}

// Worker thread, after every range: the nodes moved together.
void RenderNodePrepareJob::Combine(void* userData)
{
    RenderNodePrepareJob& job = *static_cast<RenderNodePrepareJob*>(userData);
    RenderNode* nodes = job.queue->m_Nodes.data();
    JobRange written[kMaxParallelForJobs];
    for (int r = 0; r < job.rangeCount; ++r)
    {
        const Range& range = job.ranges[r];
        written[r] = JobRange{static_cast<uint64_t>(range.start), static_cast<uint64_t>(range.context.writeCursor - range.start),
                              static_cast<uint64_t>(job.rangeCount)};
    }
    // Holes at the end of a range are filled with nodes from the back. If ranges starting at 0, 10
    // and 20 wrote 8, 10 and 6 nodes, slots 8 and 9 are filled and the 24 nodes end up in slots 0
    // to 23. Moved nodes lose their place in the visible order.
    for (int r = 0; r + 1 < job.rangeCount; ++r)
    {
        while (written[r].start + written[r].count < written[r + 1].start)
        {
            const int64_t taken = TakeFromBackOfJobRanges(written, job.rangeCount, r);
            if (taken < 0)
                break;
            const uint64_t slot = written[r].start + written[r].count;
            nodes[slot] = nodes[taken];
            // The plain copy hands over the node's references, so the old slot is emptied;
            // otherwise both slots would release the same sheet and materials.
            nodes[taken] = RenderNode();
            written[r].count++;
        }
    }
    job.queue->m_PreparedCount = static_cast<int32_t>(GetJobRangesEnd(written, job.rangeCount));
}

bool RenderNodePrepareJob::Finish(RenderNodePrepareJob* job)
{
    if (job == nullptr)
        return false;
    // After this no worker touches the job, so the follow-up lists and the prepared count can be
    // read without a lock.
    SyncFence(job->fence);
    RenderNodeQueue& queue = *job->queue;

    RenderNodePrepareFunction dispatch[kRenderNodePrepareTypeCount];
    for (int type = 0; type < kRenderNodePrepareTypeCount; ++type)
        dispatch[type] = s_PrepareRegistry[type].mainThread != nullptr ? s_PrepareRegistry[type].mainThread : &DefaultMainThreadFill;

    int32_t cursor = queue.m_PreparedCount;
    // The renderer count, not the array size: the slots beyond it are reserved for projectors.
    const int32_t capacity = job->total;
    for (int r = 0; r < job->rangeCount; ++r)
    {
        Range& range = job->ranges[r];
        RenderNodePrepareContext& context = range.context;
        for (uint64_t followUp : range.followUps)
        {
            const int32_t list = static_cast<int32_t>(followUp >> 32);
            const int32_t visibleIndex = static_cast<int32_t>(followUp & 0xFFFFFFFFu);
            if (cursor >= capacity)
            {
                ReportRefusedWrite();
                break;
            }
            context.currentList = list;
            context.listNodes = job->listNodes[list];
            context.position = visibleIndex;
            context.end = visibleIndex + 1;
            context.writeCursor = cursor;
            // A fill can write through the context or through GetNodeForWrite, so both limits are
            // set to the same single slot.
            context.writeLimit = cursor + 1;
            queue.SetWriteWindow(cursor, cursor + 1);
            const int32_t type = TypeIndexOf(context.RendererAt(visibleIndex));
            RenderNodePrepareFunction function = type >= 0 && type < kRenderNodePrepareTypeCount ? dispatch[type] : &DefaultMainThreadFill;
            function(context);
            // A follow-up advances the cursor by 0 or 1, whatever the function reports: from 40, a
            // cursor of 43 counts as 41 and one of 38 as 40.
            cursor = context.writeCursor > cursor + 1 ? cursor + 1 : (context.writeCursor < cursor ? cursor : context.writeCursor);
        }
    }
    queue.m_PreparedCount = cursor;

    queue.m_ProjectorNodeCount = 0;
    const RenderNodeProjectorSource& projectors = GetRenderNodeProjectorSource();
    if ((job->flags & kRenderNodePrepareProjectors) != 0 && projectors.count != nullptr && projectors.append != nullptr)
    {
        // Asked again because the number may differ from the one at Schedule; the check against
        // the node count below stops at the reserved slots.
        const int32_t count = projectors.count();
        for (int32_t p = 0; p < count; ++p)
        {
            // A projector that adds no node leaves its slot to the next one.
            const int32_t index = queue.m_PreparedCount + queue.m_ProjectorNodeCount;
            if (index >= queue.GetNodeCount())
                break;  // more projectors than were reserved for
            queue.SetWriteWindow(index, index + 1);
            if (projectors.append(queue, p, index))
                ++queue.m_ProjectorNodeCount;
        }
    }
    // Closes the window, so GetNodeForWrite refuses any write after the fill.
    queue.SetWriteWindow(0, 0);
    // The slots left over were never written: they hold nothing to release.
    queue.m_Nodes.resize_initialized(static_cast<size_t>(queue.m_PreparedCount + queue.m_ProjectorNodeCount), RenderNode());

    // Only now, because the main-thread fills above could still use the scratch data through their
    // contexts.
    for (int type = 0; type < kRenderNodePrepareTypeCount; ++type)
    {
        if (job->scratch[type] != nullptr && s_PrepareRegistry[type].destroy != nullptr)
            s_PrepareRegistry[type].destroy(job->scratch[type]);
    }
    const bool changed = queue.GetNodeCount() != job->preparedAtSchedule;
    // Undoes the in-place construction from Schedule: destructors first, then the memory. The
    // caller's job pointer is dead afterwards.
    for (int r = 0; r < job->rangeCount; ++r)
        job->ranges[r].~Range();
    FreeWithLabel(job->ranges, kMemTempJobAlloc);
    job->~RenderNodePrepareJob();
    FreeWithLabel(job, kMemTempJobAlloc);
    return changed;
}

void PrepareRenderNodes(const CullingOutput& output, const SceneNode* const listNodes[kCullingSourceCount], const RenderNodeLODData* lodData,
                        uint32_t flags, RenderNodeQueue& queue)
{
    RenderNodeSourceList lists[kCullingSourceCount];
    for (int i = 0; i < kCullingSourceCount; ++i)
        lists[i] = RenderNodeSourceList{output.visible[i].indices, output.visible[i].size, 0};
    // Finishing at once blocks until the workers are done and runs the main-thread fills here, so
    // this belongs on the main thread, with culling already complete.
    RenderNodePrepareJob::Finish(RenderNodePrepareJob::Schedule(queue, lists, listNodes, lodData, flags));
}
