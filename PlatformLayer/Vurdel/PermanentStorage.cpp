/*
 * Hands out zeroed memory from a chain of malloc blocks by moving an offset forward under one
 * lock. A request that does not fit starts a new block, and the rest of the old one is not used
 * again. Running out of memory aborts, so callers never get null.
 */
#include "PlatformLayer/Vurdel/PermanentStorage.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace vurdel
{
namespace
{
// Blocks are chained so that everything stays reachable until exit.
struct Block
{
    Block* previous;
    size_t used;
    size_t capacity;
    alignas(std::max_align_t) unsigned char data[1];
};

constexpr size_t kBlockSize = 64 * 1024;

std::mutex s_Lock;
Block* s_Current = nullptr;

Block* NewBlock(size_t minimum)
{
    const size_t capacity = minimum > kBlockSize ? minimum : kBlockSize;
    Block* block = static_cast<Block*>(std::malloc(offsetof(Block, data) + capacity));
    if (block == nullptr)
        std::abort();
    block->previous = s_Current;
    block->used = 0;
    block->capacity = capacity;
    return block;
}
}

void* AllocatePermanent(size_t size, size_t alignment)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    if (size == 0)
        size = 1;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (s_Current != nullptr)
        {
            // Rounds the offset up; alignment must be a power of two, no stricter than that of
            // max_align_t. Offset 5 with alignment 8 becomes 8.
            const size_t start = (s_Current->used + alignment - 1) & ~(alignment - 1);
            if (start + size <= s_Current->capacity)
            {
                s_Current->used = start + size;
                void* result = s_Current->data + start;
                std::memset(result, 0, size);
                return result;
            }
        }
        // A fresh block starts at offset 0 with room for size + alignment, so the second attempt
        // fits.
        s_Current = NewBlock(size + alignment);
    }
    std::abort();
}

const char* CopyPermanentString(const char* text)
{
    if (text == nullptr)
        text = "";
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(AllocatePermanent(length + 1, 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}
}
