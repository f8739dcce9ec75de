/*
 * Records which systems have registered for transform changes, keeps a queue of hierarchies with
 * changes still to be seen, and hands those changes to one system at a time. A handle is a bit
 * position: the same bit stands for the system in the registry, in the interest masks and in the
 * per-entry words of a hierarchy. A harvest splits the queue into ranges, runs HarvestRange on
 * them as jobs, waits, and then closes the gaps the jobs left. The free functions at the end work
 * on the one process-wide instance and test for null, because it exists just between runtime
 * initialisation and cleanup.
 */
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"

#include <atomic>
#include <new>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/Transform/TransformJobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
TransformChangeDispatch* s_Dispatch = nullptr;
TransformChangeSystemHandle s_TransformClassSystem = kNoTransformChangeSystem;

void CreateTransformChangeDispatch(void*)
{
    if (s_Dispatch == nullptr)
        s_Dispatch = KESTU_NEW(TransformChangeDispatch, kMemDefault)();
}

void DestroyTransformChangeDispatch(void*)
{
    KESTU_DELETE(s_Dispatch, kMemDefault);
    s_Dispatch = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_DispatchLifetime(&CreateTransformChangeDispatch, &DestroyTransformChangeDispatch,
                                                             kTransformDispatchOrder);
} // namespace

// One block for the whole harvest: the ranges and what every job reads.
struct TransformChangeDispatch::HarvestJobData
{
    // A job reads its range's count as the number of queue slots to visit and overwrites it with
    // the number it kept; CompactQueueAfterHarvest works from that.
    JobRange ranges[kMaxTransformHarvestJobs];
    uint32_t rangeCount;
    TransformChangeDispatch* dispatch;
    uint32_t systemBit;
    uint32_t classSystemBit;
    TransformChangedBatchCallback batchCallback;
    void* userData;
};

TransformChangeDispatch::TransformChangeDispatch() = default;

TransformChangeDispatch* TransformChangeDispatch::Get() { return s_Dispatch; }

// Takes the lowest free slot, so a slot given back through UnregisterSystem is handed out again.
// Interest 5, position and scale, sets the system's bit in masks 0 and 2. Hierarchies work from
// their own copies of the first three masks, which change when CopyDispatchInterestMasks is next
// called for them.
TransformChangeSystemHandle TransformChangeDispatch::RegisterSystem(uint32_t interest)
{
    for (int s = 0; s < kMaxTransformChangeSystems; ++s)
    {
        const uint32_t bit = 1u << s;
        if (m_RegisteredSystems & bit)
            continue;
        m_RegisteredSystems |= bit;
        for (int k = 0; k < kTransformChangeInterestKinds; ++k)
        {
            if (interest & (1u << k))
                m_InterestMasks[k] |= bit;
        }
        return s;
    }
    LogMessageWithLocation("Only up to 32 systems are supported in TransformChangeDispatch", 0, __FILE__, __LINE__, kLogModeError);
    return kNoTransformChangeSystem;
}

void TransformChangeDispatch::UnregisterSystem(TransformChangeSystemHandle& handle)
{
    if (handle == kNoTransformChangeSystem)
        return;
    const uint32_t keep = ~(1u << handle);
    m_RegisteredSystems &= keep;
    for (uint32_t& mask : m_InterestMasks)
        mask &= keep;
    handle = kNoTransformChangeSystem;
}

void TransformChangeDispatch::SetSystemInterested(TransformHierarchy& h, uint32_t index, TransformChangeSystemHandle handle,
                                                  bool interested)
{
    // Systems registered after the hierarchy was made become visible to it here.
    CopyDispatchInterestMasks(h);
    // The handle is a shift count here, so it must be 0 to 31; callers must not pass -1.
    const uint32_t bit = 1u << handle;
    if (interested)
        h.interestedSystems[index] |= bit;
    else
    {
        h.interestedSystems[index] &= ~bit;
        // Recorded changes go too, so that a later harvest does not report an entry the system has
        // dropped. combinedChangedSystems keeps its bit: it is an upper bound over the entries,
        // and a surplus bit costs one list walk that finds nothing.
        h.changedSystems[index] &= ~bit;
    }
}

bool TransformChangeDispatch::IsSystemInterested(const TransformHierarchy& h, uint32_t index, TransformChangeSystemHandle handle) const
{
    return (h.interestedSystems[index] >> handle) & 1u;
}

uint32_t TransformChangeDispatch::GetSystemsInterestedInKind(uint32_t kinds) const
{
    uint32_t systems = 0;
    for (int k = 0; k < kTransformChangeInterestKinds; ++k)
    {
        if (kinds & (1u << k))
            systems |= m_InterestMasks[k];
    }
    return systems;
}

void TransformChangeDispatch::QueueTransformHierarchy(TransformHierarchy& h)
{
    // The index doubles as the queued flag, which keeps a hierarchy from entering the queue twice.
    // Changes for the class system alone do not queue it.
    if (h.dispatchQueueIndex != kTransformDispatchNotQueued || (h.combinedChangedSystems & ~m_ClassSystemBit) == 0)
        return;
    h.dispatchQueueIndex = static_cast<int32_t>(m_Queue.size());
    m_Queue.push_back(&h);
}

// Removes in constant time by moving the last queue element into the hole, so the queue order is
// not stable. The check against m_Queue[position] makes a call for an unqueued hierarchy do
// nothing.
void TransformChangeDispatch::RemoveFromQueue(TransformHierarchy& h)
{
    const int32_t position = h.dispatchQueueIndex;
    if (position < 0 || static_cast<size_t>(position) >= m_Queue.size() || m_Queue[position] != &h)
        return;
    TransformHierarchy* last = m_Queue.back();
    m_Queue[position] = last;
    last->dispatchQueueIndex = position;
    m_Queue.pop_back();
    // Must come after the line that renumbers last: when h is itself the last element, that line
    // has just written a position into it.
    h.dispatchQueueIndex = kTransformDispatchNotQueued;
}

// Job body for one range. Kept hierarchies are packed at the front of the range in place; kept
// cannot exceed the number already visited, so a write does not overtake the read position.
void TransformChangeDispatch::HarvestRange(void* data, unsigned jobIndex)
{
    HarvestJobData& job = *static_cast<HarvestJobData*>(data);
    JobRange& range = job.ranges[jobIndex];
    TransformHierarchy** queue = job.dispatch->m_Queue.data();
    TransformAccess batch[kTransformChangeBatchSize];
    uint32_t batched = 0;
    uint32_t kept = 0;

    for (uint64_t q = range.start; q < range.start + range.count; ++q)
    {
        TransformHierarchy& h = *queue[q];
        // With class bit 0001, system bit 0010 and combined 1011, remaining starts as 1010,
        // becomes 1000 after the harvest, and the hierarchy stays queued for the third system. As
        // the class bit is masked out first, a harvest for the class system itself reports
        // nothing.
        uint32_t remaining = h.combinedChangedSystems & ~job.classSystemBit;
        if (remaining & job.systemBit)
        {
            // Entry 0 is the head of the used list, so this reaches the entries in use and skips
            // the free ones.
            for (int32_t i = 0; i != -1; i = h.nextIndices[i])
            {
                if ((h.changedSystems[i] & job.systemBit) == 0)
                    continue;
                h.changedSystems[i] &= ~job.systemBit;
                batch[batched++] = {&h, static_cast<uint32_t>(i)};
                // A batch may span several hierarchies; it is handed over when full, and the
                // remainder goes out after the loop.
                if (batched == kTransformChangeBatchSize)
                {
                    job.batchCallback(job.userData, jobIndex, batch, batched);
                    batched = 0;
                }
            }
            // Dropping the class system bit here is deliberate: a harvest of
            // any real system consumes it along with its own bit.
            remaining &= ~job.systemBit;
            h.combinedChangedSystems = remaining;
        }
        if (remaining != 0)
        {
            // The final position is unknown while other ranges are still running, so a marker
            // stands in until the compaction renumbers the queue.
            h.dispatchQueueIndex = kTransformDispatchKeptByHarvest;
            queue[range.start + kept++] = &h;
        }
        else
            h.dispatchQueueIndex = kTransformDispatchNotQueued;
    }
    if (batched > 0)
        job.batchCallback(job.userData, jobIndex, batch, batched);
    range.count = kept;
}

// Fills the gap behind each range with hierarchies from the end of the last range that still has
// some. With ranges starting at 0, 4 and 8 that kept 2, 4 and 3, slots 10 and 9 move to 2 and 3,
// the counts become 4, 4 and 1, and the queue ends at length 9. The ranges must adjoin and be in
// rising order.
void TransformChangeDispatch::CompactQueueAfterHarvest(HarvestJobData& job)
{
    JobRange* ranges = job.ranges;
    const uint32_t rangeCount = job.rangeCount;
    for (uint32_t j = 0; j + 1 < rangeCount; ++j)
    {
        while (ranges[j].start + ranges[j].count < ranges[j + 1].start)
        {
            uint32_t donor = rangeCount - 1;
            while (donor > j && ranges[donor].count == 0)
                --donor;
            // Nothing is left behind range j, so its own end is the end of the queue.
            if (donor == j)
                break;
            JobRange& from = ranges[donor];
            m_Queue[ranges[j].start + ranges[j].count] = m_Queue[from.start + from.count - 1];
            --from.count;
            ++ranges[j].count;
        }
    }
    // The end of the last non-empty range is the new length, because the ranges before it have
    // been filled up by now.
    uint32_t length = 0;
    for (uint32_t j = 0; j < rangeCount; ++j)
    {
        if (ranges[j].count > 0)
            length = static_cast<uint32_t>(ranges[j].start + ranges[j].count);
    }
    m_Queue.resize_uninitialized(length);
    for (uint32_t q = 0; q < length; ++q)
        m_Queue[q]->dispatchQueueIndex = static_cast<int32_t>(q);
}

void TransformChangeDispatch::GetAndClearChangedAsBatchedJobs(TransformChangeSystemHandle handle,
                                                              TransformChangedBatchCallback batchCallback, void* userData,
                                                              TransformChangedCompletionCallback completion)
{
    if (m_Queue.empty() || handle == kNoTransformChangeSystem)
    {
        // Completion is called even when there is nothing to harvest, so a caller can rely on it.
        if (completion != nullptr)
            completion(userData);
        return;
    }

    void* block = AllocateWithLabel(sizeof(HarvestJobData), alignof(HarvestJobData), kMemTempJobAlloc, kAllocateOptionNone,
                                    __FILE__, __LINE__);
    HarvestJobData* job = new (block) HarvestJobData();
    job->rangeCount = SplitTransformJobRanges(static_cast<uint32_t>(m_Queue.size()), job->ranges);
    job->dispatch = this;
    job->systemBit = 1u << handle;
    job->classSystemBit = m_ClassSystemBit;
    job->batchCallback = batchCallback;
    job->userData = userData;

    // Waiting here is what lets the block be freed below and lets userData be a local of the
    // caller, as in GetAndClearChanged.
    RunTransformJobsAndWait(&HarvestRange, job, job->rangeCount);
    CompactQueueAfterHarvest(*job);

    if (completion != nullptr)
        completion(userData);
    job->~HarvestJobData();
    FreeWithLabel(block, kMemTempJobAlloc);
}

namespace
{
struct ChangedArrayOutput
{
    TransformAccess* pairs;
    std::atomic<uint32_t> count{0};
};

void CopyBatchToArray(void* userData, uint32_t, const TransformAccess* pairs, uint32_t count)
{
    ChangedArrayOutput& output = *static_cast<ChangedArrayOutput*>(userData);
    // Reserves a stretch of the array for this batch: after batches of 32 and 5 the next one
    // starts at 37. Relaxed order is enough for handing out distinct slots.
    const uint32_t at = output.count.fetch_add(count, std::memory_order_relaxed);
    for (uint32_t i = 0; i < count; ++i)
        output.pairs[at + i] = pairs[i];
}
} // namespace

size_t TransformChangeDispatch::GetAndClearChanged(TransformChangeSystemHandle handle, dynamic_array<TransformAccess>& changed)
{
    if (handle == kNoTransformChangeSystem)
    {
        changed.clear();
        return 0;
    }
    const uint32_t bit = 1u << handle;
    // Counts the used entries of the hierarchies that may hold a change. CopyBatchToArray does no
    // bounds check, so this must not be less than the number of pairs reported.
    size_t bound = 0;
    for (const TransformHierarchy* h : m_Queue)
    {
        if (h->combinedChangedSystems & bit)
            bound += h->GetUsedCount();
    }
    // Sized before the jobs start because they write through a raw pointer, which growth could
    // invalidate; trimmed to the real count afterwards.
    changed.resize_initialized(bound);
    ChangedArrayOutput output;
    output.pairs = changed.data();
    GetAndClearChangedAsBatchedJobs(handle, &CopyBatchToArray, &output, nullptr);
    changed.resize_initialized(output.count.load(std::memory_order_relaxed));
    return changed.size();
}

void QueueTransformHierarchy(TransformHierarchy& hierarchy)
{
    if (s_Dispatch != nullptr)
        s_Dispatch->QueueTransformHierarchy(hierarchy);
}

void RemoveFromTransformChangeQueue(TransformHierarchy& hierarchy)
{
    if (s_Dispatch != nullptr)
        s_Dispatch->RemoveFromQueue(hierarchy);
}

void CopyDispatchInterestMasks(TransformHierarchy& hierarchy)
{
    if (s_Dispatch == nullptr)
    {
        // With no dispatch there are no systems, and zero masks make later change marking record
        // nothing.
        hierarchy.positionInterestSystems = hierarchy.rotationInterestSystems = hierarchy.scaleInterestSystems = 0;
        return;
    }
    hierarchy.positionInterestSystems = s_Dispatch->GetInterestMask(0);
    hierarchy.rotationInterestSystems = s_Dispatch->GetInterestMask(1);
    hierarchy.scaleInterestSystems = s_Dispatch->GetInterestMask(2);
}

TransformChangeSystemHandle GetTransformClassSystem() { return s_TransformClassSystem; }

uint32_t GetTransformClassSystemBit()
{
    // Testing for -1 first avoids a negative shift and gives a mask that matches nothing.
    return s_TransformClassSystem == kNoTransformChangeSystem ? 0u : 1u << s_TransformClassSystem;
}

void RegisterTransformClassSystem()
{
    // Needs the dispatch to exist already; a second call keeps the slot from the first.
    if (s_Dispatch == nullptr || s_TransformClassSystem != kNoTransformChangeSystem)
        return;
    s_TransformClassSystem = s_Dispatch->RegisterSystem(kTransformInterestPosition | kTransformInterestRotation | kTransformInterestScale);
    s_Dispatch->SetClassSystemBit(GetTransformClassSystemBit());
}

void UnregisterTransformClassSystem()
{
    if (s_Dispatch == nullptr)
        return;
    // The handle is passed by reference and comes back as -1, so GetTransformClassSystemBit
    // returns 0 and the class can register again.
    s_Dispatch->UnregisterSystem(s_TransformClassSystem);
    s_Dispatch->SetClassSystemBit(0);
}
