#include "Runtime/Time/StartupClock.h"

#include <ctime>

namespace
{
double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ProcessStart()
{
    static const double start = MonotonicSeconds();
    return start;
}

// Recorded during static initialisation, so the clock counts from process start.
const double s_ProcessStart = ProcessStart();

StartupClockSource s_Source = nullptr;
void* s_SourceUserData = nullptr;
}

double GetPlatformTimeSinceStartup()
{
    return MonotonicSeconds() - ProcessStart();
}

double GetTimeSinceStartup()
{
    return s_Source != nullptr ? s_Source(s_SourceUserData) : GetPlatformTimeSinceStartup();
}

void SetStartupClockSource(StartupClockSource source, void* userData)
{
    (void)s_ProcessStart;
    s_Source = source;
    s_SourceUserData = userData;
}
