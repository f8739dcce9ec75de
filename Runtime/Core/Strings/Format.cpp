/*
 * Formats by printf rules, either into a string under a chosen memory label or straight into a
 * caller's buffer. The string variants share one helper with a fixed stack buffer, so they cut
 * longer text at kFormatBufferSize - 1 characters.
 */
#include "Runtime/Core/Strings/Format.h"

#include <cstdio>

namespace
{
core::string VFormatWithLabel(const char* format, va_list args, MemoryLabel label)
{
    char buffer[kFormatBufferSize];
    int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    // A negative result means formatting failed, which yields an empty string.
    if (length < 0)
        length = 0;
    // vsnprintf returns the length the full text would have had, which can exceed what the buffer
    // holds.
    if (length > static_cast<int>(kFormatBufferSize - 1))
        length = kFormatBufferSize - 1;
    return core::string(buffer, static_cast<size_t>(length), label);
}
}

core::string VFormat(const char* format, va_list args)
{
    return VFormatWithLabel(format, args, kMemTempAlloc);
}

core::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string result = VFormatWithLabel(format, args, kMemTempAlloc);
    va_end(args);
    return result;
}

core::string VFormatString(const char* format, va_list args)
{
    return VFormatWithLabel(format, args, kMemString);
}

core::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string result = VFormatWithLabel(format, args, kMemString);
    va_end(args);
    return result;
}

// The result is passed on unclamped: a value of size or more means the text was cut.
int VFormatBuffer(char* buffer, size_t size, const char* format, va_list args)
{
    return std::vsnprintf(buffer, size, format, args);
}

int FormatBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}
