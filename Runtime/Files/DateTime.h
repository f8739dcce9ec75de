#pragma once
#include <cstdint>

// A point in time as 100-nanosecond ticks since 0001-01-01; zero means no time.
struct DateTime
{
    int64_t ticks = 0;

    static constexpr int64_t kTicksPerSecond = 10000000;
    static constexpr int64_t kTicksAtPosixEpoch = 621355968000000000;

    static constexpr DateTime FromPosixSeconds(int64_t seconds) { return DateTime{seconds * kTicksPerSecond + kTicksAtPosixEpoch}; }
    constexpr bool IsZero() const { return ticks == 0; }
    friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }
};
