/*
 * Reads the monotonic clock as one nanosecond count and converts differences between readings, so
 * a start value only has meaning relative to a later reading.
 */
#include "Runtime/Loading/LoadingClock.h"

#include <ctime>

namespace
{
// The platform's counter already counts nanoseconds: a timebase of 1/1.
struct Timebase
{
    uint64_t numerator;
    uint64_t denominator;
};
constexpr Timebase kTimebase = {1, 1};
}

uint64_t GetLoadingTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t LoadingTicksToNanoseconds(uint64_t ticks)
{
    if (kTimebase.denominator == 0)
        return 0;
    return ticks * kTimebase.numerator / kTimebase.denominator;
}

double LoadingTicksToMilliseconds(uint64_t ticks)
{
    return static_cast<double>(LoadingTicksToNanoseconds(ticks)) * 1e-9 * 1000.0;
}

int WholeMillisecondsSince(uint64_t startTicks)
{
    // Division truncates: 1,999,999 ns gives 1, so a slice with a 2 ms budget goes on.
    return static_cast<int>(LoadingTicksToNanoseconds(GetLoadingTicks() - startTicks) / 1000000);
}
