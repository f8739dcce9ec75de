#pragma once
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/AtomicWord.h"

class JobQueue;

// Records of the job queue; only the queue's own files use them.

// A job on the ready stack or in a group's chain: the link, the function,
// its user data and flags (pass-index bit), the group, then the indices not
// yet started. A for-each group has one node for all its indices: whoever
// holds the node takes a slice of them and, while some are left, puts the
// node back for the next thread. Only the holder reads or moves the indices.
// A for-each of at most 64 jobs keeps them instead as a mask in its lead
// node, and its chain holds one node per thread (up to one per job), each
// pointing at the lead: whoever pops one claims jobs from the mask, its own
// first, so that each thread can take the jobs it ran the last time (their
// data is still in its cache): job i goes first to thread i modulo the
// queue's thread count. Threads start at once instead of each waiting its
// turn for one node, and the mask is claimed atomically.
struct JobNode : AtomicNode
{
    JobGroup* group;
    uint32_t nextIndex;
    uint32_t endIndex;
    uint64_t notStarted;
    // The node holding a masked for-each's mask; null for every other job.
    JobNode* lead;

    void* Function() const { return data[0]; }
    void* UserData() const { return data[1]; }
    uint32_t Flags() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data[2])); }
    void Set(void* function, void* userData, uint32_t flags)
    {
        data[0] = function;
        data[1] = userData;
        data[2] = reinterpret_cast<void*>(static_cast<uintptr_t>(flags));
    }
    JobNode* NextNode() const { return static_cast<JobNode*>(Next()); }
    // A claim node's group is its lead's: a claim block's nodes keep their
    // other fields from one for-each to the next and are not rewritten.
    JobGroup* Group() const { return lead != nullptr ? lead->group : group; }
};
static_assert(sizeof(JobNode) == 64, "a node fills one cache line of a claim block");

// Tag protocol of a group whose tag is t (even) at scheduling: t not kicked,
// the head is its job chain; t + 1 kicked, the head is the chain of waiters
// (jobs of dependent groups, waiting threads); t + 2 complete, head null.
struct alignas(16) JobGroup
{
    AtomicWord state;
    // Jobs not finished, plus 1 while a completion function is pending; the
    // held bit while a queue or a batch still refers to the group.
    uint32_t remaining;
    JobNode* lastNode;
    JobFunc completion;
    void* completionUserData;
    AtomicNode* holder;
    JobGroup* dependency;
    int32_t dependencyVersion;
    int32_t mode;
    // The queue that runs it: a fence is waited for there, whoever waits.
    JobQueue* queue;
};
