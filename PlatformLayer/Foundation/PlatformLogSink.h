#pragma once

// How the platform layers report what goes wrong inside them. A layer knows
// nothing of the engine above it, so its messages go to a sink: the engine
// connects its own log at start-up, so a layer's warnings and errors reach the
// engine's listeners like any other. With no sink connected they go to
// PlatformLog (standard error).

enum class PlatformLogLevel
{
    kLog,
    kWarning,
    kError,
};

// `line` is the reporting line in the layer's source. Any thread.
using PlatformLogSink = void (*)(PlatformLogLevel level, const char* message, int line);

// Null goes back to standard error; answers the sink it replaces. Any thread.
PlatformLogSink SetPlatformLogSink(PlatformLogSink sink);

// Formats one message and hands it to the sink. Any thread.
void PlatformLogTo(PlatformLogLevel level, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

#define PLATFORM_LOG_ERROR(...) PlatformLogTo(PlatformLogLevel::kError, __LINE__, __VA_ARGS__)
#define PLATFORM_LOG_WARNING(...) PlatformLogTo(PlatformLogLevel::kWarning, __LINE__, __VA_ARGS__)
