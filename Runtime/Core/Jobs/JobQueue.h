#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Jobs/JobWorkerSleep.h"

class AtomicQueue;
class AtomicStack;
class JobClaimSlots;
class Thread;
struct AtomicNode;
struct JobNode;

// A set of worker threads running short jobs. Jobs are scheduled in groups;
// a group may depend on one other group; waiting helps: the waiting thread
// runs other ready jobs and queued groups until its group is complete. Ready jobs sit on a
// lock-free stack (last in, first out), queued groups on a lock-free queue,
// and each group's state is one 128-bit word changed by compare-and-swap.
// A for-each group is one node on the stack that threads take slices of, or,
// up to 64 jobs, a node per thread that each claims jobs from a shared mask;
// those nodes are left in the workers' own slots (JobClaimSlots) where free.
// Idle workers and waiting threads spin a little before they sleep; a
// worker sleeps until work is pushed, so an idle queue uses no processor.
// Any thread may schedule and wait; nothing on the job path locks.
class JobQueue
{
public:
    JobQueue(int workerCount, size_t tempAllocatorBlockSize, int firstProcessor, const char* name, const char* threadName);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Stops the workers once: quit mode 1 at once, 2 when no work is left.
    void Shutdown(int quitMode);

    // A group of jobCount nodes; the dependency (null or the root group for none).
    JobGroup* CreateGroup(int jobCount, JobGroup* dependency, int32_t dependencyVersion);
    void SetSingleJob(JobGroup* group, JobFunc function, void* userData);
    void SetForEachJobs(JobGroup* group, JobForEachFunc function, void* userData, JobFunc combine);
    void SetMultipleJobs(JobGroup* group, const JobDescription* jobs);
    // Mode 1 pushes the jobs now, mode 0 queues the group. A group without
    // jobs gives the empty fence.
    JobFence ScheduleGroup(JobGroup* group, int mode);
    // Holds the group for a batch: not queued until KickBatch.
    int PrepareBatchGroup(JobGroup* group);
    void KickBatch(AtomicNode* firstHolder, AtomicNode* lastHolder, int jobCount);
    AtomicNode* HolderOf(JobGroup* group) const;

    // Waits until the fence's group is complete, running ready jobs and queued groups meanwhile.
    void WaitForFence(const JobFence& fence);
    bool IsFenceDone(const JobFence& fence) const;
    // Runs one ready job or one queued group; false when there was none.
    bool ExecuteOneJob();

    int GetWorkerCount() const { return m_WorkerCount; }
    // The calling thread's place among the queue's threads: a worker's
    // index, or the worker count for any other thread.
    uint32_t ThreadSlot() const;
    // Workers asleep (or about to sleep) for want of work.
    int GetSleepingWorkerCount() const { return m_Sleep.GetSleeperCount(); }
    JobGroup* GetRootGroup() const { return m_RootGroup; }
    int32_t GetRootVersion() const { return m_RootVersion; }
    const char* GetName() const { return m_Name; }
    void SetWorkerPriority(int priority);

private:
    static void* WorkerLoop(void* queue);
    bool RunReadyJob();
    // Spin (bounded) on hints before sleeping: true as soon as work shows
    // (or the group is no longer running), false when the time ran out.
    bool SpinUntilWork(uint32_t fillings, uint64_t budget) const;
    // SpinUntilWork for the calling worker's budget, which it then adapts.
    bool SpinForWork(uint32_t fillings) const;
    bool HasWorkOrQuit() const;
    // Sleeps until new work or a stop is announced, unless either already was.
    void SleepUntilWork();
    bool SpinWhileRunning(const JobGroup* group, int64_t version) const;
    // How many of the indices left on a node the next thread takes.
    uint32_t SliceOf(uint32_t left) const;
    // Takes the jobs [begin, end) from a node the caller holds; true when
    // some are left (the caller then hands the node on).
    bool TakeJobs(JobNode* node, uint32_t& begin, uint32_t& end) const;
    // A masked for-each: its lead node keeps the mask, and a node per
    // thread (up to one per job) joins the chain.
    void AddClaimNodes(JobGroup* group, JobNode* lead);
    // Claims and runs jobs of a masked for-each until none is left; the count run.
    uint32_t RunClaimedJobs(JobNode* lead, JobForEachFunc function, void* userData) const;
    bool RunQueuedGroup();
    // 1 when it completed the group, else 0.
    int ExecuteJob(JobNode* node, uint64_t completionTag, uint32_t decrement);
    int KickGroup(JobGroup* group, JobNode* first, uint64_t tag, uint32_t decrement, bool runInline);
    void AddChainAfterDependency(JobGroup* group, JobNode* first, JobNode* last);
    void WaitForDependency(JobGroup* dependency, int32_t version);
    void WaitWithSemaphore(JobGroup* group, int32_t version);
    void PushReady(JobNode* first, JobNode* last, int count);
    // Makes a group's chain ready: a masked for-each's nodes go to the
    // workers' slots first, the rest onto the stack.
    void PushGroupChain(JobNode* first, JobNode* last);
    // A ready node for this thread: its own slot's, the stack's top, or
    // another slot's; null when there is none.
    JobNode* TakeReadyNode();
    void ReleaseHolder(JobGroup* group);
    // Returns a ready node that an immediate stop leaves unrun, and with the
    // last of its group's nodes the group.
    void DropReadyNode(JobNode* node);
    bool IsRealDependency(const JobGroup* group) const { return group != nullptr && group != m_RootGroup; }

    AtomicStack* m_Jobs;
    JobClaimSlots* m_ClaimSlots;
    AtomicQueue* m_Groups;
    JobGroup* m_RootGroup;
    int32_t m_RootVersion;
    int m_WorkerCount;
    Thread* m_Workers;
    JobWorkerSleep m_Sleep;
    std::atomic<int32_t> m_QuitMode{0};
    std::atomic<int32_t> m_StartedWorkers{0};
    bool m_Stopped = false;
    const char* m_Name;
    const char* m_ThreadName;
};

// The queue that runs the fence's group (null for the empty fence).
JobQueue* GetQueueOfFence(const JobFence& fence);
