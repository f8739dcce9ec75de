#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <cstdint>
#include <cstdlib>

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
