/*
 * Formats a message and passes it to the sink held in an atomic pointer, or to PlatformLog when
 * there is none.
 */
#include "PlatformLayer/Foundation/PlatformLogSink.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "PlatformLayer/Foundation/PlatformLog.h"

namespace
{
std::atomic<PlatformLogSink> s_Sink{nullptr};
}

PlatformLogSink SetPlatformLogSink(PlatformLogSink sink) { return s_Sink.exchange(sink, std::memory_order_acq_rel); }

void PlatformLogTo(PlatformLogLevel level, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra byte is the terminator, which lands on the string's own.
    if (length > 0)
        std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);

    // Loaded once, so a concurrent swap cannot null it before the call. The text lives only until
    // the sink returns.
    if (const PlatformLogSink sink = s_Sink.load(std::memory_order_acquire))
        sink(level, message.c_str(), line);
    else
        PlatformLog("%s", message.c_str());
}
