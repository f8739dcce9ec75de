/*
 * Starts, feeds and stops two job queues, a main one and a low-priority background one, with
 * fences as the handles to wait on. The schedule calls that take a fence share one path: sync the
 * old fence, resolve the dependency, create and fill a group, then hand it to the queue. Batches
 * hold groups back in a chain and release them together, while a fence set folds several for-each
 * groups into one fence. Callbacks queued from other threads run on whichever thread calls
 * RunMainThreadCallbacks. The system must be created before anything is scheduled.
 */
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"

#include <new>

#include "Runtime/Core/Jobs/JobFreeLists.h"
#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Threads/ThreadLimits.h"
#include "PlatformLayer/Foundation/ProcessorCount.h"

namespace
{
struct BackgroundJobQueue
{
    JobQueue* queue;
    AtomicQueue* callbacks;
    AtomicStack* freeCallbackNodes;
};

// Constant initialisation makes both pointers null before any dynamic initialiser runs, so the
// null checks below hold even during static construction.
constinit JobQueue* s_JobQueue = nullptr;
constinit BackgroundJobQueue* s_Background = nullptr;

int ProcessorCount()
{
    const int count = AvailableProcessorCount();
    return count > 0 ? count : 1;
}

bool IsRealDependency(const JobFence& dependsOn)
{
    return dependsOn.group != nullptr;
}

// A non-empty fence wins even when kJobFlagNoDependency is set. Without one, the flag gives a null
// dependency and its absence gives the queue's root group, with the version that belongs to it.
JobGroup* DependencyFor(JobQueue& queue, const JobFence& dependsOn, int flags, int32_t& version)
{
    if (IsRealDependency(dependsOn))
    {
        version = dependsOn.version;
        return dependsOn.group;
    }
    if ((flags & kJobFlagNoDependency) != 0)
    {
        version = 0;
        return nullptr;
    }
    version = queue.GetRootVersion();
    return queue.GetRootGroup();
}

// Takes the no-dependency bit out, so that what is left can be passed to ScheduleGroup as its
// mode.
int ModeOf(int flags) { return flags & ~kJobFlagNoDependency; }
}

int CalculateJobWorkerCount(int processorCount)
{
    // One processor is left for the thread that schedules; a single-processor machine gives 0 here
    // and is raised to 1 below.
    int workers = processorCount - 1;
    if (workers > kMaxJobWorkers)
        workers = kMaxJobWorkers;
    return workers < 1 ? 1 : workers;
}

void CreateJobSystem()
{
    CreateJobSystemWithWorkers(CalculateJobWorkerCount(ProcessorCount()));
}

void CreateJobSystemWithWorkers(int workerCount)
{
    // A second call changes nothing: the first worker count stays until DestroyJobSystem.
    if (s_JobQueue != nullptr)
        return;
    workerCount = workerCount < 1 ? 1 : (workerCount > kMaxJobWorkers ? kMaxJobWorkers : workerCount);
    // The free lists are set up before either queue and destroyed after both.
    CreateJobFreeLists();
    s_JobQueue = KESTU_NEW(JobQueue, kMemThread)(workerCount, kJobWorkerTempAllocatorSize, -1, "Kestu Job System", "Worker Thread");

    JobQueue* background = KESTU_NEW(JobQueue, kMemJobScheduler)(kBackgroundWorkerCount, kBackgroundWorkerTempAllocatorSize, -1, "BackgroundWorker", "BackgroundWorker");
    background->SetWorkerPriority(kThreadPriorityLowest);
    s_Background = KESTU_NEW(BackgroundJobQueue, kMemThread)(BackgroundJobQueue{background, CreateAtomicQueue(kMemThread), CreateAtomicStack()});
}

void DestroyJobSystem()
{
    if (s_Background != nullptr)
    {
        // Mode 2 lets the background work run out while the main queue still exists. s_Background
        // stays set until the workers have stopped, because a job that is still running may call
        // QueueMainThreadCallback.
        s_Background->queue->Shutdown(2);
        KESTU_DELETE(s_Background->queue, kMemJobScheduler);
        // Callbacks still queued are dropped without being called.
        while (AtomicNode* node = s_Background->callbacks->Dequeue())
            s_Background->freeCallbackNodes->Push(node);
        // Dropped nodes were moved to the free stack, so this one loop deletes queued and spare
        // nodes alike, under the label they were allocated with.
        while (AtomicNode* node = s_Background->freeCallbackNodes->Pop())
            DeleteWithLabel(node, kMemThread);
        DestroyAtomicQueue(s_Background->callbacks, kMemThread);
        DestroyAtomicStack(s_Background->freeCallbackNodes);
        KESTU_DELETE(s_Background, kMemThread);
        s_Background = nullptr;
    }
    if (s_JobQueue != nullptr)
    {
        // Mode 1 stops at once, so jobs that nobody has waited for may never run.
        s_JobQueue->Shutdown(1);
        KESTU_DELETE(s_JobQueue, kMemThread);
        s_JobQueue = nullptr;
    }
    DestroyJobFreeLists();
}

JobQueue* GetJobQueue()
{
    return s_JobQueue;
}

int GetJobWorkerCount()
{
    return s_JobQueue != nullptr ? s_JobQueue->GetWorkerCount() : 0;
}

// Threads that are not workers all get the worker count, so an array indexed by this needs one
// entry more than there are workers.
int GetJobWorkerIndex()
{
    return s_JobQueue != nullptr ? static_cast<int>(s_JobQueue->ThreadSlot()) : 0;
}

void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn, int flags)
{
    // Reusing a fence blocks until its earlier job is complete. It comes before dependsOn is read,
    // so the same fence may be passed for both: by then its job is done and the fence is empty.
    SyncFence(fence);
    int32_t version = 0;
    JobGroup* dependency = DependencyFor(*s_JobQueue, dependsOn, flags, version);
    JobGroup* group = s_JobQueue->CreateGroup(1, dependency, version);
    s_JobQueue->SetSingleJob(group, function, userData);
    fence = s_JobQueue->ScheduleGroup(group, ModeOf(flags));
}

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags)
{
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count, const JobFence& dependsOn, JobFunc combine, int flags)
{
    SyncFence(fence);
    // The fence is left empty and combine is not called.
    if (count <= 0)
        return;
    int32_t version = 0;
    JobGroup* dependency = DependencyFor(*s_JobQueue, dependsOn, flags, version);
    JobGroup* group = s_JobQueue->CreateGroup(count, dependency, version);
    s_JobQueue->SetForEachJobs(group, function, userData, combine);
    fence = s_JobQueue->ScheduleGroup(group, ModeOf(flags));
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc combine, int flags)
{
    ScheduleJobForEachDepends(fence, function, userData, count, JobFence(), combine, flags);
}

void ScheduleMultipleJobsDepends(JobFence& fence, const JobDescription* jobs, int count, const JobFence& dependsOn, int flags)
{
    if (count <= 0)
        return;
    SyncFence(fence);
    int32_t version = 0;
    JobGroup* dependency = DependencyFor(*s_JobQueue, dependsOn, flags, version);
    JobGroup* group = s_JobQueue->CreateGroup(count, dependency, version);
    s_JobQueue->SetMultipleJobs(group, jobs);
    fence = s_JobQueue->ScheduleGroup(group, ModeOf(flags));
}

void ScheduleMultipleJobs(JobFence& fence, const JobDescription* jobs, int count, int flags)
{
    ScheduleMultipleJobsDepends(fence, jobs, count, JobFence(), flags);
}

void SyncFenceNoClear(const JobFence& fence)
{
    if (JobQueue* queue = GetQueueOfFence(fence))
        queue->WaitForFence(fence);
}

void SyncFence(JobFence& fence)
{
    SyncFenceNoClear(fence);
    // Cleared only after the wait, since the wait needs the group and version.
    fence = JobFence();
}

bool IsFenceDone(const JobFence& fence)
{
    JobQueue* queue = GetQueueOfFence(fence);
    return queue == nullptr || queue->IsFenceDone(fence);
}

// Helps the main queue only; background jobs are not picked up here.
bool ExecuteOneJob()
{
    return s_JobQueue != nullptr && s_JobQueue->ExecuteOneJob();
}

int CalculateJobCountForWorkers(int workerCount, int count, int minimumPerJob)
{
    if (workerCount <= 0)
        return 1;
    // With 3 workers, 100 elements and a minimum of 10, this gives 8 and the size gives 10, so 8
    // jobs result. A minimum of 0 or less counts as one element per job.
    const int byWorkers = 2 * workerCount + 2;
    const int bySize = minimumPerJob > 0 ? (count + minimumPerJob - 1) / minimumPerJob : count;
    int jobs = byWorkers < bySize ? byWorkers : bySize;
    return jobs < kMaxParallelForJobs ? jobs : kMaxParallelForJobs;
}

int CalculateJobCount(int count, int minimumPerJob)
{
    return CalculateJobCountForWorkers(GetJobWorkerCount(), count, minimumPerJob);
}

int SplitIntoJobRangesForJobCount(JobRange* ranges, int count, int jobCount)
{
    if (jobCount <= 0 || count <= 0)
        return 0;
    // Rounding up can leave fewer ranges than jobs asked for, never more, so the array needs room
    // for jobCount entries. 10 elements in 4 jobs give lengths 3, 3, 3, 1; 5 elements in 4 jobs
    // give 2, 2, 1. Each range also stores the number of ranges.
    const int perJob = (count + jobCount - 1) / jobCount;
    const int ranged = perJob != 0 ? (count + perJob - 1) / perJob : 0;
    for (int i = 0; i < ranged; ++i)
    {
        const int start = i * perJob;
        const int length = i + 1 == ranged ? count - start : perJob;
        ranges[i] = JobRange{static_cast<uint64_t>(start), static_cast<uint64_t>(length), static_cast<uint64_t>(ranged)};
    }
    return ranged;
}

int SplitIntoJobRanges(JobRange* ranges, int count, int minimumPerJob)
{
    return SplitIntoJobRangesForJobCount(ranges, count, CalculateJobCount(count, minimumPerJob));
}

// A maximum of -2 becomes the worker count, or 1 without workers; -1 turns off the automatic kick
// in Add. The root group is stored as the default dependency unless the flags forbid it.
JobBatchDispatcher::JobBatchDispatcher(int flags, int maximumJobs)
    : m_MaximumJobs(maximumJobs == -2 ? (GetJobWorkerCount() > 0 ? GetJobWorkerCount() : 1) : maximumJobs)
{
    if ((flags & kJobFlagNoDependency) == 0 && s_JobQueue != nullptr)
        m_DefaultDependency = JobFence{s_JobQueue->GetRootGroup(), s_JobQueue->GetRootVersion()};
}

void JobBatchDispatcher::Add(JobGroup* group, JobFence& fence)
{
    uint64_t tag = 0;
    if (AtomicWordLoad(&group->state, &tag) == nullptr)
        return;
    // The fence is filled in while the group is still held back, before the Kick below can release
    // it.
    fence = JobFence{group, static_cast<int32_t>(tag + 2)};
    m_JobsSinceKick += s_JobQueue->PrepareBatchGroup(group);
    group->mode = kJobModeQueueGroup;
    // Links the holders in the order of adding, so Kick can hand over the whole chain by its two
    // ends.
    if (m_LastGroup != nullptr)
        s_JobQueue->HolderOf(m_LastGroup)->SetNext(s_JobQueue->HolderOf(group));
    else
        m_FirstGroup = group;
    m_LastGroup = group;
    if (m_MaximumJobs != -1 && m_JobsSinceKick >= m_MaximumJobs)
        Kick();
}

void JobBatchDispatcher::ScheduleJob(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn)
{
    SyncFence(fence);
    const JobFence& dependency = dependsOn.IsEmpty() ? m_DefaultDependency : dependsOn;
    JobGroup* group = s_JobQueue->CreateGroup(1, dependency.group, dependency.version);
    s_JobQueue->SetSingleJob(group, function, userData);
    Add(group, fence);
}

void JobBatchDispatcher::ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc combine, const JobFence& dependsOn)
{
    SyncFence(fence);
    if (count <= 0)
        return;
    const JobFence& dependency = dependsOn.IsEmpty() ? m_DefaultDependency : dependsOn;
    JobGroup* group = s_JobQueue->CreateGroup(count, dependency.group, dependency.version);
    s_JobQueue->SetForEachJobs(group, function, userData, combine);
    Add(group, fence);
}

void JobBatchDispatcher::Kick()
{
    if (m_FirstGroup != nullptr && m_JobsSinceKick != 0)
        s_JobQueue->KickBatch(s_JobQueue->HolderOf(m_FirstGroup), s_JobQueue->HolderOf(m_LastGroup), m_JobsSinceKick);
    m_FirstGroup = m_LastGroup = nullptr;
    m_JobsSinceKick = 0;
}

namespace
{
struct FenceSet
{
    int32_t capacity;
    int32_t count;
    int32_t kicked;
    int32_t unused;
    JobFence fences[1];
};
// The fences start at byte 16, after the four 32-bit fields, so 32 leaves room for one more than
// capacity: a set of 4 takes 96 bytes and its fences end at byte 80.
constexpr size_t kFenceSetHeaderSize = 32;
static_assert(sizeof(JobFence) == 16, "a fence set holds 16 bytes per fence");

FenceSet* FenceSetOf(const JobFence& handle) { return reinterpret_cast<FenceSet*>(handle.group); }

// Owns the set: it waits for the fences one by one, then frees the block.
void SyncFenceSetJob(void* userData)
{
    FenceSet* set = static_cast<FenceSet*>(userData);
    for (int i = 0; i < set->count; ++i)
        SyncFence(set->fences[i]);
    FreeWithLabel(set, kMemTempJobAlloc);
}
}

// Until KickFenceSet the handle's group points at the set, not at a job group, so the handle must
// not be synced or used as a dependency in between.
void BeginFenceSet(JobFence& handle, int capacity)
{
    SyncFence(handle);
    void* block = AllocateWithLabel(static_cast<size_t>(capacity) * sizeof(JobFence) + kFenceSetHeaderSize, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    FenceSet* set = static_cast<FenceSet*>(block);
    set->capacity = capacity;
    set->count = 0;
    set->kicked = 0;
    for (int i = 0; i < capacity; ++i)
        new (&set->fences[i]) JobFence();
    handle.group = reinterpret_cast<JobGroup*>(block);
    handle.version = 0;
}

void AddToFenceSet(JobFence& handle, JobForEachFunc function, void* userData, int count, const JobFence& dependsOn, JobFunc combine, int flags)
{
    FenceSet* set = FenceSetOf(handle);
    // Once the set is kicked or full, the call returns without scheduling the jobs.
    if (set == nullptr || set->kicked != 0 || set->count >= set->capacity)
        return;
    JobFence& fence = set->fences[set->count++];
    ScheduleJobForEachDepends(fence, function, userData, count, dependsOn, combine, flags);
}

void KickFenceSet(JobFence& handle, int flags)
{
    FenceSet* set = FenceSetOf(handle);
    if (set == nullptr)
        return;
    set->kicked = 1;
    // The job starts once the first fence is done and waits for the rest itself. The handle is
    // emptied first because ScheduleJobDepends syncs it and would take the set for a group. After
    // scheduling, the set belongs to the job and must not be touched.
    const JobFence first = set->count > 0 ? set->fences[0] : JobFence();
    handle = JobFence();
    ScheduleJobDepends(handle, &SyncFenceSetJob, set, first, flags);
}

JobQueue* GetBackgroundJobQueue()
{
    return s_Background != nullptr ? s_Background->queue : nullptr;
}

JobFence ScheduleBackgroundJob(JobFunc function, void* userData, const JobFence& dependsOn)
{
    JobQueue& queue = *s_Background->queue;
    int32_t version = 0;
    // Flags of 0 select the background queue's own root group when dependsOn is empty.
    JobGroup* dependency = DependencyFor(queue, dependsOn, 0, version);
    JobGroup* group = queue.CreateGroup(1, dependency, version);
    queue.SetSingleJob(group, function, userData);
    return queue.ScheduleGroup(group, kJobModeQueueGroup);
}

void QueueMainThreadCallback(JobFunc function, void* userData)
{
    // Reuses a spent node where there is one, so allocation happens only when the free stack is
    // empty.
    AtomicNode* node = s_Background->freeCallbackNodes->Pop();
    if (node == nullptr)
        node = NewAtomicNode(kMemThread);
    node->SetData(0, reinterpret_cast<void*>(function));
    node->SetData(1, userData);
    s_Background->callbacks->Enqueue(node);
}

void RunMainThreadCallbacks()
{
    if (s_Background == nullptr)
        return;
    // Runs until the queue is empty, so callbacks queued by a callback are run in the same call.
    while (AtomicNode* node = s_Background->callbacks->Dequeue())
    {
        JobFunc function = reinterpret_cast<JobFunc>(node->GetData(0));
        void* userData = node->GetData(1);
        // The function and its data are read out first, because once the node is back on the free
        // stack another thread, or the callback itself, may refill it.
        s_Background->freeCallbackNodes->Push(node);
        function(userData);
    }
}
