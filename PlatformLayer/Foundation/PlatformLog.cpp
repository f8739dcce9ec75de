/*
 * Formats a message into a stack buffer, or a heap buffer when it is too long, and writes it to
 * standard error as a line.
 */
#include "PlatformLayer/Foundation/PlatformLog.h"

#include <cstdio>
#include <cstdlib>

void PlatformLogV(const char* format, va_list args)
{
    char stackBuffer[2048];
    va_list measureArgs;
    va_copy(measureArgs, args);
    // Consumes a copy, because a long message needs args again for the second pass.
    const int length = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, measureArgs);
    va_end(measureArgs);
    if (length < 0)
        return;
    char* text = stackBuffer;
    // The length excludes the terminator, so 2047 characters still fit and 2048 go to the heap.
    if (static_cast<size_t>(length) >= sizeof(stackBuffer))
    {
        text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
        if (text == nullptr)
            return;
        std::vsnprintf(text, static_cast<size_t>(length) + 1, format, args);
    }
    // One line per call: a message that ends its own line gets no second break.
    std::fwrite(text, 1, static_cast<size_t>(length), stderr);
    if (length == 0 || text[length - 1] != '\n')
        std::fputc('\n', stderr);
    std::fflush(stderr);
    if (text != stackBuffer)
        std::free(text);
}

void PlatformLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PlatformLogV(format, args);
    va_end(args);
}
