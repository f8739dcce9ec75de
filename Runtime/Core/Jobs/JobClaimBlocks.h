#pragma once
#include <cstdint>

struct JobGroup;
struct JobNode;

// The nodes of masked for-eachs, kept in blocks by the thread that schedules
// them. A thread that schedules the same for-each pass after pass finds the
// nodes as it left them and rewrites only what changed (the lead, mostly),
// where nodes from the free lists come back from the workers that ran them:
// a cache miss each, one after another along the list. A block serves again
// once the for-each it last served is complete; its nodes are never given to
// the free lists. Blocks are freed with the free lists, since a stalled
// thread may still read a node that was used again.

// count nodes (1 to kJobMaskedForEachJobs, each on a cache line of its own,
// in a row) for the use of the group that ends with version; null when the
// calling thread's blocks all serve for-eachs still running.
JobNode* TakeClaimBlock(JobGroup* group, int32_t version, uint32_t count);
// Frees every block (once no queue runs); threads then start new blocks.
void FreeClaimBlocks();
