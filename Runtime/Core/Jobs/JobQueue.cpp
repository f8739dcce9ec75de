#include "Runtime/Core/Jobs/JobQueue.h"

#include <algorithm>
#include <new>
#include <sched.h>

#include "Runtime/Core/Jobs/JobClaimBlocks.h"
#include "Runtime/Core/Jobs/JobClaimSlots.h"
#include "Runtime/Core/Jobs/JobFreeLists.h"
#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobSpin.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
uint32_t LoadRemaining(const JobGroup* group) { return __atomic_load_n(&group->remaining, __ATOMIC_ACQUIRE); }
uint32_t SubtractRemaining(JobGroup* group, uint32_t value) { return __atomic_sub_fetch(&group->remaining, value, __ATOMIC_ACQ_REL); }
uint32_t AddRemaining(JobGroup* group, uint32_t value) { return __atomic_add_fetch(&group->remaining, value, __ATOMIC_ACQ_REL); }

// Waiting threads put a node with this function in a group's waiter chain.
void SignalWaitingThread(void* semaphore)
{
    static_cast<Semaphore*>(semaphore)->Signal();
}
bool IsThreadWaiter(const JobNode* node) { return node->Function() == reinterpret_cast<void*>(&SignalWaitingThread); }

// Waits for the thread that kicks the group to finish its swap: a few
// instructions, unless that thread was preempted in between, which only
// the scheduler can mend.
void WaitWhileKicked(const JobGroup* group)
{
    while (!SpinUntilDone(kJobKickWaitTicks, [&] { return (AtomicWordLoadTag(&group->state) & 1) == 0; }))
        sched_yield();
}

// A worker woken for work never preempts the thread running where the
// kernel puts it: on a busy machine that is most often the thread that just
// scheduled the work, which then loses its core to a worker that can at
// best run one job of the group, and finds it back only a slice later. As
// a batch thread a woken worker waits for the running thread's turn to end
// (or an idle core), and the scheduling thread gets on with its own share.
void RunWithoutWakePreemption()
{
    sched_param parameter{};
    sched_setscheduler(0, SCHED_BATCH, &parameter);
}

// The queue the calling thread works for, and its index there.
thread_local const JobQueue* t_WorkerQueue = nullptr;
thread_local uint32_t t_WorkerIndex = 0;
// The calling worker's spin budget (kJobWorkerSpinTicksMin to Max).
thread_local uint64_t t_WorkerSpinTicks = kJobWorkerSpinTicksMin;

// The calling thread's semaphore for waiting on a group, made on its first
// wait and freed when the thread ends (workers and other threads wait too).
class ThreadWaitSemaphoreSlot
{
public:
    ~ThreadWaitSemaphoreSlot()
    {
        if (m_Semaphore != nullptr)
            KESTU_DELETE(m_Semaphore, kMemThread);
    }
    Semaphore* Get()
    {
        if (m_Semaphore == nullptr)
            m_Semaphore = KESTU_NEW(Semaphore, kMemThread)();
        return m_Semaphore;
    }

private:
    Semaphore* m_Semaphore = nullptr;
};

Semaphore* ThreadWaitSemaphore()
{
    static thread_local ThreadWaitSemaphoreSlot t_Slot;
    return t_Slot.Get();
}

// Marks a finished group complete with the tag and takes its waiters:
// waiting threads are signalled, and each job node of a dependent group
// goes to jobNode.
template <typename JobNodeFunc>
void TakeWaiters(JobGroup* group, uint64_t completionTag, JobNodeFunc jobNode)
{
    JobNode* waiter = static_cast<JobNode*>(AtomicWordExchange(&group->state, completionTag));
    while (waiter != nullptr)
    {
        JobNode* next = waiter->NextNode();
        if (IsThreadWaiter(waiter))
        {
            SignalWaitingThread(waiter->UserData());
            GiveFreeNode(waiter);
        }
        else
        {
            jobNode(waiter);
        }
        waiter = next;
    }
}

// A node of one job linked after last, in last's group; the new last node.
JobNode* AppendJobNode(JobNode* last, void* function, void* userData, uint32_t flags, JobNode* lead)
{
    JobNode* node = TakeFreeNode();
    node->group = last->group;
    node->SetNext(nullptr);
    node->nextIndex = 0;
    node->endIndex = 1;
    node->lead = lead;
    node->Set(function, userData, flags);
    last->SetNext(node);
    return node;
}

// Returns a node to the free lists unless a claim block keeps it.
void GiveBackNode(JobNode* node, uint32_t flags)
{
    if ((flags & kJobBlockNodeBit) == 0)
        GiveFreeNode(node);
}

// A claim block's node as a claim node of lead, next in the chain; fields
// are stored only where they changed, so that a node set as it was last
// time costs no write to a line the workers hold.
void SetBlockNode(JobNode* node, JobNode* lead, JobNode* next)
{
    if (node->Function() != lead->Function() || node->UserData() != lead->UserData() || node->Flags() != lead->Flags())
        node->Set(lead->Function(), lead->UserData(), lead->Flags());
    if (node->lead != lead)
        node->lead = lead;
    if (node->nextIndex != 0 || node->endIndex != 1)
    {
        node->nextIndex = 0;
        node->endIndex = 1;
    }
    if (node->Next() != next)
        node->SetNext(next);
}

// The jobs of a group not yet kicked, whose chain starts at first: a
// masked for-each's claim nodes are not counted.
int JobCountOf(const JobGroup* group, const JobNode* first)
{
    if (first != nullptr && first->lead == first)
        return static_cast<int>(first->endIndex);
    return static_cast<int>(LoadRemaining(group) & ~kJobGroupHeldBit) - (group->completion != nullptr ? 1 : 0);
}

AtomicQueue* CreateGroupQueue()
{
    AtomicNode* dummy = TakeFreeQueueDummy();
    if (dummy == nullptr)
        dummy = NewAtomicNode(kMemThread);
    return CreateAtomicQueue(dummy, kMemThread);
}
}

JobQueue* GetQueueOfFence(const JobFence& fence)
{
    // The group may have been recycled since: its tag then tells the fence is done.
    return fence.group != nullptr ? __atomic_load_n(&fence.group->queue, __ATOMIC_RELAXED) : nullptr;
}

JobQueue::JobQueue(int workerCount, size_t tempAllocatorBlockSize, int firstProcessor, const char* name, const char* threadName)
    : m_WorkerCount(workerCount), m_Name(name), m_ThreadName(threadName)
{
    CreateJobFreeLists();
    m_Jobs = CreateAtomicStack();
    m_ClaimSlots = KESTU_NEW(JobClaimSlots, kMemThread)(workerCount);
    m_Groups = CreateGroupQueue();
    m_RootGroup = CreateGroup(0, nullptr, 0);
    m_RootVersion = static_cast<int32_t>(AtomicWordLoadTag(&m_RootGroup->state) + 2);
    m_Workers = static_cast<Thread*>(AllocateWithLabel(sizeof(Thread) * static_cast<size_t>(workerCount), alignof(Thread), kMemThread, kAllocateOptionNone, __FILE__, __LINE__));
    for (int i = 0; i < workerCount; ++i)
    {
        Thread* worker = new (&m_Workers[i]) Thread();
        worker->SetTempAllocatorSize(tempAllocatorBlockSize);
        worker->SetName(threadName);
        worker->Run(&JobQueue::WorkerLoop, this, 0, firstProcessor == -1 ? -1 : 1 << (firstProcessor + i));
    }
}

JobQueue::~JobQueue()
{
    Shutdown(1);
}

void JobQueue::SetWorkerPriority(int priority)
{
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].SetPriority(priority);
}

JobGroup* JobQueue::CreateGroup(int jobCount, JobGroup* dependency, int32_t dependencyVersion)
{
    AtomicNode* holder = TakeFreeHolder();
    JobGroup* group;
    if (holder != nullptr)
    {
        group = static_cast<JobGroup*>(holder->data[0]);
    }
    else
    {
        holder = NewAtomicNode(kMemThread);
        group = new (NewWithLabel(sizeof(JobGroup), kMemThread, alignof(JobGroup), __FILE__, __LINE__)) JobGroup{};
        AtomicWordClear(&group->state);
        holder->SetData(0, group);
    }
    holder->SetNext(nullptr);
    holder->SetData(1, nullptr);
    holder->SetData(2, nullptr);
    group->holder = holder;
    __atomic_store_n(&group->queue, this, __ATOMIC_RELAXED);
    uint64_t tag = 0;
    void* const current = AtomicWordLoad(&group->state, &tag);

    // One node carries all the jobs until the group is set: a for-each keeps
    // it for all its indices, a multi-job group adds a node per job.
    JobNode* first = nullptr;
    if (jobCount > 0)
    {
        first = TakeFreeNode();
        first->group = group;
        first->SetNext(nullptr);
        first->nextIndex = 0;
        first->endIndex = static_cast<uint32_t>(jobCount);
        first->lead = nullptr;
    }
    group->lastNode = first;
    __atomic_store_n(&group->remaining, static_cast<uint32_t>(jobCount), __ATOMIC_RELAXED);
    group->completion = nullptr;
    group->completionUserData = nullptr;
    group->dependency = dependency;
    group->dependencyVersion = dependencyVersion;
    // Nobody else changes a free group's word: one swap from what was read suffices.
    if (!AtomicWordCompareAndSwap(&group->state, current, tag, first, tag))
        AtomicWordStore(&group->state, first, tag);
    return group;
}

void JobQueue::SetSingleJob(JobGroup* group, JobFunc function, void* userData)
{
    JobNode* node = static_cast<JobNode*>(AtomicWordLoadPointer(&group->state));
    node->Set(reinterpret_cast<void*>(function), userData, 0);
    node->endIndex = 1;
}

void JobQueue::SetForEachJobs(JobGroup* group, JobForEachFunc function, void* userData, JobFunc combine)
{
    JobNode* node = static_cast<JobNode*>(AtomicWordLoadPointer(&group->state));
    node->Set(reinterpret_cast<void*>(function), userData, kJobPassIndexBit | kJobMultiBit);
    if (node->endIndex <= kJobMaskedForEachJobs)
        AddClaimNodes(group, node);
    group->completion = combine;
    group->completionUserData = userData;
    if (combine != nullptr)
        AddRemaining(group, 1);
}

void JobQueue::AddClaimNodes(JobGroup* group, JobNode* lead)
{
    const uint32_t jobs = lead->endIndex;
    const uint32_t threads = static_cast<uint32_t>(m_WorkerCount) + 1;
    const uint32_t nodes = jobs < threads ? jobs : threads;
    uint64_t tag = 0;
    AtomicWordLoad(&group->state, &tag);
    JobNode* last = lead;
    if (JobNode* block = TakeClaimBlock(group, static_cast<int32_t>(tag + 2), nodes))
    {
        // The block's first node leads instead of the group's own.
        block->Set(lead->Function(), lead->UserData(), lead->Flags() | kJobBlockNodeBit);
        block->group = group;
        block->nextIndex = 0;
        block->endIndex = jobs;
        GiveFreeNode(lead);
        lead = block;
        AtomicWordStore(&group->state, lead, tag);
        for (uint32_t index = 1; index < nodes; ++index)
            SetBlockNode(&block[index], lead, index + 1 < nodes ? &block[index + 1] : nullptr);
        JobNode* const second = nodes > 1 ? &block[1] : nullptr;
        if (lead->Next() != second)
            lead->SetNext(second);
        last = &block[nodes - 1];
    }
    else
    {
        for (uint32_t index = 1; index < nodes; ++index)
            last = AppendJobNode(last, lead->Function(), lead->UserData(), lead->Flags(), lead);
    }
    lead->notStarted = jobs == 64 ? ~uint64_t{0} : (uint64_t{1} << jobs) - 1;
    lead->lead = lead;
    group->lastNode = last;
    // Each node counts as one job more, so that the group completes only
    // once every node was run and nobody reads the mask any longer.
    AddRemaining(group, nodes);
}

void JobQueue::SetMultipleJobs(JobGroup* group, const JobDescription* jobs)
{
    JobNode* first = static_cast<JobNode*>(AtomicWordLoadPointer(&group->state));
    const uint32_t count = first->endIndex;
    first->Set(reinterpret_cast<void*>(jobs[0].function), jobs[0].userData, kJobMultiBit);
    first->endIndex = 1;
    JobNode* last = first;
    for (uint32_t index = 1; index < count; ++index)
        last = AppendJobNode(last, reinterpret_cast<void*>(jobs[index].function), jobs[index].userData, kJobMultiBit, nullptr);
    group->lastNode = last;
}

AtomicNode* JobQueue::HolderOf(JobGroup* group) const
{
    return group->holder;
}

void JobQueue::ReleaseHolder(JobGroup* group)
{
    GiveFreeHolder(group->holder);
}

void JobQueue::PushReady(JobNode* first, JobNode* last, int count)
{
    m_Jobs->PushAll(first, last);
    m_Sleep.Wake(count < m_WorkerCount ? count : m_WorkerCount);
}

void JobQueue::PushGroupChain(JobNode* first, JobNode* last)
{
    if (first->lead != nullptr)
        first = m_ClaimSlots->HandOut(first, last, ThreadSlot());
    if (first != nullptr)
        m_Jobs->PushAll(first, last);
}

JobNode* JobQueue::TakeReadyNode()
{
    const uint32_t slot = ThreadSlot();
    const bool isWorker = slot < static_cast<uint32_t>(m_WorkerCount);
    if (isWorker)
    {
        if (JobNode* node = m_ClaimSlots->Take(slot))
            return node;
    }
    if (JobNode* node = static_cast<JobNode*>(m_Jobs->Pop()))
        return node;
    return m_ClaimSlots->TakeAny(isWorker ? slot : 0);
}

JobFence JobQueue::ScheduleGroup(JobGroup* group, int mode)
{
    uint64_t tag = 0;
    JobNode* first = static_cast<JobNode*>(AtomicWordLoad(&group->state, &tag));
    if (first == nullptr)
    {
        ReleaseHolder(group);
        return JobFence();
    }
    group->mode = mode;
    const JobFence fence{group, static_cast<int32_t>(tag + 2)};
    const int jobs = JobCountOf(group, first);
    if (mode == kJobModePushJobs)
    {
        AtomicWordStore(&group->state, nullptr, tag + 1);
        if (IsRealDependency(group->dependency))
            AddChainAfterDependency(group, first, group->lastNode);
        else
            PushGroupChain(first, group->lastNode);
    }
    else
    {
        AddRemaining(group, kJobGroupHeldBit);
        m_Groups->Enqueue(group->holder);
    }
    m_Sleep.Wake(jobs < m_WorkerCount ? jobs : m_WorkerCount);
    return fence;
}

int JobQueue::PrepareBatchGroup(JobGroup* group)
{
    AddRemaining(group, kJobGroupHeldBit);
    return JobCountOf(group, static_cast<const JobNode*>(AtomicWordLoadPointer(&group->state)));
}

void JobQueue::KickBatch(AtomicNode* firstHolder, AtomicNode* lastHolder, int jobCount)
{
    m_Groups->EnqueueAll(firstHolder, lastHolder);
    m_Sleep.Wake(jobCount < m_WorkerCount ? jobCount : m_WorkerCount);
}

void JobQueue::AddChainAfterDependency(JobGroup* group, JobNode* first, JobNode* last)
{
    JobGroup* dependency = group->dependency;
    int64_t version = group->dependencyVersion;
    while (IsRealDependency(dependency))
    {
        uint64_t tag = 0;
        JobNode* head = static_cast<JobNode*>(AtomicWordLoad(&dependency->state, &tag));
        void** lastNext = reinterpret_cast<void**>(&last->_next);
        if (static_cast<int64_t>(tag) == version - 2)
        {
            // Not kicked yet: this thread takes its chain and schedules it,
            // with ours waiting behind it.
            if (head != nullptr && AtomicWordCompareAndSwap(&dependency->state, head, tag, nullptr, tag + 1))
            {
                if (!AtomicWordPushIfTag(&dependency->state, first, lastNext, tag + 1))
                    m_Jobs->PushAll(first, last);
                first = head;
                last = dependency->lastNode;
                version = dependency->dependencyVersion;
                dependency = dependency->dependency;
                continue;
            }
            if (!AtomicWordPushIfTag(&dependency->state, first, lastNext, static_cast<uint64_t>(version - 1)))
                m_Jobs->PushAll(first, last);
            return;
        }
        if (static_cast<int64_t>(tag) == version - 1)
        {
            if (!AtomicWordPushIfTag(&dependency->state, first, lastNext, tag))
                m_Jobs->PushAll(first, last);
            return;
        }
        m_Jobs->PushAll(first, last);
        return;
    }
    m_Jobs->PushAll(first, last);
}

int JobQueue::KickGroup(JobGroup* group, JobNode* first, uint64_t tag, uint32_t decrement, bool runInline)
{
    int result = 0;
    bool heldCleared = false;
    if (AtomicWordCompareAndSwap(&group->state, first, tag, nullptr, tag + 1))
    {
        JobNode* last = group->lastNode;
        const int jobs = JobCountOf(group, first);
        if (IsRealDependency(group->dependency))
        {
            // Pushed at once when the dependency is done: sleeping workers
            // are woken for them (a spare wake-up when they wait instead).
            AddChainAfterDependency(group, first, last);
            m_Sleep.Wake(jobs < m_WorkerCount ? jobs : m_WorkerCount);
            result = -1;
        }
        else if (runInline)
        {
            if (first != last)
            {
                PushGroupChain(first->NextNode(), last);
                m_Sleep.Wake(jobs - 1 < m_WorkerCount ? jobs - 1 : m_WorkerCount);
            }
            result = ExecuteJob(first, tag + 2, decrement);
            heldCleared = true;
        }
        else
        {
            PushGroupChain(first, last);
            m_Sleep.Wake(jobs < m_WorkerCount ? jobs : m_WorkerCount);
            result = -1;
        }
    }
    if (decrement == (kJobGroupHeldBit | 1) && !heldCleared)
    {
        if (AddRemaining(group, kJobGroupHeldBit) == 0)
        {
            WaitWhileKicked(group);
            ReleaseHolder(group);
        }
    }
    return result;
}

uint32_t JobQueue::SliceOf(uint32_t left) const
{
    // Large slices while much is left, single jobs at the end, so that the
    // threads finish together: a for-each costs a handful of hand-overs
    // rather than a trip through the job stack per index.
    const uint32_t slice = left / (kJobSlicesPerThread * static_cast<uint32_t>(m_WorkerCount + 1));
    return slice > 1 ? slice : 1;
}

uint32_t JobQueue::ThreadSlot() const
{
    return t_WorkerQueue == this ? t_WorkerIndex : static_cast<uint32_t>(m_WorkerCount);
}

bool JobQueue::TakeJobs(JobNode* node, uint32_t& begin, uint32_t& end) const
{
    begin = node->nextIndex;
    end = begin + SliceOf(node->endIndex - begin);
    node->nextIndex = end;
    return end != node->endIndex;
}

uint32_t JobQueue::RunClaimedJobs(JobNode* lead, JobForEachFunc function, void* userData) const
{
    // This thread's own jobs first, then any other not started yet.
    const uint32_t threads = static_cast<uint32_t>(m_WorkerCount) + 1;
    uint64_t own = 0;
    for (uint32_t index = ThreadSlot(); index < lead->endIndex; index += threads)
        own |= uint64_t{1} << index;
    uint32_t ran = 0;
    uint64_t left = __atomic_load_n(&lead->notStarted, __ATOMIC_ACQUIRE);
    while (left != 0)
    {
        const uint64_t candidates = (left & own) != 0 ? left & own : left;
        const uint64_t bit = candidates & (~candidates + 1);
        if (!__atomic_compare_exchange_n(&lead->notStarted, &left, left & ~bit, true, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            continue;
        function(userData, static_cast<unsigned>(__builtin_ctzll(bit)));
        ++ran;
        left = __atomic_load_n(&lead->notStarted, __ATOMIC_ACQUIRE);
    }
    return ran;
}

int JobQueue::ExecuteJob(JobNode* node, uint64_t completionTag, uint32_t decrement)
{
    JobGroup* group = node->Group();
    if (IsRealDependency(group->dependency))
        WaitForDependency(group->dependency, group->dependencyVersion);

    // Read before the node is handed on: the thread that takes the last
    // slice frees it.
    void* const function = node->Function();
    void* const userData = node->UserData();
    const uint32_t flags = node->Flags();
    JobNode* const lead = node->lead;
    // Jobs counted beyond the decrement's one: a claim node counts itself
    // apart from the jobs it claimed.
    uint32_t extra = 0;
    // Another thread still uses the node after these jobs: it was handed on,
    // or it holds the mask that the group's other nodes claim from.
    bool nodeInUse = false;
    if (lead != nullptr)
    {
        extra = RunClaimedJobs(lead, reinterpret_cast<JobForEachFunc>(function), userData);
        nodeInUse = node == lead;
    }
    else
    {
        uint32_t begin = 0;
        uint32_t end = 0;
        nodeInUse = TakeJobs(node, begin, end);
        if (nodeInUse)
        {
            m_Jobs->Push(node);
            // Workers may have gone to sleep while this thread held the
            // node, and this thread need not look for it again: a thread
            // waiting for another group leaves as soon as that completes.
            m_Sleep.Wake(1);
        }
        extra = end - begin - 1;
        if ((flags & kJobPassIndexBit) != 0)
        {
            for (uint32_t index = begin; index < end; ++index)
                reinterpret_cast<JobForEachFunc>(function)(userData, index);
        }
        else
        {
            reinterpret_cast<JobFunc>(function)(userData);
        }
    }

    // Read before these jobs count as done: from then on another thread may
    // complete the group and recycle it.
    const JobFunc completion = group->completion;
    uint32_t remaining = SubtractRemaining(group, decrement + extra);
    if (completion != nullptr && (remaining & ~kJobGroupHeldBit) == 1)
    {
        completion(group->completionUserData);
        remaining = SubtractRemaining(group, 1);
    }
    else if ((remaining & ~kJobGroupHeldBit) != 0)
    {
        if (!nodeInUse)
            GiveBackNode(node, flags);
        return 0;
    }

    // Complete: take the waiters; dependent jobs become ready, waiting threads wake.
    JobNode* readyFirst = nullptr;
    JobNode* readyLast = nullptr;
    int readyCount = 0;
    TakeWaiters(group, completionTag, [&](JobNode* waiter) {
        waiter->SetNext(readyFirst);
        readyFirst = waiter;
        if (readyLast == nullptr)
            readyLast = waiter;
        // A for-each node carries all its group's jobs: wake for each.
        readyCount += static_cast<int>(waiter->endIndex - waiter->nextIndex);
    });
    if (readyFirst != nullptr)
        PushReady(readyFirst, readyLast, readyCount);
    if (remaining == 0)
        ReleaseHolder(group);
    if (!nodeInUse)
        GiveBackNode(node, flags);
    // Every claim node has run: the mask is no longer read.
    if (lead != nullptr)
        GiveBackNode(lead, flags);
    return 1;
}

void JobQueue::WaitForDependency(JobGroup* dependency, int32_t version)
{
    uint64_t tag = 0;
    JobNode* head = static_cast<JobNode*>(AtomicWordLoad(&dependency->state, &tag));
    if (static_cast<int64_t>(tag) == static_cast<int64_t>(version) - 2 && head != nullptr)
    {
        if (KickGroup(dependency, head, tag, 1, true) == 1)
            return;
    }
    while (static_cast<int64_t>(AtomicWordLoadTag(&dependency->state)) == static_cast<int64_t>(version) - 1)
    {
        if (JobNode* ready = TakeReadyNode())
        {
            JobGroup* owner = ready->Group();
            if (ExecuteJob(ready, AtomicWordLoadTag(&owner->state) + 1, 1) == 1 && owner == dependency)
                return;
        }
        else if (!SpinWhileRunning(dependency, version))
        {
            WaitWithSemaphore(dependency, version);
        }
    }
}

void JobQueue::WaitWithSemaphore(JobGroup* group, int32_t version)
{
    Semaphore* semaphore = ThreadWaitSemaphore();
    for (;;)
    {
        uint64_t tag = 0;
        JobNode* head = static_cast<JobNode*>(AtomicWordLoad(&group->state, &tag));
        if (static_cast<int64_t>(tag) == static_cast<int64_t>(version) - 2 && head != nullptr)
            KickGroup(group, head, tag, 1, false);
        if (static_cast<int64_t>(AtomicWordLoadTag(&group->state)) != static_cast<int64_t>(version) - 1)
            return;
        JobNode* node = TakeFreeNode();
        node->Set(reinterpret_cast<void*>(&SignalWaitingThread), semaphore, 0);
        node->group = nullptr;
        node->lead = nullptr;
        if (AtomicWordPushIfTag(&group->state, node, reinterpret_cast<void**>(&node->_next), static_cast<uint64_t>(version - 1)))
        {
            semaphore->WaitForSignal();
            return;
        }
        GiveFreeNode(node);
    }
}

void JobQueue::WaitForFence(const JobFence& fence)
{
    if (fence.group == nullptr)
        return;
    JobGroup* group = fence.group;
    const int64_t version = fence.version;
    uint64_t tag = 0;
    JobNode* head = static_cast<JobNode*>(AtomicWordLoad(&group->state, &tag));
    if (static_cast<int64_t>(tag) == version - 2 && head != nullptr)
    {
        if (KickGroup(group, head, tag, 1, true) == 1)
            return;
    }
    while (static_cast<int64_t>(AtomicWordLoadTag(&group->state)) == version - 1)
    {
        if (JobNode* ready = TakeReadyNode())
        {
            JobGroup* owner = ready->Group();
            if (ExecuteJob(ready, AtomicWordLoadTag(&owner->state) + 1, 1) == 1 && owner == group)
                return;
        }
        else if (RunQueuedGroup())
        {
            // Another group queued behind ours (a batch's next systems, say):
            // its first job ran here instead of this thread idling.
        }
        else if (SpinWhileRunning(group, version))
        {
            // The group completed or a job became ready: look again.
        }
        else
        {
            // Whoever runs the group's last jobs will be a while: park until
            // it completes rather than take a core from them. A job pushed
            // or handed back meanwhile wakes a sleeping worker.
            WaitWithSemaphore(group, fence.version);
        }
    }
}

bool JobQueue::IsFenceDone(const JobFence& fence) const
{
    if (fence.group == nullptr)
        return true;
    const int64_t tag = static_cast<int64_t>(AtomicWordLoadTag(&fence.group->state));
    return tag != fence.version - 2 && tag != fence.version - 1;
}

bool JobQueue::SpinWhileRunning(const JobGroup* group, int64_t version) const
{
    // The last jobs of a group usually finish within microseconds: waiting
    // for them on a semaphore would cost two kernel calls and a wake-up.
    return SpinUntilDone(kJobWaitSpinTicks, [&] {
        return static_cast<int64_t>(AtomicWordPeekTag(&group->state)) != version - 1 || !m_Jobs->LooksEmpty() || !m_Groups->LooksEmpty() ||
               !m_ClaimSlots->LookEmpty();
    });
}

bool JobQueue::SpinUntilWork(uint32_t fillings, uint64_t budget) const
{
    // Work often follows within microseconds (the next frame stage, the next
    // group of a loop); a worker that slept would come back only after a
    // kernel wake-up.
    // A worker watches the count of slot fillings, and the slots themselves
    // only once a round: spinners reading the slots would fetch each line
    // again as it is filled, and the filling thread would wait on each.
    uint32_t looks = 0;
    return SpinUntilDone(budget, [&] {
        if (++looks % kJobSpinChecksPerRound == 0)
            return HasWorkOrQuit();
        return m_ClaimSlots->Fillings() != fillings || !m_Jobs->LooksEmpty() || !m_Groups->LooksEmpty() || m_QuitMode.load(std::memory_order_relaxed) != 0;
    });
}

bool JobQueue::SpinForWork(uint32_t fillings) const
{
    const bool found = SpinUntilWork(fillings, t_WorkerSpinTicks);
    t_WorkerSpinTicks = found ? std::min(t_WorkerSpinTicks * 2, kJobWorkerSpinTicksMax) : std::max(t_WorkerSpinTicks / 2, kJobWorkerSpinTicksMin);
    return found;
}

bool JobQueue::RunReadyJob()
{
    JobNode* node = TakeReadyNode();
    if (node == nullptr)
        return false;
    ExecuteJob(node, AtomicWordLoadTag(&node->Group()->state) + 1, 1);
    return true;
}

bool JobQueue::RunQueuedGroup()
{
    // The look first costs no locked instruction, which matters while many
    // threads poll an empty queue.
    AtomicNode* holder = m_Groups->LooksEmpty() ? nullptr : m_Groups->Dequeue();
    if (holder == nullptr)
        return false;
    // The queue hands back a recycled node; it becomes the group's holder.
    JobGroup* group = static_cast<JobGroup*>(holder->GetData(0));
    group->holder = holder;
    uint64_t tag = 0;
    JobNode* head = static_cast<JobNode*>(AtomicWordLoad(&group->state, &tag));
    if (head != nullptr && (tag & 1) == 0)
    {
        KickGroup(group, head, tag, kJobGroupHeldBit | 1, true);
    }
    else if (AddRemaining(group, kJobGroupHeldBit) == 0)
    {
        WaitWhileKicked(group);
        ReleaseHolder(group);
    }
    return true;
}

bool JobQueue::ExecuteOneJob()
{
    return RunReadyJob() || RunQueuedGroup();
}

bool JobQueue::HasWorkOrQuit() const
{
    return !m_Jobs->LooksEmpty() || !m_Groups->LooksEmpty() || !m_ClaimSlots->LookEmpty() || m_QuitMode.load(std::memory_order_relaxed) != 0;
}

void JobQueue::SleepUntilWork()
{
    const uint32_t ticket = m_Sleep.PrepareToSleep();
    if (HasWorkOrQuit())
        m_Sleep.CancelSleep();
    else
        m_Sleep.Sleep(ticket);
}

void* JobQueue::WorkerLoop(void* userData)
{
    JobQueue* queue = static_cast<JobQueue*>(userData);
    t_WorkerQueue = queue;
    t_WorkerIndex = static_cast<uint32_t>(queue->m_StartedWorkers.fetch_add(1));
    KeepFreeStocks();
    RunWithoutWakePreemption();
    while (queue->m_QuitMode.load() != 1)
    {
        // Read before the look for work: a filling after it shows in the spin.
        const uint32_t fillings = queue->m_ClaimSlots->Fillings();
        if (queue->ExecuteOneJob())
            continue;
        // A stop when idle leaves once no work is left. The look above may
        // have come just before the last jobs and the stop (a worker
        // preempted between the two): a look after the stop was read sees
        // every job scheduled before it.
        if (queue->m_QuitMode.load() == 2)
        {
            if (queue->ExecuteOneJob())
                continue;
            break;
        }
        // Jobs behind a running group are not on the stack yet: the thread
        // that completes the group pushes them and wakes workers for them.
        queue->m_Sleep.BeginSpin();
        const bool found = queue->SpinForWork(fillings);
        queue->m_Sleep.EndSpin();
        if (!found)
            queue->SleepUntilWork();
    }
    ReturnFreeStocks();
    return nullptr;
}

void JobQueue::DropReadyNode(JobNode* node)
{
    JobGroup* group = node->Group();
    JobNode* const lead = node->lead;
    const uint32_t flags = node->Flags();
    // The jobs that go unrun with the node: a claim node takes the ones
    // nobody claimed yet, besides itself.
    uint32_t dropped = node->endIndex - node->nextIndex;
    if (lead != nullptr)
        dropped = 1 + static_cast<uint32_t>(__builtin_popcountll(__atomic_exchange_n(&lead->notStarted, uint64_t{0}, __ATOMIC_ACQ_REL)));
    if (node != lead)
        GiveBackNode(node, flags);
    uint32_t remaining = SubtractRemaining(group, dropped);
    if ((remaining & ~kJobGroupHeldBit) != (group->completion != nullptr ? 1u : 0u))
        return;
    // The group's last node went: it counts as complete without its
    // completion function. Waiting threads are let go, the jobs of groups
    // behind it are dropped too, and its record goes back unless the group
    // queue still holds it (then that queue's clean-up returns it).
    if (lead != nullptr)
        GiveBackNode(lead, flags);
    if (group->completion != nullptr)
        remaining = SubtractRemaining(group, 1);
    TakeWaiters(group, AtomicWordLoadTag(&group->state) + 1, [&](JobNode* waiter) { DropReadyNode(waiter); });
    if (remaining == 0)
        ReleaseHolder(group);
}

void JobQueue::Shutdown(int quitMode)
{
    if (m_Stopped)
        return;
    m_Stopped = true;
    m_QuitMode.store(quitMode);
    m_Sleep.WakeAll();
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Workers[i].WaitForExit(true);
        m_Workers[i].~Thread();
    }
    FreeWithLabel(m_Workers, kMemThread);
    m_Workers = nullptr;

    // Work left behind by an immediate stop is dropped, not run.
    while (JobNode* node = TakeReadyNode())
        DropReadyNode(node);
    while (AtomicNode* holder = m_Groups->Dequeue())
    {
        JobGroup* group = static_cast<JobGroup*>(holder->GetData(0));
        group->holder = holder;
        for (JobNode* node = static_cast<JobNode*>(AtomicWordExchange(&group->state, AtomicWordLoadTag(&group->state) + 2)); node != nullptr;)
        {
            JobNode* next = node->NextNode();
            GiveBackNode(node, node->Flags());
            node = next;
        }
        ReleaseHolder(group);
    }
    ReleaseHolder(m_RootGroup);
    // The free lists are shared with the other queue, whose workers may still
    // be reading a node they popped: records, and the queue's dummy, are freed
    // with the lists.
    GiveFreeQueueDummy(DestroyAtomicQueueKeepingDummy(m_Groups, kMemThread));
    m_Groups = nullptr;
    DestroyAtomicStack(m_Jobs);
    KESTU_DELETE(m_ClaimSlots, kMemThread);
    m_ClaimSlots = nullptr;
}
