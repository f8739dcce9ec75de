#include "Runtime/Core/Jobs/JobClaimBlocks.h"

#include <atomic>
#include <new>

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
struct ClaimBlock
{
    // The next of all blocks made, for freeing them.
    ClaimBlock* made = nullptr;
    // The use the block last served, done once the group's tag has moved past it.
    JobGroup* group = nullptr;
    int32_t version = 0;
    alignas(64) JobNode nodes[kJobMaskedForEachJobs];
};

constexpr int kBlocksPerThread = 2;

std::atomic<ClaimBlock*> s_MadeBlocks{nullptr};
// Counts the frees, so that a thread never uses a block from before one.
std::atomic<uint32_t> s_BlockGeneration{1};

struct ThreadBlocks
{
    uint32_t generation = 0;
    ClaimBlock* blocks[kBlocksPerThread] = {};
};
thread_local ThreadBlocks t_Blocks;

bool IsBlockDone(const ClaimBlock& block)
{
    if (block.group == nullptr)
        return true;
    // A full load of the word the completion swapped: every thread that ran
    // one of the nodes counted it done before the tag moved, and reads
    // nothing of its node after that.
    const int64_t tag = static_cast<int64_t>(AtomicWordLoadTag(&block.group->state));
    return tag != block.version - 2 && tag != block.version - 1;
}

ClaimBlock* MakeBlock()
{
    ClaimBlock* block = new (NewWithLabel(sizeof(ClaimBlock), kMemThread, alignof(ClaimBlock), __FILE__, __LINE__)) ClaimBlock();
    ClaimBlock* top = s_MadeBlocks.load(std::memory_order_relaxed);
    do
    {
        block->made = top;
    } while (!s_MadeBlocks.compare_exchange_weak(top, block, std::memory_order_release, std::memory_order_relaxed));
    return block;
}
}

JobNode* TakeClaimBlock(JobGroup* group, int32_t version, uint32_t count)
{
    if (count == 0 || count > kJobMaskedForEachJobs)
        return nullptr;
    const uint32_t generation = s_BlockGeneration.load(std::memory_order_relaxed);
    if (t_Blocks.generation != generation)
    {
        t_Blocks = ThreadBlocks();
        t_Blocks.generation = generation;
    }
    for (ClaimBlock*& block : t_Blocks.blocks)
    {
        if (block == nullptr)
            block = MakeBlock();
        else if (!IsBlockDone(*block))
            continue;
        block->group = group;
        block->version = version;
        return block->nodes;
    }
    return nullptr;
}

void FreeClaimBlocks()
{
    s_BlockGeneration.fetch_add(1, std::memory_order_relaxed);
    ClaimBlock* block = s_MadeBlocks.exchange(nullptr, std::memory_order_acquire);
    while (block != nullptr)
    {
        ClaimBlock* next = block->made;
        block->~ClaimBlock();
        DeleteWithLabel(block, kMemThread);
        block = next;
    }
    t_Blocks = ThreadBlocks();
}
