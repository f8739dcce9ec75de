#include "Runtime/Time/StartupClock.h"

#include <atomic>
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

// Other threads read the clock while the main thread may swap the source:
// the user data is published before the source that reads it.
std::atomic<StartupClockSource> s_Source{nullptr};
std::atomic<void*> s_SourceUserData{nullptr};
}

double GetPlatformTimeSinceStartup()
{
    return MonotonicSeconds() - ProcessStart();
}

double GetTimeSinceStartup()
{
    const StartupClockSource source = s_Source.load(std::memory_order_acquire);
    return source != nullptr ? source(s_SourceUserData.load(std::memory_order_relaxed)) : GetPlatformTimeSinceStartup();
}

void SetStartupClockSource(StartupClockSource source, void* userData)
{
    (void)s_ProcessStart;
    s_SourceUserData.store(userData, std::memory_order_relaxed);
    s_Source.store(source, std::memory_order_release);
}
