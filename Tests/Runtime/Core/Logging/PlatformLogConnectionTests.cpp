#include <gtest/gtest.h>

#include "PlatformLayer/Foundation/PlatformLogSink.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// The core connects the platform layers' sink to the engine's log while the
// program starts: a layer's report is an engine log entry of the same kind.
TEST(PlatformLogConnection, PlatformReportsBecomeEngineLogEntriesOfTheirKind)
{
    struct Case
    {
        PlatformLogLevel level;
        uint32_t mode;
    };
    const Case cases[] = {
        {PlatformLogLevel::kError, kLogModeError},
        {PlatformLogLevel::kWarning, kLogModeWarning},
        {PlatformLogLevel::kLog, kLogModeLog},
    };
    for (const Case& c : cases)
    {
        CapturedLog log;
        PlatformLogTo(c.level, 123, "EAGL: %s (EGL error 0x%04X)", "eglCreateContext failed", 0x3003);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "EAGL: eglCreateContext failed (EGL error 0x3003)");
        EXPECT_EQ(log.Entries()[0].mode & (kLogModeError | kLogModeWarning | kLogModeLog), c.mode);
        EXPECT_EQ(log.Entries()[0].line, 123);
    }
}
}
