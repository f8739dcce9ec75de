/*
 * Filters network log messages by debug level before passing them to the general log. The public
 * functions differ only in the minimum level and log mode they give to one shared helper, and the
 * level is asked of the installed source for each message.
 */
#include "Runtime/Network/NetworkLogging.h"

#include <cstdarg>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
NetworkDebugLevelSource g_LevelSource = nullptr;

void LogAtLevel(int minimumLevel, uint32_t mode, const Object* context, const char* format, va_list args)
{
    // Returns before formatting, so a suppressed message costs only the level query.
    if (GetNetworkDebugLevel() < minimumLevel)
        return;
    const core::string text = VFormatString(format, args);
    LogMessageWithLocation(text, 0, "", 0, mode, context != nullptr ? context->GetInstanceID() : 0);
}
} // namespace

void SetNetworkDebugLevelSource(NetworkDebugLevelSource source)
{
    g_LevelSource = source;
}

int GetNetworkDebugLevel()
{
    return g_LevelSource != nullptr ? g_LevelSource() : 0;
}

// A macro because va_start must run in the variadic function itself. It relies on parameters named
// context and format.
#define NETWORK_LOG_BODY(level, mode)                  \
    va_list args;                                      \
    va_start(args, format);                            \
    LogAtLevel((level), (mode), context, format, args); \
    va_end(args)

void LogNetworkInfo(const Object* context, const char* format, ...)
{
    NETWORK_LOG_BODY(1, kLogModeLog);
}

void LogNetworkDetail(const Object* context, const char* format, ...)
{
    NETWORK_LOG_BODY(2, kLogModeLog);
}

void LogNetworkError(const Object* context, const char* format, ...)
{
    NETWORK_LOG_BODY(0, kLogModeError);
}

void LogNetworkMessage(const Object* context, const char* format, ...)
{
    NETWORK_LOG_BODY(0, kLogModeLog);
}
