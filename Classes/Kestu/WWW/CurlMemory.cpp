/*
 * Supplies libcurl's five allocation callbacks from the engine's labelled allocator and hands them
 * over as one set, so a block is allocated and freed under the same label.
 */
#include "Classes/Kestu/WWW/CurlMemory.h"

#include <cstring>

#include "PlatformLayer/Foundation/NSURLConnection.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// The alignment malloc promises, which libcurl relies on.
constexpr size_t kCurlAlignment = 16;

void* CurlMalloc(size_t size) { return AllocateWithLabel(size, kCurlAlignment, kMemCurl, 0, __FILE__, __LINE__); }

void CurlFree(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemCurl);
}

void* CurlRealloc(void* pointer, size_t size) { return ReallocateWithLabel(pointer, size, kCurlAlignment, kMemCurl, 0, __FILE__, __LINE__); }

char* CurlStrdup(const char* text)
{
    const size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(CurlMalloc(length));
    if (copy != nullptr)
        std::memcpy(copy, text, length);
    return copy;
}

void* CurlCalloc(size_t count, size_t size)
{
    // Dividing avoids a wrapped product: with 64-bit sizes, a count of 2^63 and size 2 would
    // multiply to 0, but is refused here. The zero test protects the division.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    void* block = CurlMalloc(count * size);
    if (block != nullptr)
        std::memset(block, 0, count * size);
    return block;
}
}

void UseEngineMemoryForCurl()
{
    // The local static runs the installation once, even when several threads arrive together.
    static const bool installed = SetURLLoadingAllocator(URLLoadingAllocator{&CurlMalloc, &CurlFree, &CurlRealloc, &CurlStrdup, &CurlCalloc});
    (void)installed;
}
