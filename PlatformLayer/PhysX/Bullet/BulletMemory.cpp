/*
 * Replaces Bullet's aligned allocate and free functions during static initialisation. Each request
 * goes to the allocator held in s_Route at that moment, or to the C heap when it is null. A small
 * header just before the returned pointer records the source and the raw start, so freeing reads
 * that header and never looks at s_Route.
 */
#include "PlatformLayer/PhysX/Bullet/BulletMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <LinearMath/btAlignedAllocator.h>

namespace physx::kit
{
namespace
{
std::atomic<PxAllocatorCallback*> s_Route{nullptr};

// Every block starts with its source; the caller's memory follows at the
// requested alignment (at least 16).
struct BlockHeader
{
    PxAllocatorCallback* source;
    void* start;
};

void* AllocateForBullet(size_t size, int alignment)
{
    const size_t align = alignment < 16 ? 16 : static_cast<size_t>(alignment);
    const size_t total = size + align + sizeof(BlockHeader);
    PxAllocatorCallback* source = s_Route.load(std::memory_order_acquire);
    void* start = source != nullptr ? source->allocate(total, "Bullet", __FILE__, __LINE__) : std::malloc(total);
    if (start == nullptr)
        return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) + sizeof(BlockHeader);
    // Rounding up with the mask needs a power-of-two alignment. With a 16-byte header and
    // alignment 16, a start of 0x1008 gives first 0x1018 and aligned 0x1020, so the header sits at
    // 0x1010, inside the block.
    const uintptr_t aligned = (first + align - 1) & ~(static_cast<uintptr_t>(align) - 1);
    BlockHeader header{source, start};
    std::memcpy(reinterpret_cast<void*>(aligned - sizeof(BlockHeader)), &header, sizeof(header));
    return reinterpret_cast<void*>(aligned);
}

void FreeForBullet(void* pointer)
{
    if (pointer == nullptr)
        return;
    BlockHeader header;
    std::memcpy(&header, static_cast<char*>(pointer) - sizeof(BlockHeader), sizeof(header));
    if (header.source != nullptr)
        header.source->deallocate(header.start);
    else
        std::free(header.start);
}

struct InstallBridge
{
    InstallBridge() { btAlignedAllocSetCustomAligned(&AllocateForBullet, &FreeForBullet); }
};
const InstallBridge s_InstallBridge;
}

void RouteBulletMemory(PxAllocatorCallback* allocator) { s_Route.store(allocator, std::memory_order_release); }
}
