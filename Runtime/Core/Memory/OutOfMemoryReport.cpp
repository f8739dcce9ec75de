/*
 * Turns a failed allocation into a readable report on the console and in the log. The request is
 * formatted into a temporary buffer, or into a smaller one on the stack when that allocation fails
 * as well. Only the large buffer also receives the overview of the registered allocators. Both
 * outputs read the buffer before it is released.
 */
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kOutOfMemoryLogMode = 0x8011;
// Stands alone when the full report cannot be formatted, so it needs no buffer.
const char kOutOfMemoryHeadline[] = "Could not allocate memory: System out of memory!\n";

void PrintAndLog(const char* text)
{
    // The text holds file and allocator names, so it goes in as an argument: a percent sign in it
    // must not be read as a format.
    PrintConsoleMessage("%s", text);
    LogMessageWithLocation(text, 0, "", __LINE__, kOutOfMemoryLogMode);
}

// Appends one line per registered allocator, in registration order, while
// the buffer has room; answers the new length.
size_t AppendOverview(const MemoryManager& manager, char* buffer, size_t length, size_t capacity)
{
    static const char kOverview[] = "Memory overview\n\n";
    // Needs length <= capacity, or the subtraction wraps. sizeof counts the terminator: 17
    // characters need 18 free bytes.
    if (capacity - length < sizeof(kOverview))
        return length;
    std::snprintf(buffer + length, capacity - length, "%s", kOverview);
    length += sizeof(kOverview) - 1;
    for (int i = 0; i < manager.GetRegisteredAllocatorCount(); ++i)
    {
        const BaseAllocator* allocator = manager.GetRegisteredAllocator(i);
        char line[kOutOfMemoryOverviewLineSize];
        const int lineLength = std::snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                                             static_cast<size_t>(allocator->GetUsedBytes()), static_cast<size_t>(allocator->GetPeakUsedBytes()),
                                             static_cast<size_t>(allocator->GetReservedBytes()));
        // snprintf answers the length the full line would have had, so a value of sizeof(line) or
        // more means it was cut. Such a line is skipped whole and the next allocator still gets
        // its turn.
        if (lineLength < 0 || static_cast<size_t>(lineLength) >= sizeof(line))
            continue;
        // Equality fails too, which keeps a byte for the terminator: with 100 bytes left, 99
        // characters fit and 100 do not.
        if (static_cast<size_t>(lineLength) >= capacity - length)
            break;
        // The terminator is copied along, so the buffer is a complete string whenever the loop
        // stops.
        std::memcpy(buffer + length, line, static_cast<size_t>(lineLength) + 1);
        length += static_cast<size_t>(lineLength);
    }
    return length;
}
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    // Memory has just run out, so this request asks for null on failure and the stack buffer takes
    // over.
    char* heapBuffer = static_cast<char*>(Allocate(kOutOfMemoryReportSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    char stackBuffer[kOutOfMemoryFallbackReportSize];
    char* buffer = heapBuffer != nullptr ? heapBuffer : stackBuffer;
    const size_t capacity = heapBuffer != nullptr ? kOutOfMemoryReportSize : sizeof(stackBuffer);

    const int length = std::snprintf(buffer, capacity,
                                     "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %zu alignment. MemoryLabel: %s\n"
                                     "Allocation happend at: Line:%d in %s\n",
                                     size, alignment, GetMemoryLabelName(label), line, file != nullptr ? file : "");
    if (length < 0 || static_cast<size_t>(length) >= capacity)
    {
        PrintAndLog(kOutOfMemoryHeadline);
    }
    else if (heapBuffer == nullptr)
    {
        PrintAndLog(buffer);
    }
    else
    {
        AppendOverview(*this, buffer, static_cast<size_t>(length), capacity);
        PrintAndLog(buffer);
    }
    if (heapBuffer != nullptr)
        Deallocate(heapBuffer, kMemTempAlloc);
}
