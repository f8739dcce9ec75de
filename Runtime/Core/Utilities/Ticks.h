#pragma once
#include <cstdint>

// Time stamps as 100-nanosecond ticks since the first day of year 1.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochTicks = 621355968000000000; // 1970-01-01 in ticks

constexpr int64_t UnixSecondsToTicks(int64_t seconds)
{
    // Unsigned arithmetic: an absurd time stamp wraps instead of being undefined.
    return static_cast<int64_t>(static_cast<uint64_t>(seconds) * static_cast<uint64_t>(kTicksPerSecond) + static_cast<uint64_t>(kUnixEpochTicks));
}

inline void ZeroTicks(int64_t& ticks) { ticks = 0; }
