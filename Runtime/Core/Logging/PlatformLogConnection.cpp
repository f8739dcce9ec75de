// The platform layers report through a sink of their own; connecting it here,
// while the program starts, makes their warnings and errors the engine's log
// wherever the core is linked, before any layer can report.
#include "PlatformLayer/Foundation/PlatformLogSink.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
uint32_t LogModeOf(PlatformLogLevel level)
{
    switch (level)
    {
    case PlatformLogLevel::kError:
        return kLogModeError;
    case PlatformLogLevel::kWarning:
        return kLogModeWarning;
    case PlatformLogLevel::kLog:
        break;
    }
    return kLogModeLog;
}

void ForwardToEngineLog(PlatformLogLevel level, const char* message, int line)
{
    LogMessageWithLocation(message, 0, "", line, LogModeOf(level));
}

[[maybe_unused]] const bool s_PlatformLogConnected = (SetPlatformLogSink(&ForwardToEngineLog), true);
}
