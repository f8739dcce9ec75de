#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <cstdint>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Runtime/Core/Logging/LogAssert.h"

void* LowLevelAllocate(size_t size)
{
    return std::malloc(size);
}

void* LowLevelCAllocate(size_t count, size_t size)
{
    if (count != 0 && SIZE_MAX / count < size)
    {
        LogMessageWithLocation("Overflow in memory allocator.", 0, "", __LINE__, kLogModeError | kLogModeFatal);
        return nullptr;
    }
    return std::calloc(count, size);
}

void* LowLevelReallocate(void* ptr, size_t size)
{
    return std::realloc(ptr, size);
}

void LowLevelFree(void* ptr, size_t)
{
    std::free(ptr);
}

void KeepLowLevelHeapTop()
{
#if defined(__GLIBC__)
    // Temporary blocks past the linear allocator's block size come from
    // here and go back every frame. By default the heap hands its freed top
    // back to the system as soon as it exceeds twice the largest such block,
    // and the next frame faults every page of it in again (a quarter of a
    // 10,000-object forward frame). Setting the trim threshold turns off the
    // adaptive mapping threshold, so that one is fixed at the adaptive
    // ceiling.
    constexpr int kMappingThreshold = 32 * 1024 * 1024;
    constexpr int kTrimThreshold = 128 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMappingThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}
