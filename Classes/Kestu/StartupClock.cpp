#include "Classes/Kestu/StartupClock.h"

#include <ctime>

namespace
{
// The absolute clock's ticks are nanoseconds here: numerator and denominator 1.
struct TimeBase
{
    uint32_t numerator;
    uint32_t denominator;
};

TimeBase ReadTimeBase() { return TimeBase{1, 1}; }

bool s_LaunchRecorded = false;
uint64_t s_LaunchTicks = 0;
double s_SecondsPerTick = 1e-9;
}

uint64_t GetAbsoluteTimeTicks()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void RecordLaunchTime(uint64_t ticks)
{
    const TimeBase base = ReadTimeBase();
    s_SecondsPerTick = base.numerator * 1e-9 / base.denominator;
    s_LaunchTicks = ticks;
    s_LaunchRecorded = true;
}

double GetTimeSinceLaunch()
{
    const uint64_t now = GetAbsoluteTimeTicks();
    if (!s_LaunchRecorded)
        RecordLaunchTime(now);
    // Signed: a start recorded in the future gives a negative time, not a huge one.
    return static_cast<double>(static_cast<int64_t>(now - s_LaunchTicks)) * s_SecondsPerTick;
}
